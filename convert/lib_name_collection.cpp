/*
 * Finds out whether a library part with the same content already exists, so that an element can
 * take it over instead of having it made again. GetName hashes the content, appends the hash to
 * the name and looks for a recorded part with that type and hash, which SameContent then confirms
 * by comparing texts and parameters. A match is given to the entry by TakePart; otherwise the
 * caller gets a record to complete with ScanLibrary once the part is made. Records come from one
 * walk through the library and from ScanLibrary, while the texts read and the answers given are
 * cached beside them.
 */
#include "convert/lib_name_collection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "addon/hostapi/hostapi.h"

namespace convert {
namespace {

constexpr const char* kPrefix = "IFC2X";
// Positions of the two "H" in a generated name: five characters of prefix, two more at 5 and 6,
// "H" at 7, eight hex digits at 8 to 15 and "H" at 16.
constexpr size_t kMarker1 = 7;
constexpr size_t kMarker2 = 16;

std::unique_ptr<CXLibNameCollection>& Global() {
  static std::unique_ptr<CXLibNameCollection> collection;
  return collection;
}

// A rotation by 0 is handled apart because shifting a 32-bit value by 32 is undefined.
uint32_t RotateLeft(uint32_t v, uint32_t n) { return n == 0 ? v : (v << n) | (v >> (32 - n)); }

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

void AppendNonBlank(const char* text, size_t n, std::string& out) {
  for (size_t k = 0; k < n; ++k)
    if (!IsBlank(text[k])) out.push_back(text[k]);
}

// Whether the text less its blanks goes on as `stored` does from `at`; `at`
// then stands past it. Compared in place: every new part is compared with
// the stored part of its hash, and its text is never needed whole.
bool NonBlankGoesOn(const std::string& stored, size_t& at, const char* text, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    if (IsBlank(text[k])) continue;
    // The end of stored is tested before it is indexed; a script that goes on past it is a
    // mismatch.
    if (at == stored.size() || stored[at] != text[k]) return false;
    ++at;
  }
  return true;
}

// Whether the script's text less its blanks is `stored`.
bool NonBlankIs(const std::string& stored, const ScriptChunks& script) {
  // The position runs on across chunks, so their borders do not matter: "ab" and "c d" together
  // match a stored "abcd".
  size_t at = 0;
  for (int32_t k = 0; k < script.Count(); ++k) {
    const ScriptChunks::Chunk chunk = script.Get(k);
    if (!NonBlankGoesOn(stored, at, chunk.text, chunk.length)) return false;
  }
  // Catches a script that is only the beginning of the stored text.
  return at == stored.size();
}

// The part's section without its blanks; empty when it has none.
std::string SectionNonBlank(int32_t libIndex, uint32_t code) {
  PlSectionHeader header{};
  header.code = code;
  PlHandle data = 0;
  std::string out;
  if (HostApi_LibPartGetSection(libIndex, &header, &data) == PlErr_None && data)
    AppendNonBlank(static_cast<const char*>(hostapi::HandleAddress(data)), size_t(hostapi::HandleSize(data)), out);
  // The bytes have been copied into out by now, so the handle can go.
  hostapi::HostMemDispose(data);
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The hash a generated part's name carries; false for another name.
bool HashOfName(const char* name, uint32_t* hash) {
  // The length test makes both marker positions readable. Characters after the second marker are
  // ignored.
  if (std::strncmp(name, kPrefix, std::strlen(kPrefix)) != 0 || std::strlen(name) <= kMarker2) return false;
  if (name[kMarker1] != 'H' || name[kMarker2] != 'H') return false;
  uint32_t h = 0;
  for (size_t k = kMarker1 + 1; k < kMarker2; ++k) {
    const int d = HexDigit(name[k]);
    if (d < 0) return false;
    // Eight digits of four bits fill the 32-bit hash exactly: "0000002A" gives 42.
    h = (h << 4) | uint32_t(d);
  }
  *hash = h;
  return true;
}

// The XOR of the hashes of the chunks, each from position 0.
uint32_t ScriptHash(const ScriptChunks& script) {
  uint32_t h = 0;
  // Positions start anew in each chunk, so the same text split at other places can give another
  // hash. The chunk's length is not used here: its text is read up to the terminating zero.
  for (int32_t k = 0; k < script.Count(); ++k) h ^= HashLibPartText(script.Get(k).text);
  return h;
}

uint32_t ContentHash(const LibPartContent& c) {
  uint32_t h = 0;
  h ^= ScriptHash(c.script2D);
  h ^= ScriptHash(c.script3D);
  if (c.attributes)
    for (int32_t k = 0; k < c.attributes->GetAttributeCount(); ++k)
      h ^= HashLibPartText(c.attributes->GetAttributeName(k)) ^ HashLibPartText(c.attributes->GetAttributeType(k));
  if (c.valueList && c.valueList->GetLength() > 0) h ^= HashLibPartText(c.valueList->GetText());
  // Only the parameters' names enter the hash. A difference in their types is left for SameContent
  // to find, and their values make no difference to reuse.
  if (c.parameters)
    for (const shapes::CXParam& p : *c.parameters) h ^= HashLibPartText(p.name.GetText());
  return h;
}

// Answers are kept for contents this small, and no more than so many: the
// scripts of doors and windows are short and few, a body's part is long and
// seldom made twice.
constexpr size_t kMaxAnswerKey = 8192;
constexpr size_t kMaxAnswers = 512;

void PutBytes(std::string& key, const char* text, size_t n) {
  // The length in front keeps neighbouring texts apart: without it "ab", "c" and "a", "bc" would
  // give the same key.
  const auto length = uint32_t(n);
  key.append(reinterpret_cast<const char*>(&length), sizeof length);
  key.append(text, n);
}

void PutText(std::string& key, const char* text) { PutBytes(key, text ? text : "", text ? std::strlen(text) : 0); }

void PutScript(std::string& key, const ScriptChunks& script) {
  // An absent script is written as -1 and an empty one as 0, so their keys differ; the loop below
  // runs for neither.
  const int32_t chunks = script.Present() ? script.Count() : -1;
  key.append(reinterpret_cast<const char*>(&chunks), sizeof chunks);
  for (int32_t k = 0; k < chunks; ++k) {
    const ScriptChunks::Chunk chunk = script.Get(k);
    PutBytes(key, chunk.text, chunk.length);
  }
}

// The hash's suffix of a name, as "H%08XH" writes it.
void PutHashSuffix(uint32_t hash, char (&suffix)[11]) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  suffix[0] = 'H';
  // Takes four bits at a time from the top, with shifts from 28 down to 0, so a hash of 42 gives
  // "H0000002AH". HashOfName reads the same layout back.
  for (int k = 0; k < 8; ++k) suffix[1 + k] = kDigits[(hash >> (28 - 4 * k)) & 0xF];
  suffix[9] = 'H';
  suffix[10] = '\0';
}

// Every input of the content's hash and of its comparison with a stored
// part, chunk by chunk and in full: equal keys, equal answers.
std::string AnswerKey(int32_t libType, const LibPartContent& c) {
  std::string key(reinterpret_cast<const char*>(&libType), sizeof libType);
  PutScript(key, c.script2D);
  PutScript(key, c.script3D);
  const int32_t attributes = c.attributes ? c.attributes->GetAttributeCount() : -1;
  key.append(reinterpret_cast<const char*>(&attributes), sizeof attributes);
  for (int32_t k = 0; k < attributes; ++k) {
    PutText(key, c.attributes->GetAttributeName(k));
    PutText(key, c.attributes->GetAttributeType(k));
  }
  if (c.valueList) PutBytes(key, c.valueList->GetText(), size_t(c.valueList->GetLength()));
  else key.push_back('\0');
  const auto parameters = int32_t(c.parameters ? c.parameters->size() : size_t(0));
  key.append(reinterpret_cast<const char*>(&parameters), sizeof parameters);
  if (c.parameters)
    for (const shapes::CXParam& p : *c.parameters) {
      // The values stay out of the key: contents that differ only in them share one answer, and
      // TakePart sets the values of the content at hand.
      PutText(key, p.name.GetText());
      key.append(reinterpret_cast<const char*>(&p.type), sizeof p.type);
    }
  return key;
}

}  // namespace

