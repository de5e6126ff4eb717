// The materials a save writes for host fills and composites: one
// IfcMaterial per fill, layer sets of a fill or of a composite's skins that
// fit the element's thickness, their usages, and the relations of elements
// to them, which a save into the file read again takes up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/element_materials.h"
#include "convert/lib_part_services.h"
#include "shapes/tests/shapes_fixture.h"

namespace {

using namespace convert;
using namespace ifc;

// Checks which IFC materials, layer sets, usages and relations come out for host fills and
// composites. A fill or composite is found or made by name, its index goes through the functions
// under test, and the resulting instances are read back through NameOf and Layers or compared by
// identity. MaterialAssociationsTest builds on this with walls and relations that already stand in
// the file. Both rest on the base fixture's context and file: ending the context and beginning it
// on the same file makes the next save. Lengths are scaled by 1000, so 0.15 comes out as 150.
class ElementMaterialsTest : public shapes::test::ShapesExportTest {
 protected:
  // An unset name reads as "", so that a comparison simply fails instead of building a string from
  // null.
  static std::string NameOf(const IfcMaterial_Hnd& m) {
    const IfcString name = m.GetName();
    return name.IsSet() && name.Text() ? name.Text() : "";
  }
  // Each layer's material name and thickness.
  static std::vector<std::pair<std::string, double>> Layers(const IfcMaterialLayerSet_Hnd& set) {
    std::vector<std::pair<std::string, double>> out;
    const IfcList<IfcMaterialLayer_Hnd> layers = set.GetMaterialLayers();
    for (const IfcAggrNode* n = layers.First(); n; n = layers.Next(n)) {
      const IfcMaterialLayer_Hnd layer(IfcList<IfcMaterialLayer_Hnd>::ValueOf(n));
      out.emplace_back(NameOf(layer.GetMaterial()), layer.GetLayerThickness().Value());
    }
    return out;
  }
  // The composite "Wall 300" of brick and plaster 0.15 each, 0.3 in all.
  int16_t Composite() {
    // A composite's index is negative, so a negative answer means an earlier call has made it
    // already. Tests may therefore call this several times and get the same composite.
    if (const int16_t made = FindWallMaterialIndex("Wall 300", nullptr); made < 0) return made;
    const int16_t fills[2] = {FindOrCreateFill("Brick"), FindOrCreateFill("Plaster")};
    const double thicknesses[2] = {0.15, 0.15};
    EXPECT_TRUE(CreateComposite("Wall 300", 2, fills, thicknesses, 1));
    return FindWallMaterialIndex("Wall 300", nullptr);
  }
};

TEST_F(ElementMaterialsTest, WritesEachFillOnceAndTheReservedOnesNot) {
  const int16_t brick = FindOrCreateFill("Brick");
  const IfcMaterial_Hnd first = GetIfcMaterialForIndex(context, brick);
  ASSERT_TRUE(IsLiveInstance(first.instance));
  EXPECT_EQ(NameOf(first), "Brick") << "the fill's name";
  EXPECT_EQ(GetIfcMaterialForIndex(context, brick).instance, first.instance) << "one IfcMaterial per fill";
  // The material is found by its fill, so the name given in a later call changes nothing.
  EXPECT_EQ(GetIfcMaterial(context, brick, "Other name").instance, first.instance) << "named as first asked for";
  for (const char* reserved : {"IFC_NOMATERIAL", "ifc_invalid"}) {
    const int16_t fill = FindOrCreateFill(reserved);
    EXPECT_EQ(GetIfcMaterialForIndex(context, fill).instance, nullptr) << reserved;
  }
  EXPECT_EQ(GetIfcMaterialForIndex(context, 0).instance, nullptr);
  EXPECT_EQ(GetIfcMaterialForIndex(context, Composite()).instance, nullptr) << "a composite has no single material";
  // Ending and beginning the context on the same file makes a second save, which must find the
  // first save's instance again rather than double it.
  context.End();
  context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetIfcMaterialForIndex(context, brick).instance, first.instance)
      << "a save into the file that holds it takes it up";
  context.End();
  exchange::FI2File other{nullptr, 0, 0};
  context.Begin(&other, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(GetIfcMaterialForIndex(context, brick).instance, first.instance) << "another file gets its own";
}

TEST_F(ElementMaterialsTest, WritesACompositesSkinsWhereItsThicknessFits) {
  const int16_t composite = Composite();
  const struct {
    double thickness;
    // The skins add up to 0.3. A difference of 0.000005 is still taken and one of 0.00001 is
    // refused, so the limit lies between the two.
    bool written;
  } cases[] = {{0.3, true}, {0.300005, true}, {0.30001, false}, {0.31, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thickness);
    const IfcMaterialLayerSet_Hnd set = CreateCompositeLayerSet(context, composite, 1000, c.thickness);
    ASSERT_EQ(IsLiveInstance(set.instance), c.written);
    if (!c.written) continue;
    EXPECT_EQ(std::string(set.GetLayerSetName().Text()), "Wall 300");
    const auto layers = Layers(set);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].first, "Brick");
    // For 0.300005 too the skins keep their own 150; stretching them to the thickness asked for
    // would give 150.0025 and fail here.
    EXPECT_NEAR(layers[0].second, 150, 1e-9);
    EXPECT_EQ(layers[1].first, "Plaster");
    EXPECT_NEAR(layers[1].second, 150, 1e-9);
  }
  EXPECT_EQ(CreateCompositeLayerSet(context, FindOrCreateFill("Brick"), 1000, 0.3).instance, nullptr)
      << "a fill is no composite";
}

