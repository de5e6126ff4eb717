// The links between host elements and the instances of the current IFC
// file: one registry per element type code (0 to 59), filled by the import
// converters and by an export into the current file, emptied when that file
// is released; and the user data that ties an instance to the host element
// it became. Every lookup answers the first match in order of addition and
// compares GlobalId texts in their first 22 characters; an instance without
// a GlobalId is linked under the text "Empty ProjectID....." but never
// matches anything by that text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "addon/elements/elements.h"
#include "exchange/session/flat_table.h"
#include "step/typed/typed.h"

namespace exchange {

inline constexpr int32_t kLinkRegistryCount = 60;
inline constexpr int32_t kLinkGrowthStep = 5000;
inline constexpr int32_t kGlobalIdLength = 22;
inline constexpr int32_t kLinkTextSize = 28;
inline constexpr const char* kEmptyGlobalIdText = "Empty ProjectID.....";

// The first 22 characters of a GlobalId text, as the links compare them.
struct GlobalIdKey {
  char text[kGlobalIdLength] = {};
  uint8_t length = 0;

  // False for a null or empty text: such a text matches nothing.
  static bool Make(const char* from, GlobalIdKey& key);
  static bool Make(std::string_view from, GlobalIdKey& key);
  bool operator==(const GlobalIdKey& other) const;
};
struct GlobalIdKeyHash {
  size_t operator()(const GlobalIdKey& key) const;
};

// GlobalId texts to values; an empty text is the free key.
struct GlobalIdKeys {
  static GlobalIdKey Free() { return GlobalIdKey(); }
  static bool IsFree(const GlobalIdKey& key) { return key.length == 0; }
  static size_t Hash(const GlobalIdKey& key) { return GlobalIdKeyHash()(key); }
};
template <class V>
using GlobalIdMap = FlatTable<GlobalIdKey, V, GlobalIdKeys>;

// Instances of a file found by their GlobalId: the first of each text in the
// order given, unless that one is marked deleted and a later one is not. It
// stands for the bags of IfcRoot instances that the Parts search member by
// member. A save into a file read again indexes every root of the file, so
// each text is held once, in an array beside its instance, and the table
// holds their positions.
class GlobalIdIndex {
 public:
  GlobalIdIndex() = default;
  explicit GlobalIdIndex(const std::vector<ifc::IfcInstance*>& roots) { Build(roots); }
  void Build(const std::vector<ifc::IfcInstance*>& roots);
  // For the texts given, Find answers as after Build of the file's
  // collection of roots; the index holds no more than them, unless some
  // text is held twice in the file: then every root is indexed, as Build
  // does. Either way the roots are read as Build reads them, since a read
  // moves an instance to the most recent end of a file that keeps recency,
  // which the file's write follows.
  void BuildAmong(ifc::IfcFile& file, const GlobalIdMap<bool>& texts);
  // The instance whose set GlobalId equals the text in its first 22
  // characters; null for a null or empty text and when none has it.
  ifc::IfcInstance* Find(const char* text) const;
  size_t Size() const { return first_.Size(); }

 private:
  void Clear(size_t room);
  // The instance of the key taken into the index after those before it.
  void Take(ifc::IfcInstance* instance, const GlobalIdKey& key);

  std::vector<GlobalIdKey> keys_;
  std::vector<ifc::IfcInstance*> instances_;
  PositionTable first_;
};

struct LinkEntry {
  // The host element's unique id (a storey's story unique id); 0 for an
  // instance no host element claims.
  int32_t key = 0;
  ifc::IfcInstance* instance = nullptr;
  int32_t instanceNumber = 0;
  char text[kLinkTextSize] = {};
  // The text came from a set GlobalId; only such a text matches.
  bool hasGlobalId = false;
};

class LinkRegistry {
 public:
  LinkRegistry() = default;
  LinkRegistry(const LinkRegistry&) = delete;
  LinkRegistry& operator=(const LinkRegistry&) = delete;

