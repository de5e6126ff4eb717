#include "step/swap/block_forms.h"

#include <cstring>

namespace ifc {
namespace {

const char* FieldIn(const void* block, const IfcBlockField& f) { return static_cast<const char*>(block) + f.offset; }
char* FieldIn(void* block, const IfcBlockField& f) { return static_cast<char*>(block) + f.offset; }

// Enumeration fields are held as 4-byte words whichever class wraps them, so
// they travel as their bytes like the other words.
constexpr size_t kWordBytes = 4;

bool SaveField(const void* block, const IfcBlockField& f, IfcSwapStream& stream) {
  const char* field = FieldIn(block, f);
  switch (f.kind) {
    case kFieldInteger:
    case kFieldBoolean:
    case kFieldLogical:
    case kFieldEnumeration: return stream.Put(field, kWordBytes);
    case kFieldReal: return stream.Put(field, sizeof(double));
    case kFieldNumber: return reinterpret_cast<const IfcNumber*>(field)->SwapOut(stream);
    case kFieldString:
    case kFieldBinary: return reinterpret_cast<const IfcSharedText*>(field)->SwapOut(stream);
    case kFieldReference: return detail::SaveReference(*reinterpret_cast<IfcInstance* const*>(field), stream);
    case kFieldSelect: return SwapOutSelect(*reinterpret_cast<IfcSelectBox* const*>(field), stream, f.select());
    case kFieldAggregate: return reinterpret_cast<const IfcAnyAggr*>(field)->SwapOut(stream);
  }
  return false;
}

bool LoadField(void* block, const IfcBlockField& f, IfcSwapStream& stream) {
  char* field = FieldIn(block, f);
  switch (f.kind) {
    case kFieldInteger:
    case kFieldBoolean:
    case kFieldLogical:
    case kFieldEnumeration: return stream.Get(field, kWordBytes);
    case kFieldReal: return stream.Get(field, sizeof(double));
    case kFieldNumber: return reinterpret_cast<IfcNumber*>(field)->SwapIn(stream);
    case kFieldString:
    case kFieldBinary: return reinterpret_cast<IfcSharedText*>(field)->SwapIn(stream);
    case kFieldReference: return detail::LoadReference(*reinterpret_cast<IfcInstance**>(field), stream);
    case kFieldSelect: return SwapInSelect(*reinterpret_cast<IfcSelectBox**>(field), stream, f.select());
    case kFieldAggregate: return reinterpret_cast<IfcAnyAggr*>(field)->SwapIn(stream);
  }
  return false;
}

}  // namespace

bool SaveBlockFields(const void* block, int32_t entityIndex, IfcSwapStream& stream) {
  const IfcBlockChecks& checks = BlockChecks[entityIndex];
  for (int32_t i = 0; i < checks.fieldCount; ++i) {
    if (!SaveField(block, checks.fields[i], stream)) return false;
  }
  return true;
}

bool LoadBlockFields(void* block, int32_t entityIndex, IfcSwapStream& stream) {
  const IfcBlockChecks& checks = BlockChecks[entityIndex];
  for (int32_t i = 0; i < checks.fieldCount; ++i) {
    if (!LoadField(block, checks.fields[i], stream)) return false;
  }
  return true;
}

bool NoOpOneArg(IfcInstance&, IfcSwapStream&) { return true; }

}  // namespace ifc
