// p21gen's building with products: it reads and validates without a message,
// and every storey holds each kind of product, with the ceiling tied to the
// storey's slab, the zone of its spaces, the grid with its column and the
// chairs that all map one body.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "step/file/tests/file_test_support.h"
#include "tools/p21gen/building_model.h"

namespace {

TEST(P21genBuilding, ProductsOfEveryKindOnEveryStoreyValidate) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* memory = open_memstream(&text, &size);
  ASSERT_NE(memory, nullptr);
  p21gen::GenerateBuilding(memory, 600000, 1, true);
  std::fclose(memory);
  const std::string file(text, size);
  std::free(text);

  ifc::IfcMessageLog log;
  ifc::IfcMessageLog* previous = ifc::IfcSetMessageLog(&log);
  const ifc::IfcMessageHook hook = ifc::IfcSetMessageHook(nullptr);
  {
    ifc::test::MemoryFile model;
    EXPECT_TRUE(model.ReadText(file));
    std::string messages;
    for (size_t i = 0; i < log.LineCount(); ++i) messages += std::string(log.Line(i)) + "\n";
    EXPECT_EQ(messages, "");
    std::map<std::string, int> kinds;
    for (ifc::IfcInstance* i : ifc::test::InstancesInOrder(model))
      ++kinds[ifc::EntityDescriptors[i->Layout()->leaf].name];
    const int storeys = kinds["IFCBUILDINGSTOREY"];
    ASSERT_GE(storeys, 2);
    const std::map<std::string, int> perStorey = {
        {"IFCBEAM", 12},          {"IFCCOLUMN", 13},     {"IFCCOVERING", 8},
        {"IFCRELCOVERSBLDGELEMENTS", 1}, {"IFCBUILDINGELEMENTPROXY", 4}, {"IFCSTAIR", 1},
        {"IFCSTAIRFLIGHT", 1},    {"IFCRAILING", 1},     {"IFCSPACE", 8},
        {"IFCZONE", 1},           {"IFCRELASSIGNSTOGROUP", 1}, {"IFCSLAB", 2},
        {"IFCGRID", 1},           {"IFCGRIDAXIS", 4},    {"IFCGRIDPLACEMENT", 1},
        {"IFCFURNISHINGELEMENT", 6}, {"IFCMAPPEDITEM", 6},
    };
    for (const auto& [kind, count] : perStorey) EXPECT_EQ(kinds[kind], count * storeys) << kind;
    EXPECT_EQ(kinds["IFCREPRESENTATIONMAP"], 1) << "one chair body for all";
  }
  ifc::IfcSetMessageHook(hook);
  ifc::IfcSetMessageLog(previous);
}

}  // namespace
