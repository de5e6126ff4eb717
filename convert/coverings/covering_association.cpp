// The menu command "Associate covering": the coverings of the selection
// tied to its one building element, their parts first given the three
// parameters that keep the tie.
#include <strings.h>

#include <cstring>
#include <memory>
#include <string>

#include "addon/hostapi/hostapi.h"
#include "convert/coverings/coverings.h"
#include "convert/root_conversion.h"

namespace convert {

namespace {

// StoreTie pairs these with its values by position, so both orders must agree.
constexpr const char* kAssocParams[3] = {kAssocUidParam, kAssocTypeParam, kAssocSelfUidParam};

// The kind of an object's library part; 0 for other elements and while no
// kind finder is installed.
int32_t ObjectKind(int32_t index) {
  const auto kindOf = exchange::GetExportSeams().libPartIfcType;
  if (!kindOf) return 0;
  CXAPIElement element(ElemType_Object, index);
  if (!element.Load() || !element.LoadMemo()) return 0;
  return kindOf(element.Record(), 0);
}

// The kind matters only for objects; doors, windows, meshes and roofs are collected with the
// selection but never count as covered.
bool IsBuildingElement(const SelectedElement& e, int32_t kind) {
  switch (e.type) {
    case ElemType_Wall:
    case ElemType_Column:
    case ElemType_Beam:
    case ElemType_Slab:
      return true;
    case ElemType_Object:
      return IsBuildingElementKind(kind);
    default:
      return false;
  }
}

// The ID text of an object, "?" when it cannot be read.
std::string ObjectIdText(ElemRecArray records, int32_t i) {
  const PLElemRecord* prepared = ElemRec_PrepareObject(records, i);
  if (!prepared) return "?";
  // The length is bounded because the text may fill all 16 characters without a terminator.
  return std::string(prepared->object.head.text, strnlen(prepared->object.head.text, 16));
}

bool HasParam(const CXAPIElement& element, const char* name) {
  for (int32_t n = 0; n < element.GetParamCount(); ++n) {
    const char* own = element.GetParamName(n);
    // Names match without regard to case and over at most 32 characters.
    if (own && strncasecmp(own, name, 32) == 0) return true;
  }
  return false;
}

// The covering's attributes with the three that keep a tie: those the
// table gives, else integers of value 0.
bool CoveringAttributes(CXRootTypeAttributes* set) {
  if (!set->LoadFromResource("IfcCovering")) return false;
  for (const char* param : kAssocParams) {
    bool known = false;
    for (const RootConversionAttribute& a : set->attributes)
      known = known || strncasecmp(a.plName.c_str(), param, 32) == 0;
    if (known) continue;
    RootConversionAttribute tie;
    // Drops the six-character prefix: IFC2XAAssocUID gives the attribute name AssocUID.
    tie.name = param + std::strlen("IFC2XA");
    tie.plName = param;
    tie.type = "IfcInteger";
    set->attributes.push_back(tie);
  }
  return true;
}

// The part of the object at the index given the parameters it lacks;
// false when it still lacks one.
bool AddAssocParams(const CXRootTypeAttributes& covering, int32_t index, const std::vector<const char*>& missing) {
  CXAPIElement element(ElemType_Object, index);
  if (!element.Load() || !element.LoadMemo()) return false;
  const std::vector<std::string> names(missing.begin(), missing.end());
  if (!covering.AddSelectedParameters(&element, names)) return false;
  // Loaded afresh, because the first element's memory was read before the part changed and could
  // not prove that the parameters arrived.
  CXAPIElement again(ElemType_Object, index);
  if (!again.Load() || !again.LoadMemo()) return false;
  for (const char* param : missing)
    if (!HasParam(again, param)) return false;
  return true;
}

// The tie into one covering; false, with a report line, when it could not
// be stored.
bool StoreTie(const SelectedElement& covering, int32_t uid, int32_t type) {
  CXAPIElement element(ElemType_Object, covering.index);
  bool stored = element.Load() && element.LoadMemo();
  if (stored) {
    // The covering's own id goes in beside the tie: a copied object carries it along, and
    // RegisterCoveringAssociation sees that it no longer matches.
    const double values[3] = {UniqueIdAsParam(uid), double(type), UniqueIdAsParam(covering.uniqueId)};
    // The write stands left of &&, so all three are tried even after one fails, but the element is
    // stored only when all succeeded.
    for (int k = 0; k < 3; ++k)
      stored = ElemRec_SetParam(element.Record(), 0, kAssocParams[k], 1, &values[k]) && stored;
    stored = stored && element.Store();
  }
  if (!stored) {
    const std::string id = element.ElementLoaded() ? ObjectIdText(element.Record(), 0) : "?";
    exchange::ReportErrorItem(kCoveringNotStoredError, {id.c_str()});
  }
  return stored;
}

}  // namespace

// Kind is left 0 here and filled in by AssociateCovering once the walk is over. Types that are not
// collected still answer true; false is for null records or a failed load.
bool CollectSelectedElement(ElemRecArray records, int32_t i, void* selection) {
  if (!records || !ElemRec_Load(records, i)) return false;
  (void)exchange::ReportElementGuid(records, i);
  const int32_t type = ElemRec_GetType(records, i);
  switch (type) {
    case ElemType_Wall:
    case ElemType_Door:
    case ElemType_Window:
    case ElemType_Beam:
    case ElemType_Column:
    case ElemType_Mesh:
    case ElemType_Slab:
    case ElemType_Roof:
    case ElemType_Object:
      if (selection)
        static_cast<CoveringSelection*>(selection)->push_back(
            {type, ElemRec_GetUniqueId(records, i), ElemRec_GetIndex(records, i), 0});
      break;
    default:
      break;
  }
  return true;
}

// Parameters belong to the library part, not the placed object, so each part is handled once,
// through the first selected covering that uses it. Ten coverings of one part cause one change.
bool EnsureCoveringAssocParams(const CoveringSelection& selection) {
  struct PartRecord {
    std::string fileName;
    int32_t index = 0;
    std::vector<const char*> missing;
  };
  std::vector<PartRecord> parts;
  std::vector<std::string> seen;
  for (const SelectedElement& e : selection) {
    if (e.type != ElemType_Object || !IsCoveringKind(e.kind)) continue;
    CXAPIElement element(ElemType_Object, e.index);
    CXString fileName;
    if (!element.Load() || !element.LoadMemo() || !element.GetLibPartFileName(fileName)) continue;
    const std::string name = fileName.GetText();
    bool known = false;
    for (const std::string& s : seen) known = known || s == name;
    if (known) continue;
    seen.push_back(name);
    PartRecord part{name, e.index, {}};
    for (const char* param : kAssocParams)
      if (!HasParam(element, param)) part.missing.push_back(param);
    if (!part.missing.empty()) parts.push_back(part);
  }
  // Nothing lacks a parameter: the attribute table is not loaded and the libraries are not
  // refreshed.
  if (parts.empty()) return true;
  CXRootTypeAttributes covering;
  if (!CoveringAttributes(&covering)) return false;
  // A failed part is reported and the rest still tried; the libraries are refreshed once, after
  // the last.
  bool all = true;
  for (const PartRecord& part : parts) {
    if (AddAssocParams(covering, part.index, part.missing)) continue;
    exchange::ReportErrorItem(kCoveringParamsNotDefinedError, {part.fileName.c_str()});
    all = false;
  }
  (void)hostapi::RefreshLibraries();
  return all;
}

bool AssociateCovering() {
  ElemRecArray records = ElemRec_NewArray(1);
  if (!records) return false;
  CoveringSelection selection;
  (void)ForSelectedElemsOnAllStories(records, 0, &selection, CollectSelectedElement);
  // The records can go here: the selection holds plain copies, and later steps load each element
  // again by its index.
  ElemRec_FreeMemo(records, 0);
  ElemRec_FreeArray(&records);
  int32_t buildingElements = 0, coverings = 0;
  const SelectedElement* covered = nullptr;
  for (SelectedElement& e : selection) {
    if (e.type == ElemType_Object) e.kind = ObjectKind(e.index);
    if (IsBuildingElement(e, e.kind)) {
      ++buildingElements;
      // Points into the selection, so the vector must not grow from here on.
      covered = &e;
    } else if (e.type == ElemType_Object && IsCoveringKind(e.kind)) {
      ++coverings;
    }
  }
  // None is allowed: the tie is then stored as 0, which UniqueIdFromParam refuses, so the next
  // save notes no tie for these coverings.
  if (buildingElements >= 2) {
    exchange::ReportErrorItem(kSeveralBuildingElementsError);
    return false;
  }
  if (coverings == 0) {
    exchange::ReportWarningItem(kNoCoveringSelectedWarning);
    return false;
  }
  // Must come before the ties are written, since StoreTie sets parameters that these parts may
  // still lack.
  if (!EnsureCoveringAssocParams(selection)) return false;
  const int32_t uid = covered ? covered->uniqueId : 0, type = covered ? covered->type : 0;
  // StoreTie is called first in the &&, so one failure does not keep the other coverings from
  // being tied.
  bool all = true;
  for (const SelectedElement& e : selection)
    if (&e != covered && e.type == ElemType_Object && IsCoveringKind(e.kind)) all = StoreTie(e, uid, type) && all;
  return all;
}

}  // namespace convert
