/*
 * Reads and rewrites name fields inside the host's element record. ElementNameField and
 * ZoneNameField give an offset and width, FieldText reads by them, and both rename functions end
 * in ChangeField, which fetches the element, compares the texts and sends a masked change. A type
 * without a field has offset -1, which ChangeField refuses and FieldText answers with an empty
 * string.
 */
#include "tree/host_texts.h"

#include <cstring>

#include "addon/elements/elements.h"
#include "tree/tree_nodes.h"

namespace tree {
namespace {

bool ChangeField(int32_t type, int32_t uniqueId, HostTextField field, const char* text) {
  if (field.offset < 0 || !text) return false;
  uint8_t element[hostapi::kHostElementSize] = {};
  std::memcpy(element + PlElem_Type, &type, 4);
  std::memcpy(element + PlElem_UniqueId, &uniqueId, 4);
  if (HostApi_ElemGet(element) != PlErr_None) return false;
  const CXString cut = ShortenText(text, field.width);
  if (FieldText(element, field) == cut.GetText()) return true;
  uint8_t mask[hostapi::kHostElementSize] = {};
  char* at = reinterpret_cast<char*>(element + field.offset);
  // Zeroing the width plus the NUL removes the tail of a longer former text; for {160, 15} that is
  // bytes 160 to 175, the same span the mask selects.
  std::memset(at, 0, size_t(field.width) + 1);
  std::memcpy(at, cut.GetText(), size_t(cut.GetLength()));
  std::memset(mask + field.offset, 255, size_t(field.width) + 1);
  return hostapi::ElemChangeWithFlag(element, mask, 0, 0, 1, 1) == PlErr_None;
}

}  // namespace

HostTextField ElementNameField(int32_t type) {
  switch (type) {
    case 1: case 4: case 5: return {160, 15};
    case 2: case 6: return {136, 15};
    case 3: return {168, 15};
    case 8: return {104, 15};
    case 9: return {120, 15};
    case 17: return {344, 31};
    default: return {};
  }
}

HostTextField ZoneNameField() { return {88, 255}; }

std::string FieldText(const void* element, HostTextField field) {
  if (!element || field.offset < 0) return {};
  const char* at = static_cast<const char*>(element) + field.offset;
  return std::string(at, strnlen(at, size_t(field.width) + 1));
}

bool RenameElementText(int32_t type, int32_t uniqueId, const char* text) {
  return ChangeField(type, uniqueId, ElementNameField(type), text);
}

bool RenameZoneText(int32_t uniqueId, const char* text, bool number) {
  return ChangeField(17, uniqueId, number ? ElementNameField(17) : ZoneNameField(), text);
}

}  // namespace tree
