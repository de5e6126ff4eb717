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
