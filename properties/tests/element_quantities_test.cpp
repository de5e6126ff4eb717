// Element quantities from the host body: volume and horizontal area in one
// element quantity, a layer's share of the volume per composite layer, and
// nothing with the option off; an earlier save's quantities of the element give
// way to the new ones.
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "properties/tests/properties_fixture.h"
#include "shapes/shapes.h"

namespace properties::test {
namespace {

class ElementQuantitiesTest : public PropertiesTest {
 protected:
  void SetUp() override {
    PropertiesTest::SetUp();
    h.project().addStory(0, 0.0, "Ground");
    records = ElemRec_NewArray(1);
    save = std::make_unique<SaveModel>(dir);
    ASSERT_TRUE(save->OpenRecords("#30=IFCSLAB('3slab00000000000000000',#5,'S',$,$,$,$,$,.FLOOR.);\n"));
  }
  void TearDown() override {
    ElemRec_FreeMemo(records, 0);
    ElemRec_FreeArray(&records);
    save.reset();
    PropertiesTest::TearDown();
  }
  // A slab whose body is a box of 2 x 1 x 3, loaded into record 0, with the
  // material given.
  void Slab(int16_t material) {
    const int32_t index = h.project().addElement(planora::DefaultElement(ElemType_Slab)).last();
    h.project().element(ElemType_Slab, index).bodies = {planora::MakeBox({0, 0, 0}, {2, 1, 3}, 1)};
    ElemRec_Clear(records, 0);
    ElemRec_SetType(records, 0, ElemType_Slab);
    ElemRec_SetIndex(records, 0, index);
    ASSERT_TRUE(ElemRec_Load(records, 0));
    ASSERT_TRUE(ElemRec_SetMaterialIndex(records, 0, material));
  }
  // The records of the written file that hold quantities, each without its
  // number and with references as "#": IFCQUANTITYVOLUME('volume',...).
  std::vector<std::string> QuantityRecords() {
    const std::string text = save->Write("quantities.ifc");
    EXPECT_NE(text, "");
    std::vector<std::string> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] != '#' || line.find('=') == std::string::npos) continue;
      const std::string record = line.substr(line.find('=') + 1, line.size() - line.find('=') - 2);
      if (record.find("QUANTITY") == std::string::npos) continue;
      std::string plain;
      for (size_t k = 0; k < record.size(); ++k) {
        if (record[k] == '#') {
          plain += '#';
          while (k + 1 < record.size() && std::isdigit(static_cast<unsigned char>(record[k + 1]))) ++k;
        } else {
          plain += record[k];
        }
      }
      // GlobalIds differ from run to run of the GUID source: cut them.
      if (plain.rfind("IFCELEMENTQUANTITY('", 0) == 0) plain = "IFCELEMENTQUANTITY(" + plain.substr(plain.find("',") + 2);
      out.push_back(plain);
    }
    return out;
  }

  ElemRecArray records = 0;
  std::unique_ptr<SaveModel> save;
};

TEST_F(ElementQuantitiesTest, ACompositeSharesItsVolumeByLayer) {
  const int16_t fills[3] = {1, 1, 1};
  const double thickness[3] = {0.1, 0.2, 0.0};
  ASSERT_TRUE(CreateComposite("Layers", 3, fills, thickness, 3));
  Slab(-1);
  exchange::GetOptions()->image.quantities = 1;
  ASSERT_TRUE(ExportElementQuantities(save->context, records, 0, ifc::IfcObject_Hnd(save->At(30))));
  // The layers' element quantities come before the main one; the empty
  // layer has none.
  EXPECT_EQ(save->Count<ifc::IfcRelDefinesByProperties_Hnd>(), 3u);
  const std::vector<std::string> expected = {
      "IFCQUANTITYVOLUME('volume','QTO_CLASSIFICATION',$,6.)",
      "IFCQUANTITYVOLUME('volume','QTO_CLASSIFICATION',$,2.)", "IFCELEMENTQUANTITY(#,'Solid Fill',$,'',(#))",
      "IFCQUANTITYVOLUME('volume','QTO_CLASSIFICATION',$,4.)", "IFCELEMENTQUANTITY(#,'Solid Fill',$,'',(#))",
      "IFCQUANTITYAREA('horizontal area','QTO_CLASSIFICATION',$,2.)", "IFCELEMENTQUANTITY(#,$,$,'',(#,#))"};
  EXPECT_EQ(QuantityRecords(), expected);
}

