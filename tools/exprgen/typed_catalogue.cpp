// The accessors that the typed handles offer and the entity types that have
// creators: the ones the exchange, converters, property handlers and the IFC
// tree use. These are no facts of the schema, so they are listed here by
// name and checked against the schema when they are resolved.

#include "typed_catalogue.h"

#include <algorithm>
#include <stdexcept>

namespace exprgen {
namespace {

// One row of the hand-written accessor table. It names an attribute by two strings, which
// ResolveTypedCatalogue turns into indices into the schema model; the two flags go through
// unchanged. The strings are literals, so a row owns nothing and the table needs no set-up at run
// time.
struct AccessorRow {
  // Compared exactly, case included, with the identifier of an entity, unlike the names in
  // kCreators, which are looked up in upper case. It has to be the declaring entity and not a
  // subtype: Tag is listed under IfcElement, and a row for IfcDoor with Tag would not resolve,
  // because the search covers just the entity's own attributes.
  const char* handle;  // the entity that declares the attribute, as its handle is spelled
  // Must match the attribute name in the model letter for letter. A misspelling is not skipped: it
  // stops the whole resolution with an exception.
  const char* attribute;
  // False just in the seven IfcDimensionalExponents rows, which offer a setter alone. No row has
  // both flags false, as such a row would ask for no accessor at all.
  bool getter;
  // Set this for attributes that callers may change. When the attribute is the forward side of an
  // inverse, the setter also has to keep the back-references, for which the resolver collects the
  // inverse keys.
  bool setter;
};

// The resolved accessors keep the order of these rows, since nothing sorts them later. Keep the
// rows of one handle together, because the result is promised grouped by handle and then as
// listed. Handles run alphabetically without regard to case, so IfcPolyline stands before
// IfcPolyLoop and IfcSite before IfcSIUnit. Add an attribute once only: a repeated row is not
// detected and would yield a second, identical accessor.
const AccessorRow kAccessors[] = {
    {"IfcApplication", "ApplicationFullName", true, false},
    {"IfcArbitraryClosedProfileDef", "OuterCurve", true, false},
    {"IfcArbitraryProfileDefWithVoids", "InnerCurves", true, false},
    {"IfcAxis2Placement2D", "RefDirection", true, false},
    {"IfcAxis2Placement3D", "Axis", true, false},
    {"IfcAxis2Placement3D", "RefDirection", true, false},
    {"IfcBooleanResult", "Operator", true, false},
    {"IfcBooleanResult", "FirstOperand", true, false},
    {"IfcBooleanResult", "SecondOperand", true, false},
    {"IfcBuildingStorey", "Elevation", true, true},
    {"IfcCartesianPoint", "Coordinates", true, false},
    {"IfcCartesianTransformationOperator", "Axis1", true, false},
    {"IfcCartesianTransformationOperator", "Axis2", true, false},
    {"IfcCartesianTransformationOperator", "LocalOrigin", true, false},
    {"IfcCartesianTransformationOperator", "Scale", true, false},
    {"IfcCartesianTransformationOperator3D", "Axis3", true, false},
    {"IfcCartesianTransformationOperator3DnonUniform", "Scale2", true, false},
    {"IfcCartesianTransformationOperator3DnonUniform", "Scale3", true, false},
    {"IfcCircle", "Radius", true, false},
    {"IfcCircleProfileDef", "Radius", true, false},
    {"IfcComplexProperty", "HasProperties", true, true},
    {"IfcComplexProperty", "UsageName", true, false},
    {"IfcCompositeCurve", "Segments", true, false},
    {"IfcCompositeCurve", "SelfIntersect", true, false},
    {"IfcCompositeCurveSegment", "Transition", true, false},
    {"IfcCompositeCurveSegment", "SameSense", true, false},
    {"IfcCompositeCurveSegment", "ParentCurve", true, false},
    {"IfcConic", "Position", true, false},
    {"IfcConnectedFaceSet", "CfsFaces", true, false},
    {"IfcConversionBasedUnit", "Name", true, false},
    {"IfcConversionBasedUnit", "ConversionFactor", true, false},
    {"IfcCovering", "PredefinedType", true, true},
    {"IfcDerivedUnit", "Elements", true, false},
    {"IfcDerivedUnit", "UnitType", true, false},
    {"IfcDimensionalExponents", "LengthExponent", false, true},
    {"IfcDimensionalExponents", "MassExponent", false, true},
    {"IfcDimensionalExponents", "TimeExponent", false, true},
    {"IfcDimensionalExponents", "ElectricCurrentExponent", false, true},
    {"IfcDimensionalExponents", "ThermodynamicTemperatureExponent", false, true},
    {"IfcDimensionalExponents", "AmountOfSubstanceExponent", false, true},
    {"IfcDimensionalExponents", "LuminousIntensityExponent", false, true},
    {"IfcDirection", "DirectionRatios", true, false},
    {"IfcDoor", "OverallHeight", true, true},
    {"IfcDoor", "OverallWidth", true, true},
    {"IfcDoorLiningProperties", "LiningDepth", true, false},
    {"IfcDoorLiningProperties", "LiningThickness", true, false},
    {"IfcDoorLiningProperties", "ThresholdDepth", true, false},
    {"IfcDoorLiningProperties", "ThresholdThickness", true, false},
    {"IfcDoorLiningProperties", "TransomThickness", true, false},
    {"IfcDoorLiningProperties", "TransomOffset", true, false},
    {"IfcDoorLiningProperties", "LiningOffset", true, false},
    {"IfcDoorLiningProperties", "ThresholdOffset", true, false},
    {"IfcDoorLiningProperties", "CasingThickness", true, false},
    {"IfcDoorLiningProperties", "CasingDepth", true, false},
    {"IfcDoorPanelProperties", "PanelDepth", true, false},
    {"IfcDoorPanelProperties", "PanelOperation", true, false},
    {"IfcDoorPanelProperties", "PanelWidth", true, false},
    {"IfcDoorPanelProperties", "PanelPosition", true, false},
    {"IfcDoorStyle", "OperationType", true, false},
    {"IfcDoorStyle", "ConstructionType", true, false},
    {"IfcDoorStyle", "ParameterTakesPrecedence", true, false},
    {"IfcEdge", "EdgeStart", true, false},
    {"IfcEdge", "EdgeEnd", true, false},
    {"IfcElement", "Tag", true, true},
    {"IfcElementarySurface", "Position", true, false},
    {"IfcExtrudedAreaSolid", "ExtrudedDirection", true, false},
    {"IfcExtrudedAreaSolid", "Depth", true, false},
    {"IfcFace", "Bounds", true, false},
    {"IfcFaceBasedSurfaceModel", "FbsmFaces", true, true},
    {"IfcFaceBound", "Bound", true, false},
    {"IfcFaceBound", "Orientation", true, false},
    {"IfcFacetedBrepWithVoids", "Voids", true, false},
    {"IfcGeometricRepresentationContext", "CoordinateSpaceDimension", true, false},
    {"IfcGeometricRepresentationContext", "Precision", true, false},
    {"IfcGeometricRepresentationContext", "WorldCoordinateSystem", true, false},
    {"IfcGeometricRepresentationContext", "TrueNorth", true, false},
    {"IfcGeometricSet", "Elements", true, true},
    {"IfcGrid", "UAxes", true, false},
    {"IfcGrid", "VAxes", true, false},
    {"IfcGrid", "WAxes", true, false},
    {"IfcGridAxis", "AxisTag", true, false},
    {"IfcGridAxis", "AxisCurve", true, false},
    {"IfcGridAxis", "SameSense", true, false},
    {"IfcGridPlacement", "PlacementLocation", true, false},
    {"IfcGridPlacement", "PlacementRefDirection", true, false},
    {"IfcHalfSpaceSolid", "BaseSurface", true, false},
    {"IfcHalfSpaceSolid", "AgreementFlag", true, false},
    {"IfcIShapeProfileDef", "OverallWidth", true, false},
    {"IfcIShapeProfileDef", "OverallDepth", true, false},
    {"IfcIShapeProfileDef", "WebThickness", true, false},
    {"IfcIShapeProfileDef", "FlangeThickness", true, false},
    {"IfcIShapeProfileDef", "FilletRadius", true, false},
    {"IfcLine", "Pnt", true, false},
    {"IfcLine", "Dir", true, false},
    {"IfcLocalPlacement", "PlacementRelTo", true, false},
    {"IfcLocalPlacement", "RelativePlacement", true, false},
    {"IfcManifoldSolidBrep", "Outer", true, false},
    {"IfcMappedItem", "MappingSource", true, false},
    {"IfcMappedItem", "MappingTarget", true, false},
    {"IfcMaterial", "Name", true, false},
    {"IfcMaterialLayer", "Material", true, false},
    {"IfcMaterialLayer", "LayerThickness", true, false},
    {"IfcMaterialLayer", "IsVentilated", true, false},
    {"IfcMaterialLayerSet", "MaterialLayers", true, false},
    {"IfcMaterialLayerSet", "LayerSetName", true, false},
    {"IfcMaterialLayerSetUsage", "ForLayerSet", true, false},
    {"IfcMaterialLayerSetUsage", "LayerSetDirection", true, false},
    {"IfcMaterialLayerSetUsage", "DirectionSense", true, false},
    {"IfcMaterialLayerSetUsage", "OffsetFromReferenceLine", true, false},
    {"IfcMaterialList", "Materials", true, false},
    {"IfcMeasureWithUnit", "ValueComponent", true, false},
    {"IfcMeasureWithUnit", "UnitComponent", true, false},
    {"IfcNamedUnit", "Dimensions", true, false},
    {"IfcNamedUnit", "UnitType", true, false},
    {"IfcObject", "ObjectType", true, true},
    {"IfcOwnerHistory", "OwningUser", true, false},
    {"IfcOwnerHistory", "OwningApplication", true, false},
    {"IfcOwnerHistory", "ChangeAction", true, false},
    {"IfcOwnerHistory", "LastModifyingUser", true, false},
    {"IfcOwnerHistory", "CreationDate", true, false},
    {"IfcParameterizedProfileDef", "Position", true, false},
    {"IfcPersonAndOrganization", "ThePerson", true, false},
    {"IfcPersonAndOrganization", "TheOrganization", true, false},
    {"IfcPlacement", "Location", true, true},
    {"IfcPolygonalBoundedHalfSpace", "Position", true, false},
    {"IfcPolygonalBoundedHalfSpace", "PolygonalBoundary", true, false},
    {"IfcPolyline", "Points", true, false},
    {"IfcPolyLoop", "Polygon", true, false},
    {"IfcProduct", "ObjectPlacement", true, true},
    {"IfcProduct", "Representation", true, true},
    {"IfcProductRepresentation", "Representations", true, false},
    {"IfcProject", "LongName", true, true},
    {"IfcProject", "Phase", true, true},
    {"IfcProject", "RepresentationContexts", true, true},
    {"IfcProject", "UnitsInContext", true, false},
    {"IfcProperty", "Description", true, true},
    {"IfcProperty", "Name", true, false},
    {"IfcPropertyBoundedValue", "UpperBoundValue", true, true},
    {"IfcPropertyBoundedValue", "LowerBoundValue", true, true},
    {"IfcPropertyEnumeratedValue", "EnumerationValues", true, true},
    {"IfcPropertySet", "HasProperties", true, true},
    {"IfcPropertySingleValue", "NominalValue", true, true},
    {"IfcRailing", "PredefinedType", true, true},
    {"IfcRamp", "ShapeType", true, true},
    {"IfcRectangleProfileDef", "XDim", true, false},
    {"IfcRectangleProfileDef", "YDim", true, false},
    {"IfcRelAssigns", "RelatedObjects", true, true},
    {"IfcRelAssignsToGroup", "RelatingGroup", true, false},
    {"IfcRelAssociates", "RelatedObjects", true, false},
    {"IfcRelAssociatesMaterial", "RelatingMaterial", true, false},
    {"IfcRelConnectsElements", "ConnectionGeometry", true, false},
    {"IfcRelConnectsElements", "RelatingElement", true, false},
    {"IfcRelConnectsElements", "RelatedElement", true, false},
    {"IfcRelConnectsPathElements", "RelatedConnectionType", true, false},
    {"IfcRelConnectsPathElements", "RelatingConnectionType", true, false},
    {"IfcRelContainedInSpatialStructure", "RelatedElements", true, true},
    {"IfcRelCoversBldgElements", "RelatingBuildingElement", true, false},
    {"IfcRelCoversBldgElements", "RelatedCoverings", true, true},
    {"IfcRelDecomposes", "RelatedObjects", true, true},
    {"IfcRelDecomposes", "RelatingObject", true, false},
    {"IfcRelDefines", "RelatedObjects", true, true},
    {"IfcRelDefinesByProperties", "RelatingPropertyDefinition", true, false},
    {"IfcRelDefinesByType", "RelatingType", true, false},
    {"IfcRelFillsElement", "RelatedBuildingElement", true, false},
    {"IfcRelVoidsElement", "RelatedOpeningElement", true, false},
    {"IfcRepresentation", "Items", true, true},
    {"IfcRepresentation", "ContextOfItems", true, false},
    {"IfcRepresentation", "RepresentationIdentifier", true, false},
    {"IfcRepresentation", "RepresentationType", true, false},
    {"IfcRepresentationContext", "ContextIdentifier", true, false},
    {"IfcRepresentationContext", "ContextType", true, false},
    {"IfcRepresentationMap", "MappingOrigin", true, false},
    {"IfcRepresentationMap", "MappedRepresentation", true, false},
    {"IfcRoot", "GlobalId", true, true},
    {"IfcRoot", "OwnerHistory", true, true},
    {"IfcRoot", "Name", true, true},
    {"IfcRoot", "Description", true, true},
    {"IfcShellBasedSurfaceModel", "SbsmBoundary", true, false},
    {"IfcSite", "RefLatitude", true, true},
    {"IfcSite", "RefLongitude", true, true},
    {"IfcSite", "RefElevation", true, false},
    {"IfcSite", "LandTitleNumber", true, false},
    {"IfcSite", "SiteAddress", true, false},
    {"IfcSIUnit", "Prefix", true, false},
    {"IfcSIUnit", "Name", true, false},
    {"IfcSlab", "PredefinedType", true, true},
    {"IfcSpace", "InteriorOrExteriorSpace", true, true},
    {"IfcSpace", "ElevationWithFlooring", true, true},
    {"IfcSpatialStructureElement", "LongName", true, true},
    {"IfcSpatialStructureElement", "CompositionType", true, true},
    {"IfcStair", "ShapeType", true, true},
    {"IfcStairFlight", "NumberOfRiser", true, true},
    {"IfcStairFlight", "NumberOfTreads", true, true},
    {"IfcStairFlight", "RiserHeight", true, true},
    {"IfcStairFlight", "TreadLength", true, true},
    {"IfcSweptAreaSolid", "SweptArea", true, false},
    {"IfcSweptAreaSolid", "Position", true, false},
    {"IfcTable", "Name", true, false},
    {"IfcTrimmedCurve", "BasisCurve", true, false},
    {"IfcTrimmedCurve", "Trim1", true, false},
    {"IfcTrimmedCurve", "Trim2", true, false},
    {"IfcTrimmedCurve", "SenseAgreement", true, false},
    {"IfcTrimmedCurve", "MasterRepresentation", true, false},
    {"IfcTypeObject", "HasPropertySets", true, false},
    {"IfcUnitAssignment", "Units", true, false},
    {"IfcVector", "Orientation", true, false},
    {"IfcVector", "Magnitude", true, false},
    {"IfcVirtualGridIntersection", "IntersectingAxes", true, false},
    {"IfcVirtualGridIntersection", "OffsetDistances", true, false},
    {"IfcWindow", "OverallHeight", true, true},
    {"IfcWindow", "OverallWidth", true, true},
    {"IfcWindowLiningProperties", "LiningDepth", true, false},
    {"IfcWindowLiningProperties", "LiningThickness", true, false},
    {"IfcWindowLiningProperties", "TransomThickness", true, false},
    {"IfcWindowLiningProperties", "MullionThickness", true, false},
    {"IfcWindowLiningProperties", "FirstTransomOffset", true, false},
    {"IfcWindowLiningProperties", "SecondTransomOffset", true, false},
    {"IfcWindowLiningProperties", "FirstMullionOffset", true, false},
    {"IfcWindowLiningProperties", "SecondMullionOffset", true, false},
    {"IfcWindowPanelProperties", "OperationType", true, false},
    {"IfcWindowPanelProperties", "PanelPosition", true, false},
    {"IfcWindowPanelProperties", "FrameDepth", true, false},
    {"IfcWindowPanelProperties", "FrameThickness", true, false},
    {"IfcWindowStyle", "ConstructionType", true, false},
    {"IfcWindowStyle", "OperationType", true, false},
    {"IfcWindowStyle", "ParameterTakesPrecedence", true, false},
};

// As the schema spells them.
const char* const kCreators[] = {
    "IfcApplication", "IfcConnectionCurveGeometry", "IfcConnectionSurfaceGeometry",
    "IfcDimensionalExponents", "IfcGridAxis", "IfcMaterial", "IfcMaterialLayer",
    "IfcMaterialLayerSet", "IfcMaterialLayerSetUsage", "IfcMeasureWithUnit",
    "IfcConversionBasedUnit", "IfcSIUnit", "IfcGridPlacement", "IfcLocalPlacement",
    "IfcOrganization", "IfcOwnerHistory", "IfcPerson", "IfcPersonAndOrganization",
    "IfcQuantityArea", "IfcQuantityVolume", "IfcProductDefinitionShape",
    "IfcArbitraryClosedProfileDef", "IfcArbitraryProfileDefWithVoids", "IfcCircleProfileDef",
    "IfcIShapeProfileDef", "IfcRectangleProfileDef", "IfcComplexProperty", "IfcPropertySingleValue",
    "IfcPropertyEnumeratedValue", "IfcPropertyBoundedValue",
    "IfcShapeRepresentation", "IfcGeometricRepresentationContext", "IfcBooleanClippingResult",
    "IfcBoundingBox", "IfcCartesianTransformationOperator3D",
    "IfcCartesianTransformationOperator3DnonUniform", "IfcCompositeCurveSegment",
    "IfcCompositeCurve", "Ifc2DCompositeCurve", "IfcPolyline", "IfcTrimmedCurve", "IfcCircle",
    "IfcLine", "IfcDirection", "IfcFaceBasedSurfaceModel", "IfcGeometricSet", "IfcHalfSpaceSolid",
    "IfcPolygonalBoundedHalfSpace", "IfcAxis2Placement2D", "IfcAxis2Placement3D",
    "IfcCartesianPoint", "IfcShellBasedSurfaceModel", "IfcFacetedBrep", "IfcExtrudedAreaSolid",
    "IfcCurveBoundedPlane", "IfcPlane", "IfcVector", "IfcMappedItem", "IfcConnectedFaceSet",
    "IfcClosedShell", "IfcOpenShell", "IfcFace", "IfcFaceBound", "IfcFaceOuterBound", "IfcPolyLoop",
    "IfcRepresentationMap", "IfcZone", "IfcBeam", "IfcBuildingElementProxy", "IfcColumn",
    "IfcCovering", "IfcCurtainWall", "IfcDoor", "IfcRailing", "IfcRamp", "IfcRampFlight", "IfcSlab",
    "IfcStair", "IfcStairFlight", "IfcWall", "IfcWallStandardCase", "IfcWindow",
    "IfcDistributionControlElement", "IfcDistributionFlowElement", "IfcFlowController",
    "IfcFlowFitting", "IfcFlowMovingDevice", "IfcFlowSegment", "IfcFlowStorageDevice",
    "IfcFlowTerminal", "IfcFlowTreatmentDevice", "IfcElectricalElement", "IfcEquipmentElement",
    "IfcOpeningElement", "IfcFurnishingElement", "IfcGrid", "IfcBuilding", "IfcBuildingStorey",
    "IfcSite", "IfcSpace", "IfcProject", "IfcDoorLiningProperties", "IfcDoorPanelProperties",
    "IfcElementQuantity", "IfcPropertySet", "IfcWindowLiningProperties", "IfcWindowPanelProperties",
    "IfcDoorStyle", "IfcWindowStyle", "IfcRelAssignsToGroup", "IfcRelAssociatesMaterial",
    "IfcRelConnectsPathElements", "IfcRelContainedInSpatialStructure", "IfcRelCoversBldgElements",
    "IfcRelFillsElement", "IfcRelSpaceBoundary", "IfcRelVoidsElement", "IfcRelAggregates",
    "IfcRelNests", "IfcRelDefinesByProperties", "IfcRelDefinesByType", "IfcUnitAssignment",
    "IfcVirtualGridIntersection",
};

// Finds an entity by its identifier through a linear scan. A name that is not found ends in an
// exception and not in a marker such as -1, so the caller can use the result as an index at once.
// The scan runs again for each accessor row, which costs rows times entities in the worst case.
int IndexOfIdentifier(const SchemaModel& model, const std::string& identifier) {
  for (const EntityInfo& entity : model.entities) {
    // Answers the index stored in the entity and not the loop position, because that stored number
    // is what model.Entity and the inverse records are matched with. The first match wins.
    if (entity.identifier == identifier) return entity.index;
  }
  // Reached when the scan ends without a match, an empty model included. It is a logic_error
  // because the table in this source and the schema disagree, which no change of arguments at run
  // time can cure. A row spelled "IfcDor" would report: the catalogue names no entity "IfcDor" of
  // the schema.
  throw std::logic_error("the catalogue names no entity \"" + identifier + "\" of the schema");
}

}  // namespace

// Resolves the two tables one after the other, accessors first and creators second. The first name
// that does not resolve throws, and the partly filled catalogue is discarded with it, so a caller
// gets either a complete result or none.
TypedCatalogue ResolveTypedCatalogue(const SchemaModel& model) {
  TypedCatalogue catalogue;
  for (const AccessorRow& row : kAccessors) {
    // Made anew for each row, so that attribute starts at -1 and inverseKeys starts empty. Moving
    // this out of the loop would let a failed search pass with the position found for the row
    // before.
    AccessorInfo accessor;
    accessor.entity = IndexOfIdentifier(model, row.handle);
    // A reference into the model, valid as long as the model is, so the attribute list is not
    // copied for each row.
    const EntityInfo& entity = model.Entity(accessor.entity);
    // Searches the entity's own attributes, counting from 0. If they are GlobalId, OwnerHistory,
    // Name and Description in that order, the row for Name gives position 2. The loop runs on
    // after a match, so it relies on attribute names being unique within an entity.
    for (std::size_t a = 0; a < entity.attributes.size(); ++a) {
      if (entity.attributes[a].name == row.attribute) accessor.attribute = static_cast<int>(a);
    }
    // Still the initial -1 when no name matched. The test has to be for a negative value, since 0
    // is a valid position, that of the first attribute. An entity without attributes of its own
    // ends here too.
    if (accessor.attribute < 0) {
      // The leading std::string makes the + operators join text; a literal and a const char*
      // cannot be added. The message gives the handle and the attribute joined by a dot, as in
      // IfcRoot.Name, so the row at fault can be searched for in the table.
      throw std::logic_error(std::string("the catalogue names no attribute ") + row.handle + "." +
                             row.attribute + " of the schema");
    }
    accessor.getter = row.getter;
    accessor.setter = row.setter;
    // Collects the inverses that are fed by this attribute. This is done for getter-only rows as
    // well, so a filled inverseKeys does not mean that the accessor has a setter. Finding none is
    // normal and leaves the list empty.
    for (const InverseInfo& inverse : model.inverses) {
      // Both parts must match, because an attribute position has a meaning only together with its
      // entity. With accessor.entity 12 and accessor.attribute 1, an inverse for entity 12 and
      // position 0 is passed over, and so is one for entity 30 and position 1.
      if (inverse.forEntity == accessor.entity && inverse.forAttributeIndex == accessor.attribute) {
        // Keys are appended in the order of model.inverses and not sorted here. The key order that
        // AccessorInfo promises therefore depends on the model listing its inverses by ascending
        // key.
        accessor.inverseKeys.push_back(inverse.key);
      }
    }
    // Moved to hand over the key list without a copy. The accessor must not be read after this
    // line; the next row starts with a new one.
    catalogue.accessors.push_back(std::move(accessor));
  }
  // Creators need an entity alone, with no attribute or flags, so plain names are enough. As with
  // the accessors, one unknown name ends the resolution.
  for (const char* name : kCreators) {
    // Looked up through the upper-case map, so the letter case in kCreators does not affect the
    // result: "IfcSIUnit" and "IfcSiUnit" lead to the same key. The accessor rows do not have this
    // tolerance.
    const auto it = model.entityByUpperName.find(Upper(name));
    // The iterator has to be checked before it->second is read below, since the end iterator must
    // not be dereferenced. The message quotes the name as the table spells it and not its
    // upper-case form, so that it can be found there.
    if (it == model.entityByUpperName.end()) {
      throw std::logic_error(std::string("the catalogue names no entity \"") + name + "\" of the schema");
    }
    catalogue.creators.push_back(it->second);
  }
  // The names are grouped by subject in the table, while the catalogue promises ascending entity
  // indices, so indices found as 40, 7, 23 are answered as 7, 23, 40. Rearranging kCreators thus
  // leaves the result unchanged. Sorting does not remove repeats: a name listed twice would stay
  // in the result twice.
  std::sort(catalogue.creators.begin(), catalogue.creators.end());
  // By now each accessor has an attribute position of 0 or more, and creators holds one index for
  // each name in kCreators. Code that uses the catalogue need not test for the -1 defaults of
  // AccessorInfo::attribute.
  return catalogue;
}

}  // namespace exprgen
