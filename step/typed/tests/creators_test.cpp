/*
 * Runs each generated creator with sample arguments and compares the record it writes with one
 * built independently from the schema tables, then validates the instance, reads the file back and
 * writes it again. The generated creator list supplies a function pointer per creator;
 * CheckCreator makes the arguments and the instance, and Examine gathers the outcome into a plain
 * result that the tests compare, both with and without paging. Further tests fix the catalogue of
 * creators, the numbering, the sharing of arguments, memory sizes and inverses. The last one
 * builds a small building model with creators alone and takes it through a write and a read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "step/file/tests/file_test_support.h"
#include "step/typed/tests/typed_test_support.h"
#include "step/typed/typed.h"

namespace ifc {
namespace {

using test::Arguments;
using test::CapturedLog;
using test::ChainOf;
using test::InChain;
using test::MemoryFile;

// The Part 21 text of the record the creator of an entity writes, from the
// texts of its arguments in order: "*" where the entity derives the value.
std::string ExpectedRecord(int32_t entity, uint32_t number, const std::vector<std::string>& arguments) {
  // Walks the attributes in the order of the entity's chain and the fields within each block,
  // which is the order of a Part 21 record.
  std::string text = "#" + std::to_string(number) + "=" + EntityDescriptors[entity].name + "(";
  // Moves on only for attributes that take an argument, so positions in the record and in the
  // argument list drift apart after a derived one. IfcSIUnit has four attributes and three
  // arguments: Dimensions gives "*" and the first argument goes to the second attribute.
  size_t next = 0;
  bool first = true;
  for (int32_t e : ChainOf(entity)) {
    for (int32_t f = 0; f < BlockChecks[e].fieldCount; ++f) {
      const IfcBlockField& field = BlockChecks[e].fields[f];
      text += first ? "" : ",";
      first = false;
      // A negative derivedIn means that no entity derives the field. Otherwise the field is
      // derived just for instances whose chain contains the deriving entity, so the same field can
      // be explicit in a sibling.
      const bool derived = field.derivedIn >= 0 && InChain(ChainOf(entity), field.derivedIn);
      // With too few arguments the text gets a "?", which shows up as a mismatch in place of a
      // read past the end of the vector.
      text += derived ? "*" : next < arguments.size() ? arguments[next++] : "?";
    }
  }
  return text + ");";
}

template <class T>
std::string TextOf(const T& value) {
  // Handles are written as references to the instance; the other argument types know how to write
  // themselves.
  test::StringWriter writer;
  if constexpr (std::is_base_of_v<IfcHandle, T>) {
    detail::WriteReference(value.instance, writer);
  } else {
    value.WriteStep(writer);
  }
  return writer.out;
}

// Reading and validation messages told apart: what a read reports about
// the records themselves.
bool IsValidationCode(int32_t code) { return (code >= 20046 && code <= 20055) || (code >= 10032 && code <= 10035); }

// Holds copies of texts and numbers and no pointers, since the file that made the instance is
// destroyed before the tests look at the result. The flags default to false, so a step that was
// not reached counts as failed.
struct CreatorResult {
  std::string record;
  std::string expected;
  bool valid = false;
  std::vector<std::string> validationErrors;
  std::vector<std::string> readMessages;
  bool sameWhenWrittenAgain = false;
  uint64_t memorySize = 0;
  bool bodyHead = false;
};

// Checks what one creation made: the record written, the validation of the
// instance, reading the file back and writing it again.
CreatorResult Examine(int32_t entity, IfcInstance* made, const std::vector<std::string>& texts, MemoryFile& file) {
  CreatorResult result;
  // A creator that made nothing leaves the defaults. Record and expectation are then both empty
  // and equal, but valid stays false and fails the test.
  if (made == nullptr) return result;
  result.expected = ExpectedRecord(entity, made->number, texts);
  result.memorySize = MemorySizeOf(*made);
  result.bodyHead = made->HasBodyHead();
  {
    // The log has its own block so that messages from the write and the later read do not mix with
    // those of the validation.
    CapturedLog log;
    result.valid = ValidateTable[entity](*made);
    for (const std::string& line : log.Lines()) {
      // Integer division keeps the codes from 20000 to 29999: 20046 gives 2 and is kept, 10032
      // gives 1 and is not.
      if (CapturedLog::CodeOfLine(line) / 10000 == 2) result.validationErrors.push_back(line);
    }
  }
  if (!file.Write()) return result;
  const std::string data = file.Data();
  // The "#" and "=" around the number keep other records out: "#1=" matches neither "#11=" nor
  // "#21=".
  const std::string head = "#" + std::to_string(made->number) + "=";
  const size_t at = data.find(head);
  // The record ends before its line break, as the expected text has none.
  if (at != std::string::npos) result.record = data.substr(at, data.find('\n', at) - at);
  MemoryFile back;
  {
    CapturedLog log;
    (void)back.ReadText(file.output);
    // Messages about validation are passed over here, because the instance under test has already
    // been validated on its own; what remains concerns the reading of the records.
    for (const std::string& line : log.Lines()) {
      if (!IsValidationCode(CapturedLog::CodeOfLine(line))) result.readMessages.push_back(line);
    }
  }
  // The data records are compared. If the second write fails, the flag keeps its false.
  if (back.Write()) result.sameWhenWrittenAgain = back.Data() == data;
  return result;
}

// With limits the file pages, and every body carries a head that keeps its
// memory size.
template <class H, class... P>
CreatorResult CheckCreator(int32_t entity, H (*create)(IfcInstanceFactory&, const P&...), bool paged) {
  // Without paging both limits are 0. The paged ones, 1 GiB and 2 GiB, are far above what a few
  // instances take, so bodies get heads without memory running short. The shift is done in 64
  // bits, since the second value does not fit a signed 32-bit int.
  MemoryFile file(nullptr, paged ? uint64_t{1} << 30 : 0, paged ? uint64_t{1} << 31 : 0);
  // Built on the same file, so that instances made as arguments belong to the file the creator
  // writes into.
  Arguments arguments(file);
  // Braced initialisation makes the arguments in order.
  std::tuple<P...> values = [&]<size_t... I>(std::index_sequence<I...>) {
    // The parameter types come from the creator's own signature, so a new creator needs no code
    // here, merely a value for each of its types from Arguments.
    return std::tuple<P...>{arguments.Make<P>(static_cast<int>(I))...};
  }(std::index_sequence_for<P...>{});
  // The values stay in the tuple during the call and are still there when their texts are taken.
  const H made = std::apply([&](const P&... v) { return create(file, v...); }, values);
  std::vector<std::string> texts;
  // The texts come from the arguments, not from the new instance, so a creator that stores a value
  // in the wrong attribute is found. The comma fold runs from left to right and keeps the
  // parameter order.
  std::apply([&](const P&... v) { (texts.push_back(TextOf(v)), ...); }, values);
  return Examine(entity, made.instance, texts, file);
}

// A creator with its type erased: the lambda behind check knows the signature, and the tests see
// just the paging switch.
struct CreatorRow {
  const char* name;
  int32_t entity;
  int32_t parameters;
  CreatorResult (*check)(bool paged);
};

const std::vector<CreatorRow>& Creators() {
  // The parameter count is written in the generated list and not taken from the signature; the
  // catalogue test compares it with the schema tables.
  static const std::vector<CreatorRow> rows = {
#define PL_CREATOR(E, N) {#E, k##E, N, [](bool paged) { return CheckCreator(k##E, &Create##E, paged); }},
#include "step/typed/generated/creator_list.inc"
#undef PL_CREATOR
  };
  return rows;
}

TEST(Creators, TheCatalogueOfCreatorsAndTheirParameterCounts) {
  // Kept by hand beside the generated list, so that a creator that disappears, is added or changes
  // its number of parameters has to be acknowledged here.
  const std::map<std::string, int32_t> catalogue = {
    {"IfcApplication", 4}, {"IfcConnectionCurveGeometry", 2}, {"IfcConnectionSurfaceGeometry", 2},
    {"IfcDimensionalExponents", 7}, {"IfcGridAxis", 3}, {"IfcMaterial", 1}, {"IfcMaterialLayer", 3},
    {"IfcMaterialLayerSet", 2}, {"IfcMaterialLayerSetUsage", 4}, {"IfcMeasureWithUnit", 2},
    {"IfcConversionBasedUnit", 4}, {"IfcSIUnit", 3}, {"IfcGridPlacement", 2}, {"IfcLocalPlacement", 2},
    {"IfcOrganization", 5}, {"IfcOwnerHistory", 8}, {"IfcPerson", 8}, {"IfcPersonAndOrganization", 3},
    {"IfcQuantityArea", 4}, {"IfcQuantityVolume", 4}, {"IfcProductDefinitionShape", 3},
    {"IfcArbitraryClosedProfileDef", 3}, {"IfcArbitraryProfileDefWithVoids", 4}, {"IfcCircleProfileDef", 4},
    {"IfcIShapeProfileDef", 8}, {"IfcRectangleProfileDef", 5}, {"IfcComplexProperty", 4},
    {"IfcPropertySingleValue", 4}, {"IfcPropertyEnumeratedValue", 4}, {"IfcPropertyBoundedValue", 5}, {"IfcShapeRepresentation", 4}, {"IfcGeometricRepresentationContext", 6},
    {"IfcBooleanClippingResult", 3}, {"IfcBoundingBox", 4}, {"IfcCartesianTransformationOperator3D", 5},
    {"IfcCartesianTransformationOperator3DnonUniform", 7}, {"IfcCompositeCurveSegment", 3},
    {"IfcCompositeCurve", 2}, {"IfcD2CompositeCurve", 2}, {"IfcPolyline", 1}, {"IfcTrimmedCurve", 5},
    {"IfcCircle", 2}, {"IfcLine", 2}, {"IfcDirection", 1}, {"IfcFaceBasedSurfaceModel", 1},
    {"IfcGeometricSet", 1}, {"IfcHalfSpaceSolid", 2}, {"IfcPolygonalBoundedHalfSpace", 4},
    {"IfcAxis2Placement2D", 2}, {"IfcAxis2Placement3D", 3}, {"IfcCartesianPoint", 1},
    {"IfcShellBasedSurfaceModel", 1}, {"IfcFacetedBrep", 1}, {"IfcExtrudedAreaSolid", 4},
    {"IfcCurveBoundedPlane", 3}, {"IfcPlane", 1}, {"IfcVector", 2}, {"IfcMappedItem", 2},
    {"IfcConnectedFaceSet", 1}, {"IfcClosedShell", 1}, {"IfcOpenShell", 1}, {"IfcFace", 1},
    {"IfcFaceBound", 2}, {"IfcFaceOuterBound", 2}, {"IfcPolyLoop", 1}, {"IfcRepresentationMap", 2},
    {"IfcZone", 5}, {"IfcBeam", 8}, {"IfcBuildingElementProxy", 9}, {"IfcColumn", 8}, {"IfcCovering", 9},
    {"IfcCurtainWall", 8}, {"IfcDoor", 10}, {"IfcRailing", 9}, {"IfcRamp", 9}, {"IfcRampFlight", 8},
    {"IfcSlab", 9}, {"IfcStair", 9}, {"IfcStairFlight", 12}, {"IfcWall", 8}, {"IfcWallStandardCase", 8},
    {"IfcWindow", 10}, {"IfcDistributionControlElement", 9}, {"IfcDistributionFlowElement", 8},
    {"IfcFlowController", 8}, {"IfcFlowFitting", 8}, {"IfcFlowMovingDevice", 8}, {"IfcFlowSegment", 8},
    {"IfcFlowStorageDevice", 8}, {"IfcFlowTerminal", 8}, {"IfcFlowTreatmentDevice", 8},
    {"IfcElectricalElement", 8}, {"IfcEquipmentElement", 8}, {"IfcOpeningElement", 8},
    {"IfcFurnishingElement", 8}, {"IfcGrid", 10}, {"IfcBuilding", 12}, {"IfcBuildingStorey", 10},
    {"IfcSite", 14}, {"IfcSpace", 11}, {"IfcProject", 9}, {"IfcDoorLiningProperties", 15},
    {"IfcDoorPanelProperties", 9}, {"IfcElementQuantity", 6}, {"IfcPropertySet", 5},
    {"IfcWindowLiningProperties", 13}, {"IfcWindowPanelProperties", 9}, {"IfcDoorStyle", 12},
    {"IfcWindowStyle", 12}, {"IfcRelAssignsToGroup", 7}, {"IfcRelAssociatesMaterial", 6},
    {"IfcRelConnectsPathElements", 11}, {"IfcRelContainedInSpatialStructure", 6},
    {"IfcRelCoversBldgElements", 6}, {"IfcRelFillsElement", 6}, {"IfcRelSpaceBoundary", 9},
    {"IfcRelVoidsElement", 6}, {"IfcRelAggregates", 6}, {"IfcRelNests", 6}, {"IfcRelDefinesByProperties", 6},
    {"IfcRelDefinesByType", 6}, {"IfcUnitAssignment", 1}, {"IfcVirtualGridIntersection", 2},
  };
  std::map<std::string, int32_t> made;
  for (const CreatorRow& row : Creators()) {
    made[row.name] = row.parameters;
    // An entity with an abstractSubtypes list cannot be instantiated itself, so a creator for it
    // would make an invalid record.
    EXPECT_EQ(EntityDescriptors[row.entity].abstractSubtypes, nullptr) << row.name;
    // Independently of the creators: the explicit attributes of the chain,
    // less those the chain derives.
    int32_t attributes = 0;
    // For IfcSIUnit the chain has Dimensions, UnitType, Prefix and Name. Dimensions is derived in
    // IfcSIUnit, which is part of the chain, so 3 remain.
    const std::vector<int32_t> chain = ChainOf(row.entity);
    for (int32_t e : chain) {
      for (int32_t f = 0; f < BlockChecks[e].fieldCount; ++f) {
        const int32_t derivedIn = BlockChecks[e].fields[f].derivedIn;
        attributes += derivedIn >= 0 && InChain(chain, derivedIn) ? 0 : 1;
      }
    }
    EXPECT_EQ(row.parameters, attributes) << row.name;
  }
  // Comparing whole maps reports missing and surplus names as well as wrong counts.
  EXPECT_EQ(made, catalogue);
  // The export's 121 and the enumerated and bounded values that the property
  // handler writes as well.
  EXPECT_EQ(made.size(), 123u);
}

TEST(Creators, TwentyFiveOfThemKeepInverses) {
  int keeping = 0;
  for (const CreatorRow& row : Creators()) {
    bool keeps = false;
    // An entity keeps inverses when it, or a supertype in its chain, is the referrer of at least
    // one rule. Having several rules still counts the creator once.
    for (int32_t key = 0; key < kInverseKeyCount; ++key) keeps = keeps || InChain(ChainOf(row.entity), InverseRules[key].referrer);
    keeping += keeps ? 1 : 0;
  }
  EXPECT_EQ(keeping, 25);
}

TEST(Creators, EveryCreatorMakesAnInstanceThatValidatesWritesAndReadsBack) {
  for (const CreatorRow& row : Creators()) {
    SCOPED_TRACE(row.name);
    // No limits here, so the bodies have no heads; the next test covers the paging file.
    const CreatorResult r = row.check(false);
    // The creator's record is compared with the text built from the schema tables, which covers
    // the order of the attributes, the "*" of derived ones and the form of each value.
    EXPECT_EQ(r.record, r.expected);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.validationErrors, std::vector<std::string>());
    // Compared with an empty vector and not merely tested for emptiness, so that a failure prints
    // the messages.
    EXPECT_EQ(r.readMessages, std::vector<std::string>());
    EXPECT_TRUE(r.sameWhenWrittenAgain);
  }
}

// In a file that pages, a body has a head in front of it: every creator
// makes the same record there, and the head keeps the memory size that a
// file without heads works out from the blocks.
TEST(Creators, EveryCreatorMakesTheSameInstanceInAFileThatPages) {
  for (const CreatorRow& row : Creators()) {
    SCOPED_TRACE(row.name);
    // Each check starts from an empty file and makes the same arguments in the same order, so the
    // instance numbers agree and the two records can be compared as text.
    const CreatorResult plain = row.check(false);
    const CreatorResult paged = row.check(true);
    EXPECT_TRUE(paged.bodyHead);
    EXPECT_FALSE(plain.bodyHead);
    EXPECT_EQ(paged.record, plain.record);
    EXPECT_TRUE(paged.valid);
    EXPECT_TRUE(paged.sameWhenWrittenAgain);
    // Rules out that the equality that follows holds because both sizes are 0.
    EXPECT_GT(plain.memorySize, 0u);
    EXPECT_EQ(paged.memorySize, plain.memorySize);
  }
}

TEST(Creators, TakeTypedAggregatesAndNoCppBool) {
  // These conditions are settled at compile time: a signature that became too permissive stops the
  // build of the test. A list of points is accepted for the polyline.
  static_assert(std::is_invocable_v<decltype(&CreateIfcPolyline), IfcInstanceFactory&,
                                    const IfcList<IfcCartesianPoint_Hnd>&>);
  // Neither a list of another element type nor the untyped aggregate may convert silently, as the
  // creator would store elements its block reads as points.
  static_assert(!std::is_invocable_v<decltype(&CreateIfcPolyline), IfcInstanceFactory&, const IfcList<IfcReal>&>);
  static_assert(!std::is_invocable_v<decltype(&CreateIfcPolyline), IfcInstanceFactory&, const IfcAnyAggr&>);
  static_assert(
      !std::is_invocable_v<decltype(&CreateIfcCartesianPoint), IfcInstanceFactory&, const IfcList<IfcReal>&>);
  // A plain bool is refused, and callers write IfcBool::Of(true), as the door style below does.
  static_assert(!std::is_invocable_v<decltype(&CreateIfcHalfSpaceSolid), IfcInstanceFactory&,
                                     const IfcSurface_Hnd&, bool>);
  static_assert(std::is_invocable_v<decltype(&CreateIfcHalfSpaceSolid), IfcInstanceFactory&, const IfcSurface_Hnd&,
                                    IfcBool>);
}

TEST(Creators, ParametersFollowEachEntitysDeclarationOrder) {
  MemoryFile file;
  // Door style and window style differ in order: the door has its operation before its
  // construction, the window the reverse. The enumerations count from 1, so the value 1 is the
  // first name of each, such as SINGLE_SWING_LEFT.
  CreateIfcDoorStyle(file, IfcString(), IfcOwnerHistory_Hnd(), IfcString(), IfcString(), IfcString(),
                     IfcList<IfcPropertySetDefinition_Hnd>(), IfcList<IfcRepresentationMap_Hnd>(), IfcString(),
                     IfcDoorStyleOperationEnum(1), IfcDoorStyleConstructionEnum(1), IfcBool::Of(true),
                     IfcBool::Of(false));
  CreateIfcWindowStyle(file, IfcString(), IfcOwnerHistory_Hnd(), IfcString(), IfcString(), IfcString(),
                       IfcList<IfcPropertySetDefinition_Hnd>(), IfcList<IfcRepresentationMap_Hnd>(), IfcString(),
                       IfcWindowStyleConstructionEnum(1), IfcWindowStyleOperationEnum(1), IfcBool::Of(true),
                       IfcBool::Of(false));
  // A variable of pointer type selects the constructor from a C string. A null string gives an
  // unset value, which is written as "$" and not as an empty string.
  const char* none = nullptr;
  CreateIfcMaterial(file, IfcString(none));
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(file.Data(),
            "#1=IFCDOORSTYLE($,$,$,$,$,$,$,$,.SINGLE_SWING_LEFT.,.ALUMINIUM.,.T.,.F.);\n"
            "#2=IFCWINDOWSTYLE($,$,$,$,$,$,$,$,.ALUMINIUM.,.SINGLE_PANEL.,.T.,.F.);\n"
            "#3=IFCMATERIAL($);\n");
}

TEST(Creators, NumbersGoBelowTheLowestThenAboveTheHighest) {
  MemoryFile file;
  // An empty file starts at 1.
  EXPECT_EQ(CreateIfcMaterial(file, IfcString("a")).instance->number, 1u);
  MemoryFile read;
  std::string records;
  // Sixteen records, numbered 5 to 20, leave four free numbers below and none in between.
  for (int n = 5; n <= 20; ++n) records += "#" + std::to_string(n) + "=IFCMATERIAL('m');\n";
  {
    CapturedLog log;
    ASSERT_TRUE(read.ReadText(test::FileOf(records)));
  }
  std::vector<uint32_t> numbers;
  // The first four creations count down from 4 to 1. With nothing left below, the next two
  // continue above the highest number, at 21 and 22.
  for (int i = 0; i < 6; ++i) numbers.push_back(CreateIfcMaterial(read, IfcString("b")).instance->number);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{4, 3, 2, 1, 21, 22}));
}

TEST(Creators, ArgumentsAreSharedByTheirCounts) {
  MemoryFile file;
  IfcString text("Brick");
  // The first byte is the share count, set here to one below its limit so that the next holder is
  // the last that can share.
  text.Buffer()[0] = static_cast<char>(254);
  // The material takes the count from 254 to 255 and uses the same buffer.
  const IfcMaterial_Hnd shared = CreateIfcMaterial(file, text);
  EXPECT_EQ(GetIfcMaterialBlock(*shared.instance)->Name.Buffer(), text.Buffer());
  EXPECT_EQ(text.ShareCount(), 255);
  // At 255 the count cannot rise further, so the second material gets its own copy with a count of
  // 0, and the original count stays as it was.
  const IfcMaterial_Hnd copied = CreateIfcMaterial(file, text);
  EXPECT_NE(GetIfcMaterialBlock(*copied.instance)->Name.Buffer(), text.Buffer());
  EXPECT_EQ(GetIfcMaterialBlock(*copied.instance)->Name.ShareCount(), 0);
  EXPECT_EQ(text.ShareCount(), 255);
  // Two holders mean a count of 1, because the first is not counted. The true value has to be back
  // before either is destroyed, or the buffer would not be released with its last holder.
  text.Buffer()[0] = 1;  // the two holders besides this one: the first material and the argument
  GetIfcMaterialBlock(*shared.instance)->Name.Buffer()[0] = 1;
}

TEST(Creators, TheMemorySizeIsTheDataSizeAndWhatTheValuesHold) {
  MemoryFile file;
  IfcList<IfcCartesianPoint_Hnd> points{IfcEmptyAggr()};
  // Bare instances are enough as elements, since the size depends on how many there are and not on
  // what they contain.
  for (int i = 0; i < 3; ++i) points.Add(file.CreateInstance(kIfcCartesianPoint));
  const IfcPolyline_Hnd line = CreateIfcPolyline(file, points);
  const IfcLayout* layout = line.instance->Layout();
  EXPECT_EQ(layout, EntityLayouts[kIfcPolyline]);
  // Beyond the data size of the layout, a list adds its head and its nodes, and three points take
  // four nodes. The points themselves are instances of their own and are not counted.
  EXPECT_EQ(MemorySizeOf(*line.instance),
            static_cast<uint64_t>(layout->dataSize) + sizeof(IfcAggrHead) + 4 * sizeof(IfcList<IfcCartesianPoint_Hnd>::Node));
  // An unset list holds nothing outside the block, so the size is that of the layout alone.
  const IfcPolyline_Hnd unset = CreateIfcPolyline(file, IfcList<IfcCartesianPoint_Hnd>());
  EXPECT_EQ(MemorySizeOf(*unset.instance), static_cast<uint64_t>(layout->dataSize));
  EXPECT_EQ(unset.instance->Layout(), layout) << "one layout for every creation";
  // A list that is present but empty has a head and no nodes, which sets it apart from the unset
  // one in memory too.
  const IfcPolyline_Hnd empty = CreateIfcPolyline(file, IfcList<IfcCartesianPoint_Hnd>(IfcEmptyAggr()));
  EXPECT_EQ(MemorySizeOf(*empty.instance), static_cast<uint64_t>(layout->dataSize) + sizeof(IfcAggrHead));
}

TEST(Creators, RelationshipsRegisterTheirInversesAndOthersNone) {
  MemoryFile file;
  const IfcOwnerHistory_Hnd history(file.CreateInstance(kIfcOwnerHistory));
  const IfcWall_Hnd wall = CreateIfcWall(file, IfcString(), history, IfcString(), IfcString(), IfcString(),
                                         IfcObjectPlacement_Hnd(), IfcProductRepresentation_Hnd(), IfcString());
  // The wall refers to the history, but no inverse is kept for that attribute, so the target
  // learns nothing of it.
  EXPECT_FALSE(history.instance->HasBackReferences());
  const IfcBuildingStorey_Hnd storey(file.CreateInstance(kIfcBuildingStorey));
  const IfcSpace_Hnd space(file.CreateInstance(kIfcSpace));
  IfcSet<IfcProduct_Hnd> elements{IfcEmptyAggr()};
  // Wall and space go into the same set to show that the inverse depends on the entity of the
  // element, not on the relationship alone.
  elements.Add(wall.instance);
  elements.Add(space.instance);
  const IfcRelContainedInSpatialStructure_Hnd rel = CreateIfcRelContainedInSpatialStructure(
      file, IfcString(), history, IfcString(), IfcString(), elements, storey);
  // The relating side is registered as well: the storey finds the relationship although it was
  // passed as a single reference and not as an element of the set.
  const IfcSet<IfcRelContainedInSpatialStructure_Hnd> contains = GetContainsElements(*storey.instance);
  ASSERT_EQ(contains.Count(), 1u);
  EXPECT_EQ(*contains.At(0), rel.instance);
  // Stops the test here if there is no back-reference, since the next line dereferences the first
  // one.
  ASSERT_TRUE(wall.instance->HasBackReferences());
  EXPECT_EQ((*wall.instance->BackReferences().begin()).referrer, rel.instance);
  EXPECT_FALSE(space.instance->HasBackReferences()) << "a space is contained by decomposition";
}

TEST(Creators, AModelMadeOnlyByCreatorsIsWrittenValidAndReadsBackWithoutError) {
  MemoryFile file;
  // The header records of the export; no instance.
  ASSERT_TRUE(file.ReadText(test::FileOf("")));
  auto text = [](const char* s) { return IfcString(s); };
  // A global id has 22 characters. Each use below passes a different character, which keeps the
  // ids unique within the model.
  auto guid = [](char c) { return IfcString(std::string(22, c)); };
  // Coordinates are length measures and direction ratios plain reals. The list types do not
  // convert into each other, so direction builds its own list.
  auto reals = [](std::initializer_list<double> values) {
    IfcList<IfcLengthMeasure> list{IfcEmptyAggr()};
    for (double v : values) list.Add(v);
    return list;
  };
  auto point = [&](std::initializer_list<double> c) { return CreateIfcCartesianPoint(file, reals(c)); };
  auto direction = [&](std::initializer_list<double> c) {
    IfcList<IfcReal> list{IfcEmptyAggr()};
    for (double v : c) list.Add(v);
    return CreateIfcDirection(file, list);
  };
  // Creators take handles of existing instances, so the model is built from the leaves upwards:
  // person and organization come before the history that names them. Default-constructed arguments
  // stand for attributes left unset.
  const IfcPerson_Hnd person = CreateIfcPerson(file, text("p"), text("Doe"), text("Jane"), IfcList<IfcLabel>(),
                                               IfcList<IfcLabel>(), IfcList<IfcLabel>(), IfcList<IfcActorRole_Hnd>(),
                                               IfcList<IfcAddress_Hnd>());
  const IfcOrganization_Hnd organization =
      CreateIfcOrganization(file, text("o"), text("Builders"), IfcString(), IfcList<IfcActorRole_Hnd>(),
                            IfcList<IfcAddress_Hnd>());
  const IfcPersonAndOrganization_Hnd user =
      CreateIfcPersonAndOrganization(file, person, organization, IfcList<IfcActorRole_Hnd>());
  const IfcApplication_Hnd application =
      CreateIfcApplication(file, organization, text("1.0"), text("Torvex"), text("TVX"));
  // The history is shared by the rooted instances that follow, so it must be made ahead of them.
  const IfcOwnerHistory_Hnd history =
      CreateIfcOwnerHistory(file, user, application, IfcStateEnum(), IfcChangeActionEnum(2), IfcInt(),
                            IfcPersonAndOrganization_Hnd(), IfcApplication_Hnd(), IfcInt(1000));
  // C++ leaves open in which order the nested calls run, so the numbers of the point and the
  // directions may vary between compilers. The test therefore compares the file with its own
  // second writing and not with a fixed text.
  const IfcAxis2Placement3D_Hnd origin =
      CreateIfcAxis2Placement3D(file, point({0, 0, 0}), direction({0, 0, 1}), direction({1, 0, 0}));
  const IfcGeometricRepresentationContext_Hnd context = CreateIfcGeometricRepresentationContext(
      file, IfcString(), text("Model"), 3, 1e-5, IfcAxis2Placement(origin), IfcDirection_Hnd());
  IfcSet<IfcUnit> units{IfcEmptyAggr()};
  // Finds the enumeration value of a name. Values count from 1, so the index is raised by one, and
  // a name that is not found gives 0, which is an unset value.
  auto valueOf = [](const char* const* names, int32_t count, std::string_view name) {
    int32_t v = 0;
    for (int32_t i = 0; i < count; ++i) v = names[i] == name ? i + 1 : v;
    return v;
  };
  const std::pair<const char*, const char*> kinds[] = {
      {"LENGTHUNIT", "METRE"}, {"AREAUNIT", "SQUARE_METRE"}, {"VOLUMEUNIT", "CUBIC_METRE"}, {"PLANEANGLEUNIT", "RADIAN"}};
  for (const auto& [kind, name] : kinds) {
    // The prefix is left unset, so the units are the plain metre, square metre, cubic metre and
    // radian.
    const IfcSIUnit_Hnd unit =
        CreateIfcSIUnit(file, IfcUnitEnum(valueOf(IfcUnitEnum::kNames, IfcUnitEnum::kCount, kind)), IfcSIPrefix(),
                        IfcSIUnitName(valueOf(IfcSIUnitName::kNames, IfcSIUnitName::kCount, name)));
    // IfcUnit is a select type, and a set of it holds boxed values; the loop near the end takes
    // the unit's reference out of the box again.
    units.Add(IfcUnit(unit).Box());
  }
  const IfcUnitAssignment_Hnd assignment = CreateIfcUnitAssignment(file, units);
  IfcSet<IfcRepresentationContext_Hnd> contexts{IfcEmptyAggr()};
  contexts.Add(context.instance);
  const IfcProject_Hnd project = CreateIfcProject(file, guid('P'), history, text("Project"), IfcString(), IfcString(),
                                                  IfcString(), IfcString(), contexts, assignment);
  // Makes a new placement at the origin of the one it is relative to. The handles are passed on
  // from site to building to storey to wall, so each level hangs on the one above it.
  auto placement = [&](const IfcObjectPlacement_Hnd& relativeTo) {
    return CreateIfcLocalPlacement(
        file, relativeTo,
        IfcAxis2Placement(CreateIfcAxis2Placement3D(file, point({0, 0, 0}), IfcDirection_Hnd(), IfcDirection_Hnd())));
  };
  // A null handle leaves the placement relative to nothing, which makes the site the root of the
  // chain.
  const IfcLocalPlacement_Hnd sitePlacement = placement(IfcObjectPlacement_Hnd());
  const IfcSite_Hnd site = CreateIfcSite(file, guid('S'), history, text("Site"), IfcString(), IfcString(),
                                         sitePlacement, IfcProductRepresentation_Hnd(), IfcString(),
                                         IfcElementCompositionEnum(2), IfcCompoundPlaneAngleMeasure(),
                                         IfcCompoundPlaneAngleMeasure(), IfcReal(), IfcString(), IfcPostalAddress_Hnd());
  const IfcLocalPlacement_Hnd buildingPlacement = placement(sitePlacement);
  const IfcBuilding_Hnd building =
      CreateIfcBuilding(file, guid('B'), history, text("Building"), IfcString(), IfcString(), buildingPlacement,
                        IfcProductRepresentation_Hnd(), IfcString(), IfcElementCompositionEnum(2), IfcReal(),
                        IfcReal(), IfcPostalAddress_Hnd());
  const IfcLocalPlacement_Hnd storeyPlacement = placement(buildingPlacement);
  const IfcBuildingStorey_Hnd storey =
      CreateIfcBuildingStorey(file, guid('L'), history, text("Level 0"), IfcString(), IfcString(), storeyPlacement,
                              IfcProductRepresentation_Hnd(), IfcString(), IfcElementCompositionEnum(2), 0.0);
  // Ties the parts to their whole. Spatial levels are joined by aggregation, while the wall
  // further down is put into its storey by containment.
  auto aggregate = [&](char id, const IfcObject_Hnd& whole, std::initializer_list<IfcInstance*> parts) {
    IfcSet<IfcObject_Hnd> related{IfcEmptyAggr()};
    for (IfcInstance* p : parts) related.Add(p);
    return CreateIfcRelAggregates(file, guid(id), history, IfcString(), IfcString(), whole, related);
  };
  // Project, site, building and storey form one line of decomposition, with one relationship per
  // step.
  aggregate('1', project, {site.instance});
  aggregate('2', site, {building.instance});
  aggregate('3', building, {storey.instance});
  // A wall: an extruded rectangle.
  const IfcRectangleProfileDef_Hnd profile = CreateIfcRectangleProfileDef(
      file, IfcProfileTypeEnum(2), IfcString(),
      CreateIfcAxis2Placement2D(file, CreateIfcCartesianPoint(file, reals({2, 0.1})), IfcDirection_Hnd()), 4.0, 0.2);
  // A rectangle profile is centred on its position: 4.0 by 0.2 around (2, 0.1) covers x from 0 to
  // 4 and y from 0 to 0.2. The extrusion by 3.0 along z gives a wall that starts at its own
  // origin.
  const IfcExtrudedAreaSolid_Hnd body = CreateIfcExtrudedAreaSolid(
      file, profile, CreateIfcAxis2Placement3D(file, point({0, 0, 0}), IfcDirection_Hnd(), IfcDirection_Hnd()),
      direction({0, 0, 1}), 3.0);
  IfcSet<IfcRepresentationItem_Hnd> items{IfcEmptyAggr()};
  items.Add(body.instance);
  // The representation needs the context made for the project, which ties the geometry to the
  // project's coordinate system and precision.
  const IfcShapeRepresentation_Hnd shape =
      CreateIfcShapeRepresentation(file, context, text("Body"), text("SweptSolid"), items);
  IfcList<IfcRepresentation_Hnd> representations{IfcEmptyAggr()};
  representations.Add(shape.instance);
  const IfcProductDefinitionShape_Hnd definition =
      CreateIfcProductDefinitionShape(file, IfcString(), IfcString(), representations);
  // The placement is made within the call and hangs on the storey's, so the body's coordinates are
  // local to the wall.
  const IfcWallStandardCase_Hnd wall =
      CreateIfcWallStandardCase(file, guid('W'), history, text("Wall"), IfcString(), IfcString(),
                                placement(storeyPlacement), definition, IfcString());
  IfcSet<IfcProduct_Hnd> contained{IfcEmptyAggr()};
  contained.Add(wall.instance);
  CreateIfcRelContainedInSpatialStructure(file, guid('C'), history, IfcString(), IfcString(), contained, storey);
  // Its properties, one value of each kind the property handlers make.
  IfcSet<IfcProperty_Hnd> properties{IfcEmptyAggr()};
  // IfcValue is a select over simple types, so a record has to name the type along with the value.
  // The six cover a string, a boolean, a real measure, a count held as an integer, an integer and
  // a logical that is unknown.
  const IfcValue values[] = {IfcValue(IfcLabel("fire")), IfcValue(IfcBoolean(IfcBool::Of(true))),
                             IfcValue(IfcLengthMeasure(0.25)), IfcValue(IfcCountMeasure(IfcNumber::FromInteger(3))),
                             IfcValue(IfcInteger(7)), IfcValue(IfcLogical(IfcLogic::kUnknown))};
  // Raised before use, so the names run from P1 to P6; the properties of one set must have
  // different names.
  int n = 0;
  for (const IfcValue& value : values) {
    properties.Add(CreateIfcPropertySingleValue(file, IfcString("P" + std::to_string(++n)), IfcString(), value,
                                                IfcUnit())
                       .instance);
  }
  const IfcPropertySet_Hnd set = CreateIfcPropertySet(file, guid('Q'), history, text("Pset_WallCommon"), IfcString(),
                                                      properties);
  // The properties reach the wall through this relationship and not through an attribute of the
  // wall, hence a set of objects even for one.
  IfcSet<IfcObject_Hnd> defined{IfcEmptyAggr()};
  defined.Add(wall.instance);
  CreateIfcRelDefinesByProperties(file, guid('D'), history, IfcString(), IfcString(), defined, set);
  // The dimensions of the units were asked for, as the unit import does.
  for (IfcItSet<IfcUnit> it(assignment.GetUnits()); it.Current(); it.Next()) {
    (void)IfcNamedUnit_Hnd((*it.Current())->value.ref).GetDimensions();
  }

  // Starts after the model is complete, so it collects what the write has to say.
  CapturedLog writing;
  EXPECT_TRUE(file.Write(kLevel21, false, true));
  // No line at all is accepted, warnings included.
  EXPECT_EQ(writing.Lines(), std::vector<std::string>());
  // The loop above made an internal exponents instance for each of the four units. They belong to
  // the file but are flagged as internal, so none may appear among the records.
  EXPECT_EQ(file.output.find("IFCDIMENSIONALEXPONENTS"), std::string::npos);
  MemoryFile back;
  CapturedLog reading;
  // The complete output is read, header included, by a file that knows nothing of the first one.
  EXPECT_TRUE(back.ReadText(file.output));
  EXPECT_EQ(reading.Lines(), std::vector<std::string>());
  ASSERT_TRUE(back.Write());
  // Equal data after a read and a second write shows that values, numbers and order survived the
  // round trip.
  EXPECT_EQ(back.Data(), file.Data());
}

}  // namespace
}  // namespace ifc
