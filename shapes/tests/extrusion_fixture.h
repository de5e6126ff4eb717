// Extrusions between host elements and IFC in one test: the shapes' stand-in
// host with an export context, two element records, and a product of the
// body written under a placement, as an exporter writes it.
#pragma once

#include "addon/elements/elements.h"
#include "shapes/tests/shapes_fixture.h"

namespace shapes::test {

class ExtrusionExportTest : public ShapesExportTest {
 protected:
  void SetUp() override {
    ShapesExportTest::SetUp();
    ClearCurrentStoryCache();
    records = ElemRec_NewArray(2);
    ASSERT_NE(records, 0u);
  }
  void TearDown() override {
    for (int32_t i = 0; i < 2; ++i) ElemRec_FreeMemo(records, i);
    ElemRec_FreeArray(&records);
    ClearCurrentStoryCache();
    ShapesExportTest::TearDown();
  }

  // Entry i becomes a default element of the type.
  void Fresh(int32_t type, int32_t i = 0) {
    ElemRec_FreeMemo(records, i);
    ElemRec_Clear(records, i);
    ASSERT_TRUE(ElemRec_LoadDefaults(records, i, type, false));
  }
  PLElemRecord& Rec(int32_t i) { return *ElemRec_At(records, i); }

  // A proxy element placed by the transform with the body as its shape.
  ifc::IfcBuildingElementProxy_Hnd NewProduct(const ifc::IfcRepresentation_Hnd& body, const LocalTran& placement) {
    using namespace ifc;
    IfcList<IfcRepresentation_Hnd> representations;
    representations.Add(body.instance);
    return CreateIfcBuildingElementProxy(
        context.Factory(), IfcString(CXString::NewGlobalId().GetText()), context.ownerHistory, IfcString(),
        IfcString(), IfcString(),
        IfcObjectPlacement_Hnd(context.NewPlacementFromTran(nullptr, placement, GeomLengthFactor).instance),
        IfcProductRepresentation_Hnd(context.NewProductDefinitionShape(representations, IfcString()).instance),
        IfcString(), IfcElementCompositionEnum());
  }

  ElemRecArray records = 0;
};

}  // namespace shapes::test
