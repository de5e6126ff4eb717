// Attribute and library-part lookups over the host's slots.
#include "addon/elements/host_lookups.h"

#include <cstdio>
#include <cstring>

#include "addon/elements/elem_params.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

// Functions here that fill a name take a bare char pointer with no length, so a caller's buffer
// must have room for 32 bytes.
constexpr int32_t kNameSize = 32;

// Raw bytes of one host attribute, reached only through the PlAttr offsets with the Get and Put
// helpers. Each lookup keeps its own on the stack.
struct AttributeRecord {
  uint8_t bytes[PlAttrSize];
};

// The attribute of that type by index, or by name when the index is 0.
bool ReadAttribute(int32_t type, int16_t index, const char* name, AttributeRecord& r) {
  // Cleared first so that fields not set below reach the host as zero rather than as stack
  // leftovers.
  std::memset(r.bytes, 0, sizeof r.bytes);
  PutI32(r.bytes, PlAttr_Type, type);
  PutI16(r.bytes, PlAttr_Index, index);
  if (index == 0) CopyText(reinterpret_cast<char*>(r.bytes + PlAttr_Name), name, kNameSize);
  return HostApi_AttributeGet(r.bytes) == PlErr_None;
}

// The pointer leads into the record itself, so it must not outlive r.
const char* NameOf(const AttributeRecord& r) {
  return reinterpret_cast<const char*>(r.bytes + PlAttr_Name);
}

bool NamedOrMissing(int32_t type, int16_t index, char* buffer, const char* missing) {
  AttributeRecord r;
  if (ReadAttribute(type, index, nullptr, r) && NameOf(r)[0]) {
    CopyText(buffer, NameOf(r), kNameSize);
    return true;
  }
  std::snprintf(buffer, kNameSize, "Missing %s (%d)", missing, int(index));
  return false;
}

// The composite by name when one is given, else by index.
bool ReadComposite(int16_t index, const char* name, AttributeRecord& r) {
  // A non-empty name wins and the index is then ignored.
  if (name && name[0]) return ReadAttribute(5, 0, name, r);
  return ReadAttribute(5, index, nullptr, r);
}

} // namespace

void GetAttributeName(int32_t type, int16_t index, char* buffer) {
  if (!buffer) return;
  AttributeRecord r;
  // A failed read gives an empty text, which the caller cannot tell from an attribute without a
  // name.
  CopyText(buffer, ReadAttribute(type, index, nullptr, r) ? NameOf(r) : "", kNameSize);
}

int16_t FindAttributeIndex(int32_t type, const char* name, int16_t* flags) {
  AttributeRecord r;
  // A null name never reaches the host. Not found is reported as index 0 with flags 0.
  const bool found = name && ReadAttribute(type, 0, name, r);
  if (flags) *flags = found ? GetI16(r.bytes, PlAttr_Flags) : int16_t(0);
  return found ? GetI16(r.bytes, PlAttr_Index) : int16_t(0);
}

bool GetPenName(int16_t index, char* buffer) {
  return buffer && NamedOrMissing(1, index, buffer, "Pen");
}
bool GetLineTypeName(int16_t index, char* buffer) {
  return buffer && NamedOrMissing(3, index, buffer, "Line");
}
bool GetFillName(int16_t index, char* buffer) {
  return buffer && NamedOrMissing(4, index, buffer, "Fill");
}

int16_t FindPenIndex(const char* name) { return FindAttributeIndex(1, name, nullptr); }
int16_t FindLineTypeIndex(const char* name) { return FindAttributeIndex(3, name, nullptr); }
int16_t FindFillIndex(const char* name) { return FindAttributeIndex(4, name, nullptr); }
int16_t FindMaterialIndex(const char* name) { return FindAttributeIndex(6, name, nullptr); }
void GetMaterialName(int16_t index, char* buffer) { GetAttributeName(6, index, buffer); }

void GetWallMaterialName(int16_t index, char* buffer) {
  // The sign picks the attribute type: -12 names composite 12, while 12 names fill 12.
  if (index <= 0) GetAttributeName(5, int16_t(-index), buffer);
  else GetAttributeName(4, index, buffer);
}

int16_t FindWallMaterialIndex(const char* name, int16_t* flags) {
  // Composite 12 comes back as -12. A result of 0 falls through to the fills, and that second
  // search writes flags again, so they belong to the attribute whose index is returned.
  if (const int16_t composite = FindAttributeIndex(5, name, flags)) return int16_t(-composite);
  return FindAttributeIndex(4, name, flags);
}

bool GetCompositeInfo(int16_t index, char* name, int16_t* skinCount, double* thickness) {
  AttributeRecord r;
  // The name buffer works both ways: with text in it, it selects the composite; empty, it receives
  // the name found by index. A caller looping over indices must empty it before each call, or the
  // previous name is looked up again.
  const bool byName = name && name[0];
  if (!ReadComposite(index, name, r)) return false;
  if (!byName && name) CopyText(name, NameOf(r), kNameSize);
  if (skinCount) *skinCount = GetI16(r.bytes, PlAttr_CompositeSkinCount);
  if (thickness) *thickness = GetF64(r.bytes, PlAttr_CompositeThickness);
  return true;
}

