// The export of library-part objects in the stand-in host, into a file in
// memory: the instance an object's root-type parameters make, and what a
// linked typed element keeps when the host gives it no body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/convert.h"
#include "shapes/tests/shapes_fixture.h"

namespace convert {
namespace {

using namespace ifc;

// Builds one root type entry of the conversion table as text. Attributes are pasted in unescaped,
// so a caller can also hand in malformed markup on purpose. With no attributes the list is written
// as an empty element rather than left out, which is what the IfcRamp entry relies on.
std::string Section(const std::string& root, const std::string& attributes) {
  const std::string list = attributes.empty() ? "<Attributes/>" : "<Attributes>" + attributes + "</Attributes>";
  return "<IfcRoot RootType=\"" + root + "\">" + list + "</IfcRoot>\n";
}
// PLName, the name of the part parameter that carries the value, is the attribute's name behind
// the prefix IFC2XA: Attribute("Tag") is filled from the parameter "IFC2XATag". The cases below
// must spell their parameters that way. Enumerated attributes have to name their own type in place
// of the IfcLabel default.
std::string Attribute(const std::string& name, const std::string& type = "IfcLabel") {
  return "<Attribute Name=\"" + name + "\" PLName=\"IFC2XA" + name + "\" Type=\"" + type + "\"/>";
}

// One text parameter of a library part. The order of a case's list matters, because parameters
// standing before Ifc2xRootType are not read.
struct Param {
  std::string name, value;
};

// Holds a record array of a single entry, which each Place call fills anew; the tests pass it to
// the exporters with index 0. The factory, owner history and host project come from the base
// fixture.
class ObjectExportTest : public shapes::test::ShapesExportTest {
 protected:
  void SetUp() override {
    ShapesExportTest::SetUp();
    records = ElemRec_NewArray(1);
    ASSERT_NE(records, 0u);
  }
  // Frees in the reverse order of use: the memo while its record still exists, then the array,
  // then the links. The links are reached through free functions and not through the fixture, so
  // without clearing them a later test could find instances of this one.
  void TearDown() override {
    ElemRec_FreeMemo(records, 0);
    ElemRec_FreeArray(&records);
    exchange::ClearLinkRegistries();
    ShapesExportTest::TearDown();
  }
  // Entry 0: a new object placed from a new part with these text
  // parameters, section and 3D script.
  void Place(const std::vector<Param>& params, const std::string& section = "", const std::string& script3D = "") {
    // The counter gives each part a name of its own ("Part 1", "Part 2"), as the parts of earlier
    // Place calls stay in the project for the rest of the test.
    planora::LibPart part = planora::MakeLibPart(4, "Part " + std::to_string(++parts_));
    for (const Param& p : params) planora::AddParam(part.params, planora::MakeParam(p.name, 12, 0, p.value));
    // An empty string adds no section at all, so a case can tell a part without a type section
    // from one that has it. The bytes go in without a terminating zero.
    if (!section.empty()) part.sections[{PlFourCC("IFCS"), -1}] = std::vector<uint8_t>(section.begin(), section.end());
    if (!script3D.empty())
      part.sections[{PlFourCC("3DSC"), 0}] = std::vector<uint8_t>(script3D.begin(), script3D.end());
    h.project().addLibPart(part);
    planora::ElementBytes element = planora::DefaultElement(ElemType_Object);
    // Ties the element to the part just added, so this has to follow addLibPart and come before
    // any other part is added.
    planora::PutField<int32_t>(element.data(), PlElem_LibPart, h.project().last());
    planora::StoredMemo memo;
    memo.hasParams = true;
    // The element carries its own copy of the part's parameters, in the same order.
    memo.params = part.params;
    const int32_t index = h.project().addElement(element, memo).last();
    // Place runs many times on the same entry within a test, so the memo of the previous object is
    // freed while the record still holds it, before the clear.
    ElemRec_FreeMemo(records, 0);
    ElemRec_Clear(records, 0);
    // Type and index say which element to load, so both are set after the clear and before the
    // load. The memo comes last, for the record loaded.
    ElemRec_SetType(records, 0, ElemType_Object);
    ElemRec_SetIndex(records, 0, index);
    // The ASSERT macros return from the enclosing function, which is why Place must stay void.
    ASSERT_TRUE(ElemRec_Load(records, 0));
    ASSERT_TRUE(ElemRec_LoadMemo(records, 0));
  }

