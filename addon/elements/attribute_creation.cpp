/*
 * Creates layers, composites and fills by completing a zeroed attribute record and passing it to
 * the host, with a definition block for composites and fills. Each creator starts from NewRecord,
 * which sets the type and name.
 */
#include "addon/elements/attribute_creation.h"

#include <cstring>

#include "addon/elements/host_lookups.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

void NewRecord(uint8_t (&r)[PlAttrSize], int32_t type, const char* name) {
  std::memset(r, 0, sizeof r);
  PutI32(r, PlAttr_Type, type);
  CopyText(reinterpret_cast<char*>(r + PlAttr_Name), name, 32);
}

} // namespace

bool CreateLayer(const char* name, int16_t* index) {
  if (!name || !index) return false;
  uint8_t r[PlAttrSize];
  NewRecord(r, 2, name);
  // The host returns the new index inside r, so it is read only after the call succeeds.
  if (HostApi_AttributeCreate(r, nullptr) != PlErr_None) {
    *index = 0;
    return false;
  }
  *index = GetI16(r, PlAttr_Index);
  return true;
}

bool CreateComposite(const char* name, int32_t count, const int16_t* fills,
                     const double* thicknesses, int16_t flags) {
  // The count is stored in an int16_t below, hence the upper limit.
  if (count < 1 || count > 0x7FFF || !name || !name[0] || !fills || !thicknesses) return false;
  // A name already in use is refused, not overwritten.
  if (FindWallMaterialIndex(name, nullptr) > 0) return false;
  PlHandle skins = HandleNew(count * PlSkinSize);
  if (!skins) return false;
  auto* s = static_cast<uint8_t*>(HandleAddress(skins));
  Kv().memClear(s, int64_t(count) * PlSkinSize);
  double total = 0.0;
  for (int32_t k = 0; k < count; ++k) {
    PutI16(s + k * PlSkinSize, 0, fills[k]);
    PutF64(s + k * PlSkinSize, 16, thicknesses[k]);
    total += thicknesses[k];
  }
  uint8_t r[PlAttrSize];
  NewRecord(r, 5, name);
  PutI16(r, PlAttr_Flags, flags);
  PutF64(r, PlAttr_CompositeThickness, total);
  PutI16(r, PlAttr_CompositeSkinCount, int16_t(count));
  uint8_t def[PlAttrDefSize] = {};
  Put<PlHandle>(def, PlAttrDef_Skins, skins);
  const PlErr e = HostApi_AttributeCreate(r, def);
  // The skins stay owned here, so they are released on success and failure alike.
  HostMemDispose(skins);
  return e == PlErr_None;
}

int16_t FindOrCreateFill(const char* name) {
  const int16_t found = FindWallMaterialIndex(name, nullptr);
  if (found > 0) return found;
  uint8_t def[PlAttrDefSize] = {};
  // The new fill borrows the definition of fill 1; if that cannot be read, the result is 0.
  if (HostApi_AttributeGetDef(4, 1, def) != PlErr_None) return 0;
  uint8_t r[PlAttrSize];
  NewRecord(r, 4, name);
  PutI16(r, PlAttr_Flags, 15);
  const uint8_t pattern[8] = {0x86, 0x80, 0xBC, 0xA0, 0xB6, 0x28, 0x28, 0x08};
  std::memcpy(r + 56, pattern, sizeof pattern);
  HostApi_AttributeCreate(r, def);
  HostApi_DisposeAttrDefs(def);
  // The index comes from a fresh lookup by name, not from the create call.
  return FindWallMaterialIndex(name, nullptr);
}
