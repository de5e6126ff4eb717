/*
 * Writes a synthetic building as an IFC exchange file, adding storeys until a requested size is
 * reached. Building::Run emits the header, then the shared records through Project, then one
 * Storey after another, and last the relation that ties the storeys to the building. Most helpers
 * write records and hand back a record number, which later records use as a reference. Records do
 * not nest: one has to be ended before the next begins, so whatever a record refers to is written
 * ahead of it. GlobalIds and random sizes draw on one generator, so the order of calls decides the
 * output for a seed.
 */
#include "tools/p21gen/building_model.h"

#include <string>
#include <vector>

#include "tools/p21gen/record_text.h"

namespace p21gen {
namespace {

// Wall sets these out eight to a row, so 40 walls make five rows. At 12000 between columns and
// 9000 between rows that matches the 96000 by 45000 slab in Storey, so these numbers have to
// change together.
constexpr int kWallsPerStorey = 40;
constexpr double kStoreyHeight = 3000.;
// Per storey with products.
constexpr int kBeamsPerStorey = 12;
// GridWithColumn adds one more column, which makes 13 per storey with products.
constexpr int kColumnsPerStorey = 12;
// Must stay at least 1, because Products takes the first ceiling for the relation to the slab.
constexpr int kCeilingsPerStorey = 8;
constexpr int kProxiesPerStorey = 4;
constexpr int kSpacesPerStorey = 8;
constexpr int kChairsPerStorey = 6;

// One object writes one file: its members hold record numbers of that file, so Run is meant to be
// called once per object.
class Building {
 public:
  Building(std::FILE* out, uint64_t seed, bool products) : t_(out), rnd_(seed), products_(products) {}

  GeneratedFile Run(uint64_t target) {
    // The header text is constant, with no clock or environment in it, so it does not vary between
    // runs.
    t_.Put("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
           "FILE_NAME('building.ifc','2004-01-31T12:00:00',('architect'),('office'),'p21gen','p21gen','');\n"
           "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n");
    Project();
    // The size is tested between storeys, not within one, so the file runs past the target by up
    // to a storey plus the closing records. The second condition forces one storey even for a
    // target of 0, which keeps the relation below from getting an empty list. That relation has to
    // wait for the loop, since it names every storey.
    std::vector<uint64_t> storeys;
    while (t_.Size() < target || storeys.empty()) storeys.push_back(Storey(storeys.size()));
    Rel("IFCRELAGGREGATES", "'Building storeys'", building_, storeys);
    t_.Put("ENDSEC;\nEND-ISO-10303-21;\n");
    t_.Flush();
    return {t_.Size(), t_.Records()};
  }