  // An entry with the handle's instance (also none), GlobalId text and number.
  void Add(int32_t key, const ifc::IfcHandle& handle);
  // An entry with the key, the number and the text (cut to 27 characters),
  // and the instance of the bag that has that GlobalId (none when no
  // instance has it).
  void AddByGlobalId(const GlobalIdIndex& bag, int32_t key, int32_t instanceNumber, const char* text);
  ifc::IfcInstance* FindInstance(int32_t key) const;
  // The first linked instance whose GlobalId equals the text.
  ifc::IfcInstance* FindInstanceByGlobalId(const char* text) const;
  ifc::IfcInstance* FindInstanceByGlobalId(const GlobalIdKey& key) const;
  // The key of the first entry whose text equals the handle's GlobalId.
  bool FindKey(const ifc::IfcHandle& handle, int32_t* key) const;
  void Clear();

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  int32_t Capacity() const { return capacity_; }
  const LinkEntry* Entry(int32_t i) const;
  // The bag of the registry: the instance of each entry, none where the
  // entry found none.
  ifc::IfcInstance* Member(int32_t i) const;

 private:
  // Room for one more entry; false (nothing changes) when it cannot be had.
  bool MakeRoom();
  void Append(const LinkEntry& entry);

  // The first entry of a text, and the first whose instance was found; both
  // by position in entries_, whose texts they compare.
  const uint32_t* FirstOfText(const PositionTable& table, const GlobalIdKey& key) const;

  std::vector<LinkEntry> entries_;
  int32_t capacity_ = 0;
  PositionTable firstByText_;
  PositionTable firstMemberByText_;
  Int32Map<int32_t> firstByKey_;
};

// The registries from load to unload, indexed by element type code.
LinkRegistry& LinkRegistryOf(int32_t type);
bool IsLinkType(int32_t type);

// What an import converter attaches to the instance it converts.
class UserData : public ifc::IfcUserData {
 public:
  UserData(int32_t elementType, int32_t instanceNumber) : type(elementType), number(instanceNumber) {}
  int32_t type;
  int32_t number;
};

// The GlobalId text of the handle's instance ("Empty ProjectID....." when it
// has none), at most size - 1 characters, and its number (0 for none).
// Answers whether the text is a set GlobalId.
bool ProjectGlobalIdText(const ifc::IfcHandle& handle, int32_t* number, char* buffer, int32_t size);

// The user data of key 0 tying the instance to the host element type code
// and number; null (and a warning in the report) for an absent or deleted
// instance.
UserData* AttachElementUserData(const ifc::IfcHandle& handle, int32_t type, int32_t number);

// After a converter made the host element of entry i: the link, and the
// GlobalId and number stored with the element.
void LinkElementToInstance(ElemRecArray records, int32_t i, const ifc::IfcHandle& handle);
// A filling the wall import made: its instance number and GlobalId are in
// the entry's conversion fields.
void RegisterImportedElement(const GlobalIdIndex& bag, ElemRecArray records, int32_t i);
void AddLink(int32_t key, int32_t type, const ifc::IfcHandle& handle);
ifc::IfcInstance* FindLinkedInstanceByIndex(int32_t type, int32_t key);
// As above, but none for a deleted instance or one that is no IfcObject.
ifc::IfcInstance* FindLinkedInstance(int32_t type, int32_t key);
bool FindLinkedElementOfType(const ifc::IfcHandle& handle, int32_t type, int32_t* key);
// The lowest type code whose registry holds the handle's GlobalId.
bool FindLinkedElement(const ifc::IfcHandle& handle, int32_t* type, int32_t* key);
void ClearLinkRegistries();

// Export into the current file: the element's stored GlobalId linked to the
// bag's instance of that GlobalId; false when the element stores none.
bool LinkElementByStoredGlobalId(const GlobalIdIndex& bag, ElemRecArray records, int32_t i);
// Every stored GlobalId of the host's elements linked, then every element
// instance of the building that no link claims recorded under key 0.
bool LinkExistingInstances(const GlobalIdIndex& bag, const ifc::IfcHandle& building);
bool LinkAllStoredElements(const GlobalIdIndex& bag);
bool CollectUnlinkedInBuilding(const GlobalIdIndex& bag, const ifc::IfcHandle& building);
bool CollectUnlinkedInStorey(const GlobalIdIndex& bag, const ifc::IfcHandle& storey);
bool CollectUnlinkedInWall(const GlobalIdIndex& bag, const ifc::IfcHandle& wall);
bool RegisterUnlinkedInstance(const GlobalIdIndex& bag, const ifc::IfcHandle& handle);

}  // namespace exchange