uint32_t HashLibPartText(const char* text) {
  uint32_t r = 0, n = 0;
  if (!text) return 0;
  for (uint32_t i = 0; text[i]; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    // A skipped character still advances i but not n. "A B" gives 65 ^ 2 ^ 132 = 199, while "AB"
    // gives 65 ^ 1 ^ 132 = 196. The names of parts from earlier imports carry this result, so with
    // a changed formula those parts would no longer be found.
    if (c < 33 || c > 122) continue;
    r = r ^ i ^ RotateLeft(c, n);
    n = (n + 1) % 32;
  }
  return r;
}

uint32_t HashLibPartScript(const shapes::ScriptText& script) { return ScriptHash(ScriptChunks(&script)); }

// Keeps the pointer, not a copy, so the text must outlive the object. The result counts as present
// even for a null or empty text, which then has no chunk.
ScriptChunks ScriptChunks::Whole(const char* text) {
  ScriptChunks whole;
  whole.whole_ = true;
  if (text) whole.text_ = {text, std::strlen(text)};
  return whole;
}

int32_t ScriptChunks::Count() const {
  if (script_) return script_->Count();
  return text_.length > 0 ? 1 : 0;
}

ScriptChunks::Chunk ScriptChunks::Get(int32_t k) const {
  if (!script_) return text_;
  // The chunk points into the list's own string and is good only while that string is unchanged.
  // For a list, k must lie below Count().
  const CXString& chunk = *script_->Get(k);
  return {chunk.GetText(), size_t(chunk.GetLength())};
}

