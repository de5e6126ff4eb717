#include "exchange/session/links.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>

#include "addon/foundation/foundation.h"
#include "exchange/session/deleted_marks.h"
#include "exchange/session/instance_collections.h"
#include "exchange/session/linked_types.h"

namespace exchange {
namespace {

constexpr int16_t kUndefinedHandleWarning = 1;

std::array<LinkRegistry, kLinkRegistryCount>& Registries() {
  static std::array<LinkRegistry, kLinkRegistryCount> registries;
  return registries;
}

// The last element type whose links are made.
int32_t& LastLinkedType() {
  static int32_t last = kLinkRegistryCount - 1;
  return last;
}

// A link of the type is made: the type has a registry that is linked.
bool IsLinkedType(int32_t type) { return IsLinkType(type) && type <= LastLinkedType(); }

bool IsLive(const ifc::IfcInstance* instance) { return ifc::IsLiveInstance(instance); }

// The set GlobalId of a live instance, else none.
bool GlobalIdOf(const ifc::IfcInstance* instance, ifc::IfcString& out) {
  if (!IsLive(instance)) return false;
  out = ifc::IfcRoot_Hnd(const_cast<ifc::IfcInstance*>(instance)).GetGlobalId();
  return out.IsSet();
}

void CopyCut(char* to, const char* from, size_t room) {
  const size_t n = from ? std::min(std::strlen(from), room - 1) : 0;
  if (n) std::memcpy(to, from, n);
  to[n] = 0;
}

// As the text's C string is cut: up to its first NUL, if it holds one.
void CopyCut(char* to, std::string_view from, size_t room) {
  const size_t end = std::min(from.find('\0'), from.size());
  const size_t n = std::min(end, room - 1);
  if (n) std::memcpy(to, from.data(), n);
  to[n] = 0;
}

// The key of an entry's text: the one Append made of it.
GlobalIdKey TextKey(const LinkEntry& entry) {
  GlobalIdKey key;
  (void)GlobalIdKey::Make(entry.text, key);
  return key;
}

}  // namespace

bool GlobalIdKey::Make(const char* from, GlobalIdKey& key) {
  if (!from) {
    key = GlobalIdKey();
    return false;
  }
  return Make(std::string_view(from, strnlen(from, static_cast<size_t>(kGlobalIdLength))), key);
}

bool GlobalIdKey::Make(std::string_view from, GlobalIdKey& key) {
  key = GlobalIdKey();
  const size_t n = std::min(from.size(), static_cast<size_t>(kGlobalIdLength));
  if (n == 0) return false;
  std::memcpy(key.text, from.data(), n);
  key.length = static_cast<uint8_t>(n);
  return true;
}

bool GlobalIdKey::operator==(const GlobalIdKey& other) const {
  return length == other.length && std::memcmp(text, other.text, length) == 0;
}

// Over the whole key in three words: Make leaves every byte past the
// length 0, so equal keys hash alike.
size_t GlobalIdKeyHash::operator()(const GlobalIdKey& key) const {
  static_assert(sizeof(GlobalIdKey) == 23, "three overlapping words cover the key");
  uint64_t w[3];
  std::memcpy(&w[0], key.text, 8);
  std::memcpy(&w[1], key.text + 8, 8);
  std::memcpy(&w[2], key.text + 15, 8);
  uint64_t h = w[0] * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 32) ^ w[1]) * 0xC2B2AE3D27D4EB4Full;
  h = (h ^ (h >> 29) ^ w[2]) * 0x165667B19E3779F9ull;
  return static_cast<size_t>(h ^ (h >> 32));
}

void GlobalIdIndex::Clear(size_t room) {
  std::vector<GlobalIdKey>().swap(keys_);
  std::vector<ifc::IfcInstance*>().swap(instances_);
  first_.Clear();
  first_.Reserve(room);
  keys_.reserve(room);
  instances_.reserve(room);
}