 private:
  // A record of a rooted entity up to its GlobalId and owner history.
  uint64_t Rooted(std::string_view keyword) {
    // The record is left open after a comma: the caller writes the remaining attributes, beginning
    // with the name, and then ends it. The GlobalId draws from rnd_, so an added or dropped rooted
    // record shifts the later random values for the same seed.
    const uint64_t n = t_.Begin(keyword);
    t_.Guid(rnd_);
    t_.Char(',');
    t_.Ref(history_);
    t_.Char(',');
    return n;
  }
  uint64_t Point(double x, double y, double z) {
    const uint64_t n = t_.Begin("IFCCARTESIANPOINT");
    t_.Char('(');
    t_.Real(x);
    t_.Char(',');
    t_.Real(y);
    t_.Char(',');
    t_.Real(z);
    t_.Put(")");
    t_.End();
    return n;
  }
  uint64_t Point2(double x, double y) {
    const uint64_t n = t_.Begin("IFCCARTESIANPOINT");
    t_.Char('(');
    t_.Real(x);
    t_.Char(',');
    t_.Real(y);
    t_.Put(")");
    t_.End();
    return n;
  }
  // Takes the ratios as ready text with their parentheses, so it serves both three-part and
  // two-part directions.
  uint64_t Direction(std::string_view ratios) {
    const uint64_t n = t_.Begin("IFCDIRECTION");
    t_.Put(ratios);
    t_.End();
    return n;
  }
  // With axes it refers to dirZ_ and dirX_, so Project must have written those first. Without them
  // the two attributes stay unset, which by the IFC standard means the default axes.
  uint64_t Placement3(uint64_t location, bool axes) {
    const uint64_t n = t_.Begin("IFCAXIS2PLACEMENT3D");
    t_.Ref(location);
    if (axes) {
      t_.Char(',');
      t_.Ref(dirZ_);
      t_.Char(',');
      t_.Ref(dirX_);
    } else {
      t_.Put(",$,$");
    }
    t_.End();
    return n;
  }
  // A relativeTo of 0 means no parent and is written as $, which makes the placement absolute.
  // Only the site uses that.
  uint64_t Local(uint64_t relativeTo, uint64_t placement) {
    const uint64_t n = t_.Begin("IFCLOCALPLACEMENT");
    if (relativeTo) {
      t_.Ref(relativeTo);
    } else {
      t_.Char('$');
    }
    t_.Char(',');
    t_.Ref(placement);
    t_.End();
    return n;
  }
  // Writes into the record that is currently open and starts none of its own.
  void List(const std::vector<uint64_t>& refs) {
    t_.Char('(');
    for (size_t i = 0; i < refs.size(); ++i) {
      if (i) t_.Char(',');
      t_.Ref(refs[i]);
    }
    t_.Char(')');
  }
  // The identifier and type texts bring their own commas, as in ",'Body'" and ",'SweptSolid',",
  // because nothing is added between the attributes here. A caller that leaves one out breaks the
  // record.
  uint64_t Shape(uint64_t context, std::string_view identifier, std::string_view type, uint64_t item) {
    const uint64_t n = t_.Begin("IFCSHAPEREPRESENTATION");
    t_.Ref(context);
    t_.Put(identifier);
    t_.Put(type);
    t_.Char('(');
    t_.Ref(item);
    t_.Put(")");
    t_.End();
    return n;
  }
  // A box of the three sizes, extruded along z from its placement.
  uint64_t Extrusion(double x, double y, double z) {
    // The profile's x and y become the first two sizes and z the sweep depth. All profiles share
    // the one profilePlacement_ from Project.
    const uint64_t profile = t_.Begin("IFCRECTANGLEPROFILEDEF");
    t_.Put(".AREA.,$,");
    t_.Ref(profilePlacement_);
    t_.Char(',');
    t_.Real(x);
    t_.Char(',');
    t_.Real(y);
    t_.End();
    // A record of its own, so it has to be complete before the solid that refers to it is begun.
    const uint64_t position = Placement3(origin_, false);
    const uint64_t solid = t_.Begin("IFCEXTRUDEDAREASOLID");
    t_.Ref(profile);
    t_.Char(',');
    t_.Ref(position);
    t_.Char(',');
    t_.Ref(dirZ_);
    t_.Char(',');
    t_.Real(z);
    t_.End();
    return solid;
  }
  // The six faces of a box as a faceted brep, each an outer bound on a loop
  // of four of its eight corners.
  uint64_t Brep(double x, double y, double z) {
    uint64_t c[8];
    // The bits of the index choose the coordinates: bit 0 gives x, bit 1 gives y and bit 2 gives
    // z. Corner 5, binary 101, is (x, 0, z).
    for (int i = 0; i < 8; ++i) c[i] = Point(i & 1 ? x : 0., i & 2 ? y : 0., i & 4 ? z : 0.);
    // The corners of each face run counter-clockwise seen from outside, so the normals point
    // outwards. The bottom face 0, 2, 3, 1 goes along y first and then along x, which gives a
    // normal of -z. Reordering a row would turn its face inside out, as each bound is written with
    // .T., meaning the loop is used as it stands.
    static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<uint64_t> faces;
    for (const auto& f : kFaces) {
      const uint64_t loop = t_.Begin("IFCPOLYLOOP");
      List({c[f[0]], c[f[1]], c[f[2]], c[f[3]]});
      t_.End();
      const uint64_t bound = t_.Begin("IFCFACEOUTERBOUND");
      t_.Ref(loop);
      t_.Put(",.T.");
      t_.End();
      const uint64_t face = t_.Begin("IFCFACE");
      List({bound});
      t_.End();
      faces.push_back(face);
    }
    const uint64_t shell = t_.Begin("IFCCLOSEDSHELL");
    List(faces);
    t_.End();
    const uint64_t brep = t_.Begin("IFCFACETEDBREP");
    t_.Ref(shell);
    t_.End();
    return brep;
  }
  // The list may hold several representations: a wall passes its axis and its body, the other
  // products a single one.
  uint64_t ProductShape(const std::vector<uint64_t>& representations) {
    const uint64_t n = t_.Begin("IFCPRODUCTDEFINITIONSHAPE");
    t_.Put("$,$,");
    List(representations);
    t_.End();
    return n;
  }
  // Fits relations whose attributes are name, description, the relating object and then the
  // related ones. The name comes with its quotes, and both ends must already be written.
  void Rel(std::string_view keyword, std::string_view name, uint64_t relating, const std::vector<uint64_t>& related) {
    Rooted(keyword);
    t_.Put(name);
    t_.Put(",$,");
    t_.Ref(relating);
    t_.Char(',');
    List(related);
    t_.End();
  }
  // Rel cannot write this one, because here the list of objects comes before the definition.
  void Defines(uint64_t object, uint64_t definition) {
    Rooted("IFCRELDEFINESBYPROPERTIES");
    t_.Put("$,$,");
    List({object});
    t_.Char(',');
    t_.Ref(definition);
    t_.End();
  }

