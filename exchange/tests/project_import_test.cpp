// The project's units and north direction: the factors of SI units with
// their prefixes (squared for areas, cubed for volumes) and of
// conversion-based units, the DEGREE fix, and the north angle from the
// geometric representation contexts.
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "exchange/exchange.h"
#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

// Feeds small hand-built STEP records to the import and compares the unit factors and the north
// angle that it leaves in global and host state. The string helpers write single unit records, and
// the fixture's Units() and North() add the project that refers to them, read the data and run one
// import step. Both results live outside the test, so leftovers must be told from fresh values:
// the factors are filled with 7 and the north with -1 beforehand. The last test repeats the two
// steps on a whole model from the shared folder.
struct Factors {
  double length, area, volume, angle, solidAngle;
};

class ProjectImportTest : public ExchangeTest {
 protected:
  // The factors after importing the units of a project whose assignment
  // names the given instances; `records` holds them.
  Factors Units(const std::string& records, const std::string& assigned) {
    // The caller overwrites the four other factors with 7; this one is put back to 1 here, so that
    // the square-degree case does not leak into the next one.
    SolidAngleUnitFactor = 1.0;
    // #90 and #91 are taken by this helper, so the records passed in must use other numbers. An
    // empty list gives an assignment without units, which is how the defaults are tested.
    ReadData(records + "#90=IFCUNITASSIGNMENT((" + assigned +
             "));\n#91=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,$,$,$,$,$,(),#90);\n");
    ImportUnits(ifc::IfcProject_Hnd(Instance(91)).GetUnitsInContext().GetUnits());
    return {LengthUnitFactor, AreaUnitFactor, VolumeUnitFactor, AngleUnitFactor, SolidAngleUnitFactor};
  }
  // The host's north after importing the contexts of a project.
  double North(const std::string& contexts, const std::string& records) {
    // The angles expected from the import are not negative, so -1 coming back means that no north
    // was set.
    h.host().place.north = -1;
    ReadData(records + "#91=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,$,$,$,$,$,(" + contexts + "),$);\n");
    ImportContext context;
    context.project = ifc::IfcProject_Hnd(Instance(91));
    (void)ImportRepresentationContexts(context);
    return h.host().place.north;
  }
};

// The type and the name get their dots here, but the prefix must arrive ready for STEP, as
// ".MILLI." or as "$" for none. SI(1, "LENGTHUNIT", ".MILLI.", "METRE") gives
// #1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);
std::string SI(int n, const char* type, const char* prefix, const char* name) {
  return "#" + std::to_string(n) + "=IFCSIUNIT(*,." + type + ".," + prefix + ",." + name + ".);\n";
}

// A conversion-based unit #n with its factor #n+1 over base unit #base.
std::string Converted(int n, const char* type, const char* name, const std::string& value, int base) {
  // One call uses up two instance numbers, n and n + 1, so units in the same data need a gap
  // between them. The record also refers to #80, so kExponents must be part of the data.
  const std::string m = std::to_string(n + 1);
  return "#" + std::to_string(n) + "=IFCCONVERSIONBASEDUNIT(#80,." + type + ".,'" + name + "',#" + m + ");\n#" + m +
         "=IFCMEASUREWITHUNIT(" + value + ",#" + std::to_string(base) + ");\n";
}

const std::string kExponents = "#80=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);\n";
// 180 / pi, the number of degrees in a radian, which is also 1 / 0.017453292519943295.
constexpr double kDegrees = 57.29577951308232;
constexpr const char* kDegreeFixed =
    "Warning : Fixed the 'DEGREE' conversion based unit that contained the wrong value!!";

