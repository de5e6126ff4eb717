/*
 * Turns the conversion text into an index of root types and, on demand, into attribute lists.
 * ParseRootConversion has to run first: it records just the offsets of each section, and
 * LoadRootTypeAttributes later scans the same text between them. NextToken feeds both passes, and
 * the Read functions hand a three-way result upward that tells a malformed tag from a section that
 * ran out. RootConversionHolder keeps one table per import for the check and for SetupForInstance,
 * while LoadFromResource parses a private one.
 */
#include "convert/root_conversion.h"

#include <new>

#include "addon/hostapi/hostapi.h"

namespace convert {
namespace {

constexpr int32_t kRootConversionText = 1341;
constexpr size_t kMaxToken = 254;
constexpr int32_t kMaxCheckedRootTypes = 1000;
constexpr int32_t kMaxCheckedAttributes = 1000;

// Bytes from 128 up count as word characters, so non-ASCII names stay in one token. The parameter
// has to be unsigned for this: as a signed char such a byte would be negative and fail the test.
bool IsWordChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c >= 128;
}
bool IsWhite(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool SameNoCase(const std::string& a, const char* b) { return hostapi::CompareText(a.c_str(), b, false); }

// The tokens of one section, which never reads past the section's end.
class SectionScanner {
 public:
  SectionScanner(const RootConversionEntry& table, size_t start, size_t end)
      : table_(table), cursor_(start), end_(end) {}
  // False at the end of the text or when the token ends past the section.
  bool Next(std::string* token) {
    // The cursor may already stand behind the section when this fails, so every later call fails
    // too.
    if (!table_.NextToken(&cursor_, token) || cursor_ > end_) return false;
    return true;
  }

 private:
  const RootConversionEntry& table_;
  size_t cursor_;
  size_t end_;
};

// CutOff means the section ended inside a construct, and the caller keeps what it read before.
// Broken means an unexpected token, and the whole load fails.
enum class Parsed { Complete, CutOff, Broken };

// `= " word "`: the value word of a keyword already read.
Parsed ReadValue(SectionScanner& s, std::string* value) {
  // A quote is a token of its own and the value is exactly one token. "A B" is therefore Broken,
  // because B stands where the closing quote is expected. An empty value is Broken as well when a
  // tag end follows: the closing quote is taken as the value, and the next token is no quote.
  std::string t;
  if (!s.Next(&t)) return Parsed::CutOff;
  if (t != "=") return Parsed::Broken;
  if (!s.Next(&t)) return Parsed::CutOff;
  if (t != "\"") return Parsed::Broken;
  if (!s.Next(value)) return Parsed::CutOff;
  if (!s.Next(&t)) return Parsed::CutOff;
  return t == "\"" ? Parsed::Complete : Parsed::Broken;
}

Parsed ReadKeyedValue(SectionScanner& s, const char* keyword, std::string* value) {
  std::string t;
  if (!s.Next(&t)) return Parsed::CutOff;
  if (!SameNoCase(t, keyword)) return Parsed::Broken;
  return ReadValue(s, value);
}

// `<Enum>`, one or more `<ITEM/>` and `</Enum>`, after the ">" of the
// attribute's tag.
Parsed ReadEnumeration(SectionScanner& s, RootConversionAttribute& a) {
  std::string t;
  for (const char* expected : {"<", "Enum", ">"}) {
    if (!s.Next(&t)) return Parsed::CutOff;
    if (!SameNoCase(t, expected)) return Parsed::Broken;
  }
  int32_t items = 0;
  for (;;) {
    if (!s.Next(&t)) return Parsed::CutOff;
    if (t != "<") return Parsed::Broken;
    std::string item;
    if (!s.Next(&item)) return Parsed::CutOff;
    // A slash directly after "<" can only start the closing tag; an enumeration that closes
    // without an item is Broken.
    if (item == "/") {
      if (!s.Next(&t)) return Parsed::CutOff;
      if (!SameNoCase(t, "Enum") || items == 0) return Parsed::Broken;
      if (!s.Next(&t)) return Parsed::CutOff;
      return t == ">" ? Parsed::Complete : Parsed::Broken;
    }
    for (const char* expected : {"/", ">"}) {
      if (!s.Next(&t)) return Parsed::CutOff;
      if (t != expected) return Parsed::Broken;
    }
    // The separator goes before each item but the first, so none trails. Items A and B give two
    // blanks and "A", a comma and line feed, then two blanks and "B"; the default ends up as B
    // because each item overwrites it.
    if (items++ > 0) a.enumeration += ",\n  ";
    a.enumeration += "  \"" + item + "\"";
    a.defaultValue = item;
  }
}

// One attribute after its "<" "Attribute".
Parsed ReadAttribute(SectionScanner& s, RootConversionAttribute& a) {
  // The keywords have a fixed order: Name, PLName, Type, then Disabled and Optional, which may
  // each be left out. A flag that is left out stays false, and Optional before Disabled is Broken.
  Parsed p = ReadKeyedValue(s, "Name", &a.name);
  if (p == Parsed::Complete) p = ReadKeyedValue(s, "PLName", &a.plName);
  if (p == Parsed::Complete) p = ReadKeyedValue(s, "Type", &a.type);
  if (p != Parsed::Complete) return p;
  std::string t, word;
  if (!s.Next(&t)) return Parsed::CutOff;
  if (SameNoCase(t, "Disabled")) {
    if ((p = ReadValue(s, &word)) != Parsed::Complete) return p;
    a.disabled = SameNoCase(word, "TRUE");
    if (!s.Next(&t)) return Parsed::CutOff;
    // After Disabled the keyword is compared as written.
    if (t == "Optional") {
      if ((p = ReadValue(s, &word)) != Parsed::Complete) return p;
      a.optional = word == "TRUE";
      if (!s.Next(&t)) return Parsed::CutOff;
    }
  } else if (SameNoCase(t, "Optional")) {
    if ((p = ReadValue(s, &word)) != Parsed::Complete) return p;
    a.optional = word == "TRUE";
    if (!s.Next(&t)) return Parsed::CutOff;
  }
  if (t == "/") return Parsed::Complete;
  if (t == ">") return ReadEnumeration(s, a);
  return Parsed::Broken;
}

IFCXString ResourceText() {
  IFCXString text;
  text.PutTextResource(kRootConversionText);
  return text;
}

}  // namespace

// The temporary that holds the resource text lives until text_ has been filled from it.
RootConversionEntry::RootConversionEntry() : text_(ResourceText().GetText()) {}

RootConversionEntry::RootConversionEntry(std::string text) : text_(std::move(text)) {}

bool RootConversionEntry::NextToken(size_t* cursor, std::string* token) const {
  size_t p = *cursor;
  while (p < text_.size() && IsWhite(text_[p])) ++p;
  if (p >= text_.size()) {
    *cursor = text_.size();
    return false;
  }
  token->clear();
  // Any other character is a token by itself, so "</Enum>" arrives as "<", "/", "Enum" and ">".
  if (!IsWordChar(static_cast<unsigned char>(text_[p]))) {
    token->push_back(text_[p]);
    *cursor = p + 1;
    return true;
  }
  const size_t begin = p;
  while (p < text_.size() && IsWordChar(static_cast<unsigned char>(text_[p]))) ++p;
  // A word longer than 254 bytes is shortened, but the cursor still moves past all of it, so the
  // remainder does not turn up as another token.
  token->assign(text_, begin, std::min(p - begin, kMaxToken));
  *cursor = p;
  return true;
}

bool RootConversionEntry::ParseRootConversion() {
  if (text_.empty()) return false;
  size_t cursor = 0;
  std::string previous, current;
  while (cursor < text_.size()) {
    bool found = false;
    while (NextToken(&cursor, &current)) {
      if (SameNoCase(previous, "<") && SameNoCase(current, "IfcRoot")) {
        found = true;
        break;
      }
      previous = current;
    }
    // Running out of text between sections is the normal end. A text without any root type
    // therefore succeeds with an empty index.
    if (!found) return true;
    std::string name;
    std::string t;
    if (!NextToken(&cursor, &t) || !SameNoCase(t, "RootType")) return false;
    if (!NextToken(&cursor, &t) || t != "=") return false;
    if (!NextToken(&cursor, &t) || t != "\"") return false;
    if (!NextToken(&cursor, &name)) return false;
    // The section starts right after the root type's name, so its first token is the closing quote
    // of the header.
    Section section{name, cursor, cursor};
    previous = name;
    bool closed = false;
    while (NextToken(&cursor, &current)) {
      if (previous == "/" && SameNoCase(current, "IfcRoot")) {
        closed = true;
        break;
      }
      // The end moves only after a token has proved not to be the closing IfcRoot. The section
      // thus stops behind the "/" of its closing tag, and a scanner over it never sees that last
      // name.
      section.end = cursor;
      previous = current;
    }
    if (!closed) return false;
    index_.push_back(section);
    previous = current;
  }
  return true;
}

bool RootConversionEntry::GetRootTypeName(int32_t i, CXString* name) const {
  if (!name || i < 0 || i >= RootTypeCount()) return false;
  name->Assign(index_[size_t(i)].name.c_str());
  return true;
}

bool RootConversionEntry::LoadRootTypeAttributes(const char* rootType, RootConversionAttributes& list) const {
  if (!rootType) return false;
  const Section* section = nullptr;
  for (const Section& s : index_)
    if (hostapi::CompareText(s.name.c_str(), rootType, true)) {
      section = &s;
      break;
    }
  if (!section || section->start >= section->end) return false;
  SectionScanner scanner(*this, section->start, section->end);
  bool any = false;
  std::string previous, current;
  while (scanner.Next(&current)) {
    // An Attributes tag that closes itself, "Attributes" followed by "/", counts as a successful
    // load with no entries. For an opening or closing tag the next token is ">", which changes
    // nothing.
    if (current == "Attributes") {
      std::string next;
      if (!scanner.Next(&next)) break;
      if (next == "/") any = true;
      previous = next;
      continue;
    }
    // The "<" is required so that the closing "</Attribute>", where "/" comes before the name,
    // does not start another attribute.
    if (previous == "<" && SameNoCase(current, "Attribute")) {
      RootConversionAttribute a;
      const Parsed p = ReadAttribute(scanner, a);
      // A broken attribute fails the load, although those before it are already in the list. A
      // cut-off one is dropped, and the attributes before it still count.
      if (p == Parsed::Broken) return false;
      if (p == Parsed::CutOff) break;
      list.push_back(a);
      any = true;
      previous.clear();
      continue;
    }
    previous = current;
  }
  return any;
}

bool RootConversionEntry::GetAttribute(const char* rootType, int32_t i, RootConversionAttribute* out) {
  if (!rootType) return false;
  // Asking for attributes 0, 1, 2 of one root type parses its section once. Another root type
  // replaces the cached list.
  if (!cacheLoaded_ || !SameNoCase(cachedName_, rootType)) {
    cache_.clear();
    cacheLoaded_ = LoadRootTypeAttributes(rootType, cache_);
    // A list that did not load whole is not kept: nothing is answered from
    // what was read of it, and the next request loads again.
    if (!cacheLoaded_) {
      cache_.clear();
      cachedName_.clear();
      return false;
    }
    cachedName_ = rootType;
  }
  if (i < 0 || i >= int32_t(cache_.size())) return false;
  if (out) *out = cache_[size_t(i)];
  return true;
}

RootConversionHolder::~RootConversionHolder() { delete table_; }

void RootConversionHolder::Adopt(RootConversionEntry* table) {
  // The holder owns the table it is given, so this must not be the one it already holds.
  // EnsureLoaded accepts an adopted table as it is, which leaves the parsing to the caller. After
  // a null the next EnsureLoaded builds the table from the resource.
  delete table_;
  table_ = table;
}

bool RootConversionHolder::EnsureLoaded() {
  if (table_) return true;
  table_ = new (std::nothrow) RootConversionEntry();
  if (!table_) return false;
  if (!table_->ParseRootConversion()) {
    ReportStream().Put("Error: Conversion Parse FALSE!\n");
    return false;
  }
  return true;
}

RootConversionHolder& ImportRootConversion(exchange::ImportContext& context) {
  if (!context.rootConversion)
    context.rootConversion.Reset(new RootConversionHolder(),
                                 [](void* p) { delete static_cast<RootConversionHolder*>(p); });
  return *context.rootConversion.As<RootConversionHolder>();
}

bool CheckRootConversionEntity(RootConversionHolder& holder) {
  if (!holder.EnsureLoaded()) return false;
  RootConversionEntry& table = *holder.Table();
  if (table.RootTypeCount() == 0) return false;
  bool all = true;
  for (int32_t r = 0; r < table.RootTypeCount() && r < kMaxCheckedRootTypes; ++r) {
    CXString name;
    (void)table.GetRootTypeName(r, &name);
    // The count is found by asking until an index fails, at most 1000 times. Passing null for the
    // output asks only whether the attribute exists.
    int32_t n = 0;
    while (n < kMaxCheckedAttributes && table.GetAttribute(name.GetText(), n, nullptr)) ++n;
    if (n == 0) {
      all = false;
      ReportStream().Put("Error EntityName:").Put(name.GetText()).Put(" has no attributes!\n");
    }
  }
  return all;
}

bool CheckRootConversionEntity(exchange::ImportContext& context) {
  return CheckRootConversionEntity(ImportRootConversion(context));
}

bool GetRootTypeOfInstance(const ifc::IfcHandle& instance, CXString* name) {
  const ifc::IfcInstance* i = instance.instance;
  if (!ifc::IsLiveInstance(i)) return false;
  const char* root = nullptr;
  // Distribution elements are settled in this branch alone. One that is no flow element, or a flow
  // element of none of the four kinds, has no root type.
  if (i->HasEntity(ifc::kIfcDistributionElement)) {
    if (!i->HasEntity(ifc::kIfcDistributionFlowElement)) return false;
    if (i->HasEntity(ifc::kIfcFlowController)) root = "IfcFlowController";
    else if (i->HasEntity(ifc::kIfcFlowFitting)) root = "IfcFlowFitting";
    else if (i->HasEntity(ifc::kIfcFlowSegment)) root = "IfcFlowSegment";
    else if (i->HasEntity(ifc::kIfcFlowTerminal)) root = "IfcFlowTerminal";
  } else {
    static const struct {
      int32_t entity;
      const char* root;
    } kRoots[] = {
        {ifc::kIfcCovering, "IfcCovering"}, {ifc::kIfcCurtainWall, "IfcCurtainWall"},
        {ifc::kIfcRailing, "IfcRailing"},   {ifc::kIfcStair, "IfcStair"},
        {ifc::kIfcRamp, "IfcRamp"},         {ifc::kIfcStairFlight, "IfcStairFlight"},
        {ifc::kIfcColumn, "IfcColumn"},     {ifc::kIfcBeam, "IfcBeam"},
    };
    for (const auto& r : kRoots)
      if (i->HasEntity(r.entity)) {
        root = r.root;
        break;
      }
    // A slab has a root type only when its predefined type has the value 2; other slabs give
    // false.
    if (!root && i->HasEntity(ifc::kIfcSlab) &&
        ifc::IfcSlab_Hnd(instance.instance).GetPredefinedType().Value() == 2)
      root = "IfcSlab_Roof";
  }
  if (!root) return false;
  if (name) name->Assign(root);
  return true;
}

bool CXRootTypeAttributes::SetupForInstance(const ifc::IfcHandle& instance, RootConversionHolder& holder) {
  CXString name;
  if (!holder.EnsureLoaded() || !GetRootTypeOfInstance(instance, &name)) return false;
  rootType = name.GetText();
  return holder.Table()->LoadRootTypeAttributes(rootType.c_str(), attributes);
}

bool CXRootTypeAttributes::LoadFromTable(RootConversionEntry& table, const char* root) {
  if (!root) return false;
  rootType = root;
  return table.LoadRootTypeAttributes(root, attributes);
}

bool CXRootTypeAttributes::LoadFromResource(const char* root) {
  // The table lives only for this call. The attributes are copied into the set, so they outlast
  // it.
  RootConversionEntry table;
  if (!table.ParseRootConversion()) {
    ReportStream().Put("Error: XML Conversion Parse\n");
    return false;
  }
  return LoadFromTable(table, root);
}

// The pointer leads into the attribute list and holds only until that list changes.
const char* CXRootTypeAttributes::GetAttributeName(int32_t i) const {
  return i >= 0 && i < GetAttributeCount() ? attributes[size_t(i)].name.c_str() : nullptr;
}

const char* CXRootTypeAttributes::GetAttributeType(int32_t i) const {
  return i >= 0 && i < GetAttributeCount() ? attributes[size_t(i)].type.c_str() : nullptr;
}

}  // namespace convert