CXLibNameCollection& CXLibNameCollection::Instance() {
  if (!Global()) Global() = std::make_unique<CXLibNameCollection>();
  return *Global();
}

// References obtained from Instance() are invalid after this.
void CXLibNameCollection::Free() { Global().reset(); }

void CXLibNameCollection::Clear() {
  records_.clear();
  stored_.clear();
  ForgetAnswers();
  // With the flag down, the next GetName walks the library again; the count of scans is kept.
  scanned_ = false;
}

void CXLibNameCollection::CollectExistingParts() {
  ++scans_;
  const int32_t count = GetLibPartCount();
  // Library indexes run from 1 to count inclusive. Records are appended without a look at those
  // already there, so GetName guards the walk with scanned_.
  for (int32_t index = 1; index <= count; ++index) {
    int32_t type = 0;
    CXString name;
    uint32_t hash = 0;
    if (GetLibPartInfo(index, &type, &name) && HashOfName(name.GetText(), &hash))
      records_.push_back({type, hash, index});
  }
}

const CXLibNameCollection::StoredContent& CXLibNameCollection::ContentOf(int32_t libIndex) const {
  const auto found = stored_.find(libIndex);
  if (found != stored_.end()) return found->second;
  // The entry is stored before anything is read, so a part that cannot be read stays cached as
  // unreadable and is not tried again until ScanLibrary or Clear drops it.
  StoredContent& stored = stored_[libIndex];
  PlHandle record = 0;
  if (!NewLibPartRecord(libIndex, &record)) return stored;
  // The record is fetched only to see whether the part can be opened, and is released at once.
  HandleDispose(&record);
  stored.script3D = SectionNonBlank(libIndex, PlFourCC("3DSC"));
  stored.script2D = SectionNonBlank(libIndex, PlFourCC("2DSC"));
  stored.valueList = SectionNonBlank(libIndex, PlFourCC("VLSC"));
  double a = 1, b = 1;
  CXPagedArray<CXString> names;
  CXPagedArray<int> types;
  if (!GetLibPartDefaults(libIndex, &a, &b, &names, &types, nullptr)) return stored;
  for (int32_t k = 0; k < names.Count(); ++k) stored.parameters.emplace_back(names.Get(k)->GetText(), *types.Get(k));
  // Set last, so a return on the way leaves the part unfit for reuse.
  stored.readable = true;
  return stored;
}

// The hash names parts, but XOR lets equal names cancel and says nothing of
// where the texts differ: a part is reused only when its scripts, its value
// list and its parameters' names and types are those of the new part.
bool CXLibNameCollection::SameContent(int32_t libIndex, const LibPartContent& content) const {
  const StoredContent& stored = ContentOf(libIndex);
  if (!stored.readable) return false;
  if (!NonBlankIs(stored.script3D, content.script3D)) return false;
  if (!NonBlankIs(stored.script2D, content.script2D)) return false;
  size_t at = 0;
  if (content.valueList &&
      !NonBlankGoesOn(stored.valueList, at, content.valueList->GetText(), size_t(content.valueList->GetLength())))
    return false;
  // Without a value list the position is still 0, so only a part whose own list is empty matches.
  if (at != stored.valueList.size()) return false;
  // The new parameters go through the definition step before the comparison; the stored ones must
  // then equal that result in number, order, name and type.
  const shapes::LibPartParameters wanted =
      shapes::DefineLibPartParameters(content.parameters ? *content.parameters : shapes::CXParamList());
  if (stored.parameters.size() != wanted.parameters.size()) return false;
  for (size_t k = 0; k < stored.parameters.size(); ++k) {
    const shapes::LibPartParameter& w = wanted.parameters[k];
    if (w.name != stored.parameters[k].first || w.type != stored.parameters[k].second) return false;
  }
  return true;
}

