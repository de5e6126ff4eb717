// The shape tests run in the exchange tests' stand-in host, which plays the
// Torvex module with its built resource file, so that report lines carry
// the texts of its string lists. IFC data is read from records in memory
// through the entity readers; the unit factors are those of millimetres and
// degrees unless a test sets others, and come back after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "addon/elements/elements.h"
#include "exchange/session/tests/exchange_fixture.h"
#include "shapes/shapes.h"
#include "step/readers/tests/reader_test_support.h"

namespace shapes::test {

// A closed box from the origin to (x, y, z) millimetres, numbered from n:
// its faceted brep n + 41 and its "Body" representation n + 42 in the
// context #3.
inline std::string BoxBrep(uint32_t n, double x, double y, double z) {
  std::string s;
  const auto id = [n](uint32_t k) { return "#" + std::to_string(n + k); };
  for (uint32_t k = 0; k < 8; ++k)
    s += id(k) + "=IFCCARTESIANPOINT((" + std::to_string(k & 1 ? x : 0) + "," + std::to_string(k & 2 ? y : 0) + "," +
         std::to_string(k & 4 ? z : 0) + "));\n";
  const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::string shell;
  for (uint32_t f = 0; f < 6; ++f) {
    s += id(10 + f) + "=IFCPOLYLOOP((" + id(faces[f][0]) + "," + id(faces[f][1]) + "," + id(faces[f][2]) + "," +
         id(faces[f][3]) + "));\n";
    s += id(20 + f) + "=IFCFACEOUTERBOUND(" + id(10 + f) + ",.T.);\n";
    s += id(30 + f) + "=IFCFACE((" + id(20 + f) + "));\n";
    shell += (f ? "," : "") + id(30 + f);
  }
  s += id(40) + "=IFCCLOSEDSHELL((" + shell + "));\n";
  s += id(41) + "=IFCFACETEDBREP(" + id(40) + ");\n";
  s += id(42) + "=IFCSHAPEREPRESENTATION(#3,'Body','Brep',(" + id(41) + "));\n";
  return s;
}

class ShapesTest : public exchange::test::ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    SetFactors(kMillimetreFactor, kDegreeFactor);
  }
  void TearDown() override {
    SetFactors(kMillimetreFactor, kDegreeFactor);
    ExchangeTest::TearDown();
  }

  static void SetFactors(double length, double angle) {
    LengthUnitFactor = length;
    AreaUnitFactor = 1;
    VolumeUnitFactor = 1;
    AngleUnitFactor = angle;
    GeomLengthFactor = length;
    GeomAreaFactor = 1;
    GeomVolumeFactor = 1;
  }

  // Reads the DATA records; the instances stay until the next read. Records
  // that fail validation are still read: the shape readers meet such files.
  void Read(const std::string& data) { read_ = std::make_unique<ifc::test::Read>(data); }
  ifc::IfcInstance* At(uint32_t number) const {
    ifc::IfcInstance* i = read_ ? read_->Numbered(number) : nullptr;
    EXPECT_NE(i, nullptr) << "no instance #" << number;
    return i;
  }
  template <class H>
  H Handle(uint32_t number) const {
    return H(At(number));
  }

 private:
  std::unique_ptr<ifc::test::Read> read_;
};

// An export into a file of the host's kind, with its context.
class ShapesExportTest : public ShapesTest {
 protected:
  void SetUp() override {
    ShapesTest::SetUp();
    context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    context.End();
    ShapesTest::TearDown();
  }

  exchange::FI2File file{nullptr, 0, 0};
  exchange::ExportContext context;
};

}  // namespace shapes::test