  void Project() {
    t_.Begin("IFCPERSON");
    t_.Put("$,'Doe','Jane',$,$,$,$,$");
    t_.End();
    t_.Begin("IFCORGANIZATION");
    t_.Put("$,'Office',$,$,$");
    t_.End();
    const uint64_t user = t_.Begin("IFCPERSONANDORGANIZATION");
    // The literal #1 and #2 hold only while the person and the organization are the first two
    // records of the file. The application below uses #2 in the same way, so nothing may be
    // written ahead of them.
    t_.Put("#1,#2,$");
    t_.End();
    const uint64_t application = t_.Begin("IFCAPPLICATION");
    t_.Put("#2,'2004','Synthetic Architect 2004','SynArch'");
    t_.End();
    // Rooted puts this number into its records, so it must be set before the first rooted entity.
    history_ = t_.Begin("IFCOWNERHISTORY");
    t_.Ref(user);
    t_.Char(',');
    t_.Ref(application);
    t_.Put(",$,.NOCHANGE.,$,$,$,1075546800");
    t_.End();
    // The origin and the two directions are shared by many later placements and must exist before
    // Placement3 is called with axes.
    origin_ = Point(0., 0., 0.);
    dirX_ = Direction("(1.,0.,0.)");
    dirZ_ = Direction("(0.,0.,1.)");
    const uint64_t world = Placement3(origin_, true);
    const uint64_t corner = Point2(0., 0.);
    profilePlacement_ = t_.Begin("IFCAXIS2PLACEMENT2D");
    t_.Ref(corner);
    t_.Put(",$");
    t_.End();
    const uint64_t north = Direction("(0.,1.)");
    const uint64_t context = t_.Begin("IFCGEOMETRICREPRESENTATIONCONTEXT");
    t_.Put("$,'Model',3,1.E-05,");
    t_.Ref(world);
    t_.Char(',');
    t_.Ref(north);
    t_.End();
    // The stars mark attributes that the subcontext derives from its parent context instead of
    // storing them.
    body_ = t_.Begin("IFCGEOMETRICREPRESENTATIONSUBCONTEXT");
    t_.Put("'Body','Model',*,*,*,*,");
    t_.Ref(context);
    t_.Put(",$,.MODEL_VIEW.,$");
    t_.End();
    axis_ = t_.Begin("IFCGEOMETRICREPRESENTATIONSUBCONTEXT");
    t_.Put("'Axis','Model',*,*,*,*,");
    t_.Ref(context);
    t_.Put(",$,.GRAPH_VIEW.,$");
    t_.End();
    std::vector<uint64_t> units;
    // Lengths are in millimetres but areas and volumes in plain square and cubic metres, which is
    // why WallProperties divides by 1e6 and 1e9.
    for (const char* u : {"*,.LENGTHUNIT.,.MILLI.,.METRE.", "*,.AREAUNIT.,$,.SQUARE_METRE.",
                          "*,.VOLUMEUNIT.,$,.CUBIC_METRE.", "*,.PLANEANGLEUNIT.,$,.RADIAN."}) {
      units.push_back(t_.Begin("IFCSIUNIT"));
      t_.Put(u);
      t_.End();
    }
    const uint64_t assignment = t_.Begin("IFCUNITASSIGNMENT");
    List(units);
    t_.End();
    const uint64_t project = t_.Begin("IFCPROJECT");
    t_.Guid(rnd_);
    t_.Char(',');
    t_.Ref(history_);
    t_.Put(",'Synthetic building',$,$,$,'Design',");
    List({context});
    t_.Char(',');
    t_.Ref(assignment);
    t_.End();
    const uint64_t sitePlacement = Local(0, world);
    const uint64_t site = t_.Begin("IFCSITE");
    t_.Guid(rnd_);
    t_.Char(',');
    t_.Ref(history_);
    t_.Put(",'Site',$,$,");
    t_.Ref(sitePlacement);
    t_.Put(",$,$,.ELEMENT.,(52,31,7),(13,24,0),34.,$,$");
    t_.End();
    // Placements form a chain from the site through the building and storey to the product, so
    // moving one moves everything below it.
    buildingPlacement_ = Local(sitePlacement, world);
    building_ = t_.Begin("IFCBUILDING");
    t_.Guid(rnd_);
    t_.Char(',');
    t_.Ref(history_);
    t_.Put(",'Building',$,$,");
    t_.Ref(buildingPlacement_);
    t_.Put(",$,$,.ELEMENT.,0.,$,$");
    t_.End();
    Rel("IFCRELAGGREGATES", "'Project site'", project, {site});
    Rel("IFCRELAGGREGATES", "'Site building'", site, {building_});
    const uint64_t brick = t_.Begin("IFCMATERIAL");
    t_.Put("'Brick, common'");
    t_.End();
    const uint64_t insulation = t_.Begin("IFCMATERIAL");
    t_.Put("'Insulation'");
    t_.End();
    // The two layers add up to 115 + 125 = 240, the wall thickness used in Wall, and the usage
    // below is offset by half of that, -120. The three have to agree.
    const uint64_t outer = t_.Begin("IFCMATERIALLAYER");
    t_.Ref(brick);
    t_.Put(",115.,$");
    t_.End();
    const uint64_t inner = t_.Begin("IFCMATERIALLAYER");
    t_.Ref(insulation);
    t_.Put(",125.,.F.");
    t_.End();
    const uint64_t layers = t_.Begin("IFCMATERIALLAYERSET");
    List({outer, inner});
    t_.Put(",'Exterior wall 240'");
    t_.End();
    layerUsage_ = t_.Begin("IFCMATERIALLAYERSETUSAGE");
    t_.Ref(layers);
    t_.Put(",.AXIS2.,.POSITIVE.,-120.");
    t_.End();
  }

