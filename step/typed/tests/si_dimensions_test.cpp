/*
 * Compares the exponents that SI units answer with the rows in the EXPRESS schema's own text.
 * SchemaRows cuts one function out of the schema and parses its rows, NameValue maps a row's name
 * to its enumeration value, and the first test holds both against SIUnitExponents. The fixture's
 * tests build units in a memory file and watch the instance count, the identity of the dimensions
 * instance and the written text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "step/file/tests/file_test_support.h"
#include "step/typed/tests/typed_test_support.h"
#include "step/typed/typed.h"

namespace ifc {
namespace {

// The rows of the schema's IfcDimensionsForSiUnit, read from its text.
std::vector<std::pair<std::string, IfcSIExponents>> SchemaRows() {
  std::ifstream in(std::string(PL_SHARED_DIR) + "/express/IFC2X2_FINAL.exp", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string schema = text.str();
  const size_t from = schema.find("FUNCTION IfcDimensionsForSiUnit");
  const size_t to = schema.find("END_FUNCTION", from);
  std::vector<std::pair<std::string, IfcSIExponents>> rows;
  // With no readable file the text is empty, both searches give npos and the caller skips on the
  // empty result.
  if (from == std::string::npos || to == std::string::npos) return rows;
  const std::string body = schema.substr(from, to - from);
  // Group 1 is the name before the colon, group 2 the numbers in the inner parentheses: "METRE :
  // RETURN (IfcDimensionalExponents (1, 0, 0, 0, 0, 0, 0))" gives METRE and its seven numbers.
  static const std::regex row(R"((\w+)\s*:\s*RETURN\s*\(\s*IfcDimensionalExponents\s*\(([^)]*)\))");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), row); it != std::sregex_iterator(); ++it) {
    IfcSIExponents e{};
    std::istringstream numbers((*it)[2].str());
    for (int32_t& x : e) {
      numbers >> x;
      // Drops the comma, on which the next extraction would fail.
      numbers.ignore(1);
    }
    rows.emplace_back((*it)[1].str(), e);
  }
  return rows;
}

int32_t NameValue(const std::string& name) {
  for (int32_t v = 1; v <= IfcSIUnitName::kCount; ++v) {
    if (name == IfcSIUnitName::kNames[v - 1]) return v;
  }
  return 0;
}

TEST(SIUnitExponents, AreTheRowsOfTheSchemasFunction) {
  const auto rows = SchemaRows();
  if (rows.empty()) GTEST_SKIP() << "the schema file is absent";
  // The loop below sees only what the regex matched, so a missed row has to show up here.
  ASSERT_EQ(rows.size(), 31u) << "30 names and OTHERWISE";
  for (const auto& [name, exponents] : rows) {
    if (name == "OTHERWISE") {
      EXPECT_EQ(SIUnitExponents(0), exponents);
      continue;
    }
    ASSERT_NE(NameValue(name), 0) << name;
    EXPECT_EQ(SIUnitExponents(NameValue(name)), exponents) << name;
  }
  EXPECT_EQ(SIUnitExponents(7), (IfcSIExponents{-2, -1, 4, 1, 0, 0, 0})) << "FARAD";
  EXPECT_EQ(SIUnitExponents(14), SIUnitExponents(3)) << "LUMEN and CANDELA";
  for (int32_t outside : {0, 31, -1}) EXPECT_EQ(SIUnitExponents(outside), IfcSIExponents{}) << outside;
}

class SIUnitDimensions : public ::testing::Test {
 protected:
  IfcSIUnit_Hnd Unit(int32_t name) {
    return CreateIfcSIUnit(file_, IfcUnitEnum(1), IfcSIPrefix(), IfcSIUnitName(name));
  }
  static IfcSIExponents Read(const IfcDimensionalExponents_Hnd& d) {
    const IfcDimensionalExponentsBlock* b = GetIfcDimensionalExponentsBlock(*d.instance);
    return {b->LengthExponent.Value(),
            b->MassExponent.Value(),
            b->TimeExponent.Value(),
            b->ElectricCurrentExponent.Value(),
            b->ThermodynamicTemperatureExponent.Value(),
            b->AmountOfSubstanceExponent.Value(),
            b->LuminousIntensityExponent.Value()};
  }

  test::MemoryFile file_;
};

TEST_F(SIUnitDimensions, OneInternalInstancePerUnitRefreshedFromItsName) {
  const IfcSIUnit_Hnd farad = Unit(7);
  EXPECT_EQ(GetIfcNamedUnitBlock(*farad.instance)->Dimensions, nullptr) << "created without dimensions";
  const int64_t before = file_.Count();
  const IfcDimensionalExponents_Hnd first = farad.GetDimensions();
  ASSERT_NE(first.instance, nullptr);
  EXPECT_EQ(file_.Count(), before + 1);
  EXPECT_NE(first.instance->flags & kInstanceInternal, 0);
  EXPECT_EQ(Read(first), (IfcSIExponents{-2, -1, 4, 1, 0, 0, 0}));
  // Writing the name straight into the block shows that the second call computes the exponents
  // again. It refreshes the same instance in place, so the first handle now reads METRE too.
  GetIfcSIUnitBlock(*farad.instance)->Name = IfcSIUnitName(16);
  const IfcDimensionalExponents_Hnd second = farad.GetDimensions();
  EXPECT_EQ(second.instance, first.instance);
  EXPECT_EQ(file_.Count(), before + 1);
  EXPECT_EQ(Read(second), (IfcSIExponents{1, 0, 0, 0, 0, 0, 0})) << "METRE";
}

TEST_F(SIUnitDimensions, AnUnnamedUnitIsTakenForAmpere) {
  // SIUnitExponents(0) gives zeros, yet a unit without a name answers with a current exponent of
  // 1. RADIAN's zeros come from its own name.
  EXPECT_EQ(Read(Unit(0).GetDimensions()), (IfcSIExponents{0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(Read(Unit(21).GetDimensions()), IfcSIExponents{}) << "RADIAN";
}

TEST_F(SIUnitDimensions, OtherUnitsAnswerTheirStoredDimensions) {
  const IfcDimensionalExponents_Hnd stored = CreateIfcDimensionalExponents(file_, 1, 0, 0, 0, 0, 0, 0);
  const IfcConversionBasedUnit_Hnd foot =
      CreateIfcConversionBasedUnit(file_, stored, IfcUnitEnum(1), IfcString("FOOT"), IfcMeasureWithUnit_Hnd());
  EXPECT_EQ(foot.GetDimensions().instance, stored.instance);
}

TEST_F(SIUnitDimensions, TheInternalInstanceIsNeverWritten) {
  (void)Unit(16).GetDimensions();
  // GetDimensions ran first, so an internal instance exists that the output must leave out; the
  // unit shows * in its place.
  ASSERT_TRUE(file_.Write());
  EXPECT_EQ(file_.Data(), "#1=IFCSIUNIT(*,.ABSORBEDDOSEUNIT.,$,.METRE.);\n");
}

TEST_F(SIUnitDimensions, ValidationMakesNothing) {
  const IfcSIUnit_Hnd metre = Unit(16);
  // Counted after the unit is made, so a dimensions instance created by validation would raise it.
  const int64_t before = file_.Count();
  test::CapturedLog log;
  EXPECT_TRUE(ValidateTable[kIfcSIUnit](*metre.instance));
  EXPECT_EQ(file_.Count(), before);
  EXPECT_EQ(metre.instance->FirstUserData(), nullptr);
  EXPECT_EQ(log.Lines(), std::vector<std::string>());
}

}  // namespace
}  // namespace ifc
