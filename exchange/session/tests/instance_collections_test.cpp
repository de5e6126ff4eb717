// The collections kept for a save answer what a walk of the instance list
// answers at the time of each ask: after instances were made, which lead
// the list, and after a touch moved an old one to the front.
#include <string>
#include <vector>

#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

using namespace ifc;

class InstanceCollectionsTest : public ExchangeTest {
 protected:
  // Projects, sites, buildings, proxies and directions between points, in
  // runs and alternating.
  FI2File& ReadMix() {
    std::string data = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n";
    for (int n = 2; n < 80; ++n) {
      const std::string id = "#" + std::to_string(n) + "=";
      const std::string gid = "'" + std::string(18, '0') + std::to_string(1000 + n) + "'";
      switch (n < 30 ? n % 6 : n % 3) {
        case 0: data += id + "IFCPROJECT(" + gid + ",$,$,$,$,$,$,$,$);\n"; break;
        case 1: data += id + "IFCSITE(" + gid + ",$,$,$,$,$,$,$,.ELEMENT.,$,$,$,$,$);\n"; break;
        case 2: data += id + "IFCDIRECTION((1.,0.,0.));\n"; break;
        case 3: data += id + "IFCBUILDING(" + gid + ",$,$,$,$,$,$,$,.ELEMENT.,$,$,$);\n"; break;
        case 4: data += id + "IFCBUILDINGELEMENTPROXY(" + gid + ",$,$,$,$,$,$,$,$);\n"; break;
        default: data += id + "IFCCARTESIANPOINT((1.,2.,3.));\n";
      }
    }
    return ReadData(data);
  }
};

// A walk for the entity now: the form for several entities keeps nothing.
InstanceList Walked(FI2File& file, int32_t entity) {
  InstanceList list;
  CollectInstances(file, {{entity, &list}});
  return list;
}

void ExpectWhatAWalkFinds(FI2File& file, const char* when) {
  for (int32_t entity : {kIfcProject, kIfcSite, kIfcBuilding, kIfcRoot, kIfcDirection, kIfcCartesianPoint}) {
    const InstanceList walked = Walked(file, entity);
    EXPECT_FALSE(walked.empty()) << when << ", entity " << entity;
    EXPECT_EQ(CollectInstances(file, entity), walked) << when << ", entity " << entity;
  }
}

IfcInstance* NewSite(FI2File& file, const char* id) {
  return CreateIfcSite(file, IfcString(id), IfcOwnerHistory_Hnd(), IfcString(), IfcString(), IfcString(),
                       IfcObjectPlacement_Hnd(), IfcProductRepresentation_Hnd(), IfcString(),
                       IfcElementCompositionEnum(2), IfcCompoundPlaneAngleMeasure(), IfcCompoundPlaneAngleMeasure(),
                       IfcReal(), IfcString(), IfcPostalAddress_Hnd())
      .instance;
}

TEST_F(InstanceCollectionsTest, AKeptCollectionIsWhatAWalkFindsAfterInstancesAreMadeAndTouched) {
  FI2File& file = ReadMix();
  const InstanceCollectionsScope scope(file);
  EXPECT_NE(KeptCollection(file, kIfcRoot), nullptr);
  EXPECT_EQ(KeptCollection(file, kIfcCartesianPoint), nullptr) << "a kind the save asks for once";
  ExpectWhatAWalkFinds(file, "first ask");
  ExpectWhatAWalkFinds(file, "asked again");
  IfcInstance* made = NewSite(file, "0000000000000000000901");
  (void)CreateIfcDirection(file, IfcList<IfcReal>());
  (void)CreateIfcCartesianPoint(file, IfcList<IfcLengthMeasure>());
  ASSERT_EQ(file.MostRecent()->HasEntity(kIfcCartesianPoint), true);
  ExpectWhatAWalkFinds(file, "after instances were made");
  EXPECT_EQ(CollectInstances(file, kIfcSite).front(), made);
  // A touch moves the oldest project to the front: the list is walked anew.
  IfcInstance* oldest = Walked(file, kIfcProject).back();
  file.Recency().Set(true);
  file.Touch(*oldest);
  ExpectWhatAWalkFinds(file, "after a touch");
  EXPECT_EQ(CollectInstances(file, kIfcProject).front(), oldest);
  (void)NewSite(file, "0000000000000000000902");
  file.Touch(*oldest);
  ExpectWhatAWalkFinds(file, "after a touch and an instance made");
}

TEST_F(InstanceCollectionsTest, NothingIsKeptForAnotherFileOrAfterTheScope) {
  FI2File& file = ReadMix();
  FI2File other(nullptr, 0, 0);
  (void)NewSite(other, "0000000000000000000903");
  {
    const InstanceCollectionsScope scope(file);
    EXPECT_EQ(KeptCollection(other, kIfcSite), nullptr);
    EXPECT_EQ(CollectInstances(other, kIfcSite), Walked(other, kIfcSite));
    ASSERT_NE(KeptCollection(file, kIfcSite), nullptr);
  }
  EXPECT_EQ(KeptCollection(file, kIfcSite), nullptr);
  EXPECT_EQ(CollectInstances(file, kIfcSite), Walked(file, kIfcSite));
}

}  // namespace
}  // namespace exchange::test
