// The project's elements: per type 1 to 28, indexed from 1. An element is
// its 600-byte record, its memo, a 600-byte extra area (none while it is all
// zero), its user data, the registered data of each owner {developer id,
// add-on id}, its 3D bodies, its relation lists and two flags. Unique ids come from one counter and
// are never reused; a deleted element keeps its index and is refused.
// Every type also has a default element and memo, changed by a byte mask.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addon/hostapi/host_table.h"
#include "platform/project/element_indices.h"
#include "platform/project/model3d.h"
#include "platform/project/sparse_map.h"
#include "platform/project/stored_records.h"

namespace planora {

struct ElementUserData {
  int16_t version = 0;
  int16_t sign = 0;
  int32_t flags = 0;
  std::vector<uint8_t> bytes;
  bool operator==(const ElementUserData&) const = default;
};

using OwnerId = std::pair<uint32_t, uint32_t>; // developer id, add-on id

struct RegisteredData {
  int16_t sign = 0;
  int16_t version = 0;
  int32_t flags = 0;
  std::vector<uint8_t> bytes;
  bool operator==(const RegisteredData&) const = default;
};

using ElementBytes = std::array<uint8_t, PlElemSize>;

struct Element {
  ElementBytes bytes{};
  StoredMemo memo;
  // Empty for an all-zero area, which most elements have: a model of many
  // elements would otherwise hold and touch 600 zero bytes for each.
  std::vector<uint8_t> extra;
  std::optional<ElementUserData> userData;
  SparseMap<OwnerId, RegisteredData> registered;
  std::vector<Body> bodies;
  // Relation lists as the host hands them out: a zone's by kind 2 to 7, a
  // wall's by list 1 to 7 (lists 1 and 2 hold one entry more than counted).
  SparseMap<int32_t, std::vector<uint8_t>> relations;
  // Whether an add-on observes it: the session's, never saved.
  bool observed = false;
  // Whether the host made its bodies from the element (a wall, or an
  // object of a part with a 3D script) rather than being given them; such
  // bodies are made again when the element changes and are never saved.
  bool bodiesDerived = false;
  bool deleted = false;
  // Derived bodies are made when one of them is asked for: till then
  // `bodies` is empty and this many are numbered (-1: made or given).
  int32_t dueBodies = -1;

  int32_t Type() const;
  int32_t Index() const;
  int32_t UniqueId() const;
  int16_t Story() const;
  int16_t Layer() const;
  // The library-part index of types 4 to 7 and zones; 0 for the others.
  int32_t LibPart() const;
  bool operator==(const Element&) const = default;
};

// Size of an entry of relation list `kind` of an element of that type, 0
// for a list the type does not have; lists 1 and 2 of walls hold count + 1.
int32_t RelationEntrySize(int32_t type, int32_t kind);

class Elements {
 public:
  static bool ValidType(int32_t type) { return type >= 1 && type <= PlElemTypeMax; }
  int32_t Count(int32_t type) const;
  // Elements stay where they were made: a store that grows never moves (and
  // so never copies into fresh memory) the ones it holds.
  using List = std::deque<Element>;
  const List& OfType(int32_t type) const { return byType_[size_t(type - 1)]; }
  // Deleted elements too.
  Element* Find(int32_t type, int32_t index);
  Element* Live(int32_t type, int32_t index);
  Element* LiveByUniqueId(int32_t type, int32_t uniqueId);
  // Over all types, the first live element of that unique id.
  Element* LiveByUniqueId(int32_t uniqueId);

  // Appends under the next index; a unique id of 0 takes a new one, any
  // other is kept (a project being loaded). Answers the index.
  int32_t Append(Element e);

  Element& Default(int32_t type) { return defaults_[size_t(type - 1)]; }
  const Element& Default(int32_t type) const { return defaults_[size_t(type - 1)]; }

  // Elements whose bodies are to be made again before the 3D model is read:
  // those appended or changed since it was read last.
  void Touch(int32_t type, int32_t index) {
    stale_.Add(type, index);
    if (type == 1) ++wallRevision_;
  }
  // Counts the touches of walls: what is derived from how walls meet is
  // made again when it changed.
  uint64_t WallRevision() const { return wallRevision_; }
  bool AnyStale() const { return !stale_.Empty(); }
  // In ascending order, each once.
  std::vector<TouchedElements::Pair> TakeStale() { return stale_.Take(); }

  int32_t NextUniqueId() const { return nextUniqueId_; }
  void SetNextUniqueId(int32_t next) { nextUniqueId_ = next; }
  int32_t TakeUniqueId() { return nextUniqueId_++; }

 private:
  std::array<List, PlElemTypeMax> byType_;
  // Per type, the indices of the elements of each unique id in index
  // order (a loaded project may repeat one), so that a look-up by id does
  // not walk the type's elements.
  UniqueIdIndex byUniqueId_;
  std::array<Element, PlElemTypeMax> defaults_ = MakeDefaults();
  int32_t nextUniqueId_ = 1;
  TouchedElements stale_;
  uint64_t wallRevision_ = 0;

  static std::array<Element, PlElemTypeMax> MakeDefaults();
};

// The lower-case name of a host element type ("wall", "column", ... "zone")
// for the types the exchange knows by name; null for the others.
const char* ElemTypeName(int32_t type);
// The type of such a name, or of a type number in 1 to PlElemTypeMax; 0 for
// anything else.
int32_t ElemTypeOfName(const std::string& text);

// Copies the bytes whose mask byte is 255, except the type, index and unique id.
void ApplyMask(ElementBytes& target, const uint8_t* source, const uint8_t* mask);

} // namespace planora
