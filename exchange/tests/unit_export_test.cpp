// The unit assignment a new project gets: the nine units each set of
// factors selects, in order, and the factors written back.
#include "exchange/unit_export.h"

#include "exchange/session/tests/export_fixture.h"

namespace exchange::test {
namespace {

using namespace ifc;

using UnitExportTest = ExportTest;

constexpr double kFoot = 3.2808398950131;

TEST_F(UnitExportTest, TheDefaultsGiveMillimetresSquareAndCubicMetresAndDegrees) {
  UnitFactors factors;
  const IfcUnitAssignment_Hnd assignment = ExportUnits(context, factors);
  EXPECT_EQ(RecordsFrom(1),
            "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
            "#2=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n"
            "#3=IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.);\n"
            "#4=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
            "#5=IFCMEASUREWITHUNIT(IFCPLANEANGLEMEASURE(0.017453292519943295),#4);\n"
            "#6=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);\n"
            "#7=IFCCONVERSIONBASEDUNIT(#6,.PLANEANGLEUNIT.,'DEGREE',#5);\n"
            "#8=IFCSIUNIT(*,.SOLIDANGLEUNIT.,$,.STERADIAN.);\n"
            "#9=IFCSIUNIT(*,.MASSUNIT.,$,.GRAM.);\n"
            "#10=IFCSIUNIT(*,.TIMEUNIT.,$,.SECOND.);\n"
            "#11=IFCSIUNIT(*,.THERMODYNAMICTEMPERATUREUNIT.,$,.DEGREE_CELSIUS.);\n"
            "#12=IFCSIUNIT(*,.LUMINOUSINTENSITYUNIT.,$,.LUMEN.);\n"
            "#13=IFCUNITASSIGNMENT((#1,#2,#3,#7,#8,#9,#10,#11,#12));\n");
  EXPECT_EQ(assignment.instance->number, 13u);
  EXPECT_EQ(factors.length, 1000.0);
}

TEST_F(UnitExportTest, ImperialAndSquareDegreeFactorsGiveConversionBasedUnitsOfTheirMeasures) {
  UnitFactors factors{39.370078740157, kFoot * kFoot, kFoot * kFoot * kFoot, 1.0, 3282.8063500117437};
  (void)ExportUnits(context, factors);
  EXPECT_EQ(RecordsFrom(1),
            "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
            "#2=IFCMEASUREWITHUNIT(IFCPOSITIVELENGTHMEASURE(0.0254),#1);\n"
            "#3=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n"
            "#4=IFCCONVERSIONBASEDUNIT(#3,.LENGTHUNIT.,'INCH',#2);\n"
            "#5=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n"
            "#6=IFCMEASUREWITHUNIT(IFCAREAMEASURE(0.09290304),#5);\n"
            "#7=IFCDIMENSIONALEXPONENTS(2,0,0,0,0,0,0);\n"
            "#8=IFCCONVERSIONBASEDUNIT(#7,.AREAUNIT.,'SQUARE_FOOT',#6);\n"
            "#9=IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.);\n"
            "#10=IFCMEASUREWITHUNIT(IFCVOLUMEMEASURE(0.028316846592000004),#9);\n"
            "#11=IFCDIMENSIONALEXPONENTS(3,0,0,0,0,0,0);\n"
            "#12=IFCCONVERSIONBASEDUNIT(#11,.VOLUMEUNIT.,'CUBIC_FOOT',#10);\n"
            "#13=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
            "#14=IFCSIUNIT(*,.SOLIDANGLEUNIT.,$,.STERADIAN.);\n"
            "#15=IFCMEASUREWITHUNIT(IFCSOLIDANGLEMEASURE(0.00030461741978670857),#14);\n"
            "#16=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);\n"
            "#17=IFCCONVERSIONBASEDUNIT(#16,.SOLIDANGLEUNIT.,'SQUAREDEGREE',#15);\n"
            "#18=IFCSIUNIT(*,.MASSUNIT.,$,.GRAM.);\n"
            "#19=IFCSIUNIT(*,.TIMEUNIT.,$,.SECOND.);\n"
            "#20=IFCSIUNIT(*,.THERMODYNAMICTEMPERATUREUNIT.,$,.DEGREE_CELSIUS.);\n"
            "#21=IFCSIUNIT(*,.LUMINOUSINTENSITYUNIT.,$,.LUMEN.);\n"
            "#22=IFCUNITASSIGNMENT((#4,#8,#12,#13,#17,#18,#19,#20,#21));\n");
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