  // One property set or quantity set with its single values.
  uint64_t WallProperties(double length) {
    std::vector<uint64_t> values;
    const std::string singles[] = {"'Reference',$,IFCIDENTIFIER('Exterior 240'),$",
                                   "'IsExternal',$,IFCBOOLEAN(.T.),$",
                                   "'LoadBearing',$,IFCBOOLEAN(.F.),$",
                                   "'FireRating',$,IFCLABEL('F90'),$",
                                   "'ThermalTransmittance',$,IFCTHERMALTRANSMITTANCEMEASURE(0.24),$"};
    for (const std::string& s : singles) {
      // Begin returns the number at once, so it can go into the list while the record is still
      // open for its attributes.
      values.push_back(t_.Begin("IFCPROPERTYSINGLEVALUE"));
      t_.Put(s);
      t_.End();
    }
    const uint64_t pset = Rooted("IFCPROPERTYSET");
    t_.Put("'Pset_WallCommon',$,");
    List(values);
    t_.End();
    std::vector<uint64_t> quantities;
    quantities.push_back(t_.Begin("IFCQUANTITYLENGTH"));
    t_.Put("'Length',$,$,");
    t_.Real(length);
    t_.End();
    quantities.push_back(t_.Begin("IFCQUANTITYAREA"));
    t_.Put("'GrossSideArea',$,$,");
    // A wall of 6000 gives 6000 * 3000 / 1e6 = 18 square metres here, and with the thickness of
    // 240 a volume of 4.32 cubic metres below.
    t_.Real(length * kStoreyHeight / 1e6);
    t_.End();
    quantities.push_back(t_.Begin("IFCQUANTITYVOLUME"));
    t_.Put("'GrossVolume',$,$,");
    t_.Real(length * kStoreyHeight * 240. / 1e9);
    t_.End();
    // The second result goes out through the member, as the return value is the property set. The
    // next call overwrites it, so the caller has to use it before another wall is written.
    quantities_ = Rooted("IFCELEMENTQUANTITY");
    t_.Put("'BaseQuantities',$,'Gross',");
    List(quantities);
    t_.End();
    return pset;
  }