// Saved again, the element's quantities replace those an earlier save
// related to it alone; the file's own named ones, those it shares with
// another element and those of this save stay.
TEST_F(ElementQuantitiesTest, ASaveReplacesTheQuantitiesOfAnEarlierOne) {
  save = std::make_unique<SaveModel>(dir);
  ASSERT_TRUE(save->OpenRecords(
      "#6=IFCOWNERHISTORY(#3,#4,$,.ADDED.,$,$,$,1066392001);\n"
      "#30=IFCSLAB('3slab00000000000000000',#5,'S',$,$,$,$,$,.FLOOR.);\n"
      "#31=IFCSLAB('3slab00000000000000001',#5,'T',$,$,$,$,$,.FLOOR.);\n"
      "#40=IFCQUANTITYAREA('horizontal area','QTO_CLASSIFICATION',$,9.);\n"
      "#41=IFCELEMENTQUANTITY('1qto00000000000000000a',#6,$,$,'',(#40));\n"
      "#42=IFCRELDEFINESBYPROPERTIES('1rel00000000000000000a',#6,$,$,(#30),#41);\n"
      "#43=IFCQUANTITYAREA('area',$,$,7.);\n"
      "#44=IFCELEMENTQUANTITY('1qto00000000000000000b',#6,'GSA Space Areas',$,'GSA BIM Area',(#43));\n"
      "#45=IFCRELDEFINESBYPROPERTIES('1rel00000000000000000b',#6,$,$,(#30),#44);\n"
      "#46=IFCELEMENTQUANTITY('1qto00000000000000000c',#6,$,$,'',(#43));\n"
      "#47=IFCRELDEFINESBYPROPERTIES('1rel00000000000000000c',#6,$,$,(#30,#31),#46);\n"));
  Slab(1);
  exchange::GetOptions()->image.quantities = 1;
  ASSERT_TRUE(ExportElementQuantities(save->context, records, 0, ifc::IfcObject_Hnd(save->At(30))));
  ASSERT_TRUE(ExportElementQuantities(save->context, records, 0, ifc::IfcObject_Hnd(save->At(30))));
  EXPECT_EQ(save->At(41), nullptr) << "the earlier save's";
  EXPECT_EQ(save->At(42), nullptr);
  for (const uint32_t kept : {44u, 45u, 46u, 47u}) EXPECT_NE(save->At(kept), nullptr) << "#" << kept;
  EXPECT_EQ(save->Count<ifc::IfcElementQuantity_Hnd>(), 4u) << "the two kept and this save's two";
}

TEST_F(ElementQuantitiesTest, NothingWithTheOptionOffOrWithoutABody) {
  Slab(1);
  exchange::GetOptions()->image.quantities = 0;
  EXPECT_FALSE(ExportElementQuantities(save->context, records, 0, ifc::IfcObject_Hnd(save->At(30))));
  exchange::GetOptions()->image.quantities = 1;
  h.project().element(ElemType_Slab, ElemRec_GetIndex(records, 0)).bodies.clear();
  EXPECT_FALSE(ExportElementQuantities(save->context, records, 0, ifc::IfcObject_Hnd(save->At(30))));
  EXPECT_EQ(save->Count<ifc::IfcRelDefinesByProperties_Hnd>(), 0u);
}

}  // namespace
}  // namespace properties::test
