/*
 * Stores the configuration as trees of groups, property sets and rows, and walks the rows that
 * apply to one element. A group's index in the name table ties the parts together: a mapping's
 * group entries carry it as their key, and matching a library part yields a list of the same
 * indices. That list then steers the row walk, whose whole position sits in the caller's cursor.
 * Children of one parent form a ring through their sibling links, so each loop over them stops on
 * coming back to the first child.
 */
#include "properties/config/pset_config.h"

#include <cstring>

void CXStringTI::SetKey(const char* text) {
  if (!text) {
    key.Empty();
    hash = 0;
    return;
  }
  key.Assign(text);
  hash = StringHash(text);
}

bool CXPsetConfig::AddLibName(const char* groupName, int32_t elementType, const char* pattern) {
  CXStringTI group;
  group.SetKey(groupName);
  // A null parent addresses the top level. The stored group, not the local key, must be the parent
  // of the entry below, because the child links start from it.
  CXStringTI* stored = groups_.names.Find(group, nullptr);
  if (!stored) stored = groups_.names.Insert(group, nullptr);
  if (!stored) return false;
  CXLibNameTI entry;
  entry.SetKey(pattern);
  entry.elementType = elementType;
  // A repeated entry counts as success and is not stored twice.
  if (groups_.libNames.Find(entry, stored)) return true;
  return groups_.libNames.Insert(entry, stored) != nullptr;
}

int32_t CXPsetConfig::FindGroup(const char* name) const {
  if (!name || std::strlen(name) < 3) return -1;
  const CXString wanted(name);
  for (int32_t i = 0; i < groups_.names.Count(); ++i)
    if (groups_.names.At(i)->key.EqualsNoCase(wanted)) return i;
  return -1;
}

CXPsetMapping* CXPsetConfig::MutableMapping(int32_t command) {
  // Commands run from 1 to 3 and the array from 0, so Update (3) uses slot 2; other values give
  // null.
  return command >= kPsetSave && command <= kPsetUpdate ? &mappings_[command - 1] : nullptr;
}

const CXPsetMapping* CXPsetConfig::Mapping(int32_t command) const {
  return command >= kPsetSave && command <= kPsetUpdate ? &mappings_[command - 1] : nullptr;
}

bool CXPsetConfig::AddRow(int32_t command, int32_t group, const char* setName, const CXPsetConfRow& row) {
  CXPsetMapping* mapping = MutableMapping(command);
  if (!mapping) return false;
  CXLongTI entry;
  entry.key = group;
  // Each level is found before it is inserted, so rows read in separate places for the same group
  // and set gather under one parent. The same set name under another group is a separate entry
  // with its own rows.
  CXLongTI* storedEntry = mapping->groups.Find(entry, nullptr);
  if (!storedEntry) storedEntry = mapping->groups.Insert(entry, nullptr);
  if (!storedEntry) return false;
  CXStringTI set;
  set.SetKey(setName);
  CXStringTI* storedSet = mapping->setNames.Find(set, storedEntry);
  if (!storedSet) storedSet = mapping->setNames.Insert(set, storedEntry);
  if (!storedSet) return false;
  if (mapping->rows.Find(row, storedSet)) return true;
  return mapping->rows.Insert(row, storedSet) != nullptr;
}

bool CXPsetConfig::SetLinkRow(const char* setName, const CXPsetConfRow& row) {
  if (hasLink_) return false;
  linkSetName_.Assign(setName);
  linkRow_ = row;
  hasLink_ = 1;
  return true;
}

bool CXPsetConfig::HasRows(int32_t command) const {
  const CXPsetMapping* mapping = Mapping(command);
  return mapping && mapping->rows.Count() > 0;
}

bool CXPsetConfig::FindGroupsOfLibPart(int32_t elementType, const CXString& fileName,
                                       CXPagedArray<int32_t>* groups) const {
  if (!groups) return false;
  for (int32_t g = 0; g < groups_.names.Count(); ++g) {
    const int32_t first = groups_.names.At(g)->firstChild;
    // A group without library names fails this test at once, since its first child is no valid
    // index.
    for (int32_t i = first; groups_.libNames.Contains(i);) {
      const CXLibNameTI* entry = groups_.libNames.At(i);
      if (entry->elementType == elementType && entry->key.MatchesPattern(fileName)) {
        groups->Append(g);
        // One match is enough; going on could list the group twice.
        break;
      }
      i = entry->nextSibling;
      if (i == first) break;
    }
  }
  return true;
}