  // An opening in the wall and the window or door that fills it.
  void Opening(uint64_t wall, uint64_t wallPlacement, double at, bool door, std::vector<uint64_t>& contained) {
    // A door stands on the floor and a window 900 above it. The higher of the two tops is 900 +
    // 1385 = 2285, well below the storey height of 3000.
    const double width = door ? 1010. : 1260.;
    const double height = door ? 2135. : 1385.;
    const double sill = door ? 0. : 900.;
    const uint64_t placement = Local(wallPlacement, Placement3(Point(at, -10., sill), false));
    // The cut is 260 deep against a wall thickness of 240.
    const uint64_t cut = Shape(body_, ",'Body'", ",'SweptSolid',", Extrusion(width, 260., height));
    const uint64_t shape = ProductShape({cut});
    const uint64_t opening = Rooted("IFCOPENINGELEMENT");
    t_.Put("'Opening',$,'Opening',");
    t_.Ref(placement);
    t_.Char(',');
    t_.Ref(shape);
    t_.Put(",$");
    t_.End();
    Rooted("IFCRELVOIDSELEMENT");
    t_.Put("$,$,");
    t_.Ref(wall);
    t_.Char(',');
    t_.Ref(opening);
    t_.End();
    // Placed relative to the opening rather than the wall, so the door or window moves with its
    // hole.
    const uint64_t fillingPlacement = Local(placement, Placement3(origin_, false));
    const uint64_t body = Shape(body_, ",'Body'", ",'Brep',", Brep(width, 80., height));
    const uint64_t fillingShape = ProductShape({body});
    const uint64_t filling = Rooted(door ? "IFCDOOR" : "IFCWINDOW");
    t_.Put(door ? "'Single swing door',$,'Door'," : "'Casement window',$,'Window',");
    t_.Ref(fillingPlacement);
    t_.Char(',');
    t_.Ref(fillingShape);
    t_.Put(",'");
    // Num writes the opening's record number as plain text inside quotes, a tag and not a
    // reference.
    t_.Num(opening);
    t_.Put("',");
    t_.Real(height);
    t_.Char(',');
    t_.Real(width);
    t_.End();
    Rooted("IFCRELFILLSELEMENT");
    t_.Put("$,$,");
    t_.Ref(opening);
    t_.Char(',');
    t_.Ref(filling);
    t_.End();
    // The filling joins the storey's contents but the opening does not: it hangs on its wall
    // through the voids relation.
    contained.push_back(filling);
  }

  uint64_t Wall(uint64_t storeyPlacement, int i, std::vector<uint64_t>& contained) {
    // The length and offset are drawn before any record of the wall is written. Moving a draw past
    // a GlobalId would change the output for a given seed.
    const double length = 3000. + rnd_.Below(9000);
    // The remainder picks the column and the whole-number quotient the row: wall 11 lies at x = 3
    // * 12000 plus a random shift and y = 1 * 9000.
    const double x = (i % 8) * 12000. + rnd_.Coordinate() / 1000.;
    const double y = (i / 8) * 9000.;
    const uint64_t placement = Local(storeyPlacement, Placement3(Point(x, y, 0.), true));
    // The end point is written ahead of the start, but the list below sets the direction of the
    // line, so the axis still runs from 0 to the length.
    const uint64_t end = Point2(length, 0.);
    const uint64_t start = Point2(0., 0.);
    const uint64_t line = t_.Begin("IFCPOLYLINE");
    List({start, end});
    t_.End();
    const uint64_t axis = Shape(axis_, ",'Axis'", ",'Curve2D',", line);
    const uint64_t body = Shape(body_, ",'Body'", ",'SweptSolid',", Extrusion(length, 240., kStoreyHeight));
    const uint64_t shape = ProductShape({axis, body});
    const uint64_t wall = Rooted("IFCWALLSTANDARDCASE");
    t_.Put("'Basic Wall:Exterior 240:");
    t_.Num(static_cast<uint64_t>(i));
    t_.Put("',$,'Basic Wall:Exterior 240',");
    t_.Ref(placement);
    t_.Char(',');
    t_.Ref(shape);
    t_.Put(",'");
    t_.Num(rnd_.Below(1000000));
    t_.Put("'");
    t_.End();
    contained.push_back(wall);
    const int openings = 1 + static_cast<int>(rnd_.Below(3));
    // The first opening is the door and the rest are windows, spaced a third of the length apart.
    // For a length of 6000 and three openings they start at 600, 2600 and 4600.
    for (int k = 0; k < openings; ++k) Opening(wall, placement, 600. + k * (length / 3.), k == 0, contained);
    const uint64_t pset = WallProperties(length);
    Defines(wall, pset);
    // Has to follow WallProperties for this same wall, because quantities_ holds the set written
    // last.
    Defines(wall, quantities_);
    return wall;
  }

