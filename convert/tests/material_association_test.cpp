// The materials of imported elements read from IFC records in memory and
// given to host elements: fills, composites found again or made under a
// free name, and the warnings of what the host cannot hold as it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/material_association.h"
#include "convert/walls/material_layers.h"
#include "shapes/tests/shapes_fixture.h"

namespace {

using namespace convert;

// Used both ways: as a layer to be written to the file and as a skin read back from the host, so
// that the two lists can be compared item by item.
struct Layer {
  std::string material;  // empty: a layer without material
  double thickness;
};

// #1 a slab; the layer set usage #30 over the set #20 of the layers from
// #100 on (materials from #200 on), associated by #40.
std::string LayerSetFile(const std::vector<Layer>& layers, const std::string& setName, const std::string& sense,
                         double offset = 0) {
  std::string data = "#1=IFCSLAB('1xS3BCk291UvhgP2a6eflL',$,$,$,$,$,$,$,.FLOOR.);\n";
  std::string refs;
  // Three layers give #100 to #102 with the materials #200 to #202. The numbers stay clear of the
  // fixed instances #1 to #40, and of each other up to 100 layers.
  for (size_t i = 0; i < layers.size(); ++i) {
    const std::string layer = std::to_string(100 + i), material = std::to_string(200 + i);
    // The dollar sign is the unset value of a STEP file. A layer without material keeps it, and no
    // material record is written for it.
    std::string materialRef = "$";
    if (!layers[i].material.empty()) {
      data += "#" + material + "=IFCMATERIAL('" + layers[i].material + "');\n";
      materialRef = "#" + material;
    }
    // std::to_string writes six decimals, so 200 becomes 200.000000, which has the decimal point
    // STEP asks of a real. Anything finer than a millionth would be lost.
    data += "#" + layer + "=IFCMATERIALLAYER(" + materialRef + "," + std::to_string(layers[i].thickness) + ",$);\n";
    refs += (refs.empty() ? "#" : ",#") + layer;
  }
  // An empty name is written as unset, not as an empty string, which is how a test gets a set
  // without a name.
  data += "#20=IFCMATERIALLAYERSET((" + refs + ")," + (setName.empty() ? std::string("$") : "'" + setName + "'") +
          ");\n";
  data += "#30=IFCMATERIALLAYERSETUSAGE(#20,.AXIS3.,." + sense + ".," + std::to_string(offset) + ");\n";
  data += "#40=IFCRELASSOCIATESMATERIAL('0Wk5ubSWb5bBC4TL3shxGJ',$,$,$,(#1),#30);\n";
  return data;
}

// A test reads a file, gives its material to the single record in entry 0 and asks the host what
// the resulting index means. A positive index is a fill; a negative one is a composite, whose
// number is the index with its sign turned. Fills and composites stay in the project between the
// reads of one test, which the checks for finding them again build on.
class MaterialImportTest : public shapes::test::ShapesTest {
 protected:
  void SetUp() override {
    ShapesTest::SetUp();
    SetFactors(1.0, kRadianFactor);
    records = ElemRec_NewArray(1);
    ASSERT_TRUE(records);
  }
  void TearDown() override {
    // The records go before the base class takes down what was set up ahead of them.
    ElemRec_FreeArray(&records);
    ShapesTest::TearDown();
  }

