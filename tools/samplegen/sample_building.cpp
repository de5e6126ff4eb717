#include "tools/samplegen/sample_building.h"

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace samplegen {
namespace {

// Parameters as Part 21 text.
std::string Ref(int n) { return "#" + std::to_string(n); }

std::string Text(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    out += c;
    if (c == '\'' || c == '\\') out += c;
  }
  return out + "'";
}

// A real with its decimal point, the exponent in Part 21's form.
std::string Real(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10G", v);
  std::string s = text;
  const size_t e = s.find('E');
  std::string mantissa = s.substr(0, e);
  if (mantissa.find('.') == std::string::npos) mantissa += ".";
  return e == std::string::npos ? mantissa : mantissa + s.substr(e);
}

std::string List(std::initializer_list<std::string> items) {
  std::string out = "(";
  for (const std::string& i : items) out += (out.size() > 1 ? "," : "") + i;
  return out + ")";
}

std::string ListOf(const std::vector<int>& refs) {
  std::string out = "(";
  for (int r : refs) out += (out.size() > 1 ? "," : "") + Ref(r);
  return out + ")";
}

class Model {
 public:
  // Appends a record and answers its number.
  int Add(const std::string& keyword, std::initializer_list<std::string> params) {
    const int n = next_++;
    data_ += Ref(n) + "=" + keyword + List(params) + ";\n";
    return n;
  }
  // 22 characters of the GlobalId alphabet; the first one stays below 4,
  // as a 128-bit number needs.
  std::string NewGlobalId() {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    uint64_t value = 0x9E3779B97F4A7C15ull * ++ids_;
    std::string id = "2";
    for (int i = 0; i < 21; ++i) {
      id += kAlphabet[value % 64];
      value = value / 64 + (value % 64) * 0x100000001B3ull;
    }
    return Text(id);
  }
  uint64_t Records() const { return static_cast<uint64_t>(next_ - 1); }
  // Hands the records written so far to the sink.
  void FlushTo(const std::function<void(const std::string&)>& sink) {
    sink(data_);
    data_.clear();
  }

 private:
  int next_ = 1;
  uint64_t ids_ = 0;
  std::string data_;
};

struct Shared {
  int owner = 0;
  int context = 0;
  int zAxis = 0;
  int xAxis = 0;
  int origin = 0;
};

struct Box {
  double x, y, z;     // placement of the corner
  double dx, dy, dz;  // extent
};

std::string Point(Model& m, double x, double y, double z) {
  return Ref(m.Add("IFCCARTESIANPOINT", {List({Real(x), Real(y), Real(z)})}));
}

int Placement(Model& m, const Shared& s, int relativeTo, double x, double y, double z) {
  const std::string location = x == 0 && y == 0 && z == 0 ? Ref(s.origin) : Point(m, x, y, z);
  const int axes = m.Add("IFCAXIS2PLACEMENT3D", {location, Ref(s.zAxis), Ref(s.xAxis)});
  return m.Add("IFCLOCALPLACEMENT", {relativeTo ? Ref(relativeTo) : "$", Ref(axes)});
}

// A body of the box's extent, extruded upward from a rectangle whose corner
// is at the placement's origin.
int BoxShape(Model& m, const Shared& s, const Box& b) {
  const int centre = m.Add("IFCCARTESIANPOINT", {List({Real(b.dx / 2), Real(b.dy / 2)})});
  const int profilePlace = m.Add("IFCAXIS2PLACEMENT2D", {Ref(centre), "$"});
  const int profile = m.Add("IFCRECTANGLEPROFILEDEF", {".AREA.", "$", Ref(profilePlace), Real(b.dx), Real(b.dy)});
  const int solidPlace = m.Add("IFCAXIS2PLACEMENT3D", {Ref(s.origin), "$", "$"});
  const int solid = m.Add("IFCEXTRUDEDAREASOLID", {Ref(profile), Ref(solidPlace), Ref(s.zAxis), Real(b.dz)});
  const int body = m.Add("IFCSHAPEREPRESENTATION", {Ref(s.context), "'Body'", "'SweptSolid'", ListOf({solid})});
  return m.Add("IFCPRODUCTDEFINITIONSHAPE", {"$", "$", ListOf({body})});
}

int PropertySet(Model& m, const Shared& s, const std::string& name, const std::vector<int>& objects,
                std::initializer_list<std::pair<const char*, std::string>> values) {
  std::vector<int> properties;
  for (const auto& [property, value] : values)
    properties.push_back(m.Add("IFCPROPERTYSINGLEVALUE", {Text(property), "$", value, "$"}));
  const int set = m.Add("IFCPROPERTYSET", {m.NewGlobalId(), Ref(s.owner), Text(name), "$", ListOf(properties)});
  return m.Add("IFCRELDEFINESBYPROPERTIES", {m.NewGlobalId(), Ref(s.owner), "$", "$", ListOf(objects), Ref(set)});
}

int Quantities(Model& m, const Shared& s, int object, const Box& b) {
  const int length = m.Add("IFCQUANTITYLENGTH", {"'Length'", "$", "$", Real(b.dx > b.dy ? b.dx : b.dy)});
  const int area = m.Add("IFCQUANTITYAREA", {"'GrossFootprintArea'", "$", "$", Real(b.dx * b.dy / 1e6)});
  const int volume = m.Add("IFCQUANTITYVOLUME", {"'GrossVolume'", "$", "$", Real(b.dx * b.dy * b.dz / 1e9)});
  const int set = m.Add("IFCELEMENTQUANTITY", {m.NewGlobalId(), Ref(s.owner), "'BaseQuantities'", "$",
                                               "'Planora samples'", ListOf({length, area, volume})});
  return m.Add("IFCRELDEFINESBYPROPERTIES", {m.NewGlobalId(), Ref(s.owner), "$", "$", ListOf({object}), Ref(set)});
}

constexpr double kLength = 10000, kWidth = 8000, kThickness = 300, kWallHeight = 2800, kSlab = 200;
constexpr double kStoreyHeight = kWallHeight + kSlab;

struct Storey {
  int storey = 0;
  int placement = 0;
  std::vector<int> elements;
};

struct PlacedWall {
  int wall;
  int placement;
};

// The four walls of a storey, each with its layer set usage; answers them
// front, right, back, left.
std::vector<PlacedWall> Walls(Model& m, const Shared& s, Storey& storey, int layerUsage, int index) {
  const Box boxes[] = {{0, 0, 0, kLength, kThickness, kWallHeight},
                       {kLength - kThickness, kThickness, 0, kThickness, kWidth - 2 * kThickness, kWallHeight},
                       {0, kWidth - kThickness, 0, kLength, kThickness, kWallHeight},
                       {0, kThickness, 0, kThickness, kWidth - 2 * kThickness, kWallHeight}};
  const char* sides[] = {"Front", "Right", "Back", "Left"};
  std::vector<PlacedWall> placed;
  std::vector<int> walls;
  for (int i = 0; i < 4; ++i) {
    const Box& b = boxes[i];
    const int place = Placement(m, s, storey.placement, b.x, b.y, b.z);
    const int shape = BoxShape(m, s, b);
    const int wall = m.Add("IFCWALLSTANDARDCASE", {m.NewGlobalId(), Ref(s.owner),
                                                   Text(std::string(sides[i]) + " wall " + std::to_string(index)), "$",
                                                   "$", Ref(place), Ref(shape), "$"});
    placed.push_back({wall, place});
    walls.push_back(wall);
    storey.elements.push_back(wall);
    Quantities(m, s, wall, b);
  }
  m.Add("IFCRELASSOCIATESMATERIAL", {m.NewGlobalId(), Ref(s.owner), "$", "$", ListOf(walls), Ref(layerUsage)});
  return placed;
}

// An opening through the wall, filled by a door or a window.
void FilledOpening(Model& m, const Shared& s, Storey& storey, const PlacedWall& wall, const Box& b, const char* filling,
                   const char* name) {
  const int openingPlace = Placement(m, s, wall.placement, b.x, b.y, b.z);
  const int opening = m.Add("IFCOPENINGELEMENT", {m.NewGlobalId(), Ref(s.owner), Text(std::string(name) + " opening"),
                                                  "$", "$", Ref(openingPlace), Ref(BoxShape(m, s, b)), "$"});
  m.Add("IFCRELVOIDSELEMENT", {m.NewGlobalId(), Ref(s.owner), "$", "$", Ref(wall.wall), Ref(opening)});
  const int fillingPlace = Placement(m, s, openingPlace, 0, 0, 0);
  const Box leaf{0, 0, 0, b.dx, 50, b.dz};
  const int element = m.Add(filling, {m.NewGlobalId(), Ref(s.owner), Text(name), "$", "$", Ref(fillingPlace),
                                      Ref(BoxShape(m, s, leaf)), "$", Real(b.dz), Real(b.dx)});
  m.Add("IFCRELFILLSELEMENT", {m.NewGlobalId(), Ref(s.owner), "$", "$", Ref(opening), Ref(element)});
  storey.elements.push_back(element);
}

void Slab(Model& m, const Shared& s, Storey& storey, double z, const char* name, const char* type) {
  const Box b{0, 0, z, kLength, kWidth, kSlab};
  const int place = Placement(m, s, storey.placement, b.x, b.y, b.z);
  const int slab = m.Add(
      "IFCSLAB", {m.NewGlobalId(), Ref(s.owner), Text(name), "$", "$", Ref(place), Ref(BoxShape(m, s, b)), "$", type});
  storey.elements.push_back(slab);
  Quantities(m, s, slab, b);
}

const char* StoreyName(int i, std::string& scratch) {
  if (i == 0) return "Ground floor";
  if (i == 1) return "First floor";
  scratch = "Floor " + std::to_string(i);
  return scratch.c_str();
}

// The whole building, storey by storey; the text goes to the sink in pieces.
// Answers how many records it wrote.
uint64_t WriteBuilding(int storeyCount, const std::function<void(const std::string&)>& sink) {
  sink(
      "ISO-10303-21;\nHEADER;\n"
      "FILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
      "FILE_NAME('two_storey_building.ifc','2003-10-17T12:00:00',('Planora samples'),('Planora'),"
      "'samplegen','Planora sample generator','none');\n"
      "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n");
  Model m;
  Shared s;
  const int person = m.Add("IFCPERSON", {"'pl'", "'Planora'", "'Sample'", "$", "$", "$", "$", "$"});
  const int organization = m.Add("IFCORGANIZATION", {"$", "'Planora samples'", "$", "$", "$"});
  const int user = m.Add("IFCPERSONANDORGANIZATION", {Ref(person), Ref(organization), "$"});
  const int application =
      m.Add("IFCAPPLICATION", {Ref(organization), "'1.0'", "'Planora sample generator'", "'samplegen'"});
  s.owner = m.Add("IFCOWNERHISTORY", {Ref(user), Ref(application), "$", ".ADDED.", "$", "$", "$", "1066392000"});
  const int length = m.Add("IFCSIUNIT", {"*", ".LENGTHUNIT.", ".MILLI.", ".METRE."});
  const int area = m.Add("IFCSIUNIT", {"*", ".AREAUNIT.", "$", ".SQUARE_METRE."});
  const int volume = m.Add("IFCSIUNIT", {"*", ".VOLUMEUNIT.", "$", ".CUBIC_METRE."});
  const int angle = m.Add("IFCSIUNIT", {"*", ".PLANEANGLEUNIT.", "$", ".RADIAN."});
  const int units = m.Add("IFCUNITASSIGNMENT", {ListOf({length, area, volume, angle})});
  s.origin = m.Add("IFCCARTESIANPOINT", {List({Real(0), Real(0), Real(0)})});
  s.zAxis = m.Add("IFCDIRECTION", {List({Real(0), Real(0), Real(1)})});
  s.xAxis = m.Add("IFCDIRECTION", {List({Real(1), Real(0), Real(0)})});
  const int world = m.Add("IFCAXIS2PLACEMENT3D", {Ref(s.origin), Ref(s.zAxis), Ref(s.xAxis)});
  const int north = m.Add("IFCDIRECTION", {List({Real(0), Real(1)})});
  s.context = m.Add("IFCGEOMETRICREPRESENTATIONCONTEXT", {"$", "'Model'", "3", Real(1e-5), Ref(world), Ref(north)});
  const int project = m.Add("IFCPROJECT", {m.NewGlobalId(), Ref(s.owner), "'Sample house'", "$", "$", "$", "'Design'",
                                           ListOf({s.context}), Ref(units)});

  const int sitePlace = Placement(m, s, 0, 0, 0, 0);
  const int site =
      m.Add("IFCSITE", {m.NewGlobalId(), Ref(s.owner), "'Site'", "$", "$", Ref(sitePlace), "$", "$", ".ELEMENT.",
                        List({"48", "8", "30"}), List({"11", "34", "12"}), Real(520), "$", "$"});
  const int buildingPlace = Placement(m, s, sitePlace, 0, 0, 0);
  const int building = m.Add("IFCBUILDING", {m.NewGlobalId(), Ref(s.owner), "'House'", "$", "$", Ref(buildingPlace),
                                             "$", "$", ".ELEMENT.", Real(0), Real(0), "$"});
  m.Add("IFCRELAGGREGATES", {m.NewGlobalId(), Ref(s.owner), "$", "$", Ref(project), ListOf({site})});
  m.Add("IFCRELAGGREGATES", {m.NewGlobalId(), Ref(s.owner), "$", "$", Ref(site), ListOf({building})});

  const int brick = m.Add("IFCMATERIAL", {"'Brick'"});
  const int plaster = m.Add("IFCMATERIAL", {"'Plaster'"});
  const int brickLayer = m.Add("IFCMATERIALLAYER", {Ref(brick), Real(kThickness - 20), "$"});
  const int plasterLayer = m.Add("IFCMATERIALLAYER", {Ref(plaster), Real(20), "$"});
  const int layerSet = m.Add("IFCMATERIALLAYERSET", {ListOf({brickLayer, plasterLayer}), "'Outer wall'"});
  const int layerUsage = m.Add("IFCMATERIALLAYERSETUSAGE", {Ref(layerSet), ".AXIS2.", ".POSITIVE.", Real(0)});

  std::vector<int> storeys;
  std::string scratch;
  for (int i = 0; i < storeyCount; ++i) {
    Storey storey;
    const double elevation = i * kStoreyHeight;
    storey.placement = Placement(m, s, buildingPlace, 0, 0, elevation);
    storey.storey = m.Add("IFCBUILDINGSTOREY", {m.NewGlobalId(), Ref(s.owner), Text(StoreyName(i, scratch)), "$", "$",
                                                Ref(storey.placement), "$", "$", ".ELEMENT.", Real(elevation)});
    storeys.push_back(storey.storey);
    Slab(m, s, storey, -kSlab, i == 0 ? "Ground slab" : "Floor slab", ".FLOOR.");
    const std::vector<PlacedWall> walls = Walls(m, s, storey, layerUsage, i + 1);
    if (i == 0) {
      FilledOpening(m, s, storey, walls[0], {4500, 0, 0, 1000, kThickness, 2100}, "IFCDOOR", "Entrance door");
    } else {
      FilledOpening(m, s, storey, walls[0], {3000, 0, 900, 1500, kThickness, 1200}, "IFCWINDOW", "Bedroom window");
    }
    if (i == storeyCount - 1) Slab(m, s, storey, kWallHeight, "Roof slab", ".ROOF.");

    const Box room{kThickness, kThickness, 0, kLength - 2 * kThickness, kWidth - 2 * kThickness, kWallHeight};
    const int spacePlace = Placement(m, s, storey.placement, room.x, room.y, room.z);
    const char* roomName = i == 0 ? "'Living room'" : "'Bedroom'";
    const int space = m.Add("IFCSPACE", {m.NewGlobalId(), Ref(s.owner), roomName, "$", "$", Ref(spacePlace),
                                         Ref(BoxShape(m, s, room)), roomName, ".ELEMENT.", ".INTERNAL.", "$"});
    m.Add("IFCRELAGGREGATES", {m.NewGlobalId(), Ref(s.owner), "$", "$", Ref(storey.storey), ListOf({space})});
    PropertySet(
        m, s, "Pset_SpaceCommon", {space},
        {{"IsExternal", "IFCBOOLEAN(.F.)"}, {"OccupancyType", i == 0 ? "IFCLABEL('Living')" : "IFCLABEL('Sleeping')"}});
    Quantities(m, s, space, room);
    std::vector<int> wallNumbers;
    for (const PlacedWall& w : walls) wallNumbers.push_back(w.wall);
    PropertySet(m, s, "Pset_WallCommon", wallNumbers,
                {{"IsExternal", "IFCBOOLEAN(.T.)"},
                 {"LoadBearing", "IFCBOOLEAN(.T.)"},
                 {"ThermalTransmittance", "IFCTHERMALTRANSMITTANCEMEASURE(0.28)"}});
    m.Add("IFCRELCONTAINEDINSPATIALSTRUCTURE",
          {m.NewGlobalId(), Ref(s.owner), "$", "$", ListOf(storey.elements), Ref(storey.storey)});
    m.FlushTo(sink);
  }
  m.Add("IFCRELAGGREGATES", {m.NewGlobalId(), Ref(s.owner), "$", "$", Ref(building), ListOf(storeys)});
  m.FlushTo(sink);
  sink("ENDSEC;\nEND-ISO-10303-21;\n");
  return m.Records();
}

}  // namespace

