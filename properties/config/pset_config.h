// The property-set configuration in memory: the groups of library parts with
// their name patterns, the rows of the three commands by group and property
// set, the one link row and the absent-warning flag; and the walk over the
// rows that apply to one element.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"
#include "properties/config/config_tree_table.h"

// The commands of a configuration's mappings.
enum : int32_t { kPsetSave = 1, kPsetLoad = 2, kPsetUpdate = 3 };

// The groups: names at the top level (the item index is the group index),
// library-name entries as their children.
class CXPsetGroups {
 public:
  CXTreeTable<CXStringTI> names;
  CXTreeTable<CXLibNameTI> libNames;
};

// One command's rows: group entries (keyed by group index) at the top,
// property-set names below them, rows below those.
class CXPsetMapping {
 public:
  CXTreeTable<CXLongTI> groups;
  CXTreeTable<CXStringTI> setNames;
  CXTreeTable<CXPsetConfRow> rows;
};

// Where a row walk stands.
class CXPsetRowCursor {
 public:
  void Reset() { *this = CXPsetRowCursor(); }

  int32_t valid = 0;
  int32_t groupEntry = -1;
  int32_t setName = -1;
  int32_t row = -1;
  int32_t listPosition = -1;  // where the group entry's key sits in the element's group list
};

class CXPsetConfig {
 public:
  CXPsetConfig() = default;
  virtual ~CXPsetConfig() = default;
  CXPsetConfig(const CXPsetConfig&) = delete;
  CXPsetConfig& operator=(const CXPsetConfig&) = delete;

  // Finds or adds the group, then finds or adds (type, pattern) below it;
  // false only when a table cannot grow.
  bool AddLibName(const char* groupName, int32_t elementType, const char* pattern);
  // The first group whose name equals the name without case; -1 for none,
  // and for a name shorter than three characters.
  int32_t FindGroup(const char* name) const;
  // Finds or adds group entry, set name and row in the command's mapping;
  // true when the row is present afterwards. Other commands are refused.
  bool AddRow(int32_t command, int32_t group, const char* setName, const CXPsetConfRow& row);
  // Only the first link row is kept; false, nothing changed, after it.
  bool SetLinkRow(const char* setName, const CXPsetConfRow& row);

  bool HasRows(int32_t command) const;
  // Appends, in group order, the groups that have an entry of the type
  // whose pattern matches the file name, each once; false without a list.
  bool FindGroupsOfLibPart(int32_t elementType, const CXString& fileName, CXPagedArray<int32_t>* groups) const;
  bool FirstRow(int32_t command, const CXPagedArray<int32_t>& groups, CXPsetRowCursor& cursor,
                CXString* setName, CXPsetConfRow* row) const;
  bool NextRow(int32_t command, const CXPagedArray<int32_t>& groups, CXPsetRowCursor& cursor,
               CXString* setName, CXPsetConfRow* row) const;
  bool GetLinkRow(CXString* setName, CXPsetConfRow* row) const;

  // Finds the configuration file (the project's setting, else the options',
  // else the default file of the XML folder when no options can be had)
  // and reads it into this configuration; false, and nothing read, when no
  // configuration is named. A file that cannot be opened or reads no
  // section shows an alert naming its path.
  bool Load();

  const CXPsetGroups& Groups() const { return groups_; }
  const CXPsetMapping* Mapping(int32_t command) const;

  uint8_t absentWarning = 0;

 private:
  CXPsetMapping* MutableMapping(int32_t command);
  // The first group entry from index `from` whose key is in the list, with
  // its position there; -1 when none.
  int32_t NextListedEntry(const CXPsetMapping& mapping, const CXPagedArray<int32_t>& groups, int32_t from,
                          int32_t* position) const;
  bool Deliver(const CXPsetMapping& mapping, CXPsetRowCursor& cursor, CXString* setName,
               CXPsetConfRow* row) const;

  CXPsetGroups groups_;
  CXPsetMapping mappings_[3];
  uint8_t hasLink_ = 0;
  CXString linkSetName_;
  CXPsetConfRow linkRow_;
};

// Whether a configuration file is named; reads nothing.
bool HasPsetConfigFile();
// The process's configuration, made and loaded on first use: whether it
// has rows of the command. A failed load keeps an empty configuration, so
// its alert is shown once until the configuration is released.
bool AcquirePsetConfig(int32_t command);
// Forgets the process's configuration; the next use reads the file again.
void ReleasePsetConfig();
// The process's configuration, null when none is held.
CXPsetConfig* CurrentPsetConfig();
