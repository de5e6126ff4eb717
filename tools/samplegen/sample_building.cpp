/*
 * Builds IFC 2x2 files as Part 21 text, either a box house of several storeys or a bare terrain
 * site. Small helpers turn numbers, texts and lists into parameter text, and a Model numbers each
 * record and collects its line. The building helpers add records bottom-up: a record's parts are
 * added first and their numbers passed on as plain ints, so references point backwards. The
 * numbers of the shared origin, axes, context and owner history must be set before the helpers
 * that use them run. WriteBuilding empties the Model into a sink after each storey, and the public
 * functions differ in the sink and the storey count they give it.
 */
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

// Part 21 puts strings in apostrophes, so an apostrophe or backslash inside is written twice:
// O'Neil becomes 'O''Neil'. Other characters pass unchanged, so callers keep to plain ASCII.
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
  // Ten significant digits; %G drops trailing zeros and the point of whole numbers, so 3000.0
  // comes out as "3000" and 0.00001 as "1E-05".
  std::snprintf(text, sizeof text, "%.10G", v);
  std::string s = text;
  const size_t e = s.find('E');
  std::string mantissa = s.substr(0, e);
  // Part 21 tells a real from an integer by the point, so it is added before any exponent: "3000"
  // becomes "3000." and "1E-05" becomes "1.E-05".
  if (mantissa.find('.') == std::string::npos) mantissa += ".";
  return e == std::string::npos ? mantissa : mantissa + s.substr(e);
}

// Joins parameters that are already encoded; nothing is quoted here. The comma depends on the text
// being longer than its opening bracket, so the first item must not be empty. No items give "()".
std::string List(std::initializer_list<std::string> items) {
  std::string out = "(";
  for (const std::string& i : items) out += (out.size() > 1 ? "," : "") + i;
  return out + ")";
}

// The same joining for record numbers: 4 and 7 become (#4,#7).
std::string ListOf(const std::vector<int>& refs) {
  std::string out = "(";
  for (int r : refs) out += (out.size() > 1 ? "," : "") + Ref(r);
  return out + ")";
}

// Holds the text not yet handed on and two counters. Both counters run for the Model's whole life,
// so the same calls in the same order give the same bytes.
class Model {
 public:
  // Appends a record and answers its number.
  int Add(const std::string& keyword, std::initializer_list<std::string> params) {
    // The number is taken only after the parameters have been evaluated. A nested Add in the
    // parameter list therefore writes its record first and gets the lower number, and braces fix
    // the order from left to right.
    const int n = next_++;
    data_ += Ref(n) + "=" + keyword + List(params) + ";\n";
    return n;
  }
  // 22 characters of the GlobalId alphabet; the first one stays below 4,
  // as a 128-bit number needs.
  std::string NewGlobalId() {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    // The id depends on the counter alone, not on a clock or random source, which keeps the output
    // repeatable. Adding a call anywhere shifts the ids of everything written after it.
    uint64_t value = 0x9E3779B97F4A7C15ull * ++ids_;
    std::string id = "2";
    // Each round takes a character from the low six bits and feeds those bits back multiplied, as
    // 64 bits alone would run out before 21 characters. With the leading "2" that makes 22.
    for (int i = 0; i < 21; ++i) {
      id += kAlphabet[value % 64];
      value = value / 64 + (value % 64) * 0x100000001B3ull;
    }
    return Text(id);
  }
  // Numbers start at 1 and have no gaps, so the last one given out is also the count, whatever has
  // been flushed.
  uint64_t Records() const { return static_cast<uint64_t>(next_ - 1); }
  // Hands the records written so far to the sink.
  void FlushTo(const std::function<void(const std::string&)>& sink) {
    // Only the text is dropped. Numbering goes on, so later records may still refer to those
    // already handed over.
    sink(data_);
    data_.clear();
  }

 private:
  int next_ = 1;
  uint64_t ids_ = 0;
  std::string data_;
};

// Record numbers that many records refer to, so that each is written once. Zero means not written:
// Ref would turn it into #0, which no record has, so fill a field before calling a helper that
// reads it.
struct Shared {
  int owner = 0;
  int context = 0;
  int zAxis = 0;
  int xAxis = 0;
  int origin = 0;
};

// All in millimetres, the file's length unit. The corner is relative to whatever placement the
// caller names as parent; the shape functions read only the extent.
struct Box {
  double x, y, z;     // placement of the corner
  double dx, dy, dz;  // extent
};

std::string Point(Model& m, double x, double y, double z) {
  return Ref(m.Add("IFCCARTESIANPOINT", {List({Real(x), Real(y), Real(z)})}));
}

