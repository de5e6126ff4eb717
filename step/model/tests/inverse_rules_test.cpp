// The inverse rule table: all 92 keys with their holders, bounds, referrers
// and forward attributes.

#include "step/model/inverse_rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "step/model/tests/schema_test_support.h"

namespace ifc {
namespace {

// Lets the rows below use mixed-case names such as "IfcWall", by turning them into the capitals in
// which test::IndexOf is asked for an entity. "IfcActor" is looked up as "IFCACTOR", and the
// result is the entity's index, the form in which a rule stores its holder and referrer.
int IndexOfMixed(const char* name) {
  std::string upper = name;
  // The cast to unsigned char comes first because std::toupper is undefined for a negative value
  // other than EOF, and plain char may be signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return test::IndexOf(upper);
}

// One expected rule, written as the schema words it. The names do double duty: they are compared
// as text with the rule's own names, and holder and referrer are also turned into entity indexes.
// An inverse name alone does not identify a rule: ContainedInStructure stands under keys 3, 36 and
// 39, which also share referrer and forward attribute and differ only in their holder.
struct KeyRow {
  // Index into InverseRules. The rows stand in key order, but the test goes by this number and not
  // by the position of the row.
  int key;
  const char* holder;
  const char* inverse;
  // True for an inverse that is one instance and not a set. It also decides which fields of the
  // rule are compared: a single row checks the kind of rule only, so its bounds of 1 and 1 are
  // never held against the table.
  bool single;
  // The smallest number of referrers. It is above 0 in the set rows 13 and 81, which makes those
  // rules bounded although they have no upper limit.
  int lower;
  int upper;  // -1 for "?"
  // The entity that points at the holder, and below it the attribute it does so with. Both are
  // needed: keys 5 and 6 have the same holder and the same referrer, and only ComponentOfTotal
  // against Components tells them apart.
  const char* referrer;
  const char* forward;
};

// Holds the table against a list written out by hand, first rule by rule and then by two totals.
// The expectations inside the loop do not stop the test, so one run reports each rule that
// differs, with its key behind the message.
TEST(InverseRules, EveryKey) {
  const KeyRow rows[] = {
      {0, "IfcActor", "IsActingUpon", false, 0, -1, "IfcRelAssignsToActor", "RelatingActor"},
      {1, "IfcAddress", "OfPerson", false, 0, -1, "IfcPerson", "Addresses"},
      {2, "IfcAddress", "OfOrganization", false, 0, -1, "IfcOrganization", "Addresses"},
      {3, "IfcAnnotation", "ContainedInStructure", false, 0, 1, "IfcRelContainedInSpatialStructure", "RelatedElements"},
      {4, "IfcAppliedValue", "ValuesReferenced", false, 0, -1, "IfcReferencesValueDocument", "ReferencingValues"},
      {5, "IfcAppliedValue", "ValueOfComponents", false, 0, -1, "IfcAppliedValueRelationship", "ComponentOfTotal"},
      {6, "IfcAppliedValue", "IsComponentIn", false, 0, -1, "IfcAppliedValueRelationship", "Components"},
      {7, "IfcApproval", "Actors", false, 0, -1, "IfcApprovalActorRelationship", "Approval"},
      {8, "IfcApproval", "IsRelatedWith", false, 0, -1, "IfcApprovalRelationship", "RelatedApproval"},
      {9, "IfcApproval", "Relates", false, 0, -1, "IfcApprovalRelationship", "RelatingApproval"},
      {10, "IfcClassification", "Contains", false, 0, -1, "IfcClassificationItem", "ItemOf"},
      {11, "IfcClassificationItem", "IsClassifiedItemIn", false, 0, 1, "IfcClassificationItemRelationship", "RelatedItems"},
      {12, "IfcClassificationItem", "IsClassifyingItemIn", false, 0, 1, "IfcClassificationItemRelationship", "RelatingItem"},
      {13, "IfcCompositeCurveSegment", "UsingCurves", false, 1, -1, "IfcCompositeCurve", "Segments"},
      {14, "IfcConstraint", "PropertiesForConstraint", false, 0, -1, "IfcPropertyConstraintRelationship", "RelatingConstraint"},
      {15, "IfcConstraint", "Aggregates", false, 0, -1, "IfcConstraintAggregationRelationship", "RelatingConstraint"},
      {16, "IfcConstraint", "IsAggregatedIn", false, 0, -1, "IfcConstraintAggregationRelationship", "RelatedConstraints"},
      {17, "IfcControl", "Controls", false, 0, -1, "IfcRelAssignsToControl", "RelatingControl"},
      {18, "IfcCovering", "Covers", false, 0, 1, "IfcRelCoversBldgElements", "RelatedCoverings"},
      {19, "IfcDimensionCurve", "AnnotatedBySymbols", false, 0, 2, "IfcTerminatorSymbol", "AnnotatedCurve"},
      {20, "IfcDistributionControlElement", "AssignedToFlowElement", false, 0, 1, "IfcRelFlowControlElements", "RelatedControlElements"},
      {21, "IfcDistributionFlowElement", "HasControlElements", false, 0, 1, "IfcRelFlowControlElements", "RelatingFlowElement"},
      {22, "IfcDocumentInformation", "IsPointedTo", false, 0, -1, "IfcDocumentInformationRelationship", "RelatedDocuments"},
      {23, "IfcDocumentInformation", "IsPointer", false, 0, 1, "IfcDocumentInformationRelationship", "RelatingDocument"},
      {24, "IfcDocumentReference", "ReferenceToDocument", false, 0, 1, "IfcDocumentInformation", "DocumentReferences"},
      {25, "IfcDraughtingCallout", "IsRelatedFromCallout", false, 0, -1, "IfcDraughtingCalloutRelationship", "RelatedDraughtingCallout"},
      {26, "IfcDraughtingCallout", "IsRelatedToCallout", false, 0, -1, "IfcDraughtingCalloutRelationship", "RelatingDraughtingCallout"},
      {27, "IfcElement", "FillsVoids", false, 0, 1, "IfcRelFillsElement", "RelatedBuildingElement"},
      {28, "IfcElement", "ConnectedTo", false, 0, -1, "IfcRelConnectsElements", "RelatingElement"},
      {29, "IfcElement", "HasCoverings", false, 0, -1, "IfcRelCoversBldgElements", "RelatingBuildingElement"},
      {30, "IfcElement", "HasProjections", false, 0, -1, "IfcRelProjectsElement", "RelatingElement"},
      {31, "IfcElement", "HasPorts", false, 0, -1, "IfcRelConnectsPortToElement", "RelatedElement"},
      {32, "IfcElement", "HasOpenings", false, 0, -1, "IfcRelVoidsElement", "RelatingBuildingElement"},
      {33, "IfcElement", "IsConnectionRealization", false, 0, -1, "IfcRelConnectsWithRealizingElements", "RealizingElements"},
      {34, "IfcElement", "ProvidesBoundaries", false, 0, -1, "IfcRelSpaceBoundary", "RelatedBuildingElement"},
      {35, "IfcElement", "ConnectedFrom", false, 0, -1, "IfcRelConnectsElements", "RelatedElement"},
      {36, "IfcElement", "ContainedInStructure", false, 0, 1, "IfcRelContainedInSpatialStructure", "RelatedElements"},
      {37, "IfcFeatureElementAddition", "ProjectsElements", true, 1, 1, "IfcRelProjectsElement", "RelatedFeatureElement"},
      {38, "IfcFeatureElementSubtraction", "VoidsElements", true, 1, 1, "IfcRelVoidsElement", "RelatedOpeningElement"},
      {39, "IfcGrid", "ContainedInStructure", false, 0, 1, "IfcRelContainedInSpatialStructure", "RelatedElements"},
      {40, "IfcGroup", "IsGroupedBy", true, 1, 1, "IfcRelAssignsToGroup", "RelatingGroup"},
      {41, "IfcLibraryReference", "ReferenceIntoLibrary", false, 0, 1, "IfcLibraryInformation", "LibraryReference"},
      {42, "IfcMaterial", "ClassifiedAs", false, 0, 1, "IfcMaterialClassificationRelationship", "ClassifiedMaterial"},
      {43, "IfcMaterialLayer", "ToMaterialLayerSet", true, 1, 1, "IfcMaterialLayerSet", "MaterialLayers"},
      {44, "IfcObject", "IsDefinedBy", false, 0, -1, "IfcRelDefines", "RelatedObjects"},
      {45, "IfcObject", "HasAssociations", false, 0, -1, "IfcRelAssociates", "RelatedObjects"},
      {46, "IfcObject", "HasAssignments", false, 0, -1, "IfcRelAssigns", "RelatedObjects"},
      {47, "IfcObject", "Decomposes", false, 0, 1, "IfcRelDecomposes", "RelatedObjects"},
      {48, "IfcObject", "IsDecomposedBy", false, 0, -1, "IfcRelDecomposes", "RelatingObject"},
      {49, "IfcObjectPlacement", "ReferencedByPlacements", false, 0, -1, "IfcLocalPlacement", "PlacementRelTo"},
      {50, "IfcOpeningElement", "HasFillings", false, 0, -1, "IfcRelFillsElement", "RelatingOpeningElement"},
      {51, "IfcOrganization", "IsRelatedBy", false, 0, -1, "IfcOrganizationRelationship", "RelatedOrganizations"},
      {52, "IfcOrganization", "Relates", false, 0, -1, "IfcOrganizationRelationship", "RelatingOrganization"},
      {53, "IfcOrganization", "Engages", false, 0, -1, "IfcPersonAndOrganization", "TheOrganization"},
      {54, "IfcPerson", "EngagedIn", false, 0, -1, "IfcPersonAndOrganization", "ThePerson"},
      {55, "IfcPort", "ContainedIn", true, 1, 1, "IfcRelConnectsPortToElement", "RelatingPort"},
      {56, "IfcPort", "ConnectedFrom", false, 0, 1, "IfcRelConnectsPorts", "RelatedPort"},
      {57, "IfcPort", "ConnectedTo", false, 0, 1, "IfcRelConnectsPorts", "RelatingPort"},
      {58, "IfcProcess", "OperatesOn", false, 0, -1, "IfcRelAssignsToProcess", "RelatingProcess"},
      {59, "IfcProcess", "IsSuccessorFrom", false, 0, -1, "IfcRelSequence", "RelatedProcess"},
      {60, "IfcProcess", "IsPredecessorTo", false, 0, -1, "IfcRelSequence", "RelatingProcess"},
      {61, "IfcProduct", "ReferencedBy", false, 0, -1, "IfcRelAssignsToProduct", "RelatingProduct"},
      {62, "IfcProductDefinitionShape", "HasShapeAspects", false, 0, -1, "IfcShapeAspect", "PartOfProductDefinitionShape"},
      {63, "IfcProperty", "PropertyForDependance", false, 0, -1, "IfcPropertyDependencyRelationship", "DependingProperty"},
      {64, "IfcProperty", "PropertyDependsOn", false, 0, -1, "IfcPropertyDependencyRelationship", "DependantProperty"},
      {65, "IfcProperty", "PartOfComplex", false, 0, 1, "IfcComplexProperty", "HasProperties"},
      {66, "IfcPropertyDefinition", "HasAssociations", false, 0, -1, "IfcRelAssociates", "RelatedObjects"},
      {67, "IfcPropertySetDefinition", "PropertyDefinitionOf", false, 0, 1, "IfcRelDefinesByProperties", "RelatingPropertyDefinition"},
      {68, "IfcPropertySetDefinition", "DefinesType", false, 0, 1, "IfcTypeObject", "HasPropertySets"},
      {69, "IfcRepresentation", "OfProductRepresentation", false, 0, 1, "IfcProductRepresentation", "Representations"},
      {70, "IfcRepresentationContext", "RepresentationsInContext", false, 0, -1, "IfcRepresentation", "ContextOfItems"},
      {71, "IfcRepresentationMap", "MapUsage", false, 0, -1, "IfcMappedItem", "MappingSource"},
      {72, "IfcResource", "ResourceOf", false, 0, -1, "IfcRelAssignsToResource", "RelatingResource"},
      {73, "IfcScheduleTimeControl", "ScheduleTimeControlAssigned", true, 1, 1, "IfcRelAssignsTasks", "TimeForTask"},
      {74, "IfcShapeRepresentation", "OfShapeAspect", false, 0, 1, "IfcShapeAspect", "ShapeRepresentations"},
      {75, "IfcSpace", "BoundedBy", false, 0, -1, "IfcRelSpaceBoundary", "RelatingSpace"},
      {76, "IfcSpaceProgram", "HasInteractionReqsFrom", false, 0, -1, "IfcRelInteractionRequirements", "RelatedSpaceProgram"},
      {77, "IfcSpaceProgram", "HasInteractionReqsTo", false, 0, -1, "IfcRelInteractionRequirements", "RelatingSpaceProgram"},
      {78, "IfcSpatialStructureElement", "ServicedBySystems", false, 0, -1, "IfcRelServicesBuildings", "RelatedBuildings"},
      {79, "IfcSpatialStructureElement", "ContainsElements", false, 0, -1, "IfcRelContainedInSpatialStructure", "RelatingStructure"},
      {80, "IfcStructuralActivity", "AssignedToStructuralItem", true, 1, 1, "IfcRelConnectsStructuralActivity", "RelatedStructuralActivity"},
      {81, "IfcStructuralConnection", "ConnectsStructuralMembers", false, 1, -1, "IfcRelConnectsStructuralMember", "RelatedStructuralConnection"},
      {82, "IfcStructuralLoadGroup", "SourceOfResultGroup", false, 0, 1, "IfcStructuralResultGroup", "ResultForLoadGroup"},
      {83, "IfcStructuralLoadGroup", "LoadGroupFor", false, 0, -1, "IfcStructuralAnalysisModel", "LoadedBy"},
      {84, "IfcStructuralMember", "ConnectedBy", false, 0, -1, "IfcRelConnectsStructuralMember", "RelatingStructuralMember"},
      {85, "IfcStructuralReaction", "Causes", false, 0, -1, "IfcStructuralAction", "CausedBy"},
      {86, "IfcStructuralResultGroup", "ResultGroupFor", false, 0, 1, "IfcStructuralAnalysisModel", "HasResults"},
      {87, "IfcSystem", "ServicesBuildings", false, 0, 1, "IfcRelServicesBuildings", "RelatingSystem"},
      {88, "IfcTableRow", "OfTable", true, 1, 1, "IfcTable", "Rows"},
      {89, "IfcTimeSeries", "DocumentedBy", false, 0, 1, "IfcTimeSeriesReferenceRelationship", "ReferencedTimeSeries"},
      {90, "IfcTypeObject", "ObjectTypeOf", false, 0, 1, "IfcRelDefinesByType", "RelatingType"},
      {91, "IfcStructuralItem", "AssignedStructuralActivity", false, 0, -1, "IfcRelConnectsStructuralActivity", "RelatingElement"},
  };
  // An assertion and not an expectation: if the number of rows and the number of keys differ, the
  // test ends here, before any rule is read by a key that the table may not have.
  ASSERT_EQ(sizeof rows / sizeof rows[0], static_cast<std::size_t>(kInverseKeyCount));
  // Counts the rules whose kind is anything but unchecked, singles included. It is taken from the
  // table and not from the rows.
  int checked = 0;
  int singles = 0;
  for (const KeyRow& row : rows) {
    // The row's key picks the rule, so a rule moved to another place in the table fails here even
    // when its contents are right.
    const IfcInverseRule& rule = InverseRules[row.key];
    // The rule keeps each entity twice, as index and as name. Both are checked, since one could be
    // changed without the other and the rule would then name one entity and test for another.
    EXPECT_EQ(rule.holder, IndexOfMixed(row.holder)) << row.key;
    EXPECT_EQ(rule.referrer, IndexOfMixed(row.referrer)) << row.key;
    // These are C strings, so the comparison has to be by text. A plain EXPECT_EQ would compare
    // the addresses of two separate literals.
    EXPECT_STREQ(rule.holderName, row.holder) << row.key;
    EXPECT_STREQ(rule.referrerName, row.referrer) << row.key;
    EXPECT_STREQ(rule.inverse, row.inverse) << row.key;
    EXPECT_STREQ(rule.forward, row.forward) << row.key;
    // A single inverse has a kind of its own and is not treated as a set with the bounds 1 and 1.
    // Key 37, for instance, must carry kInverseSingle, and what its lower and upper hold is left
    // open.
    if (row.single) {
      EXPECT_EQ(rule.check, kInverseSingle) << row.key;
      ++singles;
    } else {
      EXPECT_EQ(rule.lower, row.lower) << row.key;
      // The rows write an open upper bound as -1, while the table has its own constant for it. Key
      // 0 therefore expects kInverseUnbounded, and key 19 expects the plain number 2.
      EXPECT_EQ(rule.upper, row.upper < 0 ? kInverseUnbounded : row.upper) << row.key;
      // A set needs checking only if some number of referrers could break its bounds. From 0 to
      // open nothing can, as with key 0. From 0 to 1 (key 3) a second referrer breaks it, and from
      // 1 to open (key 13) having none does.
      const bool bounded = row.key != 91 && (row.lower > 0 || row.upper >= 0);
      // The kind must agree with the bounds compared just above. A bounded set marked as unchecked
      // would fail here although both of its numbers are right.
      EXPECT_EQ(rule.check, bounded ? kInverseBounded : kInverseUnchecked) << row.key;
    }
    // The comparison counts as 1 or 0, so this adds one for each rule of the single or the bounded
    // kind.
    checked += rule.check != kInverseUnchecked;
  }
  // The 8 single rules and the 29 sets with a bound that can be broken make 37; the other 55 of
  // the 92 keys are unchecked. A change to a bound or to a kind in the schema rows has to be
  // followed here.
  EXPECT_EQ(checked, 37);
  // Counted from the rows and not from the table, so it guards the list above: a flag set or lost
  // in a row by mistake changes this number. The eight are keys 37, 38, 40, 43, 55, 73, 80 and 88.
  EXPECT_EQ(singles, 8);
}

}  // namespace
}  // namespace ifc