bool CXLibNameCollection::TakePart(ElemRecArray records, int32_t i, int32_t libIndex,
                                   const shapes::CXParamList* parameters) const {
  (void)ElemRec_LoadDefaults(records, i, ElemRec_GetType(records, i), true);
  (void)ElemRec_SetLibIndex(records, i, libIndex);
  (void)ElemRec_LoadLibParams(records, i, libIndex);
  (void)ElemRec_SetLibPart(records, i, libIndex);
  // The part and its parameters are loaded before this point, so the values set by name below
  // replace the part's own defaults.
  if (!parameters) return true;
  for (const shapes::CXParam& p : *parameters) {
    const char* name = p.name.GetText();
    bool set = true;
    // These types are set as numbers, and a value that does not start with a number becomes 0.
    // Types 14 and 15 are passed over, and a type outside 1 to 15 ends the work with false.
    if ((p.type >= 1 && p.type <= 11) || p.type == 13) {
      const double v = std::atof(p.value.GetText());
      set = ElemRec_SetParam(records, i, name, 1, &v);
    } else if (p.type == shapes::kParamText) {
      set = ElemRec_SetParam(records, i, name, 2, p.value.GetText());
    } else if (p.type != 14 && p.type != 15) {
      return false;
    }
    if (!set) return false;
  }
  return true;
}

bool CXLibNameCollection::GetName(ElemRecArray records, int32_t i, int32_t libType, CXString* name,
                                  const LibPartContent& content, Record* out) {
  if (!name) return false;
  if (!scanned_) {
    CollectExistingParts();
    scanned_ = true;
  }
  std::string key = AnswerKey(libType, content);
  // Longer contents are hashed and compared anew each time instead of filling the cache.
  const bool keep = key.size() <= kMaxAnswerKey;
  auto known = keep ? answers_.find(key) : answers_.end();
  const bool answered = known != answers_.end();
  const uint32_t hash = answered ? known->second.hash : ContentHash(content);
  char suffix[11];
  PutHashSuffix(hash, suffix);
  name->Append(suffix);
  // An answer with index 0 saves only the hashing: a fitting part may have been recorded since, so
  // the records are searched again.
  if (answered && known->second.libIndex > 0) return TakePart(records, i, known->second.libIndex, content.parameters);
  if (keep && !answered) {
    // The cache is emptied before the insertion, not after it, so that known stays valid for the
    // search below.
    if (answers_.size() >= kMaxAnswers) ForgetAnswers();
    known = answers_.emplace(std::move(key), Answer{hash, 0}).first;
  }
  // The type and the hash are compared first because SameContent may have to read the part from
  // the library. The first match in the order of recording wins and is remembered.
  for (const Record& r : records_) {
    if (r.libType != libType || r.hash != hash || !SameContent(r.libIndex, content)) continue;
    if (keep) known->second.libIndex = r.libIndex;
    return TakePart(records, i, r.libIndex, content.parameters);
  }
  if (out) {
    out->libType = libType;
    out->hash = hash;
    // The index is still unknown here; ScanLibrary fills it in when the same record comes back
    // after the part is made.
    out->libIndex = 0;
  }
  return false;
}

bool CXLibNameCollection::ScanLibrary(int32_t libIndex, Record* record) {
  if (!record) return false;
  record->libIndex = libIndex;
  // A part made again under an index read before holds its new content.
  if (stored_.erase(libIndex) != 0) ForgetAnswers();
  if (libIndex <= 0 || record->hash == 0 || record->libType == 0) return false;
  // From here on GetName can find the part for later elements of the same import.
  records_.push_back(*record);
  return true;
}

bool CXLibNameCollection::ScanLibrary(ElemRecArray records, int32_t i, Record* record) {
  // The entry must already hold the new part, since its index is read from there.
  return ScanLibrary(ElemRec_LibPartIndex(records, i), record);
}

}  // namespace convert