TEST_F(ElementMaterialsTest, WritesUsagesOfFillsAndComposites) {
  const int16_t brick = FindOrCreateFill("Brick");
  // Directions 2 and 3 name the second and third axis, and 7 falls back to the first. Sense 0 is
  // positive and 1 negative. A fill gives one layer, a composite one for each skin.
  const struct {
    const char* name;
    int16_t material;
    double thickness;
    int32_t direction;
    int32_t sense;
    const char* axis;
    const char* senseName;
    size_t layers;
  } cases[] = {
      {"a fill across a wall", brick, 0.24, 2, 0, "AXIS2", "POSITIVE", 1},
      {"a composite through a slab", Composite(), 0.3, 3, 1, "AXIS3", "NEGATIVE", 2},
      {"a direction out of range", brick, 0.24, 7, 0, "AXIS1", "POSITIVE", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const IfcMaterialLayerSetUsage_Hnd usage =
        CreateMaterialLayerSetUsage(context, c.material, c.thickness, 0.1, c.direction, c.sense, 1000);
    ASSERT_TRUE(IsLiveInstance(usage.instance));
    EXPECT_STREQ(usage.GetLayerSetDirection().Name(), c.axis);
    EXPECT_STREQ(usage.GetDirectionSense().Name(), c.senseName);
    EXPECT_NEAR(usage.GetOffsetFromReferenceLine().Value(), 100, 1e-9);
    EXPECT_EQ(Layers(usage.GetForLayerSet()).size(), c.layers);
  }
  EXPECT_EQ(CreateMaterialLayerSetUsage(context, 0, 0.3, 0, 3, 0, 1000).instance, nullptr) << "no material";
  for (const char* reserved : {"IFC_NOMATERIAL", "ifc_invalid"})
    EXPECT_EQ(CreateMaterialLayerSetUsage(context, FindOrCreateFill(reserved), 0.3, 0, 3, 0, 1000).instance, nullptr)
        << reserved << " stands for no material";
  EXPECT_EQ(CreateMaterialLayerSetUsage(context, Composite(), 0.25, 0, 3, 0, 1000).instance, nullptr)
      << "a composite of another thickness";
}

// A slab's or roof's body gives its material as a layer set of its
// vertical thickness running down its third axis from the top, where the
// offset puts the reference.
TEST_F(ElementMaterialsTest, AnExtrusionsLayerSetUsageRunsDownItsThirdAxis) {
  RegisterLibPartServices(shapes::TheLibPartServices());
  shapes::CXExtruded body;
  body.materialIndex = FindOrCreateFill("Concrete");
  body.depth = 0.5;
  // The direction has length 1 and rises by 0.8, so a depth of 0.5 is 0.5 * 0.8 = 0.4 high: 400 in
  // the file, for the layer and the offset alike. Measured along the slope it would be 500.
  body.extrusionDirection = P3Vector(0, 0.6, 0.8);
  IfcMaterialLayerSetUsage_Hnd usage;
  ASSERT_TRUE(body.MaterialLayerSetUsage(&usage, context));
  EXPECT_STREQ(usage.GetLayerSetDirection().Name(), "AXIS3");
  EXPECT_STREQ(usage.GetDirectionSense().Name(), "NEGATIVE");
  EXPECT_NEAR(usage.GetOffsetFromReferenceLine().Value(), 400, 1e-9);
  const auto layers = Layers(usage.GetForLayerSet());
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0].first, "Concrete");
  EXPECT_NEAR(layers[0].second, 400, 1e-9) << "the vertical thickness in millimetres";
  body.materialIndex = 0;
  EXPECT_FALSE(body.MaterialLayerSetUsage(&usage, context)) << "no material";
}