void GlobalIdIndex::Take(ifc::IfcInstance* instance, const GlobalIdKey& key) {
  const auto keyAt = [this](uint32_t position) -> const GlobalIdKey& { return keys_[position]; };
  const auto [at, added] = first_.Emplace(key, GlobalIdKeys::Hash(key), static_cast<uint32_t>(keys_.size()), keyAt);
  if (added) {
    keys_.push_back(key);
    instances_.push_back(instance);
    return;
  }
  // An instance that took the GlobalId of one marked deleted holds it.
  ifc::IfcInstance*& first = instances_[*at];
  if (HasDeletedOwnerHistory(ifc::IfcHandle(first)) && !HasDeletedOwnerHistory(ifc::IfcHandle(instance)))
    first = instance;
}

void GlobalIdIndex::Build(const std::vector<ifc::IfcInstance*>& roots) {
  Clear(roots.size());
  for (ifc::IfcInstance* instance : roots) {
    ifc::IfcString id;
    GlobalIdKey key;
    if (GlobalIdOf(instance, id) && GlobalIdKey::Make(id.View(), key)) Take(instance, key);
  }
}

void GlobalIdIndex::BuildAmong(ifc::IfcFile& file, const GlobalIdMap<bool>& texts) {
  // The save's kept collection is read in place: the pass asks for no
  // collection, which is all that could change it.
  InstanceList walked;
  const InstanceList* kept = KeptCollection(file, ifc::kIfcRoot);
  if (!kept) walked = CollectInstances(file, ifc::kIfcRoot);
  const InstanceList& roots = kept ? *kept : walked;
  // One pass reads every root as Build reads them and takes those of the
  // texts. Build compares the owner histories of the instances of a text
  // held twice, which reads them: a file with such a text is read again by
  // Build, which reads every root in the same order, so the recency is the
  // same as after Build alone. The pass brings back the body of every root
  // that is out, most of a large save's: once the bodies it brought back
  // pass the lower limit they go out again, so that the save's zones do not
  // hold every root's body at once. A file whose bodies never went out
  // brings none back and is left as it is: sent out, they would only be
  // read back from the swap file by the write.
  const uint64_t pageAt = file.BytesInUse() + file.LowerLimit();
  std::vector<size_t> hashes;
  hashes.reserve(roots.size());
  Clear(texts.Size());
  for (ifc::IfcInstance* instance : roots) {
    ifc::IfcString id;
    GlobalIdKey key;
    if (GlobalIdOf(instance, id) && GlobalIdKey::Make(id.View(), key)) {
      hashes.push_back(GlobalIdKeys::Hash(key));
      if (texts.Contains(key)) Take(instance, key);
    }
    if (file.SwappingOn() && file.BytesInUse() > pageAt) file.SwapOut(instance);
  }
  std::sort(hashes.begin(), hashes.end());
  const bool twice = std::adjacent_find(hashes.begin(), hashes.end()) != hashes.end();
  std::vector<size_t>().swap(hashes);
  if (twice) Build(roots);
}

ifc::IfcInstance* GlobalIdIndex::Find(const char* text) const {
  GlobalIdKey key;
  if (!GlobalIdKey::Make(text, key)) return nullptr;
  const uint32_t* at =
      first_.Find(key, GlobalIdKeys::Hash(key), [this](uint32_t position) -> const GlobalIdKey& { return keys_[position]; });
  return at ? instances_[*at] : nullptr;
}