  ElemRecArray records = 0;
  int32_t parts_ = 0;
};

TEST_F(ObjectExportTest, TheRootTypeParametersMakeTheInstance) {
  // IfcBeam is listed here although no instance is made for it, while IfcRampFlight is left out.
  // The two cases thus fail for different reasons: one root type is known but has no entity to
  // make, the other is not found in the table.
  RootConversionEntry table(Section("IfcCovering", Attribute("Name") + Attribute("Tag") +
                                                       Attribute("CoveringType", "IfcCoveringTypeEnum")) +
                            Section("IfcRailing", Attribute("Name") + Attribute("PredefinedType", "IfcRailingTypeEnum")) +
                            Section("IfcStair", Attribute("ShapeType", "IfcStairTypeEnum")) +
                            Section("IfcStairFlight", Attribute("Name")) + Section("IfcBeam", Attribute("Name")) +
                            Section("IfcRamp", ""));
  ASSERT_TRUE(table.ParseRootConversion());
  using Enumerated = const char* (*)(IfcInstance*);
  // Lambdas without captures convert to plain function pointers, so a case can name the
  // enumeration to read or leave it null. Each wraps the instance in the handle of one entity, so
  // it may be used only in cases that expect that entity.
  const Enumerated coveringType = [](IfcInstance* i) { return IfcCovering_Hnd(i).GetPredefinedType().Name(); };
  const Enumerated stairType = [](IfcInstance* i) { return IfcStair_Hnd(i).GetShapeType().Name(); };
  const struct {
    const char* label;
    std::vector<Param> params;
    const char* entity;  // null: no instance
    const char* name;    // null: unset
    const char* (*enumerated)(IfcInstance*);
    const char* value;
  } cases[] = {
      {"an item without case", {{"Ifc2xRootType", "IfcCovering"}, {"IFC2XAName", "Ceiling A"},
                                {"IFC2XACoveringType", "flooring"}}, "IFCCOVERING", "Ceiling A", coveringType,
       "FLOORING"},
      {"an unknown item takes the default", {{"Ifc2xRootType", "IfcCovering"}, {"IFC2XACoveringType", "TILES"}},
       "IFCCOVERING", nullptr, coveringType, "NOTDEFINED"},
      {"parameters before the root type are not read", {{"IFC2XAName", "Early"}, {"Ifc2xRootType", "IfcCovering"}},
       "IFCCOVERING", nullptr, coveringType, "NOTDEFINED"},
      {"an empty value is unset", {{"Ifc2xRootType", "IfcRailing"}, {"IFC2XAName", ""},
                                   {"IFC2XAPredefinedType", "GUARDRAIL"}}, "IFCRAILING", nullptr, nullptr, nullptr},
      {"the table knows root types with case", {{"Ifc2xRootType", "ifcrailing"}}, nullptr, nullptr, nullptr, nullptr},
      {"schema items by position", {{"Ifc2xRootType", "IfcStair"}, {"IFC2XAShapeType", "Spiral_Stair"}}, "IFCSTAIR",
       nullptr, stairType, "SPIRAL_STAIR"},
      {"a flight", {{"Ifc2xRootType", "IfcStairFlight"}, {"IFC2XAName", "Flight"}}, "IFCSTAIRFLIGHT", "Flight",
       nullptr, nullptr},
      {"an empty attribute list still makes one", {{"Ifc2xRootType", "IfcRamp"}}, "IFCRAMP", nullptr, nullptr,
       nullptr},
      {"no entity for the root type", {{"Ifc2xRootType", "IfcBeam"}, {"IFC2XAName", "B"}}, nullptr, nullptr, nullptr,
       nullptr},
      {"not in the table", {{"Ifc2xRootType", "IfcRampFlight"}}, nullptr, nullptr, nullptr, nullptr},
      {"no root type", {{"IFC2XAName", "None"}}, nullptr, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    Place(c.params);
    IfcHandle made;
    const bool answered = CreateRootTypeInstance(table, context, records, 0, &made);
    EXPECT_EQ(answered, c.entity != nullptr) << c.label;
    // A wrong answer has been reported by the line above; going on needs both an instance to look
    // at and an entity to compare it with.
    if (!answered || !c.entity) continue;
    EXPECT_STREQ(LeafEntityName(made.instance), c.entity) << c.label;
    // Unset and empty are kept apart by the marker: a name set to "" would compare as "" and fail
    // the case that expects it unset.
    const IfcString name = IfcRoot_Hnd(made.instance).GetName();
    EXPECT_EQ(name.IsSet() ? std::string(name.Text()) : std::string("<unset>"), c.name ? c.name : "<unset>")
        << c.label;
    // No parameter supplies the GlobalId, so the creation must have given one itself. The
    // placement, in contrast, is still null at this point.
    EXPECT_EQ(IfcRoot_Hnd(made.instance).GetGlobalId().IsSet(), true) << c.label;
    EXPECT_EQ(IfcProduct_Hnd(made.instance).GetObjectPlacement().instance, nullptr) << c.label;
    if (c.enumerated) {
      EXPECT_STREQ(c.enumerated(made.instance), c.value) << c.label;
    }
  }
}

// The attribute parameters of a beam, column or roof part rewrite the four
// texts of the instance written for it; an empty one keeps what the
// instance has, and an instance that is no building element, a part
// without root type or a root type the table lacks changes nothing.
TEST_F(ObjectExportTest, TheRootTypeParametersUpdateAnExistingInstance) {
  const std::string four = Attribute("Name") + Attribute("Description") + Attribute("ObjectType") + Attribute("Tag");
  // The stair flight's attributes are malformed, yet the parse of the table still has to succeed.
  // The error shows only when that root type is asked for, as the case "attributes that do not
  // load" expects.
  RootConversionEntry table(Section("IfcBeam", four) + Section("IfcColumn", four) +
                            Section("IfcSlab_Roof", four) + Section("IfcStairFlight", "<Broken"));
  ASSERT_TRUE(table.ParseRootConversion());
  const auto text = [](const IfcString& s) { return s.IsSet() ? std::string(s.Text()) : std::string("<unset>"); };
  // Each instance starts with this text in all four attributes, so whatever an update leaves alone
  // still reads "kept".
  const IfcString kept("kept");
  // Makes a new beam on each call, since updates change the instance in place and one shared
  // between cases would carry texts over. The beams share a GlobalId, which does no harm here
  // because they are reached by handle and not looked up by id.
  const auto beam = [&] {
    return IfcHandle(CreateIfcBeam(context.Factory(), IfcString("2OrWItJ6zAwBNp0OUxK_l8"), context.ownerHistory, kept,
                                   kept, kept, IfcObjectPlacement_Hnd(), IfcProductRepresentation_Hnd(), kept)
                         .instance);
  };
  const auto column = [&] {
    return IfcHandle(CreateIfcColumn(context.Factory(), IfcString("0sKjKg9PD3fP1iIwXLh3lK"), context.ownerHistory,
                                     kept, kept, kept, IfcObjectPlacement_Hnd(), IfcProductRepresentation_Hnd(), kept)
                         .instance);
  };
  const auto roof = [&] {
    return IfcHandle(CreateIfcSlab(context.Factory(), IfcString("1sKjKg9PD3fP1iIwXLh3lK"), context.ownerHistory, kept,
                                   kept, kept, IfcObjectPlacement_Hnd(), IfcProductRepresentation_Hnd(), kept,
                                   IfcSlabTypeEnum(2))
                         .instance);
  };
  // An opening is an IfcElement but not an IfcBuildingElement, so its tag can be read like the
  // others' while the update must refuse it.
  const auto opening = [&] {
    return IfcHandle(CreateIfcOpeningElement(context.Factory(), IfcString("3sKjKg9PD3fP1iIwXLh3lK"),
                                             context.ownerHistory, kept, kept, kept, IfcObjectPlacement_Hnd(),
                                             IfcProductRepresentation_Hnd(), kept)
                         .instance);
  };
  // The answer tells whether the update applied, not whether a text changed: with the name placed
  // before the root type it is true and all four texts stay "kept". A null instance stands for a
  // beam made in the loop.
  const struct {
    const char* label;
    std::vector<Param> params;
    IfcHandle instance;
    bool answer;
    const char *name, *description, *objectType, *tag;
  } cases[] = {
      {"a beam takes all four", {{"Ifc2xRootType", "IfcBeam"}, {"IFC2XAName", "B1"}, {"IFC2XADescription", "D"},
                                 {"IFC2XAObjectType", "W310X60"}, {"IFC2XATag", "207325"}},
       beam(), true, "B1", "D", "W310X60", "207325"},
      {"empty values keep the instance's", {{"Ifc2xRootType", "IfcBeam"}, {"IFC2XAName", ""}, {"IFC2XATag", "T"}},
       IfcHandle(), true, "kept", "kept", "kept", "T"},
      {"a column", {{"Ifc2xRootType", "IfcColumn"}, {"IFC2XAObjectType", "C"}}, column(), true, "kept", "kept", "C",
       "kept"},
      {"a roof slab", {{"Ifc2xRootType", "IfcSlab_Roof"}, {"IFC2XAName", "Roof"}}, roof(), true, "Roof", "kept", "kept",
       "kept"},
      {"parameters before the root type are not read", {{"IFC2XAName", "Early"}, {"Ifc2xRootType", "IfcBeam"}}, beam(),
       true, "kept", "kept", "kept", "kept"},
      {"no building element", {{"Ifc2xRootType", "IfcBeam"}, {"IFC2XAName", "S"}}, opening(), false, "kept", "kept",
       "kept", "kept"},
      {"no root type", {{"IFC2XAName", "N"}}, beam(), false, "kept", "kept", "kept", "kept"},
      {"an empty root type", {{"Ifc2xRootType", ""}, {"IFC2XAName", "N"}}, beam(), false, "kept", "kept", "kept",
       "kept"},
      {"attributes that do not load", {{"Ifc2xRootType", "IfcStairFlight"}, {"IFC2XAName", "F"}}, beam(), false,
       "kept", "kept", "kept", "kept"},
      {"a root type the table lacks", {{"Ifc2xRootType", "IfcRailing"}, {"IFC2XAName", "R"}}, beam(), false, "kept",
       "kept", "kept", "kept"},
  };
  for (const auto& c : cases) {
    Place(c.params);
    const IfcHandle instance = c.instance.instance ? c.instance : beam();
    EXPECT_EQ(UpdateRootTypeAttributes(table, records, 0, instance), c.answer) << c.label;
    EXPECT_EQ(text(IfcRoot_Hnd(instance.instance).GetName()), c.name) << c.label;
    EXPECT_EQ(text(IfcRoot_Hnd(instance.instance).GetDescription()), c.description) << c.label;
    EXPECT_EQ(text(IfcObject_Hnd(instance.instance).GetObjectType()), c.objectType) << c.label;
    EXPECT_EQ(text(IfcElement_Hnd(instance.instance).GetTag()), c.tag) << c.label;
  }
  // A deleted instance is left alone.
  Place({{"Ifc2xRootType", "IfcBeam"}, {"IFC2XAName", "B"}});
  const IfcHandle gone = beam();
  // Marks the beam deleted while its memory stays readable. The part's parameters would update a
  // live beam, so the flag alone accounts for the refusal.
  gone.instance->flags |= kInstanceDeleted;
  EXPECT_FALSE(UpdateRootTypeAttributes(table, records, 0, gone));
}

// The host draws no body for the element: its linked instance keeps the
// placement and shape it has, and is not given a second containment.
TEST_F(ObjectExportTest, ALinkedTypedElementWithoutBodyKeepsItsPlacementAndShape) {
  // The part has no parameters; its kind comes from the section text alone, which the next line
  // confirms before the test builds on it.
  Place({}, "IFCRAILING");
  ASSERT_EQ(GetLibPartIfcType(records, 0), kLibKindRailing);
  const IfcLocalPlacement_Hnd placement =
      CreateIfcLocalPlacement(context.Factory(), IfcObjectPlacement_Hnd(), IfcAxis2Placement(context.WorldPlacement()));
  // A shape without representations is enough, as the test compares instances and not geometry.
  IfcList<IfcRepresentation_Hnd> none;
  const IfcProductDefinitionShape_Hnd shape = context.NewProductDefinitionShape(none, IfcString());
  const IfcRailing_Hnd railing =
      CreateIfcRailing(context.Factory(), IfcString("0wkEuT1wr1kOyafLY4v_PL"), context.ownerHistory, IfcString(),
                       IfcString(), IfcString(), IfcObjectPlacement_Hnd(placement.instance),
                       IfcProductRepresentation_Hnd(shape.instance), IfcString(), IfcRailingTypeEnum(5));
  // The link is keyed by the element's unique id, so it can be added only after Place has loaded
  // the record, and must be there before the export looks for it.
  exchange::AddLink(ElemRec_GetUniqueId(records, 0), ElemType_Object, IfcHandle(railing.instance));
  exchange::StoreyProducts products;
  EXPECT_EQ(ExportLibPartObject(context, records, 0, IfcBuildingStorey_Hnd(), products), 0);
  // Compares pointers, so an equal but newly made placement or shape would fail. The liveness
  // check below adds what a pointer cannot show, that the kept placement was not deleted.
  EXPECT_EQ(railing.GetObjectPlacement().instance, placement.instance);
  EXPECT_EQ(railing.GetRepresentation().instance, shape.instance);
  EXPECT_TRUE(IsLiveInstance(placement.instance));
  EXPECT_EQ(products.contained.Count(), 0);
}

// Without a body and without a linked instance the generic export writes
// nothing; a typed element is written without placement and shape.
TEST_F(ObjectExportTest, AnObjectWithoutBodyOrLinkIsWrittenOnlyAsATypedElement) {
  // The export answers 0 in all four cases, written or not, so only the count of contained
  // products tells them apart. The second case has no section and gets its kind from the root type
  // parameter.
  const struct {
    const char* section;
    std::vector<Param> params;
    int32_t written;
  } cases[] = {{"IFCRAILING", {}, 1}, {"", {{"Ifc2xRootType", "IfcRailing"}}, 1}, {"IFCFURNITURE", {}, 0}, {"", {}, 0}};
  for (const auto& c : cases) {
    Place(c.params, c.section);
    exchange::StoreyProducts products;
    EXPECT_EQ(ExportLibPartObject(context, records, 0, IfcBuildingStorey_Hnd(), products), 0);
    // Fatal on a mismatch, because the code below reads the first contained product.
    ASSERT_EQ(products.contained.Count(), c.written) << c.section;
    if (c.written == 0) continue;
    const IfcProduct_Hnd made(products.contained.First() ? IfcSet<IfcProduct_Hnd>::ValueOf(products.contained.First())
                                                         : nullptr);
    EXPECT_STREQ(LeafEntityName(made.instance), "IFCRAILING");
    EXPECT_EQ(made.GetObjectPlacement().instance, nullptr);
    EXPECT_EQ(made.GetRepresentation().instance, nullptr);
    // The new instance must also be linked to the element, so that a later lookup by its id finds
    // it.
    EXPECT_EQ(exchange::FindLinkedInstance(ElemType_Object, ElemRec_GetUniqueId(records, 0)), made.instance);
  }
}

// Each kind the typed elements take is written as its entity; the kinds
// no exporter takes are left to the generic export.
TEST_F(ObjectExportTest, TheDispatchWritesEachTypedKindAsItsEntity) {
  const struct {
    int32_t kind;
    const char* entity;  // null: not taken
  } cases[] = {
      {kLibKindElectricalAppliance, "IFCELECTRICALELEMENT"},
      {kLibKindCurtainWall, "IFCCURTAINWALL"},
      {kLibKindDistributionControlElement, "IFCDISTRIBUTIONCONTROLELEMENT"},
      {kLibKindDistributionFlowElement, "IFCDISTRIBUTIONFLOWELEMENT"},
      {kLibKindFlowTreatmentDevice, "IFCFLOWTREATMENTDEVICE"},
      {kLibKindFlowMovingDevice, "IFCFLOWMOVINGDEVICE"},
      {kLibKindFlowController, "IFCFLOWCONTROLLER"},
      {kLibKindFlowStorageDevice, "IFCFLOWSTORAGEDEVICE"},
      {kLibKindFlowFitting, "IFCFLOWFITTING"},
      {kLibKindFlowSegment, "IFCFLOWSEGMENT"},
      {kLibKindFlowTerminal, "IFCFLOWTERMINAL"},
      {kLibKindEquipmentElement, "IFCEQUIPMENTELEMENT"},
      {kLibKindFurnishingElement, "IFCFURNISHINGELEMENT"},
      {kLibKindStair, "IFCSTAIR"},
      {kLibKindRamp, "IFCRAMP"},
      {kLibKindRailing, "IFCRAILING"},
      {kLibKindNone, nullptr},
      {kLibKindActuator, nullptr},
      {kLibKindFloorSlab, nullptr},
      {kLibKindDoor, nullptr},
      {kLibKindWindow, nullptr},
      {kLibKindFurniture, nullptr},
      {kLibKindStairFlight, nullptr},
      {kLibKindDesignGrid, nullptr},
      // A beam or column drawing no body is not written: the caller writes
      // the object otherwise.
      {kLibKindBeamStandard, nullptr},
      {kLibKindColumnArbitrary, nullptr},
  };
  for (const auto& c : cases) {
    // An empty part will do, since the kind is passed to the dispatch directly instead of being
    // read from the part.
    Place({});
    exchange::StoreyProducts products;
    const int16_t answer = ExportByLibPartType(context, records, 0, IfcBuildingStorey_Hnd(), products, c.kind);
    // The dispatch answers 0 for a kind it has written and kNotExported for one it leaves to the
    // caller.
    EXPECT_EQ(answer, c.entity ? 0 : kNotExported) << c.kind;
    ASSERT_EQ(products.contained.Count(), c.entity ? 1 : 0) << c.kind;
    if (!c.entity) {
      // A refused kind must leave neither a product nor a link behind. Links of earlier cases
      // remain registered, so the check counts on each placed element having a unique id of its
      // own.
      EXPECT_EQ(exchange::FindLinkedInstance(ElemType_Object, ElemRec_GetUniqueId(records, 0)), nullptr) << c.kind;
      continue;
    }
    EXPECT_STREQ(LeafEntityName(IfcSet<IfcProduct_Hnd>::ValueOf(products.contained.First())), c.entity)
        << c.kind;
  }
}

}  // namespace
}  // namespace convert
