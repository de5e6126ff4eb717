// The materials a save writes for host fills and composites: one
// IfcMaterial per fill, layer sets of a fill or of a composite's skins that
// fit the element's thickness, and their usages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/element_materials.h"
#include "shapes/tests/shapes_fixture.h"

namespace {

using namespace convert;
using namespace ifc;

class ElementMaterialsTest : public shapes::test::ShapesExportTest {
 protected:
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
  EXPECT_EQ(GetIfcMaterial(context, brick, "Other name").instance, first.instance) << "named as first asked for";
  for (const char* reserved : {"IFC_NOMATERIAL", "ifc_invalid"}) {
    const int16_t fill = FindOrCreateFill(reserved);
    EXPECT_EQ(GetIfcMaterialForIndex(context, fill).instance, nullptr) << reserved;
  }
  EXPECT_EQ(GetIfcMaterialForIndex(context, 0).instance, nullptr);
  EXPECT_EQ(GetIfcMaterialForIndex(context, Composite()).instance, nullptr) << "a composite has no single material";
  context.End();
  context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(GetIfcMaterialForIndex(context, brick).instance, first.instance) << "a new save writes its own";
}

TEST_F(ElementMaterialsTest, WritesACompositesSkinsWhereItsThicknessFits) {
  const int16_t composite = Composite();
  const struct {
    double thickness;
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
    EXPECT_NEAR(layers[0].second, 150, 1e-9);
    EXPECT_EQ(layers[1].first, "Plaster");
    EXPECT_NEAR(layers[1].second, 150, 1e-9);
  }
  EXPECT_EQ(CreateCompositeLayerSet(context, FindOrCreateFill("Brick"), 1000, 0.3).instance, nullptr)
      << "a fill is no composite";
}

TEST_F(ElementMaterialsTest, WritesUsagesOfFillsAndComposites) {
  const int16_t brick = FindOrCreateFill("Brick");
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
  EXPECT_EQ(CreateMaterialLayerSetUsage(context, Composite(), 0.25, 0, 3, 0, 1000).instance, nullptr)
      << "a composite of another thickness";
}

}  // namespace