// Answers the number of a placement relative to another one; relativeTo 0 writes "$", which makes
// it absolute. At zero offset the shared origin point is used again instead of adding an equal
// one. The axes stay parallel to the parent's.
int Placement(Model& m, const Shared& s, int relativeTo, double x, double y, double z) {
  const std::string location = x == 0 && y == 0 && z == 0 ? Ref(s.origin) : Point(m, x, y, z);
  const int axes = m.Add("IFCAXIS2PLACEMENT3D", {location, Ref(s.zAxis), Ref(s.xAxis)});
  return m.Add("IFCLOCALPLACEMENT", {relativeTo ? Ref(relativeTo) : "$", Ref(axes)});
}

// A body of the box's extent, extruded upward from a rectangle whose corner
// is at the placement's origin.
int BoxShape(Model& m, const Shared& s, const Box& b) {
  // A rectangle profile is centred on its own position, so it is moved by half its size to bring
  // the corner to the origin. For a wall of 10000 by 300 the centre is (5000, 150).
  const int centre = m.Add("IFCCARTESIANPOINT", {List({Real(b.dx / 2), Real(b.dy / 2)})});
  const int profilePlace = m.Add("IFCAXIS2PLACEMENT2D", {Ref(centre), "$"});
  const int profile = m.Add("IFCRECTANGLEPROFILEDEF", {".AREA.", "$", Ref(profilePlace), Real(b.dx), Real(b.dy)});
  const int solidPlace = m.Add("IFCAXIS2PLACEMENT3D", {Ref(s.origin), "$", "$"});
  const int solid = m.Add("IFCEXTRUDEDAREASOLID", {Ref(profile), Ref(solidPlace), Ref(s.zAxis), Real(b.dz)});
  const int body = m.Add("IFCSHAPEREPRESENTATION", {Ref(s.context), "'Body'", "'SweptSolid'", ListOf({solid})});
  return m.Add("IFCPRODUCTDEFINITIONSHAPE", {"$", "$", ListOf({body})});
}

// A body of the box's extent as a faceted brep: six faces, each an outer
// bound on a loop of four of its corners, with the corner at the placement's
// origin.
int BrepShape(Model& m, const Shared& s, const Box& b) {
  int c[8];
  // The bits of i choose the corner: 1 for x, 2 for y, 4 for z. Corner 5 is thus (dx, 0, dz).
  for (int i = 0; i < 8; ++i)
    c[i] = m.Add("IFCCARTESIANPOINT", {List({Real(i & 1 ? b.dx : 0), Real(i & 2 ? b.dy : 0), Real(i & 4 ? b.dz : 0)})});
  // Each loop runs anticlockwise seen from outside, so its normal points out of the body. In the
  // first face 0, 2, 3, 1 goes along y and then x, which gives a normal pointing down, right for
  // the bottom. Keep this order when changing a face.
  static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<int> faces;
  for (const auto& f : kFaces) {
    const int loop = m.Add("IFCPOLYLOOP", {ListOf({c[f[0]], c[f[1]], c[f[2]], c[f[3]]})});
    const int bound = m.Add("IFCFACEOUTERBOUND", {Ref(loop), ".T."});
    faces.push_back(m.Add("IFCFACE", {ListOf({bound})}));
  }
  const int shell = m.Add("IFCCLOSEDSHELL", {ListOf(faces)});
  const int brep = m.Add("IFCFACETEDBREP", {Ref(shell)});
  const int body = m.Add("IFCSHAPEREPRESENTATION", {Ref(s.context), "'Body'", "'Brep'", ListOf({brep})});
  return m.Add("IFCPRODUCTDEFINITIONSHAPE", {"$", "$", ListOf({body})});
}

// Writes one set and ties it to all the given objects through one relation. Names are quoted here,
// but values must arrive as finished Part 21 text with their type, such as IFCBOOLEAN(.F.).
int PropertySet(Model& m, const Shared& s, const std::string& name, const std::vector<int>& objects,
                std::initializer_list<std::pair<const char*, std::string>> values) {
  std::vector<int> properties;
  for (const auto& [property, value] : values)
    properties.push_back(m.Add("IFCPROPERTYSINGLEVALUE", {Text(property), "$", value, "$"}));
  const int set = m.Add("IFCPROPERTYSET", {m.NewGlobalId(), Ref(s.owner), Text(name), "$", ListOf(properties)});
  return m.Add("IFCRELDEFINESBYPROPERTIES", {m.NewGlobalId(), Ref(s.owner), "$", "$", ListOf(objects), Ref(set)});
}