  // The material index the element of that type gets from #1's relation.
  int16_t Apply(int32_t type) {
    // The association is new on each call, so a composite found again by a second Apply comes from
    // the host and not from a remembered index. The result of Read isn't checked, because an
    // element without a relation passes through here too and must still end up with
    // IFC_NOMATERIAL.
    MaterialAssociation association;
    (void)association.Read(ifc::IfcHandle(At(1)), 1.0);
    // The type has to be set first, since the outcome depends on it: the same layer set usage
    // gives a slab a composite and a column IFC_INVALID.
    ElemRec_SetType(records, 0, type);
    EXPECT_TRUE(association.ApplyToElement(records, 0));
    int16_t index = 0;
    EXPECT_TRUE(ElemRec_GetMaterialIndex(records, 0, &index));
    return index;
  }
  size_t Count(const std::string& text) {
    // The line break ends the message written last before the lines are gone through. A line
    // counts once, however often it holds the text.
    ReportStream().Put("\n");
    size_t n = 0;
    for (const std::string& line : Lines()) n += line.find(text) != std::string::npos;
    return n;
  }
  static std::string WallMaterialName(int16_t index) {
    char name[256] = {};
    GetWallMaterialName(index, name);
    return name;
  }
  // Each skin's fill name and thickness.
  static std::vector<Layer> Skins(int16_t composite) {
    std::vector<Layer> skins;
    int16_t count = 0;
    char name[256] = {};
    // Zero and positive indices are no composites and give an empty list. For a composite the sign
    // is turned, so index -3 asks for composite 3.
    if (composite >= 0 || !GetCompositeInfo(int16_t(-composite), name, &count, nullptr)) return skins;
    for (int32_t j = 0; j < count; ++j) {
      int16_t fill = 0;
      char fillName[256] = {};
      double thickness = 0;
      EXPECT_TRUE(GetCompositeSkin(int16_t(-composite), nullptr, j, &fill, fillName, &thickness));
      skins.push_back({fillName, thickness});
    }
    return skins;
  }
  static void ExpectSkins(const std::vector<Layer>& actual, const std::vector<Layer>& expected) {
    // A difference in length ends the helper here, before the loop could index past the shorter
    // list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t j = 0; j < expected.size(); ++j) {
      EXPECT_EQ(actual[j].material, expected[j].material) << "skin " << j;
      EXPECT_NEAR(actual[j].thickness, expected[j].thickness, 1e-9) << "skin " << j;
    }
  }

  ElemRecArray records = 0;
};

// The host's composite takes eight skins. The first seven layers stay as they are, and the eighth
// skin keeps the name L8 but takes the thickness of layers 8 to 10, 0.27, so the total of 0.55 is
// preserved.
TEST_F(MaterialImportTest, TenLayersBecomeEightSkins) {
  std::vector<Layer> layers;
  for (int i = 1; i <= 10; ++i) layers.push_back({"L" + std::to_string(i), 0.01 * i});
  // NEGATIVE leaves a slab's layers in file order; with POSITIVE the skins would come out
  // reversed.
  Read(LayerSetFile(layers, "Ten", "NEGATIVE"));
  const int16_t index = Apply(ElemType_Slab);
  ASSERT_LT(index, 0);
  EXPECT_EQ(WallMaterialName(index), "Ten");
  std::vector<Layer> expected(layers.begin(), layers.begin() + 7);
  expected.push_back({"L8", 0.08 + 0.09 + 0.10});
  ExpectSkins(Skins(index), expected);
  EXPECT_EQ(Count("Warning: The material layer set has more than 8 layers"), 1u);
  EXPECT_EQ(Count("(InstNum:#20)"), 1u);
}

// The file holds the same two layers in each case; what differs is the composite already in the
// project under that name. It is reused only if skin count, fill names regardless of case,
// thicknesses and use all agree. The case with fewer skins has the same total, 0.22, so comparing
// totals wouldn't be enough.
TEST_F(MaterialImportTest, FindsEqualCompositesAgainAndRenamesOthers) {
  const std::vector<Layer> brick = {{"Clay brick", 0.2}, {"Plaster", 0.02}};
  const struct {
    const char* name;
    std::vector<Layer> existing;  // the composite Brick before the import
    int16_t existingFlags;
    bool reused;
  } cases[] = {
      {"equal names and thicknesses, same use", brick, kCompositeForSlabs, true},
      {"names differ only in case", {{"CLAY BRICK", 0.2}, {"plaster", 0.02}}, kCompositeForSlabs, true},
      {"another thickness", {{"Clay brick", 0.2}, {"Plaster", 0.03}}, kCompositeForSlabs, false},
      {"another use", brick, kCompositeForWalls, false},
      {"fewer skins", {{"Clay brick", 0.22}}, kCompositeForSlabs, false},
  };
  // The project lives through the test: each case has a name of its own.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "Brick " + std::to_string(++n);
    std::vector<int16_t> fills;
    std::vector<double> thicknesses;
    // The two lists run in parallel, one entry per skin, because CreateComposite takes them as
    // plain arrays with a single count.
    for (const Layer& l : c.existing) {
      fills.push_back(FindOrCreateFill(l.material.c_str()));
      thicknesses.push_back(l.thickness);
    }
    ASSERT_TRUE(CreateComposite(name.c_str(), int32_t(fills.size()), fills.data(), thicknesses.data(),
                                c.existingFlags));
    // Looked up before the import, so that a reused composite can be told from a new one by its
    // index.
    const int16_t existing = FindWallMaterialIndex(name.c_str(), nullptr);
    Read(LayerSetFile(brick, name, "NEGATIVE"));
    const int16_t index = Apply(ElemType_Slab);
    ASSERT_LT(index, 0);
    if (c.reused) {
      EXPECT_EQ(index, existing);
      EXPECT_EQ(Count("Original name:'" + name + "'"), 0u);
    } else {
      EXPECT_EQ(WallMaterialName(index), name + "_1");
      ExpectSkins(Skins(index), brick);
      EXPECT_EQ(Count("Warning: The material layer set's name can't be used. It's either long or already used with "
                      "different parameters! Original name:'" + name + "'; Used name:'" + name + "_1'"),
                1u);
      // The file's name still belongs to the differing composite, so the search has to go on to
      // the name with _1 and accept the equal composite there. In the third case that is Brick
      // 3_1, not a further name.
      EXPECT_EQ(Apply(ElemType_Slab), index) << "the renamed composite is found again";
    }
  }
}