// The element's live material relations.
std::vector<IfcInstance*> RelationsOf(IfcInstance* element) {
  std::vector<IfcInstance*> out;
  const IfcSet<IfcRelAssociates_Hnd> relations = GetHasAssociations(*element);
  for (const IfcAggrNode* n = relations.First(); n; n = relations.Next(n)) {
    IfcInstance* r = IfcSet<IfcRelAssociates_Hnd>::ValueOf(n);
    // Associations of other kinds, such as classifications, share this set, and a deleted relation
    // is passed over even if the set still lists it.
    if (IsLiveInstance(r) && r->HasEntity(IfcRelAssociatesMaterial_Hnd::kEntityIndex)) out.push_back(r);
  }
  return out;
}

// What each of them gives the element.
std::vector<IfcInstance*> MaterialsOf(IfcInstance* element) {
  std::vector<IfcInstance*> out;
  // There is one entry for each live relation, so a material related twice appears twice and the
  // size shows a surplus relation.
  for (IfcInstance* r : RelationsOf(element)) out.push_back(IfcRelAssociatesMaterial_Hnd(r).GetRelatingMaterial().Instance());
  return out;
}

// Puts walls and relations into the file as an earlier save would have left them, then associates
// the walls again and looks at what stays live. The tests make such relations before SaveAgain, so
// that the new save meets them as contents of the file.
class MaterialAssociationsTest : public ElementMaterialsTest {
 protected:
  IfcInstance* Wall(const char* id) {
    return CreateIfcWall(context.Factory(), IfcString(id), context.ownerHistory, IfcString(), IfcString(), IfcString(),
                         IfcObjectPlacement_Hnd(), IfcProductRepresentation_Hnd(), IfcString())
        .instance;
  }
  static IfcMaterialSelect Select(IfcInstance* material) { return IfcMaterialSelect(IfcHandle(material)); }
  // Asks that the element have this material: a relation that already gives an equal one is kept,
  // those to other materials are left or given up, and a new one is made where none fits. The
  // answer is false without an element or a material.
  bool Associate(IfcInstance* element, IfcInstance* material) {
    return ReadMaterialAssociations(context, IfcRoot_Hnd(element), Select(material));
  }
  // A relation written before this save, as the file read again holds it.
  IfcInstance* Relation(std::vector<IfcInstance*> elements, IfcInstance* material) {
    // Several elements make a shared relation. The fixed GlobalId and the name "kept" let a test
    // recognise the relation's data in another instance.
    IfcSet<IfcRoot_Hnd> related;
    for (IfcInstance* e : elements) (void)related.Add(e);
    return CreateIfcRelAssociatesMaterial(context.Factory(), IfcString("0Wk5ubSWb5bBC4TL3shxGJ"), context.ownerHistory,
                                          IfcString("kept"), IfcString(), related, Select(material))
        .instance;
  }
  // The next save into the same file.
  void SaveAgain() {
    context.End();
    context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  }
  // The composite is 0.3 thick, so 0.25, say, gives null. Two calls give two instances of equal
  // content, which the test of equal usages needs.
  IfcInstance* Usage(double thickness) {
    return CreateMaterialLayerSetUsage(context, Composite(), thickness, 0.1, 2, 1, 1000).instance;
  }
};