// Lengths stay in millimetres while areas and volumes are divided down to square and cubic metres,
// matching the units WriteBuilding declares. A wall of 10000 by 300 by 2800 gets length 10000,
// area 3 and volume 8.4.
int Quantities(Model& m, const Shared& s, int object, const Box& b) {
  const int length = m.Add("IFCQUANTITYLENGTH", {"'Length'", "$", "$", Real(b.dx > b.dy ? b.dx : b.dy)});
  const int area = m.Add("IFCQUANTITYAREA", {"'GrossFootprintArea'", "$", "$", Real(b.dx * b.dy / 1e6)});
  const int volume = m.Add("IFCQUANTITYVOLUME", {"'GrossVolume'", "$", "$", Real(b.dx * b.dy * b.dz / 1e9)});
  const int set = m.Add("IFCELEMENTQUANTITY", {m.NewGlobalId(), Ref(s.owner), "'BaseQuantities'", "$",
                                               "'Planora samples'", ListOf({length, area, volume})});
  return m.Add("IFCRELDEFINESBYPROPERTIES", {m.NewGlobalId(), Ref(s.owner), "$", "$", ListOf({object}), Ref(set)});
}

constexpr double kLength = 10000, kWidth = 8000, kThickness = 300, kWallHeight = 2800, kSlab = 200;
// Wall plus slab, 3000, so the next storey's floor slab, which hangs 200 below its own zero level,
// rests exactly on the walls beneath.
constexpr double kStoreyHeight = kWallHeight + kSlab;

// Gathers what a storey contains while its parts are written. Products that belong to another one,
// such as openings, stair parts and the space, are left out of elements, since their own relations
// tie them in.
struct Storey {
  int storey = 0;
  int placement = 0;
  std::vector<int> elements;
};

// The placement is kept beside the wall so that an opening can be placed relative to the wall's
// corner.
struct PlacedWall {
  int wall;
  int placement;
};

// The four walls of a storey, each with its layer set usage; answers them
// front, right, back, left.
std::vector<PlacedWall> Walls(Model& m, const Shared& s, Storey& storey, int layerUsage, int index) {
  // Front and back take the full length; right and left fit between them, 8000 - 2 * 300 = 7400
  // long, so no two walls overlap at a corner.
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
    // The order counts: WriteBuilding takes entry 0 as the front wall for the door or window.
    placed.push_back({wall, place});
    walls.push_back(wall);
    storey.elements.push_back(wall);
    Quantities(m, s, wall, b);
  }
  // One relation covers all four walls, so it has to wait until the loop has collected their
  // numbers.
  m.Add("IFCRELASSOCIATESMATERIAL", {m.NewGlobalId(), Ref(s.owner), "$", "$", ListOf(walls), Ref(layerUsage)});
  return placed;
}

// An opening through the wall, filled by a door or a window.
void FilledOpening(Model& m, const Shared& s, Storey& storey, const PlacedWall& wall, const Box& b, const char* filling,
                   const char* name) {
  // The box is measured from the wall's corner. Its dy should be the wall's thickness, so that the
  // opening goes right through.
  const int openingPlace = Placement(m, s, wall.placement, b.x, b.y, b.z);
  const int opening = m.Add("IFCOPENINGELEMENT", {m.NewGlobalId(), Ref(s.owner), Text(std::string(name) + " opening"),
                                                  "$", "$", Ref(openingPlace), Ref(BoxShape(m, s, b)), "$"});
  m.Add("IFCRELVOIDSELEMENT", {m.NewGlobalId(), Ref(s.owner), "$", "$", Ref(wall.wall), Ref(opening)});
  // Placements form a chain from wall to opening to filling, so the door or window sits at the
  // opening's corner and moves with it.
  const int fillingPlace = Placement(m, s, openingPlace, 0, 0, 0);
  const Box leaf{0, 0, 0, b.dx, 50, b.dz};
  // The last two attributes are overall height and then width, hence dz before dx: 2100 and 1000
  // for the entrance door.
  const int element = m.Add(filling, {m.NewGlobalId(), Ref(s.owner), Text(name), "$", "$", Ref(fillingPlace),
                                      Ref(BoxShape(m, s, leaf)), "$", Real(b.dz), Real(b.dx)});
  m.Add("IFCRELFILLSELEMENT", {m.NewGlobalId(), Ref(s.owner), "$", "$", Ref(opening), Ref(element)});
  // Only the filling is listed as contained in the storey; the opening hangs on its wall through
  // the voids relation.
  storey.elements.push_back(element);
}