TEST_F(MaterialImportTest, NamesWhatItCannotUseAsItIs) {
  const std::vector<Layer> concrete = {{"Concrete", 0.25}};
  {
    SCOPED_TRACE("a set without a name is named after its instance, without warning 36");
    Read(LayerSetFile(concrete, "", "NEGATIVE"));
    const int16_t index = Apply(ElemType_Slab);
    // The name is made from the instance number of the layer set, #20, not from that of the usage
    // or the relation.
    EXPECT_EQ(WallMaterialName(index), "IFC#20");
    EXPECT_EQ(Count("Warning: The material layer set has no name! (InstNum:#20)"), 1u);
    EXPECT_EQ(Count("name can't be used"), 0u);
    EXPECT_EQ(Apply(ElemType_Slab), index) << "found again on the next element";
  }
  {
    SCOPED_TRACE("a long name is cut to 31 characters");
    // This name has 38 characters; the 31 that remain are "Concrete slab on insulation and".
    const std::string longName = "Concrete slab on insulation and screed";
    Read(LayerSetFile(concrete, longName, "NEGATIVE"));
    const int16_t index = Apply(ElemType_Slab);
    EXPECT_EQ(WallMaterialName(index), longName.substr(0, 31));
    EXPECT_EQ(Count("Original name:'" + longName + "'; Used name:'" + longName.substr(0, 31) + "'"), 1u);
  }
  {
    SCOPED_TRACE("a layer whose material's name is longer than the host's names is found again");
    // The first material's name has 53 characters. The second Apply must compare it in the form
    // the host keeps, or the composite would look different and be renamed.
    Read(LayerSetFile({{"Insulation / Thermal Barriers - Semi-rigid insulation", 0.003}, {"Wood", 0.016}},
                      "Finish floor", "NEGATIVE"));
    const int16_t index = Apply(ElemType_Slab);
    ASSERT_LT(index, 0);
    EXPECT_EQ(Apply(ElemType_Slab), index);
    EXPECT_EQ(Count("Original name:'Finish floor'"), 0u);
  }
  {
    SCOPED_TRACE("a set named like a fill gives the fill");
    // The fill exists before the file is read. The set's name then decides alone, and its Concrete
    // layer doesn't show in the result.
    const int16_t fill = FindOrCreateFill("Timber");
    Read(LayerSetFile(concrete, "Timber", "NEGATIVE"));
    EXPECT_EQ(Apply(ElemType_Slab), fill);
  }
  {
    SCOPED_TRACE("a layer without material is the fill 'Undefined 1'");
    Read(LayerSetFile({{"", 0.1}, {"Screed", 0.05}}, "Floor build-up", "NEGATIVE"));
    const int16_t index = Apply(ElemType_Slab);
    ExpectSkins(Skins(index), {{"Undefined 1", 0.1}, {"Screed", 0.05}});
    EXPECT_GT(FindFillIndex("Undefined 1"), 0);
  }
  {
    SCOPED_TRACE("a set without layers leaves the element without material");
    Read("#1=IFCSLAB('1xS3BCk291UvhgP2a6eflL',$,$,$,$,$,$,$,.FLOOR.);\n#20=IFCMATERIALLAYERSET((),'Empty');\n"
         "#30=IFCMATERIALLAYERSETUSAGE(#20,.AXIS3.,.NEGATIVE.,0.);\n"
         "#40=IFCRELASSOCIATESMATERIAL('0Wk5ubSWb5bBC4TL3shxGJ',$,$,$,(#1),#30);\n");
    EXPECT_EQ(WallMaterialName(Apply(ElemType_Slab)), "IFC_NOMATERIAL");
  }
}

