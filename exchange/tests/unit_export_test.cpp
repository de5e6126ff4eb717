// The unit assignment a new project gets: the nine units each set of
// factors selects, in order, and the factors written back.
#include "exchange/unit_export.h"

#include "exchange/session/tests/export_fixture.h"
#include "exchange/session/tests/golden.h"

namespace exchange::test {
namespace {

using namespace ifc;

using UnitExportTest = ExportTest;

constexpr double kFoot = 3.2808398950131;

TEST_F(UnitExportTest, TheDefaultsGiveMillimetresSquareAndCubicMetresAndDegrees) {
  UnitFactors factors;
  const IfcUnitAssignment_Hnd assignment = ExportUnits(context, factors);
  EXPECT_TRUE(MatchesGolden("exchange/tests/golden/units_millimetres_degrees.txt", RecordsFrom(1)));
  EXPECT_EQ(assignment.instance->number, 13u);
  EXPECT_EQ(factors.length, 1000.0);
}

TEST_F(UnitExportTest, ImperialAndSquareDegreeFactorsGiveConversionBasedUnitsOfTheirMeasures) {
  UnitFactors factors{39.370078740157, kFoot * kFoot, kFoot * kFoot * kFoot, 1.0, 3282.8063500117437};
  (void)ExportUnits(context, factors);
  EXPECT_TRUE(MatchesGolden("exchange/tests/golden/units_inches_feet_square_degrees.txt", RecordsFrom(1)));
}

struct PrefixCase {
  UnitFactors in;
  const char* written;  // the SI unit record of the quantity the case is about, after "IFCSIUNIT(*,"
  UnitFactors out;
};

TEST_F(UnitExportTest, PrefixesFollowTheFactorOrTheDefaultTakesItsPlace) {
  const auto with = [&](double length, double area, double volume, double angle, double solid) {
    return UnitFactors{length, area, volume, angle, solid};
  };
  const PrefixCase cases[] = {
      {with(1, 1, 1, 1, 1), ".LENGTHUNIT.,$,.METRE.", with(1, 1, 1, 1, 1)},
      {with(100, 1, 1, 1, 1), ".LENGTHUNIT.,.CENTI.,.METRE.", with(100, 1, 1, 1, 1)},
      {with(1000.0000000000001, 1, 1, 1, 1), ".LENGTHUNIT.,.MILLI.,.METRE.", with(1000.0000000000001, 1, 1, 1, 1)},
      {with(0.001, 1, 1, 1, 1), ".LENGTHUNIT.,.KILO.,.METRE.", with(0.001, 1, 1, 1, 1)},
      // Feet kept from an import match neither INCH nor a prefix: millimetres.
      {with(kFoot, 1, 1, 1, 1), ".LENGTHUNIT.,.MILLI.,.METRE.", with(1000, 1, 1, 1, 1)},
      // Areas and volumes take the prefix's square and cube, as the import reads them.
      {with(1, 1e6, 1, 1, 1), ".AREAUNIT.,.MILLI.,.SQUARE_METRE.", with(1, 1e6, 1, 1, 1)},
      {with(1, 1e4, 1, 1, 1), ".AREAUNIT.,.CENTI.,.SQUARE_METRE.", with(1, 1e4, 1, 1, 1)},
      {with(1, 1000, 1, 1, 1), ".AREAUNIT.,$,.SQUARE_METRE.", with(1, 1, 1, 1, 1)},
      {with(1, 250, 1, 1, 1), ".AREAUNIT.,$,.SQUARE_METRE.", with(1, 1, 1, 1, 1)},
      {with(1, 1, 1e9, 1, 1), ".VOLUMEUNIT.,.MILLI.,.CUBIC_METRE.", with(1, 1, 1e9, 1, 1)},
      {with(1, 1, 1000, 1, 1), ".VOLUMEUNIT.,.DECI.,.CUBIC_METRE.", with(1, 1, 1000, 1, 1)},
      {with(1, 1, 1e6, 1, 1), ".VOLUMEUNIT.,.CENTI.,.CUBIC_METRE.", with(1, 1, 1e6, 1, 1)},
      {with(1, 1, 5e5, 1, 1), ".VOLUMEUNIT.,$,.CUBIC_METRE.", with(1, 1, 1, 1, 1)},
      {with(1, 1, 1, 63.66, 1), ".PLANEANGLEUNIT.,$,.RADIAN.", with(1, 1, 1, 1, 1)},
      // The large prefixes are found too, though a double cannot hold them plus 1e-12.
      {with(1e6, 1, 1, 1, 1), ".LENGTHUNIT.,.MICRO.,.METRE.", with(1e6, 1, 1, 1, 1)},
      {with(1e18, 1e36, 1, 1, 1), ".AREAUNIT.,.ATTO.,.SQUARE_METRE.", with(1e18, 1e36, 1, 1, 1)},
      {with(1e18 * (1 + 1e-11), 1, 1, 1, 1), ".LENGTHUNIT.,.MILLI.,.METRE.", with(1000, 1, 1, 1, 1)},
      {with(1, 1, 1, 1, 2), ".SOLIDANGLEUNIT.,$,.STERADIAN.", with(1, 1, 1, 1, 1)},
      // The tolerance is absolute: whatever lies below 1e-12 is EXA.
      {with(1e-13, 1, 1, 1, 1), ".LENGTHUNIT.,.EXA.,.METRE.", with(1e-13, 1, 1, 1, 1)},
  };
  for (const PrefixCase& c : cases) {
    FI2File fresh(nullptr, 0, 0);
    ExportContext save;
    save.Begin(&fresh, nullptr, nullptr, nullptr, nullptr);
    UnitFactors factors = c.in;
    (void)ExportUnits(save, factors);
    const std::string written = RecordsFrom(1, &fresh);
    EXPECT_NE(written.find(std::string("IFCSIUNIT(*,") + c.written + ");"), std::string::npos)
        << c.written << "\n" << written;
    EXPECT_EQ(factors.length, c.out.length) << c.written;
    EXPECT_EQ(factors.area, c.out.area) << c.written;
    EXPECT_EQ(factors.volume, c.out.volume) << c.written;
    EXPECT_EQ(factors.angle, c.out.angle) << c.written;
    EXPECT_EQ(factors.solidAngle, c.out.solidAngle) << c.written;
  }
}

TEST(SIPrefixForFactor, WithoutAFactorThereIsNoPrefix) {
  EXPECT_FALSE(SIPrefixForFactor(nullptr, 1000, IfcSIPrefix(11), 1.0, 1).IsSet());
  double f = 2000;
  EXPECT_STREQ(SIPrefixForFactor(&f, 1000, IfcSIPrefix(11), 2.0, 1).Name(), "MILLI") << "divided first";
  EXPECT_EQ(f, 2000.0);
}

}  // namespace
}  // namespace exchange::test