// z is the underside relative to the storey: -200 puts a floor's top at the zero level, 2800 lays
// the roof on the walls. type is a finished enumeration such as .ROOF. and is written unquoted.
int Slab(Model& m, const Shared& s, Storey& storey, double z, const char* name, const char* type) {
  const Box b{0, 0, z, kLength, kWidth, kSlab};
  const int place = Placement(m, s, storey.placement, b.x, b.y, b.z);
  const int slab = m.Add(
      "IFCSLAB", {m.NewGlobalId(), Ref(s.owner), Text(name), "$", "$", Ref(place), Ref(BoxShape(m, s, b)), "$", type});
  storey.elements.push_back(slab);
  Quantities(m, s, slab, b);
  return slab;
}

// A product of the storey with its name, placement and shape; `rest` the
// attributes after its tag.
int Product(Model& m, const Shared& s, const char* keyword, const std::string& name, int placement, int shape,
            std::initializer_list<std::string> rest) {
  // The attributes these products share, up to the tag. A shape of 0 writes "$", which is how the
  // stair goes without a body.
  std::vector<std::string> params = {m.NewGlobalId(), Ref(s.owner), Text(name), "$", "$", Ref(placement),
                                     shape ? Ref(shape) : "$", "$"};
  params.insert(params.end(), rest.begin(), rest.end());
  std::string text;
  for (const std::string& p : params) text += (text.empty() ? "" : ",") + p;
  // Add takes an initializer list, whose length cannot be chosen at run time, so the joined text
  // goes in as a single parameter and List merely puts the brackets round it.
  return m.Add(keyword, {text});
}

// Two beams under the ceiling along the long walls, each swept along x
// from its placement.
void Beams(Model& m, const Shared& s, Storey& storey) {
  constexpr double kBeam = 200, kBeamDepth = 300;
  for (int i = 0; i < 2; ++i) {
    const double y = i == 0 ? kThickness : kWidth - kThickness - kBeam;
    const int location = m.Add("IFCCARTESIANPOINT", {List({Real(kThickness), Real(y), Real(kWallHeight - kBeamDepth)})});
    // The local z axis is turned to the building's x, because BoxShape extrudes along z; the local
    // x axis then points up.
    const int axes = m.Add("IFCAXIS2PLACEMENT3D", {Ref(location), Ref(s.xAxis), Ref(s.zAxis)});
    const int place = m.Add("IFCLOCALPLACEMENT", {Ref(storey.placement), Ref(axes)});
    // The extent follows the turned axes: depth first, as local x is vertical, and the length of
    // 9400 last as the extrusion. From 2500 the depth of 300 reaches the ceiling at 2800.
    const Box b{0, 0, 0, kBeamDepth, kBeam, kLength - 2 * kThickness};
    storey.elements.push_back(
        Product(m, s, "IFCBEAM", "Beam " + std::to_string(i + 1), place, BoxShape(m, s, b), {}));
  }
}

// A floor finish on the storey's floor slab, tied to it.
void Flooring(Model& m, const Shared& s, Storey& storey, int slab) {
  // Lies on the slab's top, at the storey's zero level, and fills the 9400 by 7400 between the
  // inner wall faces.
  const Box b{kThickness, kThickness, 0, kLength - 2 * kThickness, kWidth - 2 * kThickness, 20};
  const int place = Placement(m, s, storey.placement, b.x, b.y, b.z);
  const int covering =
      Product(m, s, "IFCCOVERING", "Floor finish", place, BrepShape(m, s, b), {".FLOORING."});
  storey.elements.push_back(covering);
  m.Add("IFCRELCOVERSBLDGELEMENTS", {m.NewGlobalId(), Ref(s.owner), "$", "$", Ref(slab), ListOf({covering})});
}