TEST_F(MaterialImportTest, SlabsAndRoofsTurnPositiveLayersRound) {
  const std::vector<Layer> layers = {{"Tiles", 0.01}, {"Screed", 0.05}, {"Concrete", 0.2}};
  const std::vector<Layer> reversed(layers.rbegin(), layers.rend());
  const struct {
    const char* name;
    int32_t type;
    const char* sense;
    // A reference, so both lists have to outlive the table; they are declared ahead of it in the
    // same scope.
    const std::vector<Layer>& skins;
  } cases[] = {
      {"slab, positive", ElemType_Slab, "POSITIVE", reversed},
      {"roof, positive", ElemType_Roof, "POSITIVE", reversed},
      {"slab, negative", ElemType_Slab, "NEGATIVE", layers},
      {"wall, positive", ElemType_Wall, "POSITIVE", layers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case names its set differently, so none of them meets a composite left by the one
    // before. The names also stay below 31 characters and aren't cut.
    Read(LayerSetFile(layers, std::string("Build-up ") + c.name, c.sense));
    ExpectSkins(Skins(Apply(c.type)), c.skins);
  }
}

TEST_F(MaterialImportTest, GivesEachKindOfMaterialItsFill) {
  const std::string slab = "#1=IFCSLAB('1xS3BCk291UvhgP2a6eflL',$,$,$,$,$,$,$,.FLOOR.);\n";
  // The relation points to #30, so a row chooses the kind of material by what it defines under
  // that number. The row with the bare layer set brings a relation of its own to #31.
  const std::string relation = "#40=IFCRELASSOCIATESMATERIAL('0Wk5ubSWb5bBC4TL3shxGJ',$,$,$,(#1),#30);\n";
  const std::string usage = LayerSetFile({{"Steel", 0.01}}, "Plate", "NEGATIVE");
  const struct {
    const char* name;
    std::string data;
    int32_t type;
    const char* fill;
  } cases[] = {
      {"a material on a beam", slab + "#30=IFCMATERIAL('Oak');\n" + relation, ElemType_Beam, "Oak"},
      {"a material on a slab", slab + "#30=IFCMATERIAL('Oak');\n" + relation, ElemType_Slab, "Oak"},
      {"a material without name", slab + "#30=IFCMATERIAL($);\n" + relation, ElemType_Column, "1"},
      {"a material list", slab + "#31=IFCMATERIAL('Oak');\n#30=IFCMATERIALLIST((#31));\n" + relation, ElemType_Slab,
       "IFC_INVALID"},
      {"a layer set usage on a column", usage, ElemType_Column, "IFC_INVALID"},
      {"a layer set usage on an object", usage, ElemType_Object, "IFC_INVALID"},
      {"no relation", slab, ElemType_Slab, "IFC_NOMATERIAL"},
      {"a relation to a bare layer set", slab + "#31=IFCMATERIALLAYERSET((),'Set');\n" +
                                             "#40=IFCRELASSOCIATESMATERIAL('0Wk5ubSWb5bBC4TL3shxGJ',$,$,$,(#1),#31);\n",
       ElemType_Slab, "IFC_NOMATERIAL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Read(c.data);
    const int16_t index = Apply(c.type);
    // Even where nothing usable is found the element gets a real fill: IFC_INVALID for a kind of
    // material that its type can't take, IFC_NOMATERIAL where there is no relation or only a bare
    // layer set.
    ASSERT_GT(index, 0);
    EXPECT_EQ(WallMaterialName(index), c.fill);
  }
}

TEST_F(MaterialImportTest, KeepsTheFirstOfTwoRelations) {
  Read("#1=IFCSLAB('1xS3BCk291UvhgP2a6eflL',$,$,$,$,$,$,$,.FLOOR.);\n#30=IFCMATERIAL('Oak');\n"
       "#31=IFCMATERIAL('Pine');\n"
       "#40=IFCRELASSOCIATESMATERIAL('0Wk5ubSWb5bBC4TL3shxGJ',$,$,$,(#1),#30);\n"
       "#41=IFCRELASSOCIATESMATERIAL('2Wk5ubSWb5bBC4TL3shxGJ',$,$,$,(#1),#31);\n");
  MaterialAssociation association;
  ASSERT_TRUE(association.Read(ifc::IfcHandle(At(1)), 1.0));
  EXPECT_EQ(association.kind, 1);
  ASSERT_EQ(association.names.size(), 1u);
  const std::string kept = association.names[0];
  // The test doesn't presume which relation is met first. It derives the expected instance from
  // the name that was kept, so the warning and the material must agree.
  const std::string considered = kept == "Oak" ? "#40" : "#41";
  EXPECT_EQ(Count("Warning: More than one material relation to the same element! Element InstNum:#1. "
                  "The considered material relation InstNum:" + considered),
            1u);
}

TEST_F(MaterialImportTest, ReadsTheUsageInHostLengths) {
  Read(LayerSetFile({{"Concrete", 200}, {"Screed", 50}}, "Floor", "NEGATIVE", 125));
  MaterialAssociation association;
  // File lengths are divided by the factor: the offset 125 becomes 0.125, and the layers 200 and
  // 50 add up to 0.25.
  ASSERT_TRUE(association.Read(ifc::IfcHandle(At(1)), 1000.0));
  EXPECT_EQ(association.kind, 2);
  const MaterialLayerSetRecord& set = association.layerSet;
  EXPECT_EQ(set.name, "Floor");
  EXPECT_EQ(set.instanceNumber, 20);
  EXPECT_EQ(set.direction, 3);
  EXPECT_EQ(set.positiveSense, 0);
  EXPECT_NEAR(set.offset, 0.125, 1e-12);
  EXPECT_NEAR(set.totalThickness, 0.25, 1e-12);
  // Turned is a copy, because set refers into the association and serves as the unchanged
  // original.
  MaterialLayerSetRecord turned = set;
  ASSERT_TRUE(turned.Reverse());
  EXPECT_EQ(turned.layers.front().name, "Screed");
  // Turning a negative set round subtracts the total thickness, 0.125 - 0.25 = -0.125, and flips
  // the sense. Turning it back has to add the thickness again, so the sign of the step follows the
  // sense.
  EXPECT_NEAR(turned.offset, 0.125 - 0.25, 1e-12);
  EXPECT_EQ(turned.positiveSense, 1);
  ASSERT_TRUE(turned.Reverse());
  EXPECT_NEAR(turned.offset, 0.125, 1e-12);
  EXPECT_EQ(turned.positiveSense, 0);
}

// A wall's usage gives the wall the composite of its layers in their own
// order, whatever the sense, found again by the next wall of the same set;
// where its layers start and which way they run come with it.
TEST_F(MaterialImportTest, AWallsLayerSetBecomesItsComposite) {
  const std::vector<Layer> layers = {{"Brick", 0.115}, {"Air", 0.04}, {"Block", 0.1}};
  const struct {
    const char* sense;
    uint8_t positive;
  } senses[] = {{"POSITIVE", 1}, {"NEGATIVE", 0}};
  // Zero means no composite seen yet; it can't be mistaken for one, since their indices are
  // negative.
  int16_t first = 0;
  for (const auto& c : senses) {
    SCOPED_TRACE(c.sense);
    // The layers add up to 0.255, so this offset is half their thickness to the negative side.
    Read(LayerSetFile(layers, "Cavity wall", c.sense, -0.1275));
    // The start values differ from what is expected, so a result left unwritten is noticed: 1 is
    // no composite, and 2 is neither sense.
    int16_t fill = 1;
    double offset = 0;
    uint8_t positive = 2;
    ReadMaterialLayerSet(ifc::IfcMaterialLayerSetUsage_Hnd(At(30)), &fill, 1.0, &offset, &positive);
    ASSERT_LT(fill, 0) << "a composite";
    EXPECT_EQ(WallMaterialName(fill), "Cavity wall");
    ExpectSkins(Skins(fill), layers);
    EXPECT_NEAR(offset, -0.1275, 1e-12);
    EXPECT_EQ(positive, c.positive);
    if (first == 0) first = fill;
    EXPECT_EQ(fill, first) << "the equal composite is found again";
  }
  Read("#20=IFCMATERIALLAYERSET((),'Bare');\n#30=IFCMATERIALLAYERSETUSAGE(#20,.AXIS2.,.POSITIVE.,0.);\n");
  // Starts with the composite found above, so the name checked below proves that the call replaced
  // it.
  int16_t fill = first;
  double offset = 1;
  uint8_t positive = 0;
  ReadMaterialLayerSet(ifc::IfcMaterialLayerSetUsage_Hnd(At(30)), &fill, 1.0, &offset, &positive);
  EXPECT_EQ(WallMaterialName(fill), "IFC_NOMATERIAL") << "a set without layers";
}

}  // namespace
