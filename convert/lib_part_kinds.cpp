/*
 * Answers its questions by a linear scan of two constant tables, so it keeps no state and needs no
 * set-up. The creation code takes a kind's GUID pair from the first lookup, hands it to the host,
 * and asks the second whether that same pair calls for a system element. The node class lookup
 * stands apart and uses its own table.
 */
#include "convert/lib_part_kinds.h"

#include "addon/hostapi/hostapi.h"

namespace convert {
namespace {

// The table row and IsAddOnLibPartGuid share this constant, so the two cannot drift apart when the
// pair changes.
constexpr const char* kStairPair = "{57B7C584-5C0D-11D6-A0D8-036F034B6792}-{9DE520E8-7BD5-40F6-96F9-4F596E331A00}";

// A pair is one string of two braced GUIDs joined by a hyphen and is handed on whole. The kind
// names are compared with case, so a new row must be spelled exactly as the first line of the
// section text.
const struct {
  const char* kind;
  const char* pair;
} kKinds[] = {
    {"IFCFURNITURE", "{3608353B-E209-44E5-8EBA-52C0247EAD9E}-{D9814C61-1D7A-49F7-A68B-31B9D03244CF}"},
    {"IFCBEAM_ARBITRARY", "{37669729-B714-4F9B-B074-6C4DE055DAE0}-{D96B9249-0B97-4893-B197-C8A380BA18B4}"},
    {"IFCCOLUMN_ARBITRARY", "{ADE7F174-1585-45D7-ABEE-E84158A7C238}-{EA05D237-CB08-4147-8BC0-ABD80DB8C922}"},
    {"IFCROOFSLAB_ARBITRARY", "{04A9E324-9963-4010-9737-CE77BC3A3ECF}-{3757B47F-0C4A-44BE-A376-8D18CB3FEEFD}"},
    {"IFCFLOORSLAB_ARBITRARY", "{877CFE0D-8496-4C47-9671-D919BB1E3712}-{CC125702-9014-4D21-9C6A-64B56676EB84}"},
    {"IFCCURTAINWALL", "{18369A2B-7FFC-4AD2-8070-FE3DFB27E6B4}-{6225C1FB-5F1C-43BB-9200-99685AF712A5}"},
    {"IFCWALL_ARBITRARY", "{BFE5CCAD-BE4C-4B6D-9B9D-8162611C691A}-{4C55F577-C779-4EA6-8C8F-03FAD20BB7B8}"},
    {"IFCDOOR_ARBITRARY", "{11E85B84-8DD1-491B-A2FE-337454A91545}-{7B7DE784-8EB1-4BA7-8B4C-2695C7ED43A0}"},
    {"IFCWINDOW_ARBITRARY", "{4ABD0A6E-634B-4931-B3AA-9BEE01F35CDF}-{70E943F2-2454-4057-AF07-A3AF992B9A15}"},
    {"IFCSTAIR", kStairPair},
    {"DISTRIBUTIONCONTROLELEMENT", "{38E10254-D42D-48D7-82B5-64C9C15E90E2}-{BCF5C24D-C243-46C7-9139-ADDA25F72706}"},
    {"DISTRIBUTIONFLOWELEMENT", "{F7FB03B4-AA5E-4CE1-8B81-2EE29FBF4A2F}-{42B9F356-9F39-46B6-8E49-8754C7BFFD10}"},
    {"FLOWTREATMENTDEVICE", "{86D4304B-F6BB-4BDC-944B-92C4D9FE7222}-{ED892894-C5FD-4C22-BC09-1C3517577F71}"},
    {"FLOWMOVINGDEVICE", "{454086C2-FD01-4CC0-ACAB-49FE2BB9B702}-{798D3208-F386-45A0-B756-76EBF7D83120}"},
    {"FLOWCONTROLLER", "{96B44AD0-0B7D-446A-88EC-0FEEFAD445F7}-{5567C7F2-9957-4F01-9686-7BB9E945EFB8}"},
    {"FLOWSTORAGEDEVICE", "{40E80083-7A66-48E2-93C6-603A21851E5B}-{AF710F8F-D6ED-4066-B2AA-9FD223EA61E0}"},
    {"FLOWFITTING", "{055D4F42-DB99-4EF7-B892-F31452241967}-{C28D2BF2-B2D9-43DD-A660-DEF72C10C7AB}"},
    {"FLOWSEGMENT", "{E73B0DEE-D193-44D1-A0AC-BDCDA49F6F58}-{BB25ED37-5E29-4F42-87D4-F2E15FA0D33A}"},
    {"FLOWTERMINAL", "{E2D57E70-4741-48FA-AC1E-9BE1EB76AB8E}-{29735730-E3DE-46A9-B03C-CD82F14D4998}"},
};

// The spelling here is free in case: "IFCRAMP" finds the row "IfcRamp" and gives 110.
const struct {
  const char* rootType;
  int32_t nodeClass;
} kTreeClasses[] = {
    {"IfcStair", 107},        {"IfcStairFlight", 108},      {"IfcRamp", 110},
    {"IfcRampFlight", 111},   {"IfcWallStandardCase", 112}, {"IfcCovering", 117},
    // A beam or column that became an object keeps the node its import gave
    // it.
    {"IfcColumn", 113},       {"IfcBeam", 114},
};

}  // namespace

// The result points to a constant of the program: it stays valid, and the caller must not free it.
// The name "ifcstair" gives null, since only "IFCSTAIR" matches.
const char* GetLibPartTypeGuid(const char* kindName) {
  if (!kindName) return nullptr;
  for (const auto& k : kKinds)
    if (hostapi::CompareText(kindName, k.kind, true)) return k.pair;
  return nullptr;
}

// A null pair, as an unknown kind gives it, is answered with false before any comparison.
bool IsAddOnLibPartGuid(const char* guidPair) {
  return guidPair && hostapi::CompareText(guidPair, kStairPair, true);
}

// On false the caller's nodeClass keeps its old value, so it must be set beforehand or the result
// tested.
bool TreeClassOfRootType(const CXString& rootType, int32_t* nodeClass) {
  for (const auto& t : kTreeClasses)
    if (hostapi::CompareText(rootType.GetText(), t.rootType, false)) {
      // A null nodeClass is allowed for a caller that only asks whether the type is in the table.
      if (nodeClass) *nodeClass = t.nodeClass;
      return true;
    }
  return false;
}

}  // namespace convert