// A grid of two axes each way over the storey, and a column standing on
// the crossing of its first axes.
void GridWithColumn(Model& m, const Shared& s, Storey& storey) {
  // Writes one axis as a two-point line in the grid's plane. The calls below run it 1000 past the
  // building at both ends.
  const auto axis = [&](const char* tag, double x0, double y0, double x1, double y1) {
    const int from = m.Add("IFCCARTESIANPOINT", {List({Real(x0), Real(y0)})});
    const int to = m.Add("IFCCARTESIANPOINT", {List({Real(x1), Real(y1)})});
    const int line = m.Add("IFCPOLYLINE", {ListOf({from, to})});
    return m.Add("IFCGRIDAXIS", {Text(tag), Ref(line), ".T."});
  };
  const int a = axis("A", -1000, 2500, kLength + 1000, 2500), b = axis("B", -1000, 5500, kLength + 1000, 5500);
  const int one = axis("1", 3000, -1000, 3000, kWidth + 1000), two = axis("2", 7000, -1000, 7000, kWidth + 1000);
  const int gridPlace = Placement(m, s, storey.placement, 0, 0, 0);
  // The U axes, the V axes and no W axes, joined beforehand and passed as one parameter.
  const std::string rest = ListOf({a, b}) + "," + ListOf({one, two}) + ",$";
  const int grid = m.Add("IFCGRID", {m.NewGlobalId(), Ref(s.owner), "'Structural grid'", "$", "$", Ref(gridPlace),
                                     "$", rest});
  storey.elements.push_back(grid);
  const int crossing = m.Add("IFCVIRTUALGRIDINTERSECTION", {ListOf({a, one}), List({Real(0), Real(0)})});
  // The column has no coordinates of its own: it stands where axes A (y 2500) and 1 (x 3000)
  // cross, so a reader has to work out (3000, 2500) from the grid.
  const int onGrid = m.Add("IFCGRIDPLACEMENT", {Ref(crossing), "$"});
  const Box b300{0, 0, 0, 300, 300, kWallHeight};
  storey.elements.push_back(Product(m, s, "IFCCOLUMN", "Column A1", onGrid, BoxShape(m, s, b300), {}));
}

// A straight stair up to the next storey: its flight and a railing beside
// it; the stair itself has no body.
void Stair(Model& m, const Shared& s, Storey& storey) {
  const int stairPlace = Placement(m, s, storey.placement, 7500, 4000, 0);
  const int stair = Product(m, s, "IFCSTAIR", "Stair", stairPlace, 0, {".STRAIGHT_RUN_STAIR."});
  // Only the stair goes into the storey's elements. Flight and railing reach the storey through
  // the aggregation below and would be placed in the tree twice if listed here too.
  storey.elements.push_back(stair);
  const int flightPlace = Placement(m, s, stairPlace, 0, 0, 0);
  const Box flightBox{0, 0, 0, 1000, 3500, kStoreyHeight};
  // After the shape come 16 risers, 15 treads, the riser height 3000 / 16 = 187.5 and the tread
  // length.
  const int flight = Product(m, s, "IFCSTAIRFLIGHT", "Flight", flightPlace, BrepShape(m, s, flightBox),
                             {"16", "15", Real(kStoreyHeight / 16), Real(250)});
  const int railPlace = Placement(m, s, stairPlace, 1000, 0, 0);
  const Box railBox{0, 0, 0, 50, 3500, 900};
  const int railing = Product(m, s, "IFCRAILING", "Handrail", railPlace, BrepShape(m, s, railBox), {".HANDRAIL."});
  m.Add("IFCRELAGGREGATES", {m.NewGlobalId(), Ref(s.owner), "$", "$", Ref(stair), ListOf({flight, railing})});
}

void Proxy(Model& m, const Shared& s, Storey& storey) {
  // Stands in the back left corner against the inner wall faces: x from 300 to 900, y from 7100 to
  // 7700.
  const Box b{kThickness, kWidth - kThickness - 600, 0, 600, 600, kWallHeight};
  const int place = Placement(m, s, storey.placement, b.x, b.y, b.z);
  storey.elements.push_back(
      Product(m, s, "IFCBUILDINGELEMENTPROXY", "Chimney", place, BrepShape(m, s, b), {".ELEMENT."}));
}

