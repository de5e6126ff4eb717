/*
 * Keeps two parallel arrays, one of GUID pairs and one of the host's library part indices, and
 * searches them from the front. Build fills both from the host; Find parses a text and compares
 * pairs, and NameOf turns an index back into text, trying first the position that Find remembered.
 * The holder makes and fills the registry on the first Find and keeps it until Reset, so a part
 * added to the library meanwhile is not seen before then.
 */
#include "addon/elements/lib_part_registry.h"

#include <cstring>
#include <new>

#include "addon/hostapi/hostapi.h"

using namespace hostapi;

namespace {

constexpr size_t kMaxGuidText = 59;

const GuidPair kNullPair{};

bool SameGuid(const Guid& a, const Guid& b) {
  return Kv().guidCompare(reinterpret_cast<const PlGuid*>(&a), reinterpret_cast<const PlGuid*>(&b)) == 0;
}
bool SamePair(const GuidPair& a, const GuidPair& b) {
  return SameGuid(a.main, b.main) && SameGuid(a.second, b.second);
}

// One "{...}" group: at most 59 characters inside, converted by the host.
const char* ParseBraced(const char* p, Guid& out) {
  if (*p != '{') return nullptr;
  const char* close = std::strchr(p + 1, '}');
  // The limit keeps the copy within text and leaves its last byte as the NUL.
  if (!close || size_t(close - p - 1) > kMaxGuidText) return nullptr;
  char text[kMaxGuidText + 1] = {};
  std::memcpy(text, p + 1, size_t(close - p - 1));
  if (Kv().guidFromText(text, reinterpret_cast<PlGuid*>(&out)) != PlErr_None) return nullptr;
  return close + 1;
}

} // namespace

bool ParseGuidPair(const char* text, GuidPair& out) {
  out = kNullPair;
  if (!text) return false;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  // Parsing goes into a local pair, so a text whose second group fails still leaves out as the
  // null pair.
  GuidPair pair{};
  p = ParseBraced(p, pair.main);
  if (!p || *p != '-') return false;
  p = ParseBraced(p + 1, pair.second);
  if (!p) return false;
  out = pair;
  return true;
}

LibPartGuidRegistry::LibPartGuidRegistry() {
  pairs_.SetDefaults(true);
  pairs_.SetFill(kNullPair);
  pairs_.SetSpare(kNullPair);
}

void LibPartGuidRegistry::Build() {
  Clear();
  int32_t count = 0;
  if (HostApi_LibPartGetNum(&count) != PlErr_None) count = 0;
  for (int32_t index = 1; index <= count; ++index) {
    PlLibPartRecord r;
    std::memset(&r, 0, sizeof r);
    r.type = 4;
    r.index = index;
    // A part that cannot be read is skipped in both arrays, so a position is not index - 1: with
    // part 2 of 3 unreadable, positions 0 and 1 hold indices 1 and 3.
    if (HostApi_LibPartGet(&r) != PlErr_None) continue;
    r.ownGuid[sizeof r.ownGuid - 1] = 0;
    GuidPair pair;
    // On failure the pair is the null pair, which is appended all the same to keep the two arrays
    // in step.
    ParseGuidPair(r.ownGuid, pair);
    pairs_.Append(pair);
    indices_.Append(index);
  }
}

bool LibPartGuidRegistry::Find(const char* text, int32_t* index) {
  if (!text || !index) return false;
  GuidPair pair;
  // Parts without a GUID pair are registered with the null pair; a text that
  // is not a GUID pair names none of them.
  if (!ParseGuidPair(text, pair)) return false;
  // Of several parts with equal pairs the one with the lowest index is found, since Build appends
  // in rising order.
  for (int32_t k = 0; k < indices_.Count(); ++k)
    if (SamePair(*pairs_.Get(k), pair)) {
      *index = *indices_.Get(k);
      last_ = k;
      return true;
    }
  return false;
}

bool LibPartGuidRegistry::NameOf(int32_t index, char* buffer) {
  if (!buffer) return false;
  int32_t at = -1;
  if (last_ >= 0 && last_ < indices_.Count() && *indices_.Get(last_) == index) {
    at = last_;
  } else {
    for (int32_t k = 0; k < pairs_.Count() && k < indices_.Count(); ++k)
      if (*indices_.Get(k) == index) {
        at = k;
        break;
      }
  }
  if (at < 0) return false;
  const GuidPair& pair = *pairs_.Get(at);
  char main[40] = {}, second[40] = {};
  Kv().guidToText(reinterpret_cast<const PlGuid*>(&pair.main), main, sizeof main);
  Kv().guidToText(reinterpret_cast<const PlGuid*>(&pair.second), second, sizeof second);
  std::strcpy(buffer, "{");
  std::strcat(buffer, main);
  std::strcat(buffer, "}-{");
  std::strcat(buffer, second);
  std::strcat(buffer, "}");
  return true;
}

void LibPartGuidRegistry::Clear() {
  pairs_.Clear();
  indices_.Clear();
  last_ = -1;
}

LibPartGuidRegistryHolder::~LibPartGuidRegistryHolder() { Reset(); }

bool LibPartGuidRegistryHolder::Find(const char* text, int32_t* index) {
  if (!registry_) {
    registry_ = new (std::nothrow) LibPartGuidRegistry;
    if (!registry_) return false;
    registry_->Build();
  }
  return registry_->Find(text, index);
}

bool LibPartGuidRegistryHolder::NameOf(int32_t index, char* buffer) {
  // Does not build the registry: the answer is false until a Find has made it.
  return registry_ && registry_->NameOf(index, buffer);
}

void LibPartGuidRegistryHolder::Reset() {
  delete registry_;
  registry_ = nullptr;
}

LibPartGuidRegistryHolder& TheLibPartGuidRegistry() {
  static LibPartGuidRegistryHolder holder;
  return holder;
}
