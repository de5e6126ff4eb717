#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "convert/lib_part_services.h"

namespace convert {
namespace {

// FNV-1a over the texts that make a part what it is.
uint32_t Hash(uint32_t h, const char* text) {
  for (const char* p = text ? text : ""; *p; ++p) {
    h ^= static_cast<uint8_t>(*p);
    h *= 16777619u;
  }
  return h ^ 0x1Fu;
}

// The entry's parameters set to the values given, numbers and texts.
void SetValues(ElemRecArray records, int32_t i, const shapes::CXParamList& parameters) {
  for (const shapes::CXParam& p : parameters) {
    const char* name = p.name.GetText();
    if (p.type == shapes::kParamText) {
      (void)ElemRec_SetParam(records, i, name, 2, p.value.GetText());
    } else {
      const double v = std::strtod(p.value.GetText(), nullptr);
      (void)ElemRec_SetParam(records, i, name, 1, &v);
    }
  }
}

}  // namespace

CXLibNameCollection& CXLibNameCollection::Instance() {
  static CXLibNameCollection collection;
  return collection;
}

bool CXLibNameCollection::GetName(ElemRecArray records, int32_t i, int32_t libType, CXString* name,
                                  const char* script2D, const char* script3D, const char* typeName,
                                  const shapes::CXParamList& parameters, const char* valueList,
                                  shapes::LibNameRecord* record) {
  if (!name) return false;
  uint32_t h = 2166136261u;
  h = Hash(h, script2D);
  h = Hash(h, script3D);
  h = Hash(h, typeName);
  h = Hash(h, valueList);
  for (const shapes::CXParam& p : parameters) h = Hash(h, p.name.GetText());
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "H%08XH", h);
  name->Append(suffix);
  for (const Part& part : parts_) {
    const shapes::LibNameRecord& r = part.record;
    if (r.libType == libType && r.hash == h && r.script2D == (script2D ? script2D : "") &&
        r.script3D == (script3D ? script3D : "") && ElemRec_SetLibIndex(records, i, part.libIndex)) {
      (void)ElemRec_LoadLibParams(records, i, part.libIndex);
      SetValues(records, i, parameters);
      return true;
    }
  }
  if (record) {
    record->libType = libType;
    record->hash = h;
    record->name = name->GetText();
    record->script2D = script2D ? script2D : "";
    record->script3D = script3D ? script3D : "";
  }
  return false;
}

void CXLibNameCollection::Record(const shapes::LibNameRecord& record, int32_t libIndex) {
  parts_.push_back({record, libIndex});
}

}  // namespace convert