// Chairs of one shared body, each mapping it to its own place; the map is
// written with the first chair.
void Chairs(Model& m, const Shared& s, Storey& storey, int& chairMap) {
  // The caller keeps chairMap across storeys, starting at 0. Later storeys refer back to the map
  // even though its text has already been flushed.
  if (!chairMap) {
    const int centre = m.Add("IFCCARTESIANPOINT", {List({Real(225), Real(225)})});
    const int profilePlace = m.Add("IFCAXIS2PLACEMENT2D", {Ref(centre), "$"});
    const int profile = m.Add("IFCRECTANGLEPROFILEDEF", {".AREA.", "$", Ref(profilePlace), Real(450), Real(450)});
    const int solidPlace = m.Add("IFCAXIS2PLACEMENT3D", {Ref(s.origin), "$", "$"});
    const int solid = m.Add("IFCEXTRUDEDAREASOLID", {Ref(profile), Ref(solidPlace), Ref(s.zAxis), Real(900)});
    const int body = m.Add("IFCSHAPEREPRESENTATION", {Ref(s.context), "'Body'", "'SweptSolid'", ListOf({solid})});
    const int origin = m.Add("IFCAXIS2PLACEMENT3D", {Ref(s.origin), "$", "$"});
    chairMap = m.Add("IFCREPRESENTATIONMAP", {Ref(origin), Ref(body)});
  }
  for (int i = 0; i < 3; ++i) {
    // The local placement alone moves a chair, to x 1000, 1700 and 2400; the mapping operator
    // below stays at the origin, so the offset is not applied twice.
    const int place = Placement(m, s, storey.placement, 1000 + 700.0 * i, 1500, 0);
    const int target = m.Add("IFCCARTESIANTRANSFORMATIONOPERATOR3D", {"$", "$", Ref(s.origin), "$", "$"});
    const int item = m.Add("IFCMAPPEDITEM", {Ref(chairMap), Ref(target)});
    const int body = m.Add("IFCSHAPEREPRESENTATION", {Ref(s.context), "'Body'", "'MappedRepresentation'", ListOf({item})});
    const int shape = m.Add("IFCPRODUCTDEFINITIONSHAPE", {"$", "$", ListOf({body})});
    storey.elements.push_back(Product(m, s, "IFCFURNISHINGELEMENT", "Chair", place, shape, {}));
  }
}

// From the third storey on the result points into scratch, so it is good only until scratch
// changes or goes away. The caller copies it into a string at once.
const char* StoreyName(int i, std::string& scratch) {
  if (i == 0) return "Ground floor";
  if (i == 1) return "First floor";
  scratch = "Floor " + std::to_string(i);
  return scratch.c_str();
}

