// Collecting the instances of several entities in one walk of the list:
// each list holds what a walk for its entity alone finds, in the same
// order, whatever the mix of layouts the records come in.
#include <string>
#include <vector>

#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

class RelationsTest : public ExchangeTest {};

TEST_F(RelationsTest, OneWalkForSeveralEntitiesFindsWhatAWalkForEachFinds) {
  // Runs of one layout and alternating layouts, an entity and its
  // supertype, one entity asked for twice, one that no record holds, and
  // the placeholder of #999, which a proxy names and no record defines.
  std::string data = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n";
  for (int n = 3; n < 60; ++n) {
    const std::string id = "#" + std::to_string(n) + "=";
    const std::string gid = "'" + std::string(18, '0') + std::to_string(1000 + n) + "'";
    switch (n < 20 ? 0 : n % 4) {
      case 0: data += id + "IFCBUILDINGELEMENTPROXY(" + gid + ",$,$,$,$,#" + std::to_string(n < 40 ? 21 : 999) + ",$,$,$);\n"; break;
      case 1: data += id + "IFCLOCALPLACEMENT($,#2);\n"; break;
      case 2: data += id + "IFCMATERIAL('m" + std::to_string(n) + "');\n"; break;
      default: data += id + "IFCRELAGGREGATES(" + gid + ",$,$,$,#" + std::to_string(n - 3) + ",(#3));\n";
    }
  }
  FI2File& file = ReadData(data);
  const std::vector<int32_t> entities = {ifc::kIfcRoot,        ifc::kIfcObjectPlacement, ifc::kIfcBuildingElementProxy,
                                         ifc::kIfcRoot,        ifc::kIfcMaterial,        ifc::kIfcRelAggregates,
                                         ifc::kIfcWall,        ifc::kIfcCartesianPoint};
  std::vector<InstanceList> lists(entities.size());
  CollectInstances(file, {{entities[0], &lists[0]}, {entities[1], &lists[1]}, {entities[2], &lists[2]},
                          {entities[3], &lists[3]}, {entities[4], &lists[4]}, {entities[5], &lists[5]},
                          {entities[6], &lists[6]}, {entities[7], &lists[7]}});
  for (size_t k = 0; k < entities.size(); ++k) {
    const InstanceList alone = CollectInstances(file, entities[k]);
    EXPECT_EQ(lists[k], alone) << "collection " << k;
    if (entities[k] != ifc::kIfcWall) {
      EXPECT_FALSE(alone.empty()) << "collection " << k;
    }
  }
  EXPECT_EQ(lists[0].size(), 17u + 10u + 10u) << "proxies and aggregations";
}

}  // namespace
}  // namespace exchange::test