  // A product of the keyword with its name, placement and shape, and the
  // rest of its attributes as they stand.
  uint64_t Product(std::string_view keyword, std::string_view name, uint64_t placement, uint64_t shape,
                   std::string_view rest) {
    // Placement and shape arrive as finished record numbers, since callers write them while
    // evaluating the arguments. The rest must begin with a comma and fill every attribute after
    // the shape.
    const uint64_t n = Rooted(keyword);
    t_.Put(name);
    t_.Put(",$,$,");
    t_.Ref(placement);
    t_.Char(',');
    // Zero means the product has no shape of its own, as with the stair, whose parts carry the
    // bodies.
    if (shape) {
      t_.Ref(shape);
    } else {
      t_.Char('$');
    }
    t_.Put(rest);
    t_.End();
    return n;
  }
  uint64_t At(uint64_t storeyPlacement, double x, double y, double z) {
    return Local(storeyPlacement, Placement3(Point(x, y, z), false));
  }
  // The inner Shape call runs before ProductShape begins its record, which keeps the two apart.
  uint64_t Body(uint64_t item, std::string_view type) { return ProductShape({Shape(body_, ",'Body'", type, item)}); }
  // A beam along x: its rectangle swept along the placement's x axis.
  uint64_t BeamPlacement(uint64_t storeyPlacement, double x, double y) {
    // The x direction is passed as the axis and z as the reference direction, so the solid's local
    // z runs along the storey and its local x points up. Extrusion(300, 400, 4000) thus becomes a
    // beam 4000 long, 300 high and 400 wide. Swapping the two references would stand it upright.
    const uint64_t location = Point(x, y, kStoreyHeight - 400.);
    const uint64_t placement = t_.Begin("IFCAXIS2PLACEMENT3D");
    t_.Ref(location);
    t_.Char(',');
    t_.Ref(dirX_);
    t_.Char(',');
    t_.Ref(dirZ_);
    t_.End();
    return Local(storeyPlacement, placement);
  }
  // The tag comes with its quotes. Both points and the line are finished before the axis record
  // starts.
  uint64_t GridAxis(std::string_view tag, double x0, double y0, double x1, double y1) {
    const uint64_t from = Point2(x0, y0), to = Point2(x1, y1);
    const uint64_t line = t_.Begin("IFCPOLYLINE");
    List({from, to});
    t_.End();
    const uint64_t axis = t_.Begin("IFCGRIDAXIS");
    t_.Put(tag);
    t_.Char(',');
    t_.Ref(line);
    t_.Put(",.T.");
    t_.End();
    return axis;
  }
  // A grid of two axes each way and a column on the crossing of its first
  // two.
  void GridWithColumn(uint64_t storeyPlacement, std::vector<uint64_t>& contained) {
    const uint64_t a = GridAxis("'A'", -1000., 1000., 97000., 1000.), b = GridAxis("'B'", -1000., 8000., 97000., 8000.);
    const uint64_t one = GridAxis("'1'", 2000., -1000., 2000., 46000.),
                   two = GridAxis("'2'", 50000., -1000., 50000., 46000.);
    const uint64_t gridPlacement = At(storeyPlacement, 0., 0., 0.);
    const uint64_t grid = Rooted("IFCGRID");
    t_.Put("'Grid',$,$,");
    t_.Ref(gridPlacement);
    t_.Put(",$,");
    List({a, b});
    t_.Char(',');
    List({one, two});
    t_.Put(",$");
    t_.End();
    contained.push_back(grid);
    // Axis A runs at y = 1000 and axis 1 at x = 2000, so with zero offsets the crossing is at
    // (2000, 1000).
    const uint64_t crossing = t_.Begin("IFCVIRTUALGRIDINTERSECTION");
    List({a, one});
    t_.Put(",(0.,0.)");
    t_.End();
    // This column has no coordinates in its placement; a reader has to intersect the two axes to
    // find it, unlike the columns placed through At.
    const uint64_t onGrid = t_.Begin("IFCGRIDPLACEMENT");
    t_.Ref(crossing);
    t_.Put(",$");
    t_.End();
    const uint64_t shape = Body(Extrusion(400., 400., kStoreyHeight), ",'SweptSolid',");
    contained.push_back(Product("IFCCOLUMN", "'Grid column'", onGrid, shape, ",$"));
  }
  // Chairs that all map one body, each to its own place.
  void Chairs(uint64_t storeyPlacement, std::vector<uint64_t>& contained) {
    // The body and its map are written once, for the first storey that has chairs, and chairMap_
    // lets the later storeys refer to the same records.
    if (!chairMap_) {
      const uint64_t body = Shape(body_, ",'Body'", ",'Brep',", Brep(450., 450., 900.));
      const uint64_t origin = Placement3(origin_, false);
      chairMap_ = t_.Begin("IFCREPRESENTATIONMAP");
      t_.Ref(origin);
      t_.Char(',');
      t_.Ref(body);
      t_.End();
    }
    for (int i = 0; i < kChairsPerStorey; ++i) {
      // The operator sets only the origin, so the mapping leaves the body where it is and the
      // product placement alone moves each chair, from x = 1000 to 4500 in steps of 700.
      const uint64_t target = t_.Begin("IFCCARTESIANTRANSFORMATIONOPERATOR3D");
      t_.Put("$,$,");
      t_.Ref(origin_);
      t_.Put(",$,$");
      t_.End();
      const uint64_t item = t_.Begin("IFCMAPPEDITEM");
      t_.Ref(chairMap_);
      t_.Char(',');
      t_.Ref(target);
      t_.End();
      const uint64_t shape = Body(item, ",'MappedRepresentation',");
      contained.push_back(Product("IFCFURNISHINGELEMENT", "'Chair'", At(storeyPlacement, 1000. + 700. * i, 40000., 0.),
                                  shape, ",$"));
    }
  }
  // Adds everything beyond walls and slab to a storey. What belongs to the storey directly goes
  // into contained. The spaces, the zone and the stair's parts stay out, as other relations attach
  // them.
  void Products(uint64_t storeyPlacement, uint64_t storey, uint64_t slab, std::vector<uint64_t>& contained) {
    for (int i = 0; i < kBeamsPerStorey; ++i) {
      // The remainder cycles the length through 4000, 5000 and 6000.
      const double length = 4000. + 1000. * static_cast<double>(i % 3);
      const uint64_t shape = Body(Extrusion(300., 400., length), ",'SweptSolid',");
      contained.push_back(Product("IFCBEAM", "'Beam'", BeamPlacement(storeyPlacement, i * 8000., 500.), shape, ",$"));
    }
    for (int i = 0; i < kColumnsPerStorey; ++i) {
      const uint64_t shape = Body(Extrusion(400., 400., kStoreyHeight), ",'SweptSolid',");
      contained.push_back(
          Product("IFCCOLUMN", "'Column'", At(storeyPlacement, i * 8000., 4500., 0.), shape, ",$"));
    }
    // One ceiling body for all: they share one part.
    if (!ceiling_) ceiling_ = Body(Brep(3000., 3000., 20.), ",'Brep',");
    // Collected apart from contained because the first one is needed again for the covering
    // relation. The ceilings share a whole product shape, while the chairs share just a mapped
    // body.
    std::vector<uint64_t> ceilings;
    for (int i = 0; i < kCeilingsPerStorey; ++i)
      ceilings.push_back(Product("IFCCOVERING", "'Ceiling'", At(storeyPlacement, i * 4000., 9000., 2700.), ceiling_,
                                 ",$,.CEILING."));
    contained.insert(contained.end(), ceilings.begin(), ceilings.end());
    // The first ceiling covers the storey's slab.
    Rooted("IFCRELCOVERSBLDGELEMENTS");
    t_.Put("$,$,");
    t_.Ref(slab);
    t_.Put(",(");
    t_.Ref(ceilings.front());
    t_.Put(")");
    t_.End();
    // Each proxy gets a brep of its own, with widths from 500 to 800.
    for (int i = 0; i < kProxiesPerStorey; ++i) {
      const uint64_t shape = Body(Brep(500. + 100. * i, 500., 900.), ",'Brep',");
      contained.push_back(Product("IFCBUILDINGELEMENTPROXY", "'Proxy'", At(storeyPlacement, i * 2000., 12000., 0.),
                                  shape, ",$,.ELEMENT."));
    }
    // The stair is an assembly without a shape. Flight and railing are placed relative to it and
    // joined by the aggregation below, so they are not listed as storey contents themselves.
    const uint64_t stairPlacement = At(storeyPlacement, 20000., 20000., 0.);
    const uint64_t stair = Product("IFCSTAIR", "'Stair'", stairPlacement, 0, ",$,.STRAIGHT_RUN_STAIR.");
    contained.push_back(stair);
    const uint64_t flight = Product("IFCSTAIRFLIGHT", "'Flight'", Local(stairPlacement, Placement3(origin_, false)),
                                    Body(Brep(1200., 4000., kStoreyHeight), ",'Brep',"), ",$,16,15,175.,250.");
    const uint64_t railing = Product("IFCRAILING", "'Railing'", Local(stairPlacement, Placement3(origin_, false)),
                                     Body(Brep(50., 4000., 900.), ",'Brep',"), ",$,.HANDRAIL.");
    Rel("IFCRELAGGREGATES", "'Stair parts'", stair, {flight, railing});
    std::vector<uint64_t> spaces;
    for (int i = 0; i < kSpacesPerStorey; ++i) {
      const uint64_t shape = Body(Extrusion(6000., 5000., kStoreyHeight - 200.), ",'SweptSolid',");
      const uint64_t placement = At(storeyPlacement, i * 7000., 30000., 0.);
      // Written out by hand because the name is built from a number, R1 to R8, while Product takes
      // a finished name.
      const uint64_t space = Rooted("IFCSPACE");
      t_.Put("'R");
      t_.Num(static_cast<uint64_t>(i + 1));
      t_.Put("',$,$,");
      t_.Ref(placement);
      t_.Char(',');
      t_.Ref(shape);
      t_.Put(",'Room',.ELEMENT.,.INTERNAL.,$");
      t_.End();
      spaces.push_back(space);
    }
    // Spaces are parts of the storey's spatial structure, so they are aggregated under it and not
    // contained in it like the products.
    Rel("IFCRELAGGREGATES", "'Storey spaces'", storey, spaces);
    // The zone is a plain group with neither placement nor shape; the assignment below gives it
    // the same spaces.
    const uint64_t zone = Rooted("IFCZONE");
    t_.Put("'Apartments',$,$");
    t_.End();
    Rooted("IFCRELASSIGNSTOGROUP");
    t_.Put("$,$,");
    List(spaces);
    t_.Put(",$,");
    t_.Ref(zone);
    t_.End();
    // A canopy roof over the storey's entrance.
    const uint64_t canopy = Body(Extrusion(4000., 2000., 150.), ",'SweptSolid',");
    // Placed 150 below the storey height, so with its thickness of 150 the top ends level at 3000.
    contained.push_back(Product("IFCSLAB", "'Canopy'", At(storeyPlacement, 0., -2000., kStoreyHeight - 150.), canopy,
                                ",$,.ROOF."));
    GridWithColumn(storeyPlacement, contained);
    Chairs(storeyPlacement, contained);
  }