// The whole building, storey by storey; the text goes to the sink in pieces.
// Answers how many records it wrote.
// The sample alone (`sample`) also holds per storey beams, a floor finish
// tied to the floor slab and chairs of one mapped body, on the ground floor a
// grid with a column on it, a stair and a chimney, and a zone of its spaces.
uint64_t WriteBuilding(int storeyCount, bool sample, const std::function<void(const std::string&)>& sink) {
  // Name and time in the header are fixed text, as the sample must come out the same on every run.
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
  // Every number from Box is in this unit. Changing it means changing the divisors in Quantities
  // as well. The "*" marks an attribute that IFC derives.
  const int length = m.Add("IFCSIUNIT", {"*", ".LENGTHUNIT.", ".MILLI.", ".METRE."});
  const int area = m.Add("IFCSIUNIT", {"*", ".AREAUNIT.", "$", ".SQUARE_METRE."});
  const int volume = m.Add("IFCSIUNIT", {"*", ".VOLUMEUNIT.", "$", ".CUBIC_METRE."});
  const int angle = m.Add("IFCSIUNIT", {"*", ".PLANEANGLEUNIT.", "$", ".RADIAN."});
  const int units = m.Add("IFCUNITASSIGNMENT", {ListOf({length, area, volume, angle})});
  // From here the shared numbers are filled in; Placement and the shape functions need all of
  // them.
  s.origin = m.Add("IFCCARTESIANPOINT", {List({Real(0), Real(0), Real(0)})});
  s.zAxis = m.Add("IFCDIRECTION", {List({Real(0), Real(0), Real(1)})});
  s.xAxis = m.Add("IFCDIRECTION", {List({Real(1), Real(0), Real(0)})});
  const int world = m.Add("IFCAXIS2PLACEMENT3D", {Ref(s.origin), Ref(s.zAxis), Ref(s.xAxis)});
  const int north = m.Add("IFCDIRECTION", {List({Real(0), Real(1)})});
  s.context = m.Add("IFCGEOMETRICREPRESENTATIONCONTEXT", {"$", "'Model'", "3", Real(1e-5), Ref(world), Ref(north)});
  const int project = m.Add("IFCPROJECT", {m.NewGlobalId(), Ref(s.owner), "'Sample house'", "$", "$", "$", "'Design'",
                                           ListOf({s.context}), Ref(units)});

  const int sitePlace = Placement(m, s, 0, 0, 0, 0);
  // Latitude and longitude are lists of whole degrees, minutes and seconds, so they are given as
  // text; Real would add a decimal point.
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
  // The two layers add up to the wall's thickness: 280 of brick and 20 of plaster make 300.
  const int brickLayer = m.Add("IFCMATERIALLAYER", {Ref(brick), Real(kThickness - 20), "$"});
  const int plasterLayer = m.Add("IFCMATERIALLAYER", {Ref(plaster), Real(20), "$"});
  const int layerSet = m.Add("IFCMATERIALLAYERSET", {ListOf({brickLayer, plasterLayer}), "'Outer wall'"});
  const int layerUsage = m.Add("IFCMATERIALLAYERSETUSAGE", {Ref(layerSet), ".AXIS2.", ".POSITIVE.", Real(0)});

  std::vector<int> storeys, spaces;
  std::string scratch;
  int chairMap = 0;
  // Expects at least one storey, and the callers here ask for two or more; with none, the
  // building's aggregation would get an empty list.
  for (int i = 0; i < storeyCount; ++i) {
    Storey storey;
    const double elevation = i * kStoreyHeight;
    storey.placement = Placement(m, s, buildingPlace, 0, 0, elevation);
    storey.storey = m.Add("IFCBUILDINGSTOREY", {m.NewGlobalId(), Ref(s.owner), Text(StoreyName(i, scratch)), "$", "$",
                                                Ref(storey.placement), "$", "$", ".ELEMENT.", Real(elevation)});
    storeys.push_back(storey.storey);
    const int floor = Slab(m, s, storey, -kSlab, i == 0 ? "Ground slab" : "Floor slab", ".FLOOR.");
    // Walls must come before the opening, which needs a wall's number and placement.
    const std::vector<PlacedWall> walls = Walls(m, s, storey, layerUsage, i + 1);
    if (i == 0) {
      FilledOpening(m, s, storey, walls[0], {4500, 0, 0, 1000, kThickness, 2100}, "IFCDOOR", "Entrance door");
    } else {
      FilledOpening(m, s, storey, walls[0], {3000, 0, 900, 1500, kThickness, 1200}, "IFCWINDOW", "Bedroom window");
    }
    // The roof belongs to the top storey, so a building of n storeys has n + 1 slabs.
    if (i == storeyCount - 1) Slab(m, s, storey, kWallHeight, "Roof slab", ".ROOF.");
    if (sample) {
      Beams(m, s, storey);
      Flooring(m, s, storey, floor);
      Chairs(m, s, storey, chairMap);
      if (i == 0) {
        GridWithColumn(m, s, storey);
        Stair(m, s, storey);
        Proxy(m, s, storey);
      }
    }

    // The clear space between the inner wall faces, from floor to ceiling: 9400 by 7400 by 2800.
    const Box room{kThickness, kThickness, 0, kLength - 2 * kThickness, kWidth - 2 * kThickness, kWallHeight};
    const int spacePlace = Placement(m, s, storey.placement, room.x, room.y, room.z);
    const char* roomName = i == 0 ? "'Living room'" : "'Bedroom'";
    const int space = m.Add("IFCSPACE", {m.NewGlobalId(), Ref(s.owner), roomName, "$", "$", Ref(spacePlace),
                                         Ref(BoxShape(m, s, room)), roomName, ".ELEMENT.", ".INTERNAL.", "$"});
    // A space is part of the spatial structure, so it is aggregated under the storey and not
    // contained in it like the walls.
    m.Add("IFCRELAGGREGATES", {m.NewGlobalId(), Ref(s.owner), "$", "$", Ref(storey.storey), ListOf({space})});
    spaces.push_back(space);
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
    // Has to follow every helper that adds to the storey's elements, since the list is written out
    // here.
    m.Add("IFCRELCONTAINEDINSPATIALSTRUCTURE",
          {m.NewGlobalId(), Ref(s.owner), "$", "$", ListOf(storey.elements), Ref(storey.storey)});
    // Handing over each storey keeps memory to about one storey's text, however tall the building;
    // only the storey and space numbers add up.
    m.FlushTo(sink);
  }
  // Waits until the end because the storeys' numbers are known only now. These last records need
  // the flush below.
  m.Add("IFCRELAGGREGATES", {m.NewGlobalId(), Ref(s.owner), "$", "$", Ref(building), ListOf(storeys)});
  if (sample) {
    const int zone = m.Add("IFCZONE", {m.NewGlobalId(), Ref(s.owner), "'Dwelling'", "$", "$"});
    m.Add("IFCRELASSIGNSTOGROUP", {m.NewGlobalId(), Ref(s.owner), "$", "$", ListOf(spaces), "$", Ref(zone)});
  }
  m.FlushTo(sink);
  sink("ENDSEC;\nEND-ISO-10303-21;\n");
  return m.Records();
}

}  // namespace

std::string TwoStoreyBuilding() {
  std::string text;
  WriteBuilding(2, true, [&](const std::string& piece) { text += piece; });
  return text;
}