bool GetCompositeSkin(int16_t index, const char* name, int32_t skin, int16_t* fillIndex,
                      char* fillName, double* thickness) {
  AttributeRecord r;
  if (!ReadComposite(index, name, r)) return false;
  // Skins count from 0, so a composite with 3 skins accepts 0 to 2.
  if (skin < 0 || skin >= GetI16(r.bytes, PlAttr_CompositeSkinCount)) return false;
  uint8_t def[PlAttrDefSize] = {};
  // The index comes from the record, not the argument, because the composite may have been found
  // by name. If the definition is refused, thickness still receives that of the whole composite,
  // although the result is false.
  if (HostApi_AttributeGetDef(5, GetI16(r.bytes, PlAttr_Index), def) != PlErr_None) {
    if (thickness) *thickness = GetF64(r.bytes, PlAttr_CompositeThickness);
    return false;
  }
  const auto skins = Get<PlHandle>(def, PlAttrDef_Skins);
  // The skin must lie inside the handle the host gave, whatever the record says.
  const bool inside = skins && HandleSize(skins) >= (skin + 1) * PlSkinSize;
  if (inside) {
    const uint8_t* s = static_cast<const uint8_t*>(HandleAddress(skins)) + skin * PlSkinSize;
    const int16_t fill = GetI16(s, 0);
    if (fillIndex) *fillIndex = fill;
    if (thickness) *thickness = GetF64(s, 16);
    if (fillName) GetAttributeName(4, fill, fillName);
  }
  // Reached whether or not the skin lay inside the handle, so the definition is released on both
  // paths.
  HostApi_DisposeAttrDefs(def);
  return inside;
}

// On failure the buffer holds a fallback layer name, so it is usable even when the result is
// false.
bool GetLayerName(char* buffer, int16_t index) {
  if (!buffer) return false;
  AttributeRecord r;
  if (!ReadAttribute(2, index, nullptr, r)) {
    CopyText(buffer, "IFC Extra", kNameSize);
    return false;
  }
  CopyText(buffer, NameOf(r), kNameSize);
  return true;
}

int32_t GetLayerCount() {
  int32_t n = 0;
  return HostApi_AttributeGetNum(2, &n) == PlErr_None ? n : 0;
}

bool IsLayerVisible(int16_t index) {
  AttributeRecord r;
  // Bit 1 of the flags means hidden. A layer that cannot be read counts as not visible.
  return ReadAttribute(2, index, nullptr, r) && !(GetI16(r.bytes, PlAttr_Flags) & 1);
}

bool GetLayerFlags(int16_t index, bool* hidden, bool* locked) {
  AttributeRecord r;
  // Index 0 must be stopped here, since ReadAttribute would take it as a search by name and there
  // is no name to give.
  if (index < 1 || !ReadAttribute(2, index, nullptr, r)) return false;
  const int16_t flags = GetI16(r.bytes, PlAttr_Flags);
  if (hidden) *hidden = flags & 1;
  if (locked) *locked = flags & 2;
  return true;
}

bool SetLayerFlags(int16_t index, bool hidden, bool locked) {
  AttributeRecord r;
  if (index < 1 || !ReadAttribute(2, index, nullptr, r)) return false;
  const int16_t flags = GetI16(r.bytes, PlAttr_Flags);
  // Only the two low bits are replaced. With flags 5, hidden false and locked true, 5 & ~3 leaves
  // 4, and adding 2 gives 6.
  const auto wanted = int16_t((flags & ~3) | (hidden ? 1 : 0) | (locked ? 2 : 0));
  // Nothing to change counts as success and spares the host a write.
  if (wanted == flags) return true;
  PutI16(r.bytes, PlAttr_Flags, wanted);
  return HostApi_AttributeModify(r.bytes, nullptr) == PlErr_None;
}

bool FindLayerAndShow(const char* name, int16_t* index) {
  if (!name || !index) return false;
  *index = 0;
  AttributeRecord r;
  if (!ReadAttribute(2, 0, name, r)) return false;
  const int16_t flags = GetI16(r.bytes, PlAttr_Flags);
  // Either bit is enough to trigger the write, which clears both, so a locked layer is unlocked as
  // well as shown. The index is handed out only after this succeeds; otherwise it stays 0.
  if (flags & 3) {
    PutI16(r.bytes, PlAttr_Flags, int16_t(flags & ~3));
    if (HostApi_AttributeModify(r.bytes, nullptr) != PlErr_None) return false;
  }
  *index = GetI16(r.bytes, PlAttr_Index);
  return true;
}

int32_t GetLibPartCount() {
  int32_t n = 0;
  return HostApi_LibPartGetNum(&n) == PlErr_None ? n : 0;
}

bool GetLibPartInfo(int32_t index, int32_t* type, CXString* fileName) {
  PlLibPartRecord r;
  std::memset(&r, 0, sizeof r);
  r.index = index;
  if (HostApi_LibPartGet(&r) != PlErr_None) return false;
  // Forces an end to the text before Assign reads it, even if the host filled the whole field.
  r.fileName[sizeof r.fileName - 1] = 0;
  if (type) *type = r.type;
  if (fileName) fileName->Assign(r.fileName);
  return true;
}