int32_t CXPsetConfig::NextListedEntry(const CXPsetMapping& mapping, const CXPagedArray<int32_t>& groups,
                                      int32_t from, int32_t* position) const {
  // Mapping order decides, not list order: with entry keys 0, 1, 2 and the list {2, 0}, the walk
  // gives entry 0 at position 1, then entry 2 at position 0.
  for (int32_t e = from < 0 ? 0 : from; e < mapping.groups.Count(); ++e) {
    const int32_t key = mapping.groups.At(e)->key;
    for (int32_t k = 0; k < groups.Count(); ++k) {
      if (*groups.Get(k) != key) continue;
      *position = k;
      return e;
    }
  }
  return -1;
}

bool CXPsetConfig::Deliver(const CXPsetMapping& mapping, CXPsetRowCursor& cursor, CXString* setName,
                           CXPsetConfRow* row) const {
  if (setName) *setName = mapping.setNames.At(cursor.setName)->key;
  if (row) *row = mapping.rows.GetItem(cursor.row);
  return true;
}

bool CXPsetConfig::FirstRow(int32_t command, const CXPagedArray<int32_t>& groups, CXPsetRowCursor& cursor,
                            CXString* setName, CXPsetConfRow* row) const {
  cursor.Reset();
  const CXPsetMapping* mapping = Mapping(command);
  if (!mapping) return false;
  int32_t position = -1;
  for (int32_t e = NextListedEntry(*mapping, groups, 0, &position); e >= 0;
       e = NextListedEntry(*mapping, groups, e + 1, &position)) {
    const int32_t set = mapping->groups.At(e)->firstChild;
    // Entries without a set or a row are passed over, so the cursor becomes valid only on a real
    // row.
    if (!mapping->setNames.Contains(set)) continue;
    const int32_t first = mapping->setNames.At(set)->firstChild;
    if (!mapping->rows.Contains(first)) continue;
    cursor.valid = 1;
    cursor.groupEntry = e;
    cursor.setName = set;
    cursor.row = first;
    cursor.listPosition = position;
    return Deliver(*mapping, cursor, setName, row);
  }
  return false;
}

bool CXPsetConfig::NextRow(int32_t command, const CXPagedArray<int32_t>& groups, CXPsetRowCursor& cursor,
                           CXString* setName, CXPsetConfRow* row) const {
  const CXPsetMapping* mapping = Mapping(command);
  if (!mapping) return false;
  // A fresh cursor starts the walk, so a caller may loop on this method alone. The group list must
  // stay the same between calls, as the cursor is only checked for range.
  if (!cursor.valid) return FirstRow(command, groups, cursor, setName, row);
  if (!mapping->groups.Contains(cursor.groupEntry) || !mapping->setNames.Contains(cursor.setName) ||
      !mapping->rows.Contains(cursor.row) || cursor.listPosition < 0 || cursor.listPosition >= groups.Count())
    return false;
  const CXStringTI* set = mapping->setNames.At(cursor.setName);
  const int32_t nextRow = mapping->rows.At(cursor.row)->nextSibling;
  // With rows 4, 5 and 6 in a set, the sibling after 6 is 4, which ends the set.
  if (nextRow != set->firstChild) {
    cursor.row = nextRow;
    return Deliver(*mapping, cursor, setName, row);
  }
  const CXLongTI* entry = mapping->groups.At(cursor.groupEntry);
  const int32_t nextSet = set->nextSibling;
  if (nextSet != entry->firstChild && mapping->setNames.Contains(nextSet)) {
    cursor.setName = nextSet;
    cursor.row = mapping->setNames.At(nextSet)->firstChild;
    return Deliver(*mapping, cursor, setName, row);
  }
  int32_t position = -1;
  const int32_t e = NextListedEntry(*mapping, groups, cursor.groupEntry + 1, &position);
  if (e < 0) {
    // The cursor stays valid but points at no row, so another call returns false instead of
    // starting over.
    cursor.setName = cursor.row = -1;
    return false;
  }
  cursor.groupEntry = e;
  cursor.listPosition = position;
  cursor.setName = mapping->groups.At(e)->firstChild;
  cursor.row = mapping->setNames.At(cursor.setName)->firstChild;
  return Deliver(*mapping, cursor, setName, row);
}

bool CXPsetConfig::GetLinkRow(CXString* setName, CXPsetConfRow* row) const {
  if (!hasLink_ || !setName || !row) return false;
  *setName = linkSetName_;
  *row = linkRow_;
  return true;
}