// Only the "written:" part is counted from the text. The "imported:" part is fixed and must be
// updated by hand when the sample changes; its 5 objects are two floor finishes, the flight, the
// railing and the chimney.
std::string CountsText(const std::string& text) {
  static constexpr const char* kKinds[] = {
      "IFCPROJECT", "IFCSITE",     "IFCBUILDING",    "IFCBUILDINGSTOREY",       "IFCWALLSTANDARDCASE",
      "IFCOPENINGELEMENT", "IFCDOOR", "IFCWINDOW", "IFCSLAB",  "IFCBEAM", "IFCCOLUMN", "IFCGRID",
      "IFCCOVERING", "IFCSTAIR", "IFCSTAIRFLIGHT", "IFCRAILING", "IFCBUILDINGELEMENTPROXY",
      "IFCFURNISHINGELEMENT", "IFCSPACE", "IFCZONE"};
  std::string out = "written:\n";
  for (const char* kind : kKinds) {
    // The equals sign and the bracket make the keyword match whole, so IFCSTAIR does not count
    // IFCSTAIRFLIGHT, nor IFCBUILDING the storeys.
    const std::string record = std::string("=") + kind + "(";
    int n = 0;
    for (size_t at = text.find(record); at != std::string::npos; at = text.find(record, at + 1)) ++n;
    out += "  " + std::string(kind) + " " + std::to_string(n) + "\n";
  }
  // What the import makes of them, as planora's summary lists the host
  // elements: the chairs and the grid stay nodes of the IFC tree, the stair
  // without a body too; coverings, the flight, the railing and the chimney
  // become objects.
  out +=
      "imported:\n"
      "  wall 8\n  column 1\n  beam 4\n  window 1\n  door 1\n  object 5\n  slab 2\n  roof 1\n  zone 2\n";
  return out;
}

BuildingFile WriteBuildingOfStoreys(std::FILE* out, int storeys) {
  BuildingFile file;
  // Fewer than two storeys are raised to two. The bytes are those fwrite reports as written, so a
  // failed write shows as a smaller count, while records counts everything generated.
  file.records = WriteBuilding(storeys < 2 ? 2 : storeys, false, [&](const std::string& piece) {
    file.bytes += std::fwrite(piece.data(), 1, piece.size(), out);
  });
  return file;
}

// Estimates the storey count from a trial run that only adds up lengths. Half of a two-storey
// building stands for one storey, fixed records included; if that were 20000 bytes, a target of
// 1000000 would give 51 storeys.
BuildingFile WriteBuildingOfSize(std::FILE* out, uint64_t targetBytes) {
  uint64_t twoStoreys = 0;
  WriteBuilding(2, false, [&](const std::string& piece) { twoStoreys += piece.size(); });
  const uint64_t perStorey = twoStoreys / 2;
  return WriteBuildingOfStoreys(out, static_cast<int>(targetBytes / perStorey + 1));
}

std::string SiteOfPoints(int points) {
  // The smallest side whose square holds the points, at least 2 so that each row makes a line: 10
  // points give a side of 4 and so 16 points.
  int side = 2;
  while (side * side < points) ++side;
  std::string text =
      "ISO-10303-21;\nHEADER;\n"
      "FILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
      "FILE_NAME('site.ifc','2003-10-17T12:00:00',('Planora samples'),('Planora'),"
      "'samplegen','Planora sample generator','none');\n"
      "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n";
  Model m;
  // No owner history is written here, so owner stays 0 and the records below carry "$" in its
  // place.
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
  // Every row is level. The remainder runs 0, 2, 4, 1, 3 and repeats, so the first rows lie at 0,
  // 2000, 4000, 3500 and 5500.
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
  // The site itself carries the terrain as its shape. The id is drawn before the placement is
  // written, as the braces are evaluated in order.
  const int site = m.Add("IFCSITE", {m.NewGlobalId(), "$", "'Site'", "$", "$", Ref(Placement(m, s, 0, 0, 0, 0)),
                                     Ref(shape), "$", ".ELEMENT.", "$", "$", "$", "$", "$"});
  m.Add("IFCRELAGGREGATES", {m.NewGlobalId(), "$", "$", "$", Ref(project), ListOf({site})});
  // Flushed once at the end, so the whole terrain is held in memory, unlike the building.
  m.FlushTo([&](const std::string& piece) { text += piece; });
  return text + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// Three storeys give 8 * 3 + 1 = 25. The minimum of two must match WriteBuildingOfStoreys, and the
// 8 must follow any change to the shaped products WriteBuilding makes per storey without the
// sample's extras.
int64_t ShapedProductsOfStoreys(int storeys) { return 8 * static_cast<int64_t>(storeys < 2 ? 2 : storeys) + 1; }

}  // namespace samplegen