TEST_F(MaterialAssociationsTest, EachElementGetsARelationOfItsOwnToTheOneMaterialOfItsFill) {
  const int16_t brick = FindOrCreateFill("Brick");
  IfcInstance* a = Wall("0YvhMcvZr2Hf2dQG3kVm10");
  IfcInstance* b = Wall("0YvhMcvZr2Hf2dQG3kVm11");
  EXPECT_TRUE(Associate(a, GetIfcMaterialForIndex(context, brick).instance));
  EXPECT_TRUE(Associate(b, GetIfcMaterialForIndex(context, brick).instance));
  const auto ofA = MaterialsOf(a), ofB = MaterialsOf(b);
  ASSERT_EQ(ofA.size(), 1u);
  ASSERT_EQ(ofB.size(), 1u);
  EXPECT_EQ(ofA[0], ofB[0]) << "one IfcMaterial";
  EXPECT_NE(RelationsOf(a), RelationsOf(b)) << "a relation of each element's own";
  EXPECT_TRUE(Associate(a, GetIfcMaterialForIndex(context, brick).instance));
  EXPECT_EQ(MaterialsOf(a).size(), 1u) << "asked again, the element keeps its one relation";
  EXPECT_FALSE(Associate(a, nullptr));
  EXPECT_FALSE(Associate(nullptr, GetIfcMaterialForIndex(context, brick).instance));
}

TEST_F(MaterialAssociationsTest, ASaveIntoTheFileReadAgainReusesItsMaterialsAndRelations) {
  const int16_t brick = FindOrCreateFill("Brick");
  const int16_t longName = FindOrCreateFill("Insulation / Thermal Barriers - Semi-rigid insulation");
  // Both materials are made straight from the factory and not for a fill, so the next save has
  // just their names to match them by.
  IfcInstance* held = CreateIfcMaterial(context.Factory(), IfcString("Brick")).instance;
  IfcInstance* cut =
      CreateIfcMaterial(context.Factory(), IfcString("Insulation / Thermal Barriers - Semi-rigid insulation")).instance;
  IfcInstance* wall = Wall("0YvhMcvZr2Hf2dQG3kVm10");
  IfcInstance* kept = Relation({wall}, held);
  SaveAgain();
  EXPECT_EQ(GetIfcMaterialForIndex(context, brick).instance, held) << "the file's material of the fill's name";
  EXPECT_EQ(GetIfcMaterialForIndex(context, longName).instance, cut) << "the file's material of the cut name";
  EXPECT_TRUE(Associate(wall, GetIfcMaterialForIndex(context, brick).instance));
  EXPECT_EQ(MaterialsOf(wall), std::vector<IfcInstance*>{held});
  EXPECT_TRUE(IsLiveInstance(kept)) << "the relation the file holds stays";
}

