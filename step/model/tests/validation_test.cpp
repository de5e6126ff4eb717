// Validation of instances built in memory: every message of the block
// validators and of the composition, with its text, and the results.

#include "step/model/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "step/model/checked_fields.h"
#include "step/model/tests/instance_arena.h"
#include "step/model/tests/valid_instances.h"

namespace ifc {
namespace {

using test::InstanceArena;
using test::MessageCapture;
using test::ValidInstances;
using Lines = std::vector<std::string>;

std::string Number(const IfcInstance& instance) { return std::to_string(instance.number); }

// Fixture for tests that build instances in the arena, change chosen values and compare the
// captured messages by text or by code. Messages pile up over successive validations until Clear,
// so one list may hold the lines of several Validate calls.
class Validation : public ::testing::Test {
 protected:
  InstanceArena arena_;
  // Declared after arena_, because members are initialised in declaration order and this one is
  // built on the arena.
  ValidInstances valid_{arena_};
  MessageCapture messages_;

  // Takes the path the layout calls for: a leaf index of 0 or more picks that entity's validator,
  // and a negative one, such as the -2 given to the complex layouts below, goes to
  // ValidateComplex.
  bool Validate(IfcInstance& instance) {
    return instance.Layout()->leaf >= 0 ? ValidateTable[instance.Layout()->leaf](instance)
                                      : ValidateComplex(instance);
  }
  // A valid instance of the type, with the messages of its making cleared.
  IfcInstance& Valid(int entity) {
    IfcInstance& instance = valid_.Of(entity);
    // Clearing here also drops what earlier validations in the test reported, so Valid must not be
    // called between a Validate and the look at its messages.
    messages_.Clear();
    return instance;
  }
};

// The request is made bare, so the mandatory attributes left unset are the ones reported, 1 before
// 6. Both lines come from a single Validate call, which shows that the check does not stop at the
// first failure.
TEST_F(Validation, MissingMandatoryValuesAreReportedInAttributeOrder) {
  IfcInstance& request = arena_.Simple(kIfcActionRequest);
  IfcInstance& history = Valid(kIfcOwnerHistory);
  // Without this the mandatory OwnerHistory would add a third line.
  GetIfcRootBlock(request)->OwnerHistory = &history;
  EXPECT_FALSE(Validate(request));
  const std::string n = Number(request);
  EXPECT_EQ(messages_.Lines(),
            (Lines{"20046: Instance #" + n + ", attribute 1: The attribute shall have a value ($ is not allowed)!",
                   "20046: Instance #" + n + ", attribute 6: The attribute shall have a value ($ is not allowed)!"}));
}

TEST_F(Validation, AMandatoryReferenceToADeletedInstanceIsMissingAndAnOptionalOnePasses) {
  IfcInstance& layer = Valid(kIfcMaterialLayer);
  IfcInstance& gone = arena_.Simple(kIfcMaterial);
  // The flag alone makes a reference to the material count as unset; the pointers to it stay as
  // they are.
  gone.flags |= kInstanceDeleted;
  GetIfcMaterialLayerBlock(layer)->Material = &gone;  // optional
  EXPECT_TRUE(Validate(layer));
  IfcInstance& root = Valid(kIfcActor);
  // The deleted material is also of the wrong type for OwnerHistory, yet the one code is 20046 and
  // not 20047: whether the instance is live is decided before its type is looked at.
  GetIfcRootBlock(root)->OwnerHistory = &gone;  // mandatory
  EXPECT_FALSE(Validate(root));
  EXPECT_EQ(messages_.Codes(), (std::vector<int>{20046}));
}

TEST_F(Validation, AReferenceMustLeadToAnInstanceOfTheDeclaredType) {
  IfcInstance& layer = Valid(kIfcMaterialLayer);
  IfcInstance& person = Valid(kIfcPerson);
  // The person is live and valid, so what fails is its type alone. The message names the declared
  // type and the number of the instance found.
  GetIfcMaterialLayerBlock(layer)->Material = &person;
  EXPECT_FALSE(Validate(layer));
  const std::string prefix = "20047: Instance #" + Number(layer) + ", attribute 1: ";
  EXPECT_EQ(messages_.Lines(), (Lines{prefix + "Expecting a reference to an instance of type <IFCMATERIAL>; #" +
                                      Number(person) + " is not of the required type!"}));
  // A placeholder holds no block at all.
  messages_.Clear();
  // Having no block of the declared type, it fails under the same code as the person and not as a
  // missing value.
  IfcInstance& placeholder = arena_.Make(arena_.Layout({}, -2));
  GetIfcMaterialLayerBlock(layer)->Material = &placeholder;
  EXPECT_FALSE(Validate(layer));
  EXPECT_EQ(messages_.Codes(), (std::vector<int>{20047}));
  // A subtype of the declared type, and a complex instance holding it, pass.
  messages_.Clear();
  IfcInstance& request = Valid(kIfcActionRequest);
  // The complex instance is bare itself and the request passes all the same: a reference is
  // checked for the type it leads to, not for the values held there.
  GetIfcRootBlock(request)->OwnerHistory = &arena_.Make(arena_.Layout({kIfcOwnerHistory, kIfcPerson}, -2));
  EXPECT_TRUE(Validate(request));
  IfcInstance& polyline = Valid(kIfcPolyline);
  IfcInstance& point = arena_.Simple(kIfcCartesianPoint);
  GetIfcPolylineBlock(polyline)->Points.Add(&point);
  EXPECT_TRUE(Validate(polyline));
  EXPECT_TRUE(messages_.Lines().empty());
}

TEST_F(Validation, SelectValuesGetTheirSelectTypesCheck) {
  IfcInstance& actor = Valid(kIfcActor);
  IfcInstance& material = Valid(kIfcMaterial);
  // The box is put together by hand, with a material in it, an entity that the actor select does
  // not list.
  IfcSelectBox* box = NewSelectBox(IfcActorSelect::Type(), 0);
  box->value.ref = &material;
  // Asserted, since the checks below mean something only with this box in place.
  ASSERT_TRUE(GetIfcActorBlock(actor)->TheActor.Adopt(box));
  EXPECT_FALSE(Validate(actor));
  const std::string prefix = "Instance #" + Number(actor) + ", attribute 6: ";
  EXPECT_EQ(messages_.Lines(),
            (Lines{"20047: " + prefix + "Expecting a reference to an instance of type <IfcOrganization, "
                   "IfcPerson, IfcPersonAndOrganization>; #" + Number(material) + " is not of the required type!"}));
  messages_.Clear();
  // A deleted instance inside a select is reported differently from one in a plain reference: the
  // code stays 20047 and $ takes the place of the number, where a plain mandatory reference gives
  // 20046.
  material.flags |= kInstanceDeleted;
  EXPECT_FALSE(Validate(actor));
  EXPECT_EQ(messages_.Lines(),
            (Lines{"20047: " + prefix + "Expecting a reference to an instance of type <IfcOrganization, "
                   "IfcPerson, IfcPersonAndOrganization>; $ is not of the required type!"}));
  // A typed member that holds its unset value.
  messages_.Clear();
  IfcInstance& property = Valid(kIfcPropertySingleValue);
  // The attribute has a box and so is not missing; what is unset lies one level down, in the value
  // of the box. Hence 20048 and not 20046.
  ASSERT_TRUE(GetIfcPropertySingleValueBlock(property)->NominalValue.Adopt(NewSelectBox(IfcValue::Type(), 27)));
  EXPECT_FALSE(Validate(property));
  EXPECT_EQ(messages_.Lines(), (Lines{"20048: Instance #" + Number(property) +
                                      ", attribute 3: A typed parameter inside a select type shall not "
                                      "have the value <$>!"}));
}

TEST_F(Validation, AggregatesAreCheckedForTheirSizeAndTheirElements) {
  IfcInstance& curve = Valid(kIfcBSplineCurve);
  IfcBSplineCurveBlock* bspline = GetIfcBSplineCurveBlock(curve);
  bspline->ControlPointsList.Clear();
  bspline->ControlPointsList.Add(&Valid(kIfcCartesianPoint));
  // The null counts towards the size: with it the list has two elements and meets the lower bound
  // of 2, so the unset element is the one thing reported.
  bspline->ControlPointsList.Add(nullptr);
  EXPECT_FALSE(Validate(curve));
  const std::string prefix = "Instance #" + Number(curve) + ", attribute 2: ";
  EXPECT_EQ(messages_.Lines(),
            (Lines{"20049: " + prefix + "The aggregation shall not contain optional elements!"}));
  messages_.Clear();
  // Cleared, the list is still there with no elements, so its size is reported. ReleaseList
  // further down takes away the list itself, and the attribute becomes a missing value.
  bspline->ControlPointsList.Clear();
  EXPECT_FALSE(Validate(curve));
  EXPECT_EQ(messages_.Lines(),
            (Lines{"20050: " + prefix + "The aggregation shall contain at least 2 elements but it contains 0!"}));
  messages_.Clear();
  bspline->ControlPointsList.ReleaseList();
  EXPECT_FALSE(Validate(curve));
  EXPECT_EQ(messages_.Codes(), (std::vector<int>{20046})) << "no list at all is a missing value";

  messages_.Clear();
  IfcInstance& point = Valid(kIfcCartesianPoint);
  // The valid point comes with one coordinate, so three more make 4 against the upper bound of 3.
  // The negative values play no part in the failure.
  for (int i = 0; i < 3; ++i) GetIfcCartesianPointBlock(point)->Coordinates.Add(IfcReal(-1.0));
  EXPECT_FALSE(Validate(point));
  EXPECT_EQ(messages_.Lines(), (Lines{"20050: Instance #" + Number(point) + ", attribute 1: The aggregation "
                                      "shall contain at most 3 elements but it contains 4!"}));

  messages_.Clear();
  IfcInstance& path = Valid(kIfcRelConnectsPathElements);
  IfcRelConnectsPathElementsBlock* priorities = GetIfcRelConnectsPathElementsBlock(path);
  // Both lists are emptied but stay present, and no lower size is demanded of them.
  priorities->RelatingPriorities.Clear();
  priorities->RelatedPriorities.Clear();
  EXPECT_TRUE(Validate(path)) << "empty priority lists";
  // IfcInt() is the unset integer: it makes a list of one element without a value, which fails
  // where the empty list passed.
  priorities->RelatedPriorities.Add(IfcInt());
  EXPECT_FALSE(Validate(path));
  EXPECT_EQ(messages_.Codes(), (std::vector<int>{20049}));
}

TEST_F(Validation, StringWidths) {
  IfcInstance& wall = Valid(kIfcWall);
  // The width is exact, so the rows sit on both sides of it: 21 and 23 characters fail and 22
  // pass.
  const struct {
    size_t length;
    std::vector<int> codes;
  } rows[] = {{21, {20051}}, {22, {}}, {23, {20051}}};
  for (const auto& row : rows) {
    // Cleared at the start of the pass, so that after the loop the messages of the last row, 23
    // characters, are still there for the comparison of the full text.
    messages_.Clear();
    GetIfcRootBlock(wall)->GlobalId.Assign(std::string(row.length, 'A'));
    EXPECT_EQ(Validate(wall), row.codes.empty());
    EXPECT_EQ(messages_.Codes(), row.codes) << row.length;
  }
  EXPECT_EQ(messages_.Lines(), (Lines{"20051: Instance #" + Number(wall) + ", attribute 1: The string shall "
                                      "contain exactly 22 characters but it contains 23!"}));
  messages_.Clear();
  // Reset makes the string unset, which is a missing value and not a string of length 0 with the
  // wrong width.
  GetIfcRootBlock(wall)->GlobalId.Reset();
  EXPECT_FALSE(Validate(wall));
  EXPECT_EQ(messages_.Codes(), (std::vector<int>{20046})) << "a GlobalId given as $";

  messages_.Clear();
  IfcInstance& texture = Valid(kIfcPixelTexture);
  IfcList<IfcString>& pixel = GetIfcPixelTextureBlock(texture)->Pixel;
  // Here the width is an upper limit on the elements: 10 characters pass, while 11 and 12 are both
  // reported, so the check goes on after the first element that fails.
  pixel.Add(IfcString("0123456789"));
  pixel.Add(IfcString("0123456789A"));
  pixel.Add(IfcString("0123456789AB"));
  EXPECT_FALSE(Validate(texture));
  const std::string prefix = "20051: Instance #" + Number(texture) + ", attribute 8: ";
  EXPECT_EQ(messages_.Lines(),
            (Lines{prefix + "The string shall contain at most 10 characters but it contains 11!",
                   prefix + "The string shall contain at most 10 characters but it contains 12!"}));
}

TEST_F(Validation, CompoundPlaneAnglesHaveThreeIntegersWhateverTheirDegrees) {
  IfcInstance& site = Valid(kIfcSite);
  // A reference into the block, so the changes below alter the site itself.
  IfcCompoundPlaneAngleMeasure& latitude = GetIfcSiteBlock(site)->RefLatitude;
  latitude.Clear();
  // The check looks at how many integers there are and not at their values, so 400 and -7 are as
  // good as others. Two of them are one too few.
  latitude.Add(IfcInt(400));
  latitude.Add(IfcInt(-7));
  EXPECT_FALSE(Validate(site));
  latitude.Add(IfcInt(1));
  EXPECT_TRUE(Validate(site));
  latitude.Add(IfcInt(2));
  EXPECT_FALSE(Validate(site));
  // No Clear comes between the three validations, so these two lines also show that the one with 3
  // integers added nothing.
  const std::string prefix = "20050: Instance #" + Number(site) + ", attribute 10: ";
  EXPECT_EQ(messages_.Lines(),
            (Lines{prefix + "The aggregation shall contain at least 3 elements but it contains 2!",
                   prefix + "The aggregation shall contain at most 3 elements but it contains 4!"}));
}

TEST_F(Validation, AnyRealButTheUnsetOneIsPresent) {
  IfcInstance& circle = Valid(kIfcCircle);
  // Zero, negative zero, a negative and a huge radius all count as present: the check does not
  // judge the number, and unset is a state of its own apart from 0.0.
  for (double radius : {0.0, -0.0, -3.5, 1e308}) {
    GetIfcCircleBlock(circle)->Radius = IfcReal(radius);
    EXPECT_TRUE(Validate(circle)) << radius;
  }
  GetIfcCircleBlock(circle)->Radius = IfcReal();
  EXPECT_FALSE(Validate(circle));
  // The single code also covers the loop above, whose messages would still be here.
  EXPECT_EQ(messages_.Codes(), (std::vector<int>{20046}));
}

TEST_F(Validation, InverseCardinalitiesAreWarningsOnly) {
  IfcInstance& layer = Valid(kIfcMaterialLayer);
  IfcInstance& set = Valid(kIfcMaterialLayerSet);
  // With its referrers dropped the layer breaks the exactly-one rule from below, and the two added
  // next break it from above. Both cases give a message while Validate stays true.
  valid_.ForgetReferrers(layer);
  EXPECT_TRUE(Validate(layer));
  const std::string n = Number(layer);
  valid_.Refer(layer, set, 43);
  // This second set is bare: counting a referrer looks at its flags and not at its values.
  valid_.Refer(layer, arena_.Simple(kIfcMaterialLayerSet), 43);
  EXPECT_TRUE(Validate(layer));
  // The lines of both validations, in turn: 10033 for no referrer, then 10032 for two.
  EXPECT_EQ(messages_.Lines(),
            (Lines{"10033: Each instance of IfcMaterialLayer shall be referenced by exactly one instance of "
                   "IfcMaterialLayerSet through the attribute MaterialLayers (according to the inverse attribute "
                   "ToMaterialLayerSet in IfcMaterialLayer). #" + n + " is not referenced by any "
                   "IfcMaterialLayerSet instance at all.",
                   "10032: Each instance of IfcMaterialLayer shall be referenced by exactly one instance of "
                   "IfcMaterialLayerSet through the attribute <MaterialLayers> (according to the inverse "
                   "attribute <ToMaterialLayerSet> in IfcMaterialLayer). #" + n + " is referenced by 2 other "
                   "instances."}));

  messages_.Clear();
  IfcInstance& segment = Valid(kIfcCompositeCurveSegment);
  valid_.ForgetReferrers(segment);
  IfcInstance& deleted = arena_.Simple(kIfcCompositeCurve);
  deleted.flags |= kInstanceDeleted;
  IfcInstance& internal = arena_.Simple(kIfcCompositeCurve);
  internal.flags |= kInstanceInternal;
  // Both back-references exist, but a deleted or an internal referrer does not count, so the rule
  // that asks for at least 1 sees 0.
  valid_.Refer(segment, deleted, 13);
  valid_.Refer(segment, internal, 13);
  EXPECT_TRUE(Validate(segment));
  const std::string s = Number(segment);
  EXPECT_EQ(messages_.Lines(),
            (Lines{"10034: Each instance of IfcCompositeCurveSegment shall be referenced by at least 1 instance "
                   "of IfcCompositeCurve through the attribute Segments (according to the inverse attribute "
                   "UsingCurves in IfcCompositeCurveSegment). #" + s + " is referenced by 0 instances of "
                   "IfcCompositeCurve."}));

  messages_.Clear();
  IfcInstance& wall = Valid(kIfcWall);
  valid_.ForgetReferrers(wall);
  valid_.Refer(wall, Valid(kIfcRelContainedInSpatialStructure), 36);
  valid_.Refer(wall, arena_.Simple(kIfcRelContainedInSpatialStructure), 36);
  // The rule belongs to IfcElement and is applied to the wall, its subtype. Two referrers exceed
  // the upper limit of 1, which again leaves the result true.
  EXPECT_TRUE(Validate(wall));
  EXPECT_EQ(messages_.Lines(),
            (Lines{"10035: Each instance of IfcElement shall be referenced by at most 1 instance of "
                   "IfcRelContainedInSpatialStructure through the attribute RelatedElements (according to the "
                   "inverse attribute ContainedInStructure in IfcElement). #" + Number(wall) + " is referenced "
                   "by 2 instances of IfcRelContainedInSpatialStructure."}));
}

TEST_F(Validation, ComplexInstances) {
  // Leaf -2 sends it to ValidateComplex, where a layout without blocks fails before a block
  // validator is run.
  IfcInstance& empty = arena_.Make(arena_.Layout({}, -2));
  EXPECT_FALSE(Validate(empty));
  EXPECT_EQ(messages_.Lines(), (Lines{"20055: Instance #" + Number(empty) + ": The instance is empty (it shall "
                                      "contain at least one partial entity instance)!"}));
  // A complex record whose partials form one chain has that chain's leaf.
  messages_.Clear();
  IfcInstance& actor = arena_.Make(arena_.Layout({kIfcActor, kIfcObject, kIfcRoot}, kIfcActor));
  EXPECT_FALSE(Validate(actor));
  // The bare blocks lack attributes 1 and 2 of IfcRoot and attribute 6 of IfcActor.
  EXPECT_EQ(messages_.Lines().size(), 3u);
  EXPECT_EQ(messages_.Lines()[0].find("20046: Instance #" + Number(actor) + ", attribute 1:"), 0u)
      << "IfcRoot's block validator first";
  // Blocks of two chains are validated in entity-index order.
  messages_.Clear();
  // The blocks are named in another order than that of their indices, so the messages show what
  // ValidateComplex goes by: the actor, the circle, then the two of IfcRoot.
  IfcInstance& pair = arena_.Make(arena_.Layout({kIfcRoot, kIfcCircle, kIfcActor, kIfcObject}, -2));
  EXPECT_FALSE(ValidateComplex(pair));
  EXPECT_EQ(messages_.Codes(), (std::vector<int>{20046, 20046, 20046, 20046}));
  EXPECT_NE(messages_.Lines()[0].find("attribute 6:"), std::string::npos) << "IfcActor (2) first";
  EXPECT_NE(messages_.Lines()[1].find("attribute 2:"), std::string::npos) << "then IfcCircle";
}

TEST_F(Validation, UserDefinedAndAlwaysValidTypesPass) {
  IfcInstance& user = arena_.Make(arena_.Layout({kUserDefinedEntity}, kUserDefinedEntity));
  EXPECT_TRUE(Validate(user));
  // Made bare and still valid, as nothing in it is mandatory.
  IfcInstance& vertex = arena_.Simple(kIfcVertex);
  EXPECT_TRUE(Validate(vertex));
  EXPECT_TRUE(messages_.Lines().empty());
}

// Derived values come from the getters, with the redeclaring entity in the
// message; a supertype's field that the subtype derives is not checked.
TEST_F(Validation, AnOrientedEdgeTakesItsVerticesFromItsEdgeElement) {
  IfcInstance& oriented = Valid(kIfcOrientedEdge);
  IfcInstance& element = *GetIfcOrientedEdgeBlock(oriented)->EdgeElement;
  // A copy of the element's block, so that the getters are compared with values that nothing below
  // can change.
  const IfcEdgeBlock stored = *GetIfcEdgeBlock(element);
  EXPECT_TRUE(Validate(oriented));
  EXPECT_EQ(IfcEdge_Hnd(&oriented).GetEdgeStart().instance, stored.EdgeStart);
  EXPECT_EQ(IfcEdge_Hnd(&oriented).GetEdgeEnd().instance, stored.EdgeEnd);
  // With the orientation reversed the getters swap the two ends on reading; the element's stored
  // ends are untouched, as its own getter shows.
  GetIfcOrientedEdgeBlock(oriented)->Orientation = IfcBool::Of(false);
  EXPECT_EQ(IfcEdge_Hnd(&oriented).GetEdgeStart().instance, stored.EdgeEnd);
  EXPECT_EQ(IfcEdge_Hnd(&oriented).GetEdgeEnd().instance, stored.EdgeStart);
  EXPECT_EQ(IfcEdge_Hnd(&element).GetEdgeStart().instance, stored.EdgeStart) << "an edge's own value";
  EXPECT_TRUE(messages_.Lines().empty());

  IfcInstance& bare = Valid(kIfcEdge);
  IfcInstance& point = Valid(kIfcCartesianPoint);
  // The orientation is still false, so the ends cross over: the oriented edge's start, attribute
  // 1, is the bare edge's EdgeEnd, a point where a vertex is due, and its end, attribute 2, is the
  // unset EdgeStart. One fails by type and the other as missing, both with the redeclaring entity
  // named.
  GetIfcEdgeBlock(bare)->EdgeStart = nullptr;
  GetIfcEdgeBlock(bare)->EdgeEnd = &point;
  GetIfcOrientedEdgeBlock(oriented)->EdgeElement = &bare;
  EXPECT_FALSE(Validate(oriented));
  const std::string prefix = "Instance #" + Number(oriented) + ", attribute ";
  const std::string suffix = " (according to the redeclaration of the attribute in entity <IfcOrientedEdge>)";
  EXPECT_EQ(messages_.Lines(),
            (Lines{"20047: " + prefix + "1: Expecting a reference to an instance of type <IFCVERTEX>; #" +
                       Number(point) + " is not of the required type!" + suffix,
                   "20046: " + prefix + "2: The attribute shall have a value ($ is not allowed)!" + suffix}));
}

TEST_F(Validation, ASubContextTakesItsValuesFromItsParent) {
  IfcInstance& sub = Valid(kIfcGeometricRepresentationSubContext);
  EXPECT_TRUE(Validate(sub));
  IfcInstance& parent = *GetIfcGeometricRepresentationSubContextBlock(sub)->ParentContext;
  const IfcGeometricRepresentationContext_Hnd handle(&sub);
  EXPECT_EQ(handle.GetCoordinateSpaceDimension().Value(),
            GetIfcGeometricRepresentationContextBlock(parent)->CoordinateSpaceDimension.Value());
  EXPECT_EQ(handle.GetTrueNorth().instance, GetIfcGeometricRepresentationContextBlock(parent)->TrueNorth);
  {
    // The inner scope bounds the life of the holder: share is 1 while the getter's holder and the
    // parent both have the box, and 0 again once the holder is destroyed. It counts the holders
    // beyond the first.
    const IfcSelectHolder<IfcAxis2Placement> system = handle.GetWorldCoordinateSystem();
    EXPECT_EQ(system.Box(), GetIfcGeometricRepresentationContextBlock(parent)->WorldCoordinateSystem.Box());
    EXPECT_EQ(system.Box()->share, 1) << "the getter hands out a share";
  }
  EXPECT_EQ(GetIfcGeometricRepresentationContextBlock(parent)->WorldCoordinateSystem.Box()->share, 0);

  // A parent without values: the two mandatory ones are missing, in the order
  // they are derived; TrueNorth and Precision are optional where declared.
  IfcInstance& empty = arena_.Simple(kIfcGeometricRepresentationContext);
  GetIfcGeometricRepresentationSubContextBlock(sub)->ParentContext = &empty;
  EXPECT_FALSE(Validate(sub));
  const std::string suffix =
      " (according to the redeclaration of the attribute in entity <IfcGeometricRepresentationSubContext>)";
  std::vector<std::string> attributes;
  for (const std::string& line : messages_.Lines()) {
    ASSERT_EQ(line.find("20046: Instance #" + Number(sub) + ", attribute "), 0u) << line;
    ASSERT_EQ(line.substr(line.size() - suffix.size()), suffix) << line;
    // Cuts out the single digit after "attribute ", which is 10 characters long; a number of two
    // digits would be cut short.
    attributes.push_back(line.substr(line.find("attribute ") + 10, 1));
  }
  EXPECT_EQ(attributes, (Lines{"5", "3"}));

  // An optional value that is there is checked all the same.
  messages_.Clear();
  // A point is of the wrong type here. The value is stored in the parent, but the report is made
  // for the sub context's attribute 6, after the two missing values, which are still missing.
  GetIfcGeometricRepresentationContextBlock(empty)->TrueNorth = &Valid(kIfcCartesianPoint);
  EXPECT_FALSE(Validate(sub));
  const std::vector<std::string> lines = messages_.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].rfind("20047: Instance #" + Number(sub) + ", attribute 6", 0), 0u) << lines[2];
}

