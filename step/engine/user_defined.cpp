/*
 * Keeps user-defined entities as named records with untyped parameter trees and carries them
 * between parsed STEP data, the written file and the swap stream. ReadStep walks the parsed
 * parameters recursively and ends in the setters, which keep the kind and the active union member
 * in step; writing, comparing, sizing and swapping then switch on that kind. SwapInAt reads a tree
 * in the order SwapOut wrote it. Keywords, enumeration values and record names point into one
 * shared set, so ReleaseInternedNames may run only when no parameter or record uses them any
 * longer.
 */
#include "step/engine/user_defined.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>

#include "step/engine/char_classes.h"
#include "step/engine/read_base.h"
#include "step/engine/small_blocks.h"
#include "step/engine/step_record.h"
#include "step/engine/swap_stream.h"
#include "step/engine/write_base.h"

namespace ifc {
namespace {

// Parameter trees come from parsed records, nested at most as deep as the
// parser allows; the swap form read back is held to the same depth.
constexpr int kMaxSwapDepth = 260;

// With is_transparent and std::equal_to<>, a look-up takes a string_view directly and builds no
// std::string for a name already kept.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Names of user-defined records, typed parameters and enumeration values
// repeat all over a file: each distinct name is kept once for the run and
// every parameter and record refers to it, so that neither costs a heap
// block of its own.
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;
// Null until the first Intern and again after ReleaseInternedNames. No lock guards it, so names
// are interned by one thread at a time.
NameSet* g_names = nullptr;

// The returned pointer outlives later insertions, because an unordered_set does not move its
// elements when it rehashes. The text must already be in upper case; this is not checked.
const char* Intern(std::string_view upperName) {
  if (!g_names) g_names = new NameSet();
  auto it = g_names->find(upperName);
  if (it == g_names->end()) it = g_names->emplace(upperName).first;
  return it->c_str();
}

// Scans first, so a text already in upper case needs no copy. "Wall" is copied, raised to "WALL"
// and gets the same pointer as "WALL".
const char* InternUpper(std::string_view text) {
  bool upper = true;
  for (char c : text) upper = upper && UpperChar(static_cast<unsigned char>(c)) == static_cast<unsigned char>(c);
  if (upper) return Intern(text);
  std::string copy(text);
  for (char& c : copy) c = static_cast<char>(UpperChar(static_cast<unsigned char>(c)));
  return Intern(copy);
}

// Writes the length without the closing zero, then the bytes, as GetText expects. The text must
// not be null, since strlen reads it.
bool PutText(IfcSwapStream& stream, const char* text) {
  const size_t n = std::strlen(text);
  return stream.PutI32(static_cast<int32_t>(n)) && stream.Put(text, n);
}

// A text of the swap form, or null on a short read or a negative length.
// The text grows as its bytes arrive, so a damaged length read back cannot
// by itself make a large allocation.
const char* GetText(IfcSwapStream& stream) {
  int32_t n = -1;
  if (!stream.GetI32(&n) || n < 0) return nullptr;
  std::string text;
  char chunk[256];
  // A length of 600 is read as 256, 256 and 88 bytes. Length zero skips the loop and gives an
  // empty name, not the null of a failure.
  for (size_t left = static_cast<size_t>(n); left > 0;) {
    const size_t part = left < sizeof chunk ? left : sizeof chunk;
    if (!stream.Get(chunk, part)) return nullptr;
    text.append(chunk, part);
    left -= part;
  }
  return Intern(text);
}

}  // namespace

void ReleaseInternedNames() {
  delete g_names;
  g_names = nullptr;
}

// Starts out unset, because the move assignment releases its target first and needs a valid kind
// there.
IfcUDParam::IfcUDParam(IfcUDParam&& other) noexcept : IfcUDParam() { *this = std::move(other); }

// Copies before the old value goes, so a source lying inside this parameter's own tree is still
// whole when it is read.
IfcUDParam& IfcUDParam::operator=(const IfcUDParam& other) {
  if (this != &other) {
    IfcUDParam copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// Nested and list pointers change owner without a deep copy; the source ends unset, so its
// destructor frees nothing.
IfcUDParam& IfcUDParam::operator=(IfcUDParam&& other) noexcept {
  if (this == &other) return *this;
  Release();
  kind_ = other.kind_;
  nested_ = other.nested_;
  switch (kind_) {
    // The union neither constructs nor destroys its text members, so both are done by hand here.
    case IfcUDKind::String: new (&string) IfcString(std::move(other.string)); other.string.~IfcString(); break;
    case IfcUDKind::Binary: new (&binary) IfcBinary(std::move(other.binary)); other.binary.~IfcBinary(); break;
    case IfcUDKind::Real: real = other.real; break;
    case IfcUDKind::Integer: integer = other.integer; break;
    case IfcUDKind::List: list = other.list; break;
    case IfcUDKind::Reference: reference = other.reference; break;
    default: keyword = other.keyword; break;
  }
  other.kind_ = IfcUDKind::Unset;
  other.nested_ = nullptr;
  other.keyword = nullptr;
  return *this;
}

// Deleting the nested parameter runs its destructor, which releases the rest of the chain. Names
// and referenced instances are not owned and stay. Keyword becomes the active union member again,
// so a second call does nothing.
void IfcUDParam::Release() {
  switch (kind_) {
    case IfcUDKind::Typed: delete nested_; break;
    case IfcUDKind::String: string.~IfcString(); break;
    case IfcUDKind::Binary: binary.~IfcBinary(); break;
    case IfcUDKind::List: SmallDelete(list); break;
    default: break;
  }
  kind_ = IfcUDKind::Unset;
  nested_ = nullptr;
  keyword = nullptr;
}

// The source must lie outside this parameter's own tree, as the old value is released before the
// source is read.
void IfcUDParam::CopyFrom(const IfcUDParam& source) {
  if (this == &source) return;
  Release();
  switch (source.kind_) {
    case IfcUDKind::Typed:
      keyword = source.keyword;
      nested_ = new IfcUDParam(*source.nested_);
      break;
    case IfcUDKind::Enumeration: keyword = source.keyword; break;
    case IfcUDKind::Integer: integer = source.integer; break;
    case IfcUDKind::Real: real = source.real; break;
    case IfcUDKind::String: new (&string) IfcString(source.string); break;
    case IfcUDKind::Binary: new (&binary) IfcBinary(source.binary); break;
    case IfcUDKind::List: list = SmallNew<IfcList<IfcUDParam>>(*source.list); break;
    case IfcUDKind::Reference: reference = source.reference; break;
    case IfcUDKind::Unset:
    case IfcUDKind::Derived: break;
  }
  // Set last, so that until the content is in place Release treats the parameter as unset.
  kind_ = source.kind_;
}

// The inner value may be part of this parameter's tree, so it is copied before the release.
// Interning afterwards still works for a keyword taken from Keyword(), as names outlive the
// parameter.
void IfcUDParam::SetTyped(std::string_view typedKeyword, const IfcUDParam& inner) {
  auto* copy = new IfcUDParam(inner);
  Release();
  keyword = InternUpper(typedKeyword);
  nested_ = copy;
  kind_ = IfcUDKind::Typed;
}

void IfcUDParam::SetInteger(int32_t value) {
  Release();
  if (value == IfcInt::kUnset) return;
  integer = value;
  kind_ = IfcUDKind::Integer;
}

void IfcUDParam::SetReal(double value) {
  Release();
  if (value == IfcReal::kUnset) return;
  real = value;
  kind_ = IfcUDKind::Real;
}

// The local share keeps the text alive when the value is this parameter's own string, which
// Release destroys. SetBinary follows the same order.
void IfcUDParam::SetString(const IfcString& value) {
  IfcString share(value);
  Release();
  if (!share.IsSet()) return;
  new (&string) IfcString(std::move(share));
  kind_ = IfcUDKind::String;
}

void IfcUDParam::SetBinary(const IfcBinary& value) {
  IfcBinary share(value);
  Release();
  if (!share.IsSet()) return;
  new (&binary) IfcBinary(std::move(share));
  kind_ = IfcUDKind::Binary;
}

// An empty but set list stays a list; only an unset one gives the unset kind. The new list object
// is made before the release, since the value may be the list held here.
void IfcUDParam::SetList(const IfcList<IfcUDParam>& value) {
  if (!value.IsSet()) {
    Release();
    return;
  }
  auto* shared = SmallNew<IfcList<IfcUDParam>>(value);
  Release();
  list = shared;
  kind_ = IfcUDKind::List;
}

void IfcUDParam::SetReference(IfcInstance* value) {
  Release();
  if (!IsLiveInstance(value)) return;
  reference = value;
  kind_ = IfcUDKind::Reference;
}

// Any kind other than enumeration or derived ends as unset, which Release has already made it.
void IfcUDParam::SetSpecial(IfcUDKind special, std::string_view name) {
  Release();
  if (special == IfcUDKind::Enumeration) {
    keyword = InternUpper(name.empty() ? std::string_view("UNDEFINED") : name);
    kind_ = IfcUDKind::Enumeration;
  } else if (special == IfcUDKind::Derived) {
    kind_ = IfcUDKind::Derived;
  }
}

void IfcUDParam::ReadStep(const StepParam* param, IfcReadFileBase& reader) {
  switch (param->Kind()) {
    case StepParamKind::Typed: {
      IfcUDParam inner;
      inner.ReadStep(param->Inner(), reader);
      SetTyped(param->Keyword(), inner);
      return;
    }
    case StepParamKind::Unset: SetSpecial(IfcUDKind::Unset); return;
    case StepParamKind::Derived: SetSpecial(IfcUDKind::Derived); return;
    case StepParamKind::Integer: SetInteger(param->Integer()); return;
    case StepParamKind::Real: SetReal(param->Real()); return;
    case StepParamKind::String: SetString(IfcString(param->Text())); return;
    case StepParamKind::Binary: SetBinary(IfcBinary(param->Bits())); return;
    case StepParamKind::Reference: SetReference(reader.ReferenceInstance(param->Reference())); return;
    case StepParamKind::Enumeration: SetSpecial(IfcUDKind::Enumeration, param->Text()); return;
    case StepParamKind::List: {
      IfcList<IfcUDParam> members;
      // Makes the list set even without members, so that SetList does not turn an empty "()" into
      // the unset kind.
      members.EnsureList();
      for (const StepParam* p = param->First(); p; p = p->Next()) members.ReadElement(members.AppendDefault(), p, reader);
      SetList(members);
      return;
    }
  }
}

void IfcUDParam::WriteStep(IfcWriteFileBase& writer) const {
  switch (kind_) {
    case IfcUDKind::Typed:
      writer.WriteSeparator();
      // The separator belongs before the whole typed parameter: the flag is cleared for the inner
      // value and set again for what follows. NAME around the enumeration A gives !NAME(.A.), or !
      // NAME (.A.) when pretty.
      writer.SetSeparatorFlag(false);
      writer.PutString(writer.Pretty() ? "! " : "!");
      writer.PutString(keyword);
      writer.PutString(writer.Pretty() ? " (" : "(");
      nested_->WriteStep(writer);
      writer.PutChar(')');
      writer.SetSeparatorFlag(true);
      return;
    case IfcUDKind::Enumeration:
      writer.WriteSeparator();
      writer.PutChar('.');
      writer.PutString(keyword);
      writer.PutChar('.');
      return;
    case IfcUDKind::Integer: IfcInt(integer).WriteStep(writer); return;
    case IfcUDKind::Real: IfcReal(real).WriteStep(writer); return;
    case IfcUDKind::String: string.WriteStep(writer); return;
    case IfcUDKind::Binary: binary.WriteStep(writer); return;
    case IfcUDKind::List: list->WriteStep(writer); return;
    case IfcUDKind::Reference: detail::WriteReference(reference, writer); return;
    case IfcUDKind::Unset:
      writer.WriteSeparator();
      writer.PutChar('$');
      return;
    case IfcUDKind::Derived:
      writer.WriteSeparator();
      writer.PutChar('*');
      return;
  }
}

// Kinds are compared before values, so integer 3 and real 3.0 are unequal.
int IfcUDParam::Compare(const IfcUDParam& a, const IfcUDParam& b) {
  if (a.kind_ != b.kind_) return kIfcFalse;
  switch (a.kind_) {
    case IfcUDKind::Typed:
      // Equal interned names share one pointer, so strcmp runs only when the pointers differ.
      if (a.keyword != b.keyword && std::strcmp(a.keyword, b.keyword) != 0) return kIfcFalse;
      return Compare(*a.nested_, *b.nested_);
    case IfcUDKind::Enumeration:
      return a.keyword == b.keyword || std::strcmp(a.keyword, b.keyword) == 0 ? kIfcTrue : kIfcFalse;
    case IfcUDKind::Integer: return IfcInt::Compare(a.integer, b.integer);
    case IfcUDKind::Real: return IfcReal::Compare(a.real, b.real);
    case IfcUDKind::String: return IfcString::Compare(a.string, b.string);
    case IfcUDKind::Binary: return IfcBinary::Compare(a.binary, b.binary);
    case IfcUDKind::List: return a.list->Compare(*b.list);
    case IfcUDKind::Reference: return detail::CompareReferences(a.reference, b.reference);
    case IfcUDKind::Unset:
    case IfcUDKind::Derived: return kIfcTrue;
  }
  return kIfcFalse;
}

// Leaves out the parameter itself and the shared names: an integer gives 0, a typed integer
// sizeof(IfcUDParam) for its nested object.
size_t IfcUDParam::MemorySize() const {
  switch (kind_) {
    case IfcUDKind::Typed: return sizeof(IfcUDParam) + nested_->MemorySize();
    case IfcUDKind::String: return string.MemorySize();
    case IfcUDKind::Binary: return binary.MemorySize();
    case IfcUDKind::List: return sizeof(IfcList<IfcUDParam>) + list->MemorySize();
    default: return 0;
  }
}

// The kind number goes first, then the content: the enumeration RED gives 1, 3 and the bytes RED.
// Unset and derived are the number alone.
bool IfcUDParam::SwapOut(IfcSwapStream& stream) const {
  if (!stream.PutI32(static_cast<int32_t>(kind_))) return false;
  switch (kind_) {
    case IfcUDKind::Typed: return PutText(stream, keyword) && nested_->SwapOut(stream);
    case IfcUDKind::Enumeration: return PutText(stream, keyword);
    case IfcUDKind::Integer: return stream.PutI32(integer);
    case IfcUDKind::Real: return stream.Put(&real, sizeof real);
    case IfcUDKind::String: return string.SwapOut(stream);
    case IfcUDKind::Binary: return binary.SwapOut(stream);
    case IfcUDKind::List: return list->SwapOut(stream);
    case IfcUDKind::Reference: return detail::SaveReference(reference, stream);
    case IfcUDKind::Unset:
    case IfcUDKind::Derived: return true;
  }
  return true;
}

bool IfcUDParam::SwapIn(IfcSwapStream& stream) { return SwapInAt(stream, 0); }

// For strings, binaries and lists the kind is set before the content is read, so that Release
// still frees them after a failed read.
bool IfcUDParam::SwapInAt(IfcSwapStream& stream, int depth) {
  Release();
  int32_t k = -1;
  // The outermost parameter has depth 0 and each typed level adds one: 260 is still read, 261
  // fails before its kind is read.
  if (depth > kMaxSwapDepth || !stream.GetI32(&k)) return false;
  switch (static_cast<IfcUDKind>(k)) {
    case IfcUDKind::Typed: {
      const char* text = GetText(stream);
      if (!text) return false;
      // Allocated only after the name has arrived, and attached even if its own read fails, so
      // that it is freed with this parameter.
      auto* inner = new IfcUDParam;
      const bool ok = inner->SwapInAt(stream, depth + 1);
      keyword = text;
      nested_ = inner;
      kind_ = IfcUDKind::Typed;
      return ok;
    }
    case IfcUDKind::Enumeration:
      keyword = GetText(stream);
      if (!keyword) return false;
      kind_ = IfcUDKind::Enumeration;
      return true;
    case IfcUDKind::Integer:
      integer = IfcInt::kUnset;
      kind_ = IfcUDKind::Integer;
      return stream.GetI32(&integer);
    case IfcUDKind::Real:
      real = IfcReal::kUnset;
      kind_ = IfcUDKind::Real;
      return stream.Get(&real, sizeof real);
    case IfcUDKind::String:
      new (&string) IfcString();
      kind_ = IfcUDKind::String;
      return string.SwapIn(stream);
    case IfcUDKind::Binary:
      new (&binary) IfcBinary();
      kind_ = IfcUDKind::Binary;
      return binary.SwapIn(stream);
    case IfcUDKind::List:
      list = SmallNew<IfcList<IfcUDParam>>();
      kind_ = IfcUDKind::List;
      return list->SwapIn(stream);
    case IfcUDKind::Reference:
      reference = nullptr;
      kind_ = IfcUDKind::Reference;
      return detail::LoadReference(reference, stream);
    case IfcUDKind::Unset: return true;
    case IfcUDKind::Derived: kind_ = IfcUDKind::Derived; return true;
  }
  // Reached by a number that is no kind, such as 10; the parameter stays unset.
  return false;
}

IfcUDRecord::IfcUDRecord() = default;

IfcUDRecord::IfcUDRecord(const IfcUDRecord& other)
    : name(other.name), parameters(other.parameters) {}

// The name is only a pointer into the shared set; once it is cleared, the source answers
// "UNNAMED".
IfcUDRecord::IfcUDRecord(IfcUDRecord&& other) noexcept
    : name(other.name), parameters(std::move(other.parameters)) {
  other.name = nullptr;
}

IfcUDRecord& IfcUDRecord::operator=(const IfcUDRecord& other) {
  if (this != &other) {
    name = other.name;
    parameters = other.parameters;
  }
  return *this;
}

IfcUDRecord& IfcUDRecord::operator=(IfcUDRecord&& other) noexcept {
  if (this != &other) {
    name = other.name;
    other.name = nullptr;
    parameters = std::move(other.parameters);
  }
  return *this;
}

void IfcUDRecord::Release() {
  name = nullptr;
  parameters.ReleaseList();
}

void IfcUDRecord::Set(std::string_view keyword, const IfcList<IfcUDParam>& list) {
  name = InternUpper(keyword);
  parameters.Assign(list);
}

// Parameters gather in a local list, so the record keeps its old content until Set replaces it at
// the end.
void IfcUDRecord::ReadStep(const StepPartial& partial, IfcReadFileBase& reader) {
  IfcList<IfcUDParam> list;
  for (const StepParam* p = partial.First(); p; p = p->Next()) {
    list.ReadElement(list.AppendDefault(), p, reader);
    reader.NextAttribute();
  }
  Set(partial.Keyword(), list);
}

void IfcUDRecord::WriteStep(IfcWriteFileBase& writer) const {
  writer.SetSeparatorFlag(false);
  writer.PutString(writer.Pretty() ? "! " : "!");
  writer.PutString(Name());
  if (writer.Pretty()) writer.PutChar(' ');
  // An unset or empty list still needs its parentheses, so such a record is written as !NAME().
  if (parameters.Count() > 0) {
    parameters.WriteStep(writer);
  } else {
    writer.PutString("()");
  }
}

// Goes through Name(), so an unnamed record matches one really named "UNNAMED".
int IfcUDRecord::Compare(const IfcUDRecord& a, const IfcUDRecord& b) {
  if (std::strcmp(a.Name(), b.Name()) != 0) return kIfcFalse;
  return a.parameters.Compare(b.parameters);
}

size_t IfcUDRecord::MemorySize() const {
  return parameters.MemorySize();
}

// An unnamed record goes out as "UNNAMED" and comes back with that as its stored name, no longer
// null.
bool IfcUDRecord::SwapOut(IfcSwapStream& stream) const {
  return PutText(stream, Name()) && parameters.SwapOut(stream);
}

// A failed name read leaves the old record untouched; after it, the old parameters are dropped and
// the new name stays even if the list read fails.
bool IfcUDRecord::SwapIn(IfcSwapStream& stream) {
  const char* text = GetText(stream);
  if (!text) return false;
  name = text;
  parameters.ReleaseList();
  return parameters.SwapIn(stream);
}

}  // namespace ifc