bool LinkRegistry::MakeRoom() {
  if (Count() < capacity_) return true;
  const auto room = static_cast<size_t>(capacity_) + kLinkGrowthStep;
  // The registry grows in its steps, but its storage at least doubles: grown
  // by a step each time, a registry of n links copies its entries and
  // rehashes its maps n / 5000 times, which makes a large import's time per
  // link grow with the file.
  if (entries_.capacity() < room) {
    const size_t storage = std::max(room, 2 * entries_.capacity());
    try {
      entries_.reserve(storage);
      firstByKey_.Reserve(storage);
      firstByText_.Reserve(storage);
      firstMemberByText_.Reserve(storage);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  capacity_ += kLinkGrowthStep;
  return true;
}

void LinkRegistry::Append(const LinkEntry& entry) {
  const auto at = static_cast<int32_t>(entries_.size());
  entries_.push_back(entry);
  firstByKey_.Emplace(entry.key, at);
  GlobalIdKey text;
  if (!entry.hasGlobalId || !GlobalIdKey::Make(entry.text, text)) return;
  const size_t hash = GlobalIdKeys::Hash(text);
  const auto keyAt = [this](uint32_t position) { return TextKey(entries_[position]); };
  firstByText_.Emplace(text, hash, static_cast<uint32_t>(at), keyAt);
  if (entry.instance) firstMemberByText_.Emplace(text, hash, static_cast<uint32_t>(at), keyAt);
}

const uint32_t* LinkRegistry::FirstOfText(const PositionTable& table, const GlobalIdKey& key) const {
  if (GlobalIdKeys::IsFree(key)) return nullptr;
  return table.Find(key, GlobalIdKeys::Hash(key), [this](uint32_t position) { return TextKey(entries_[position]); });
}

void LinkRegistry::Add(int32_t key, const ifc::IfcHandle& handle) {
  if (!MakeRoom()) return;
  LinkEntry entry;
  entry.key = key;
  entry.instance = handle.instance;
  entry.hasGlobalId = ProjectGlobalIdText(handle, &entry.instanceNumber, entry.text, kLinkTextSize);
  Append(entry);
}

void LinkRegistry::AddByGlobalId(const GlobalIdIndex& bag, int32_t key, int32_t instanceNumber, const char* text) {
  if (!MakeRoom()) return;
  LinkEntry entry;
  entry.key = key;
  entry.instanceNumber = instanceNumber;
  CopyCut(entry.text, text, kLinkTextSize);
  entry.hasGlobalId = entry.text[0] != 0;
  entry.instance = bag.Find(entry.text);
  Append(entry);
}

ifc::IfcInstance* LinkRegistry::FindInstance(int32_t key) const {
  const int32_t* at = firstByKey_.Find(key);
  return at ? entries_[static_cast<size_t>(*at)].instance : nullptr;
}

ifc::IfcInstance* LinkRegistry::FindInstanceByGlobalId(const char* text) const {
  GlobalIdKey key;
  if (!GlobalIdKey::Make(text, key)) return nullptr;
  return FindInstanceByGlobalId(key);
}

ifc::IfcInstance* LinkRegistry::FindInstanceByGlobalId(const GlobalIdKey& key) const {
  const uint32_t* at = FirstOfText(firstMemberByText_, key);
  return at ? entries_[*at].instance : nullptr;
}

bool LinkRegistry::FindKey(const ifc::IfcHandle& handle, int32_t* key) const {
  char text[kLinkTextSize];
  int32_t number = 0;
  GlobalIdKey k;
  if (!ProjectGlobalIdText(handle, &number, text, kLinkTextSize) || !GlobalIdKey::Make(text, k)) return false;
  const uint32_t* at = FirstOfText(firstByText_, k);
  if (!at) return false;
  if (key) *key = entries_[*at].key;
  return true;
}

void LinkRegistry::Clear() {
  std::vector<LinkEntry>().swap(entries_);
  capacity_ = 0;
  firstByText_.Clear();
  firstMemberByText_.Clear();
  firstByKey_.Clear();
}

const LinkEntry* LinkRegistry::Entry(int32_t i) const {
  return i >= 0 && i < Count() ? &entries_[static_cast<size_t>(i)] : nullptr;
}

ifc::IfcInstance* LinkRegistry::Member(int32_t i) const {
  const LinkEntry* entry = Entry(i);
  return entry ? entry->instance : nullptr;
}

bool IsLinkType(int32_t type) { return type >= 0 && type < kLinkRegistryCount; }

LinkRegistry& LinkRegistryOf(int32_t type) { return Registries()[static_cast<size_t>(type)]; }

bool ProjectGlobalIdText(const ifc::IfcHandle& handle, int32_t* number, char* buffer, int32_t size) {
  if (size <= 0 || !buffer) return false;
  buffer[0] = 0;
  ifc::IfcString id;
  const bool set = GlobalIdOf(handle.instance, id);
  CopyCut(buffer, set ? id.View() : std::string_view(kEmptyGlobalIdText), static_cast<size_t>(size));
  if (number) *number = IsLive(handle.instance) ? static_cast<int32_t>(handle.instance->number) : 0;
  return set;
}

UserData* AttachElementUserData(const ifc::IfcHandle& handle, int32_t type, int32_t number) {
  auto* data = new (std::nothrow) UserData(type, number);
  if (!data) return nullptr;
  if (ifc::AttachUserData(handle, data)) return data;
  delete data;
  ReportStream().Put(IFCXString().PutWarning(kUndefinedHandleWarning).GetText()).EndLine();
  return nullptr;
}

void LinkElementToInstance(ElemRecArray records, int32_t i, const ifc::IfcHandle& handle) {
  const int32_t type = ElemRec_GetType(records, i);
  if (!IsLinkType(type)) return;
  if (IsLinkedType(type)) LinkRegistryOf(type).Add(ElemRec_GetUniqueId(records, i), handle);
  ifc::IfcString id;
  // The element keeps the GlobalId's first 22 characters: the text is cut
  // where they fit, without a copy of the whole of it.
  char text[kLinkTextSize];
  CopyCut(text, GlobalIdOf(handle.instance, id) ? id.View() : std::string_view(), kLinkTextSize);
  const int32_t number = IsLive(handle.instance) ? static_cast<int32_t>(handle.instance->number) : 0;
  (void)ElemRec_UpdateUserData(records, i, text, number);
}

void RegisterImportedElement(const GlobalIdIndex& bag, ElemRecArray records, int32_t i) {
  const int32_t type = ElemRec_GetType(records, i);
  if (!IsLinkType(type)) return;
  const int32_t number = ElemRec_GetConvKind(records, i);
  char text[kLinkTextSize];
  CopyCut(text, ElemRec_ConvFields(records, i), kLinkTextSize);
  if (IsLinkedType(type)) LinkRegistryOf(type).AddByGlobalId(bag, ElemRec_GetUniqueId(records, i), number, text);
  (void)ElemRec_UpdateUserData(records, i, text, number);
}

void AddLink(int32_t key, int32_t type, const ifc::IfcHandle& handle) {
  if (IsLinkedType(type)) LinkRegistryOf(type).Add(key, handle);
}

ifc::IfcInstance* FindLinkedInstanceByIndex(int32_t type, int32_t key) {
  return IsLinkType(type) ? LinkRegistryOf(type).FindInstance(key) : nullptr;
}

ifc::IfcInstance* FindLinkedInstance(int32_t type, int32_t key) {
  ifc::IfcInstance* instance = FindLinkedInstanceByIndex(type, key);
  return IsLive(instance) && instance->HasEntity(ifc::kIfcObject) ? instance : nullptr;
}

bool FindLinkedElementOfType(const ifc::IfcHandle& handle, int32_t type, int32_t* key) {
  return IsLinkType(type) && LinkRegistryOf(type).FindKey(handle, key);
}

bool FindLinkedElement(const ifc::IfcHandle& handle, int32_t* type, int32_t* key) {
  for (int32_t t = 0; t < kLinkRegistryCount; ++t) {
    if (!FindLinkedElementOfType(handle, t, key)) continue;
    if (type) *type = t;
    return true;
  }
  return false;
}

LinkedTypesScope::LinkedTypesScope(int32_t last) : previous_(LastLinkedType()) { LastLinkedType() = last; }

LinkedTypesScope::~LinkedTypesScope() { LastLinkedType() = previous_; }

void ClearLinkRegistries() {
  for (LinkRegistry& registry : Registries()) registry.Clear();
}

bool LinkElementByStoredGlobalId(const GlobalIdIndex& bag, ElemRecArray records, int32_t i) {
  char text[kGlobalIdLength + 1] = {};
  int32_t number = 0;
  if (!ElemRec_ReadUserData(records, i, text, &number)) return false;
  const int32_t type = ElemRec_GetType(records, i);
  if (IsLinkedType(type)) LinkRegistryOf(type).AddByGlobalId(bag, ElemRec_GetUniqueId(records, i), number, text);
  return true;
}

}  // namespace exchange