TEST_F(Validation, AnSIUnitsDimensionsAreCheckedWithoutBeingMade) {
  IfcInstance& unit = Valid(kIfcSIUnit);
  EXPECT_FALSE(Validate(unit)) << "nothing can make them";
  EXPECT_EQ(messages_.Lines(),
            (Lines{"20046: Instance #" + Number(unit) + ", attribute 1: The attribute shall have a value ($ is "
                   "not allowed)! (according to the redeclaration of the attribute in entity <IfcSIUnit>)"}));
  // Static, so that the lambda below can count without a capture, as a plain function pointer
  // needs.
  static int asked = 0;
  // With this installed the validation asks whether the dimensions could be made. A yes is enough
  // to count them as present, and no instance is created for it.
  DerivableByFunction = [](const IfcInstance&, int32_t entity) {
    ++asked;
    return entity == kIfcSIUnit;
  };
  EvaluateSIUnitDimensions = [](IfcInstance&) -> IfcInstance* {
    ADD_FAILURE() << "the validation made the dimensions";
    return nullptr;
  };
  EXPECT_TRUE(Validate(unit));
  EXPECT_EQ(asked, 1);
  // Both are globals and would otherwise still be set for the tests that follow.
  DerivableByFunction = nullptr;
  EvaluateSIUnitDimensions = nullptr;
}

