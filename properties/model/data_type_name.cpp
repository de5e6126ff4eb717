#include "properties/model/data_type_name.h"

#include <cstring>
#include <new>

namespace {

// The names, in an open table at most three quarters full. All add-on work
// runs on the host's thread, so it needs no lock. Names are never freed: a
// process meets a few dozen.
struct NameTable {
  const CXString** slots = nullptr;
  uint32_t mask = 0;
  uint32_t count = 0;
};

uint64_t HashOf(const char* text, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(text[i])) * 1099511628211ull;
  return h;
}

bool Grow(NameTable& table) {
  const uint32_t size = table.mask ? 2 * (table.mask + 1) : 64;
  auto** slots = new (std::nothrow) const CXString*[size]();
  if (!slots) return false;
  for (uint32_t i = 0; table.slots && i <= table.mask; ++i) {
    const CXString* name = table.slots[i];
    if (!name) continue;
    uint32_t at = uint32_t(HashOf(name->GetText(), size_t(name->GetLength()))) & (size - 1);
    while (slots[at]) at = (at + 1) & (size - 1);
    slots[at] = name;
  }
  delete[] table.slots;
  table.slots = slots;
  table.mask = size - 1;
  return true;
}

} // namespace

const CXString& CXDataTypeName::NoBuffer() {
  static const CXString* const none = new CXString;
  return *none;
}

const CXString* CXDataTypeName::Shared(const char* text) {
  static NameTable* const table = new NameTable;
  const size_t n = std::strlen(text);
  if (4 * (table->count + 1) > 3 * (table->mask + 1) && !Grow(*table)) return nullptr;
  uint32_t at = uint32_t(HashOf(text, n)) & table->mask;
  for (; table->slots[at]; at = (at + 1) & table->mask) {
    const CXString* name = table->slots[at];
    if (size_t(name->GetLength()) == n && std::memcmp(name->GetText(), text, n) == 0) return name;
  }
  auto* name = new (std::nothrow) CXString(text);
  if (!name || !name->HasBuffer()) {
    delete name;
    return nullptr;
  }
  table->slots[at] = name;
  ++table->count;
  return name;
}

CXDataTypeName& CXDataTypeName::operator=(const CXDataTypeName& other) {
  if (this == &other) return *this;
  if (other.HasBuffer()) {
    text_ = other.text_;
    return *this;
  }
  return Assign("");
}

CXDataTypeName& CXDataTypeName::operator=(const CXString& text) { return Assign(text.GetText()); }

CXDataTypeName& CXDataTypeName::Assign(const char* text) {
  if (!text) text = HasBuffer() ? "" : nullptr;
  if (!text) return *this;
  if (const CXString* name = Shared(text)) text_ = name;
  return *this;
}

bool CXDataTypeName::Read(CXStream& stream) {
  // The read is a text's own, from this name's text, so that every answer
  // (a negative count keeps the buffer, a count cut short leaves none) is
  // the same; its result is then shared.
  CXString read;
  if (HasBuffer()) read.Assign(GetText());
  const bool whole = read.Read(stream);
  if (!read.HasBuffer()) {
    text_ = &NoBuffer();
    return whole;
  }
  const CXString* name = Shared(read.GetText());
  text_ = name ? name : &NoBuffer();
  return whole && name;
}