TEST_F(MaterialAssociationsTest, AnEqualUsageKeepsTheRelationAndTheNewOneIsGivenUp) {
  IfcInstance* wall = Wall("0YvhMcvZr2Hf2dQG3kVm10");
  IfcInstance* old = Usage(0.3);
  ASSERT_TRUE(IsLiveInstance(old));
  IfcInstance* kept = Relation({wall}, old);
  SaveAgain();
  IfcInstance* same = Usage(0.3);
  // The set is fetched before associating, because afterwards the usage that leads to it is gone.
  IfcInstance* set = IfcMaterialLayerSetUsage_Hnd(same).GetForLayerSet().instance;
  EXPECT_TRUE(Associate(wall, same));
  EXPECT_EQ(MaterialsOf(wall), std::vector<IfcInstance*>{old});
  EXPECT_TRUE(IsLiveInstance(kept));
  EXPECT_FALSE(IsLiveInstance(same)) << "the new usage nothing holds";
  EXPECT_FALSE(IsLiveInstance(set)) << "and its layer set";

  // This differs from the old usage just in its sense, 0 instead of 1, and that alone must replace
  // the relation.
  IfcInstance* turned = CreateMaterialLayerSetUsage(context, Composite(), 0.3, 0.1, 2, 0, 1000).instance;
  EXPECT_TRUE(Associate(wall, turned));
  EXPECT_EQ(MaterialsOf(wall), std::vector<IfcInstance*>{turned}) << "another sense is another material";
  EXPECT_FALSE(IsLiveInstance(kept)) << "the relation of the wall alone goes";
}

TEST_F(MaterialAssociationsTest, AnElementLeavesARelationItSharesWithOthers) {
  IfcInstance* a = Wall("0YvhMcvZr2Hf2dQG3kVm10");
  IfcInstance* b = Wall("0YvhMcvZr2Hf2dQG3kVm11");
  IfcInstance* oak = CreateIfcMaterial(context.Factory(), IfcString("Oak")).instance;
  IfcInstance* c = Wall("0YvhMcvZr2Hf2dQG3kVm12");
  // Wall a stands in a shared relation and in one of its own; wall c stands in two relations whose
  // materials have one name but are two instances.
  IfcInstance* shared = Relation({a, b}, oak);
  IfcInstance* twice = Relation({a}, oak);
  IfcInstance* first = Relation({c}, oak);
  IfcInstance* copy = Relation({c}, CreateIfcMaterial(context.Factory(), IfcString("Oak")).instance);
  SaveAgain();
  IfcInstance* pine = GetIfcMaterialForIndex(context, FindOrCreateFill("Pine")).instance;
  EXPECT_TRUE(Associate(a, pine));
  EXPECT_EQ(MaterialsOf(a), std::vector<IfcInstance*>{pine});
  EXPECT_EQ(MaterialsOf(b), std::vector<IfcInstance*>{oak}) << "the other wall keeps its material";
  // The shared relation is not shortened in place: it goes, and wall b is found in another
  // instance that carries the same GlobalId and name.
  EXPECT_FALSE(IsLiveInstance(shared));
  EXPECT_FALSE(IsLiveInstance(twice));
  ASSERT_EQ(RelationsOf(b).size(), 1u);
  const IfcRelAssociatesMaterial_Hnd rest(RelationsOf(b)[0]);
  EXPECT_EQ(std::string(rest.GetGlobalId().Text()), "0Wk5ubSWb5bBC4TL3shxGJ") << "under the relation's GlobalId";
  EXPECT_EQ(std::string(rest.GetName().Text()), "kept");

  // Two materials in the file are named "Oak" by now. Whichever the fill leads to, wall b must
  // keep the instance it has and not gain a second relation.
  EXPECT_TRUE(Associate(b, GetIfcMaterialForIndex(context, FindOrCreateFill("Oak")).instance));
  EXPECT_EQ(MaterialsOf(b), std::vector<IfcInstance*>{oak}) << "the rest keeps the material";
  EXPECT_TRUE(Associate(c, GetIfcMaterialForIndex(context, FindOrCreateFill("Oak")).instance));
  EXPECT_EQ(MaterialsOf(c).size(), 1u) << "of two relations to equal materials one stays";
  // Which of the two stays is left open: their states must merely differ, so exactly one is live.
  EXPECT_NE(IsLiveInstance(first), IsLiveInstance(copy));
}

}  // namespace