int32_t FindLibPartIndex(int32_t type, const char* fileName) {
  PlLibPartRecord r;
  std::memset(&r, 0, sizeof r);
  r.type = type;
  CopyText(r.fileName, fileName, sizeof r.fileName);
  // A placeholder part counts as not found, so 0 covers both cases.
  if (HostApi_LibPartSearch(&r, 0) != PlErr_None || r.placeholder) return 0;
  return r.index;
}

namespace {

// The part's default sizes (1.0 each until read) and its parameter handle,
// which the caller frees; false for no part or a refused read.
bool ReadDefaults(int32_t index, double* a, double* b, PlHandle& params, int32_t& count) {
  if (a) *a = 1.0;
  if (b) *b = 1.0;
  params = 0;
  count = 0;
  if (index <= 0) return false;
  // Read into locals so that a refused call leaves the caller's sizes at 1.0.
  double da = 1.0, db = 1.0;
  if (HostApi_LibPartGetParams(index, &da, &db, &count, &params) != PlErr_None) return false;
  if (a) *a = da;
  if (b) *b = db;
  return true;
}

} // namespace

bool GetLibPartDefaultSize(int32_t index, double* a, double* b) {
  PlHandle params = 0;
  int32_t count = 0;
  const bool ok = ReadDefaults(index, a, b, params, count);
  FreeHandleList(params);
  return ok;
}

bool GetLibPartDefaults(int32_t index, double* a, double* b, CXPagedArray<CXString>* names,
                        CXPagedArray<int>* types, CXPagedArray<CXString>* values) {
  PlHandle params = 0;
  int32_t count = 0;
  if (!ReadDefaults(index, a, b, params, count)) return false;
  const int32_t entries = ParamEntryCount(params, count);
  // The list pointer is taken after the lock and used only until the old state is put back below,
  // ahead of freeing the handle.
  const int32_t state = HandleLock(params);
  const auto* list = static_cast<const ParamEntry*>(HandleAddress(params));
  for (int32_t k = 0; k < entries; ++k) {
    const ParamEntry& e = list[k];
    CXString name(e.name), value("");
    // Type 12 is read as text and other types as a number. An entry with a dimension keeps an
    // empty value.
    if (e.type == 12 && e.dimension == 0) value.Assign(TextOfValue(e).c_str());
    else if (e.dimension == 0) value.AppendDouble(GetF64(e.value, 0));
    // Each entry appends one item to each array given, even when its value is empty, so equal
    // positions describe the same parameter if the arrays start out equally long.
    if (names) names->Append(name);
    if (types) types->Append(e.type);
    if (values) values->Append(value);
  }
  HostMemSetState(params, state);
  FreeHandleList(params);
  return true;
}

// Reads the library part record stored beside the element, whereas ElemRec_GetLibIndex reads the
// field inside the element itself.
int32_t ElemRec_LibPartIndex(ElemRecArray array, int32_t i) { return ElemRec_At(array, i)->libPart.index; }

bool ElemRec_SetLibPart(ElemRecArray array, int32_t i, int32_t index) {
  // A reference, so the host fills the array's own record in place. The parameters are loaded only
  // once that read succeeds.
  PlLibPartRecord& r = ElemRec_At(array, i)->libPart;
  r.index = index;
  if (HostApi_LibPartGet(&r) != PlErr_None) return false;
  ElemRec_LoadLibParams(array, i, index);
  return true;
}

int32_t ElemRec_GetLibIndex(ElemRecArray array, int32_t i) {
  const int32_t type = ElemRec_GetType(array, i);
  // The range test relies on the order of the element type values: each type from Window to Lamp
  // is taken to keep its part in the same field. Zones have a field of their own.
  if (type >= ElemType_Window && type <= ElemType_Lamp) return GetI32(ElemRec_Element(array, i), PlElem_LibPart);
  if (type == ElemType_Zone) return GetI32(ElemRec_Element(array, i), PlElem_ZoneLibPart);
  return 0;
}

// Uses the same choice of field as ElemRec_GetLibIndex, so the two must change together. For other
// types it returns false and leaves the element untouched.
bool ElemRec_SetLibIndex(ElemRecArray array, int32_t i, int32_t index) {
  const int32_t type = ElemRec_GetType(array, i);
  if (type >= ElemType_Window && type <= ElemType_Lamp) PutI32(ElemRec_Element(array, i), PlElem_LibPart, index);
  else if (type == ElemType_Zone) PutI32(ElemRec_Element(array, i), PlElem_ZoneLibPart, index);
  else return false;
  return true;
}

// Works in place and leaves bytes outside a to z alone, so "door-a1" becomes "DOOR-A1". A null
// text ends the loop at once.
void UpperCaseAscii(char* text) {
  for (; text && *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = char(*text - 'a' + 'A');
}

void HandleDispose(PlHandle* holder) {
  if (holder) HostMemDispose(*holder);
}

