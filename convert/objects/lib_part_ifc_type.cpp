/*
 * Finds the kind code of an object's library part by asking four sources in turn and stopping at
 * the first that gives a kind. GetLibPartIfcType tries the part's own identifier against the
 * subtype table, then the text of its IFC section, then its root-type parameter, and last its file
 * name. The section and the file name share one table and are matched by their beginnings, while
 * the root type must match in full. A source that fails or knows no kind gives way to the next,
 * and 0 comes back when none has an answer.
 */
#include "convert/objects/lib_part_ifc_type.h"

#include <cstring>

#include "convert/ifc_parameters.h"
#include "convert/lib_part_kinds.h"

namespace convert {
namespace {

// A subtype: the pair of a kind name of the import's table, or a pair of
// its own.
struct Subtype {
  // A row fills either kindName or pair and leaves the other null. A kind name is turned into its
  // pair by GetLibPartTypeGuid at each lookup.
  const char* kindName;
  const char* pair;
  int32_t kind;
};

// The first row that matches decides, so the order counts where a part belongs to more than one
// subtype. Several rows may give the same kind, as the three for kLibKindWindow do.
const Subtype kSubtypes[] = {
    {"IFCCURTAINWALL", nullptr, kLibKindCurtainWall},
    {"IFCWALL_ARBITRARY", nullptr, kLibKindWall},
    {"IFCBEAM_ARBITRARY", nullptr, kLibKindBeamArbitrary},
    {"IFCCOLUMN_ARBITRARY", nullptr, kLibKindColumnArbitrary},
    {"IFCFLOORSLAB_ARBITRARY", nullptr, kLibKindFloorSlab},
    {"IFCROOFSLAB_ARBITRARY", nullptr, kLibKindRoofSlab},
    {"IFCDOOR_ARBITRARY", nullptr, kLibKindDoor},
    {"IFCWINDOW_ARBITRARY", nullptr, kLibKindWindow},
    {nullptr, "{A714DB74-67E4-4889-9796-26A6BDFC069B}-{8B33CACF-3367-407F-9692-CE551389E7E5}", kLibKindWindow},
    {nullptr, "{0E0831DD-3766-4A60-BBE7-19A9537F76E3}-{FE13E13D-C7F2-4127-B0E6-9D7AEC4101F1}", kLibKindWindow},
    {"IFCSTAIR", nullptr, kLibKindStair},
    {nullptr, "{972791D9-92A6-4ABA-84E9-29E2CBC205A7}-{C4DA56F9-4A21-41E7-9A80-F74E4F27A83A}", kLibKindRamp},
    {nullptr, "{09BEB35E-7BF8-448C-B408-AC04D159B0D1}-{A5114EA3-6668-4DD8-8180-2A6E14ACD609}", kLibKindRailing},
    {nullptr, "{84E50B69-6FB6-4909-AC3D-E01EECBE3328}-{E41BC5E4-0863-4A13-A64E-5C63C2F93036}", kLibKindEquipmentElement},
    {nullptr, "{0DF8E541-68EB-4102-8886-C144F74770E0}-{2EC0DC89-4175-444F-ACDD-B490D4F7F035}",
     kLibKindElectricalAppliance},
    {nullptr, "{C76BC373-89AE-4368-A490-BB2485825242}-{E1200159-C6E8-4F94-B883-05CEA16186D1}", kLibKindFurniture},
    {"FLOWTREATMENTDEVICE", nullptr, kLibKindFlowTreatmentDevice},
    {"FLOWMOVINGDEVICE", nullptr, kLibKindFlowMovingDevice},
    {"FLOWCONTROLLER", nullptr, kLibKindFlowController},
    {"FLOWSTORAGEDEVICE", nullptr, kLibKindFlowStorageDevice},
    {"FLOWFITTING", nullptr, kLibKindFlowFitting},
    {"FLOWSEGMENT", nullptr, kLibKindFlowSegment},
    {"FLOWTERMINAL", nullptr, kLibKindFlowTerminal},
    {"DISTRIBUTIONCONTROLELEMENT", nullptr, kLibKindDistributionControlElement},
    {"DISTRIBUTIONFLOWELEMENT", nullptr, kLibKindDistributionFlowElement},
};

// The kind names, tested in this order: as stored in the 'IFCS' section,
// and in the upper-cased file name, where some are spelled otherwise and
// walls and grids are not known. A longer name comes before the shorter
// one it begins with. A generic proxy's section stops the test without a
// kind.
struct KindName {
  const char* section;
  // Null keeps the row out of the file name test.
  const char* file;
  int32_t kind;
};

// Order example: the text "IFCRAMPFLIGHT" also begins with "IFCRAMP", so with those two rows
// swapped it would give 42 (ramp) instead of 24 (ramp flight).
const KindName kKindNames[] = {
    {"IFCPROXY_ARBITRARY", nullptr, kLibKindNone},
    {"IFCCOLUMN_STANDARD", "IFCCOLUMN_STANDARD", kLibKindColumnStandard},
    {"IFCCOLUMN_ADVANCED", "IFCCOLUMN_ADVANCED", kLibKindColumnAdvanced},
    {"IFCCOLUMN_ARBITRARY", "IFCCOLUMN_ARBITRARY", kLibKindColumnArbitrary},
    {"IFCBEAM_STANDARD", "IFCBEAM_STANDARD", kLibKindBeamStandard},
    {"IFCBEAM_ADVANCED", "IFCBEAM_ADVANCED", kLibKindBeamAdvanced},
    {"IFCBEAM_ARBITRARY", "IFCBEAM_ARBITRARY", kLibKindBeamArbitrary},
    {"IFCCOVERING_STANDARD", "IFCCOVERING_STANDARD", kLibKindCoveringStandard},
    {"IFCCOVERING_ADVANCED", "IFCCOVERING_ADVANCED", kLibKindCoveringAdvanced},
    {"IFCCOVERING_ARBITRARY", "IFCCOVERING_ARBITRARY", kLibKindCoveringArbitrary},
    {"IFCFLOORSLAB_ARBITRARY", "IFCFLOORSLAB_ARBITRARY", kLibKindFloorSlab},
    {"IFCROOFSLAB_ARBITRARY", "IFCROOFSLAB_ARBITRARY", kLibKindRoofSlab},
    {"IFCWALL_ARBITRARY", nullptr, kLibKindWall},
    {"IFCFURNITURE", "IFCFURNITURE", kLibKindFurniture},
    {"IFCFIXTURE", "IFCFIXTURE", kLibKindFixture},
    {"IFCEQUIPMENT", "IFCEQUIPMENT", kLibKindEquipment},
    {"IFCELECTRICALAPPLIANCE", "IFCELECTRICALAPPLIANCE", kLibKindElectricalAppliance},
    {"IFCDISTRIBUTIONELEM", "IFCDISTRIBUTIONELEMENT", kLibKindDistributionElement},
    {"IFCDISCRETEELEMENT", "IFCDISCRETEELEMENT", kLibKindDiscreteElement},
    {"IFCSYSTEMFURNITUREELEMENT", "IFCSYSTEMFURNITUREELEMENT", kLibKindSystemFurnitureElement},
    {"IFCRAMPFLIGHT", "IFCRAMPFLIGHT", kLibKindRampFlight},
    {"IFCRAMP", "IFCRAMP", kLibKindRamp},
    {"IFCVISUALSCREEN", "IFCVISUALSCREEN", kLibKindVisualScreen},
    {"IFCRAILING", "IFCRAILING", kLibKindRailing},
    {"IFCSTAIRFLIGHT", "IFCSTAIRFLIGHT", kLibKindStairFlight},
    {"IFCSTAIR", "IFCSTAIR", kLibKindStair},
    {"IFCCURTAINWALL", "IFCCURTAINWALL", kLibKindCurtainWall},
    {"IFCPERMEABLECOVERING", "IFCPERMEABLECOVERING", kLibKindPermeableCovering},
    {"IFCDESIGNGRID", nullptr, kLibKindDesignGrid},
};

struct RootType {
  const char* name;
  int32_t kind;
};

// The root types of the "Ifc2xRootType" parameter, compared exactly.
const RootType kRootTypes[] = {
    {"IfcFlowController", kLibKindFlowController}, {"IfcFlowFitting", kLibKindFlowFitting},
    {"IfcFlowSegment", kLibKindFlowSegment},       {"IfcFlowTerminal", kLibKindFlowTerminal},
    {"IfcActuator", kLibKindActuator},             {"IfcSensor", kLibKindSensor},
    {"IfcCovering", kLibKindCoveringArbitrary},    {"IfcCurtainWall", kLibKindCurtainWall},
    {"IfcFurniture", kLibKindFurniture},           {"IfcRailing", kLibKindRailing},
    {"IfcRamp", kLibKindRamp},                     {"IfcStair", kLibKindStair},
    {"IfcStairFlight", kLibKindStairFlight},       {"IfcColumn", kLibKindColumnArbitrary},
    {"IfcBeam", kLibKindBeamArbitrary},            {"IfcSlab_Roof", kLibKindRoofSlab},
    {"IfcRampFlight", kLibKindRampFlight},
};

// The longest text read from a section or a file name.
constexpr int32_t kTextBytes = 199;

// Only the length of the name is compared, so the text may go on after it. A text shorter than the
// name fails at its terminator.
bool BeginsWith(const char* text, const char* name) { return std::strncmp(text, name, std::strlen(name)) == 0; }

// The kind of the section's text; false for no kind.
bool KindBySection(ElemRecArray records, int32_t i, int32_t* kind) {
  // The reader terminates after the bytes it copies.
  char section[kTextBytes + 1] = {};
  if (ElemRec_ReadLibPartIfcSection(records, i, ElemType_Object, section, kTextBytes) <= 0 || !section[0])
    return false;
  for (const KindName& k : kKindNames) {
    if (!k.section || !BeginsWith(section, k.section)) continue;
    *kind = k.kind;
    // For the proxy row this is false with the kind left at 0. It ends the section test only:
    // GetLibPartIfcType still asks the root type and the file name.
    return k.kind != kLibKindNone;
  }
  return false;
}

bool KindByRootType(ElemRecArray records, int32_t i, int32_t* kind) {
  CXString rootType;
  if (!SetRootTypeParam(records, i, &rootType)) return false;
  for (const RootType& p : kRootTypes) {
    // Whole texts are compared, so "IfcRamp" and "IfcRampFlight" may stand in either order here,
    // unlike in the prefix table.
    if (!rootType.EqualsText(p.name)) continue;
    *kind = p.kind;
    return true;
  }
  return false;
}

int32_t KindByFileName(ElemRecArray records, int32_t i) {
  char name[kTextBytes + 1] = {};
  if (!ElemRec_GetLibPartFileName(records, i, name, kTextBytes)) return kLibKindNone;
  // The table's names are in capitals and the comparison is case-sensitive. A file named "IfcStair
  // 2" becomes "IFCSTAIR 2" and gives 41.
  UpperCaseAscii(name);
  for (const KindName& k : kKindNames)
    if (k.file && BeginsWith(name, k.file)) return k.kind;
  return kLibKindNone;
}

}  // namespace

int32_t GetLibPartKindBySubtype(const char* ownGuid) {
  if (!ownGuid || !ownGuid[0]) return kLibKindNone;
  for (const Subtype& s : kSubtypes) {
    // A kind name without a pair gives null here, and its row is skipped rather than ending the
    // search.
    const char* pair = s.pair ? s.pair : GetLibPartTypeGuid(s.kindName);
    // Any result other than PlErr_None counts as no match, so a failed query looks the same as a
    // part of another subtype.
    if (pair && FindGuidNamedAttribute(ownGuid, pair) == PlErr_None) return s.kind;
  }
  return kLibKindNone;
}

int32_t GetLibPartIfcType(ElemRecArray records, int32_t i) {
  // Lamps and meshes stop here with 0, which sends them to the generic export.
  if (ElemRec_GetType(records, i) != ElemType_Object) return kLibKindNone;
  char own[128] = {};
  if (ElemRec_GetLibPartTexts(records, i, own, nullptr))
    if (const int32_t kind = GetLibPartKindBySubtype(own)) return kind;
  int32_t kind = kLibKindNone;
  // The order of the two calls is the order of precedence: the root type is read only when the
  // section gave no kind.
  if (KindBySection(records, i, &kind) || KindByRootType(records, i, &kind)) return kind;
  return KindByFileName(records, i);
}

}  // namespace convert