TEST_F(Validation, TheContextNamesTheLastCheckAndNoRedeclaration) {
  IfcInstance& point = Valid(kIfcCartesianPoint);
  EXPECT_TRUE(Validate(point));
  EXPECT_EQ(ValidationContext.instanceNumber, point.number);
  EXPECT_EQ(ValidationContext.attributeNumber, 1);
  EXPECT_EQ(ValidationContext.redeclaringEntity, nullptr);
  IfcInstance& sub = Valid(kIfcGeometricRepresentationSubContext);
  EXPECT_TRUE(Validate(sub));
  // Checks of derived values put the redeclaring entity in the context and have to take it out
  // again; one left behind would add the redeclaration to later messages.
  EXPECT_EQ(ValidationContext.redeclaringEntity, nullptr);
  // A present plain value takes no check and leaves the context alone: after
  // a face bound the context still names its loop, attribute 1, not its
  // orientation.
  IfcInstance& faceBound = Valid(kIfcFaceBound);
  EXPECT_TRUE(Validate(faceBound));
  EXPECT_EQ(ValidationContext.instanceNumber, faceBound.number);
  EXPECT_EQ(ValidationContext.attributeNumber, 1);
}


// The walk checks the elements of an aggregate whose count its checked field
// lets pass, and leaves any other count to CheckBounds: for every bounds
// record of the schema and a few the schema lacks, a count the field lets
// pass must be one CheckBounds reports no size for, and the field's element
// check must be the one CheckBounds runs.
TEST_F(Validation, AnAggregatesCheckedFieldPassesTheCountsAndChecksTheElementsOfCheckBounds) {
  // A set, since fields may share a bounds record; the null entry stands for an aggregate without
  // bounds.
  std::set<const IfcAggrBounds*> records = {nullptr};
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    const IfcBlockChecks& checks = BlockChecks[e];
    for (int32_t i = 0; i < checks.fieldCount; ++i) {
      if (checks.fields[i].check == kCheckAggregate) records.insert(checks.fields[i].bounds);
    }
  }
  // Further combinations: an exact size, elements that may be unset with and without an element
  // bound, and a lower bound above the upper, where no count fits unless counting is switched off.
  const IfcAggrBounds others[] = {
      {2, 2, nullptr, IfcAggrBounds::kExact},
      {1, 4, nullptr, IfcAggrBounds::kMayBeUnset},
      {1, 4, &DefaultBoundRecord, IfcAggrBounds::kMayBeUnset},
      {3, 1, nullptr, 0},
      {3, 1, nullptr, IfcAggrBounds::kNoCountCheck | IfcAggrBounds::kMayBeUnset},
  };
  for (const IfcAggrBounds& b : others) records.insert(&b);
  // A context of the test's own, so the calls below do not depend on the shared ValidationContext.
  IfcAttributeContext context;
  context.instanceNumber = 1;
  context.attributeNumber = 1;
  for (const IfcAggrBounds* b : records) {
    IfcCheckedField checked{};
    SetAggregateBounds(checked, b);
    context.descriptor = b;
    // An open or large upper bound is cut to 8 so that the lists stay short.
    const uint32_t lower = b ? b->lower : 0, upper = b ? std::min(b->upper, 8u) : 8;
    // Counts on both sides of the bounds, repeats included. For 1 to 4 they are 0, 1, 0, 1, 2, 3,
    // 4 and 5; with a lower bound of 0, lower - 1 wraps round to 4294967295 and the next line
    // drops it.
    for (uint32_t n : {0u, 1u, lower - 1, lower, lower + 1, upper - 1, upper, upper + 1}) {
      if (n > 9) continue;
      IfcList<IfcReal> list{IfcEmptyAggr{}};
      for (uint32_t i = 0; i < n; ++i) list.Add(IfcReal(1.0));
      messages_.Clear();
      (void)list.CheckBounds(context);
      // The claim runs one way: a count outside the range is merely left to CheckBounds, which may
      // still accept it, so nothing is asserted for it.
      const bool passes = n >= checked.countLow && n <= checked.countHigh;
      if (passes) {
        EXPECT_TRUE(messages_.Codes().empty()) << "lower " << lower << ", count " << n;
      }
    }
    // One unset element among two set ones.
    IfcList<IfcReal> list{IfcEmptyAggr{}};
    // Three elements may also break a record's count rule, so 20049 is searched for among the
    // codes instead of comparing the whole list.
    for (const IfcReal& r : {IfcReal(1.0), IfcReal(), IfcReal(2.0)}) list.Add(r);
    messages_.Clear();
    (void)list.CheckBounds(context);
    const std::vector<int> codes = messages_.Codes();
    const bool unsetReported = std::find(codes.begin(), codes.end(), 20049) != codes.end();
    // Compares two truth values, so it fails both when the field would overlook an unset element
    // and when it would reject one that CheckBounds accepts.
    EXPECT_EQ(unsetReported, checked.elements == IfcElementCheck::kUnsetFails) << "lower " << lower;
    if (checked.elements != IfcElementCheck::kNone) {
      EXPECT_EQ(checked.elementBound, b ? b->element : nullptr);
    } else {
      EXPECT_EQ(b ? b->element : nullptr, nullptr) << "a bound element is always checked";
    }
  }
  // The schema's list of two or three direction ratios: two and three pass,
  // one and four go to CheckBounds for their reports.
  const IfcBlockChecks& direction = BlockChecks[kIfcDirection];
  const IfcBlockField* field = std::find_if(direction.fields, direction.fields + direction.fieldCount,
                                            [](const IfcBlockField& f) { return f.number == 1; });
  // Asserted because field is dereferenced below and would point past the last field if none had
  // the number 1.
  ASSERT_NE(field, direction.fields + direction.fieldCount);
  IfcCheckedField ratios{};
  SetAggregateBounds(ratios, field->bounds);
  EXPECT_EQ(ratios.countLow, 2u);
  EXPECT_EQ(ratios.countHigh, 3u);
}

}  // namespace
}  // namespace ifc