TEST_F(ProjectImportTest, UnitFactorsOnATableOfUnits) {
  struct Case {
    const char* what;
    std::string records, assigned;
    Factors factors;
    bool fixed;
  };
  const std::string radian = SI(4, "PLANEANGLEUNIT", "$", "RADIAN");
  // A factor tells how many file units make one base unit: 1000 for millimetres, 0.001 for
  // kilometres, 1 / 0.0254 for inches. A prefix is applied before squaring or cubing, so centi
  // gives 100 * 100 = 10000 for areas and milli gives 1000 cubed = 1e9 for volumes. Kinds of unit
  // that a row does not assign keep the defaults 1000, 1, 1 and degrees. A degree of 1.0 is
  // replaced by the true value with a warning, but 0.02 is accepted and gives 1 / 0.02 = 50.
  const Case cases[] = {
      {"millimetre, square and cubic metre, degree",
       SI(1, "LENGTHUNIT", ".MILLI.", "METRE") + SI(2, "AREAUNIT", "$", "SQUARE_METRE") +
           SI(3, "VOLUMEUNIT", "$", "CUBIC_METRE") + radian + kExponents +
           Converted(10, "PLANEANGLEUNIT", "DEGREE", "IFCPLANEANGLEMEASURE(0.017453292519943295)", 4),
       "#1,#2,#3,#10", {1000, 1, 1, kDegrees, 1}, false},
      {"metre alone: degrees assumed", SI(1, "LENGTHUNIT", "$", "METRE"), "#1", {1, 1, 1, kDegrees, 1}, false},
      {"no unit: millimetres and degrees", SI(1, "LENGTHUNIT", "$", "METRE"), "", {1000, 1, 1, kDegrees, 1}, false},
      {"radian", radian, "#4", {1000, 1, 1, 1, 1}, false},
      {"centi square metre: 100 squared", SI(1, "AREAUNIT", ".CENTI.", "SQUARE_METRE"), "#1",
       {1000, 10000, 1, kDegrees, 1}, false},
      {"milli square metre: a million", SI(1, "AREAUNIT", ".MILLI.", "SQUARE_METRE"), "#1",
       {1000, 1e6, 1, kDegrees, 1}, false},
      {"milli cubic metre: a thousand million", SI(1, "VOLUMEUNIT", ".MILLI.", "CUBIC_METRE"), "#1",
       {1000, 1, 1e9, kDegrees, 1}, false},
      {"kilometre", SI(1, "LENGTHUNIT", ".KILO.", "METRE"), "#1", {0.001, 1, 1, kDegrees, 1}, false},
      {"a time unit sets nothing", SI(1, "TIMEUNIT", ".MILLI.", "SECOND"), "#1", {1000, 1, 1, kDegrees, 1}, false},
      {"inch", SI(5, "LENGTHUNIT", "$", "METRE") + kExponents +
                   Converted(10, "LENGTHUNIT", "INCH", "IFCLENGTHMEASURE(0.0254)", 5),
       "#10", {1 / 0.0254, 1, 1, kDegrees, 1}, false},
      {"square foot as an area measure", SI(5, "AREAUNIT", "$", "SQUARE_METRE") + kExponents +
                                             Converted(10, "AREAUNIT", "SQUARE_FOOT", "IFCAREAMEASURE(0.09290304)", 5),
       "#10", {1000, 1 / 0.09290304, 1, kDegrees, 1}, false},
      {"cubic foot as a volume measure",
       SI(5, "VOLUMEUNIT", "$", "CUBIC_METRE") + kExponents +
           Converted(10, "VOLUMEUNIT", "CUBIC_FOOT", "IFCVOLUMEMEASURE(0.028316846592)", 5),
       "#10", {1000, 1, 1 / 0.028316846592, kDegrees, 1}, false},
      {"square degree as a solid-angle measure",
       SI(5, "SOLIDANGLEUNIT", "$", "STERADIAN") + kExponents +
           Converted(10, "SOLIDANGLEUNIT", "SQUAREDEGREE", "IFCSOLIDANGLEMEASURE(0.00030461741978670857)", 5),
       "#10", {1000, 1, 1, kDegrees, 1 / 0.00030461741978670857}, false},
      {"a degree of value 1.0 is fixed", radian + kExponents + Converted(10, "PLANEANGLEUNIT", "degree", "IFCPLANEANGLEMEASURE(1.)", 4),
       "#10", {1000, 1, 1, kDegrees, 1}, true},
      {"a degree of 0.02 is taken", radian + kExponents + Converted(10, "PLANEANGLEUNIT", "degree", "IFCPLANEANGLEMEASURE(0.02)", 4),
       "#10", {1000, 1, 1, 50, 1}, false},
      {"the file's own degree", radian + kExponents + Converted(10, "PLANEANGLEUNIT", "DEGREE", "IFCRATIOMEASURE(0.01745329251994328)", 4),
       "#10", {1000, 1, 1, 57.295779513082365, 1}, false},
      {"a base unit that is conversion-based stores nothing",
       SI(5, "LENGTHUNIT", "$", "METRE") + kExponents + Converted(10, "LENGTHUNIT", "INCH", "IFCLENGTHMEASURE(0.0254)", 5) +
           Converted(20, "LENGTHUNIT", "FOOT", "IFCLENGTHMEASURE(12.)", 10),
       "#20", {1000, 1, 1, kDegrees, 1}, false},
      {"a factor of 0 is ignored", SI(5, "LENGTHUNIT", "$", "METRE") + kExponents +
                                       Converted(10, "LENGTHUNIT", "INCH", "IFCLENGTHMEASURE(0.)", 5),
       "#10", {1000, 1, 1, kDegrees, 1}, false},
      {"another measure counts as 1", SI(5, "LENGTHUNIT", "$", "METRE") + kExponents +
                                          Converted(10, "LENGTHUNIT", "INCH", "IFCMASSMEASURE(0.0254)", 5),
       "#10", {1, 1, 1, kDegrees, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 7 is not an expected result of any row, so a factor that the import failed to set shows up,
    // and so does one left from the row before.
    LengthUnitFactor = AreaUnitFactor = VolumeUnitFactor = AngleUnitFactor = 7.0;
    // The report grows from row to row, so the warning is counted before and after and the
    // difference is compared.
    const size_t fixes = LinesStartingWith(kDegreeFixed);
    const Factors f = Units(c.records, c.assigned);
    EXPECT_DOUBLE_EQ(f.length, c.factors.length);
    EXPECT_DOUBLE_EQ(f.area, c.factors.area);
    EXPECT_DOUBLE_EQ(f.volume, c.factors.volume);
    // Compared exactly, because the last digits matter: the file's own degree gives
    // 57.295779513082365, about 4.5e-14 more than kDegrees.
    EXPECT_EQ(f.angle, c.factors.angle);
    EXPECT_DOUBLE_EQ(f.solidAngle, c.factors.solidAngle);
    EXPECT_EQ(LinesStartingWith(kDegreeFixed) - fixes, c.fixed ? 1u : 0u);
  }
}

TEST_F(ProjectImportTest, TheNorthOfTheRepresentationContexts) {
  // The records share numbers: #1 is the origin, used by #2 and again by #5 in the turned frame,
  // so this string must be part of any data that uses #5.
  const std::string placement = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n";
  // A north of 0 stands for a missing TrueNorth and is written as "$"; the other arguments are
  // instance numbers.
  auto context = [](int n, int north, int wcs) {
    return "#" + std::to_string(n) + "=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#" + std::to_string(wcs) +
           "," + (north ? "#" + std::to_string(north) : std::string("$")) + ");\n";
  };
  // The direction along Y has two coordinates and the others have three, so both forms are read.
  const std::string y = "#10=IFCDIRECTION((0.,1.));\n", x = "#11=IFCDIRECTION((1.,0.,0.));\n",
                    minusY = "#12=IFCDIRECTION((0.,-1.,0.));\n";
  // The axis #3 keeps Z upright and the reference direction #4 lays the frame's X along the
  // world's Y: a quarter turn. A north of (1, 0) in this frame therefore points along Y in the
  // world, which is pi / 2 and not 0.
  const std::string turned = "#3=IFCDIRECTION((0.,0.,1.));\n#4=IFCDIRECTION((0.,1.,0.));\n"
                             "#5=IFCAXIS2PLACEMENT3D(#1,#3,#4);\n";
  const std::string flat = "#6=IFCCARTESIANPOINT((0.,0.));\n#7=IFCAXIS2PLACEMENT2D(#6,$);\n";
  struct Case {
    const char* what;
    std::string records, contexts;
    double north;
    bool conflict;
  };
  const double pi = std::numbers::pi;
  // Angles run counter-clockwise from X: (0, 1) is pi / 2 and (0, -1) is 3 pi / 2 rather than -pi
  // / 2. In the second row the contexts say pi / 2 and 0; the first one stays and one error is
  // reported. The rows expecting -1 are those where the host's north must remain untouched.
  const Case cases[] = {
      {"north along Y", placement + y + context(20, 10, 2), "#20", pi / 2, false},
      {"two contexts that disagree: the first counts", placement + y + x + context(20, 10, 2) + context(21, 11, 2),
       "#20,#21", pi / 2, true},
      {"south is 3 pi / 2", placement + minusY + context(20, 12, 2), "#20", 3 * pi / 2, false},
      {"the world frame turns the north", placement + turned + x + context(20, 11, 5), "#20", pi / 2, false},
      {"a 2D world frame sets nothing", placement + flat + y + context(20, 10, 7), "#20", -1, false},
      {"no TrueNorth", placement + context(20, 0, 2), "#20", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted before North() runs, since the report keeps the error lines of earlier rows.
    const size_t conflicts = LinesStartingWith("Error:   The geometrical representation contexts define different");
    EXPECT_NEAR(North(c.contexts, c.records), c.north, 1e-12);
    EXPECT_EQ(LinesStartingWith("Error:   The geometrical representation contexts define different") - conflicts,
              c.conflict ? 1u : 0u);
  }
}

TEST_F(ProjectImportTest, TheRealModelsUnitsAndNorth) {
  const std::string path = PL_SHARED_DIR "/ifc/2x2/revit2011-testfile.ifc";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is absent";
  FI2File file(nullptr, 0, 0);
  (void)file.Read(Location(path), false);
  const InstanceList projects = CollectInstances(file, ifc::kIfcProject);
  // The next step takes the front of the list, so an empty one has to end the test here.
  ASSERT_EQ(projects.size(), 1u);
  ImportContext context;
  context.project = ifc::IfcProject_Hnd(projects.front());
  ImportUnits(context.project.GetUnitsInContext().GetUnits());
  // Exact comparison is right here: metres without a prefix give 1 with no rounding.
  EXPECT_EQ(LengthUnitFactor, 1.0);
  EXPECT_EQ(AreaUnitFactor, 1.0);
  EXPECT_EQ(VolumeUnitFactor, 1.0);
  EXPECT_EQ(AngleUnitFactor, 57.295779513082365) << "1 / 0.01745329251994328, the file's own degree";
  EXPECT_EQ(LinesStartingWith("Warning : Fixed the 'DEGREE'"), 0u);
  h.host().place.north = -1;
  // False means that no north was found; the check after it makes sure that the host's value was
  // left alone as well.
  EXPECT_FALSE(ImportRepresentationContexts(context)) << "its contexts have no TrueNorth";
  EXPECT_EQ(h.host().place.north, -1);
}

}  // namespace
}  // namespace exchange::test