std::string TwoStoreyBuilding() {
  std::string text;
  WriteBuilding(2, [&](const std::string& piece) { text += piece; });
  return text;
}

BuildingFile WriteBuildingOfStoreys(std::FILE* out, int storeys) {
  BuildingFile file;
  file.records = WriteBuilding(storeys < 2 ? 2 : storeys, [&](const std::string& piece) {
    file.bytes += std::fwrite(piece.data(), 1, piece.size(), out);
  });
  return file;
}

BuildingFile WriteBuildingOfSize(std::FILE* out, uint64_t targetBytes) {
  const uint64_t perStorey = TwoStoreyBuilding().size() / 2;
  return WriteBuildingOfStoreys(out, static_cast<int>(targetBytes / perStorey + 1));
}

std::string SiteOfPoints(int points) {
  int side = 2;
  while (side * side < points) ++side;
  std::string text =
      "ISO-10303-21;\nHEADER;\n"
      "FILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
      "FILE_NAME('site.ifc','2003-10-17T12:00:00',('Planora samples'),('Planora'),"
      "'samplegen','Planora sample generator','none');\n"
      "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n";
  Model m;
  Shared s;
  const int length = m.Add("IFCSIUNIT", {"*", ".LENGTHUNIT.", ".MILLI.", ".METRE."});
  const int units = m.Add("IFCUNITASSIGNMENT", {ListOf({length})});
  s.origin = m.Add("IFCCARTESIANPOINT", {List({Real(0), Real(0), Real(0)})});
  s.zAxis = m.Add("IFCDIRECTION", {List({Real(0), Real(0), Real(1)})});
  s.xAxis = m.Add("IFCDIRECTION", {List({Real(1), Real(0), Real(0)})});
  const int world = m.Add("IFCAXIS2PLACEMENT3D", {Ref(s.origin), Ref(s.zAxis), Ref(s.xAxis)});
  s.context = m.Add("IFCGEOMETRICREPRESENTATIONCONTEXT", {"$", "'Model'", "3", Real(1e-5), Ref(world), "$"});
  const int project = m.Add("IFCPROJECT", {m.NewGlobalId(), "$", "'Terrain'", "$", "$", "$", "$",
                                           ListOf({s.context}), Ref(units)});
  std::vector<int> lines;
  for (int row = 0; row < side; ++row) {
    std::vector<int> rowPoints;
    // A slope that rises and falls, so that the rows are not one plane.
    const double height = 1000.0 * row + 500.0 * ((row * 7) % 5);
    for (int column = 0; column < side; ++column)
      rowPoints.push_back(m.Add("IFCCARTESIANPOINT", {List({Real(1000.0 * column), Real(1000.0 * row), Real(height)})}));
    lines.push_back(m.Add("IFCPOLYLINE", {ListOf(rowPoints)}));
  }
  const int set = m.Add("IFCGEOMETRICSET", {ListOf(lines)});
  const int body = m.Add("IFCSHAPEREPRESENTATION", {Ref(s.context), "'Body'", "'GeometricSet'", ListOf({set})});
  const int shape = m.Add("IFCPRODUCTDEFINITIONSHAPE", {"$", "$", ListOf({body})});
  const int site = m.Add("IFCSITE", {m.NewGlobalId(), "$", "'Site'", "$", "$", Ref(Placement(m, s, 0, 0, 0, 0)),
                                     Ref(shape), "$", ".ELEMENT.", "$", "$", "$", "$", "$"});
  m.Add("IFCRELAGGREGATES", {m.NewGlobalId(), "$", "$", "$", Ref(project), ListOf({site})});
  m.FlushTo([&](const std::string& piece) { text += piece; });
  return text + "ENDSEC;\nEND-ISO-10303-21;\n";
}

int64_t ShapedProductsOfStoreys(int storeys) { return 8 * static_cast<int64_t>(storeys < 2 ? 2 : storeys) + 1; }

}  // namespace samplegen