  // Writes one level with all that belongs to it. It needs the members set by Project, and its
  // relations come last because they list what was written before.
  uint64_t Storey(size_t level) {
    // Used both for the placement and for the storey's elevation attribute, so the two agree.
    // Level 2 lies at 6000.
    const double elevation = static_cast<double>(level) * kStoreyHeight;
    const uint64_t placement = Local(buildingPlacement_, Placement3(Point(0., 0., elevation), false));
    const uint64_t storey = Rooted("IFCBUILDINGSTOREY");
    t_.Put("'Level ");
    t_.Num(level);
    t_.Put("',$,$,");
    t_.Ref(placement);
    t_.Put(",$,$,.ELEMENT.,");
    t_.Real(elevation);
    t_.End();
    std::vector<uint64_t> contained;
    // The walls are kept a second time on their own, because the material relation covers them
    // alone, without the doors and windows that Wall also puts into contained.
    std::vector<uint64_t> walls;
    for (int i = 0; i < kWallsPerStorey; ++i) walls.push_back(Wall(placement, i, contained));
    const uint64_t slabBody = Shape(body_, ",'Body'", ",'SweptSolid',", Extrusion(96000., 45000., 200.));
    const uint64_t slabShape = ProductShape({slabBody});
    const uint64_t slab = Rooted("IFCSLAB");
    // Storing the number while the slab's record is still open is fine, as this writes nothing.
    contained.push_back(slab);
    t_.Put("'Floor:Concrete 200',$,'Floor',");
    t_.Ref(placement);
    t_.Char(',');
    t_.Ref(slabShape);
    t_.Put(",$,.FLOOR.");
    t_.End();
    if (products_) Products(placement, storey, slab, contained);
    Rooted("IFCRELASSOCIATESMATERIAL");
    t_.Put("$,$,");
    List(walls);
    t_.Char(',');
    t_.Ref(layerUsage_);
    t_.End();
    // Must stay after the last addition to contained, since the list is written here in full.
    Rooted("IFCRELCONTAINEDINSPATIALSTRUCTURE");
    t_.Put("'Level contents',$,");
    List(contained);
    t_.Char(',');
    t_.Ref(storey);
    t_.End();
    return storey;
  }

  RecordText t_;
  Random rnd_;
  bool products_ = false;
  // Zero means not written yet; the first storey with products fills both, and later storeys reuse
  // the records.
  uint64_t ceiling_ = 0, chairMap_ = 0;
  uint64_t history_ = 0, origin_ = 0, dirX_ = 0, dirZ_ = 0, profilePlacement_ = 0;
  // All but quantities_ are set once in Project and then only read. That one is replaced for every
  // wall.
  uint64_t body_ = 0, axis_ = 0, building_ = 0, buildingPlacement_ = 0, layerUsage_ = 0, quantities_ = 0;
};

}  // namespace

// The output goes to the given stream and its size and record count are returned. A target of 0
// still gives a complete file with one storey, and without products a storey holds just its walls,
// their openings and fillings, and the slab.
GeneratedFile GenerateBuilding(std::FILE* out, uint64_t targetBytes, uint64_t seed, bool products) {
  return Building(out, seed, products).Run(targetBytes);
}

}  // namespace p21gen
