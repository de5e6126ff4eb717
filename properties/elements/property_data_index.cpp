// The index over the property data and the readers of its elements. The
// text is walked a line at a time; markup is told from values by quoting,
// so a keyword inside a value is never taken for one.
#include <string>

#include "properties/elements/property_data_xml.h"

namespace {

bool IsWord(const CXString& token, bool quoted, const char* word) { return !quoted && token.EqualsTextNoCase(word); }

// "=" and a value; an empty quoted value is a value too.
bool ReadValue(CXBaseFileXML& reader, int32_t* at, CXString* value) {
  CXString token;
  bool quoted = false;
  if (!reader.NextToken(at, &token, &quoted) || quoted || !token.EqualsText("=")) return false;
  if (reader.NextToken(at, &token, &quoted)) {
    *value = token;
    return true;
  }
  if (!quoted) return false;
  value->Empty();
  return true;
}

// The lines of an entry from its start until one ends at or after its
// end, each handed to the visitor; the visitor answers false to stop.
template <class Visitor>
void WalkEntry(CXBaseFileXML& reader, int32_t start, int32_t end, Visitor&& visit) {
  if (start < 0) return;
  reader.Seek(start);
  while (reader.ReadNextLine()) {
    if (!visit()) return;
    if (reader.Tell() >= end) return;
  }
}

// Each unquoted token of the current line, with the scan position after
// it, until the handler answers false.
template <class Handler>
void ForEachWord(CXBaseFileXML& reader, Handler&& handle) {
  int32_t at = 0;
  CXString token;
  bool quoted = false;
  while (reader.NextToken(&at, &token, &quoted))
    if (!quoted && !handle(token, &at)) return;
}

void FindTypeAndUid(CXBaseFileXML& reader, CXPsetXmlSetEntry& entry) {
  bool hasType = false, hasUid = false;
  WalkEntry(reader, entry.start, entry.end, [&] {
    ForEachWord(reader, [&](const CXString& word, int32_t* at) {
      if (!hasType && word.EqualsTextNoCase("PL_TYPE")) hasType = reader.ReadIntValue(at, &entry.type);
      else if (!hasUid && word.EqualsTextNoCase("PL_UID")) hasUid = reader.ReadIntValue(at, &entry.uniqueId);
      return !(hasType && hasUid);
    });
    return !(hasType && hasUid);
  });
}

void FindGroupInstNum(CXBaseFileXML& reader, CXPsetXmlGroupEntry& entry) {
  bool found = false;
  WalkEntry(reader, entry.start, entry.end, [&] {
    ForEachWord(reader, [&](const CXString& word, int32_t* at) {
      if (word.EqualsTextNoCase("IfcInstNum")) found = reader.ReadIntValue(at, &entry.instanceNumber);
      return !found;
    });
    return !found;
  });
}

}  // namespace

void IndexPropertyData(CXBaseFileXML& reader, CXPsetXmlSetIndex* sets, CXPsetXmlGroupIndex* groups) {
  if (sets) sets->clear();
  if (groups) groups->clear();
  CXPsetXmlSetIndex foundSets;
  CXPsetXmlGroupIndex foundGroups;
  reader.Seek(0);
  // An entry reaches back to the opening line since the last closing one.
  // A closing line without an opening of its own (the groups are written
  // so) is an entry of that line alone: reaching back to an earlier set's
  // opening line would make a rewrite copy that set a second time.
  int32_t open = -1;
  for (;;) {
    const int32_t lineStart = reader.Tell();
    if (!reader.ReadNextLine()) break;
    const int32_t lineEnd = reader.Tell();
    int32_t at = 0;
    CXString token;
    bool quoted = false;
    bool closing = false;
    while (reader.NextToken(&at, &token, &quoted)) {
      const bool set = IsWord(token, quoted, "IfcPropertySet");
      const bool group = !set && IsWord(token, quoted, "IfcGroup");
      if (set || group) {
        if (closing) {
          const int32_t start = open >= 0 ? open : lineStart;
          if (set) foundSets.push_back({start, lineEnd, 0, 0});
          else foundGroups.push_back({start, lineEnd, 0});
          open = -1;
        } else {
          open = lineStart;
        }
      }
      closing = IsWord(token, quoted, "/");
    }
    if (lineEnd <= lineStart) break;
  }
  for (CXPsetXmlSetEntry& entry : foundSets) FindTypeAndUid(reader, entry);
  for (CXPsetXmlGroupEntry& entry : foundGroups) FindGroupInstNum(reader, entry);
  if (sets) *sets = std::move(foundSets);
  if (groups) *groups = std::move(foundGroups);
}

bool ReadPsetXmlProperty(CXBaseFileXML& reader, int32_t start, int32_t end, CXString* setName,
                         std::vector<CXString>* propertyNames, std::vector<CXString>* typeNames,
                         std::vector<CXString>* values, CXString* globalId) {
  enum { kSetName, kGlobalId, kProperty, kValue } state = kSetName;
  CXString name, id, property;
  std::vector<CXString> names, types, texts;
  WalkEntry(reader, start, end, [&] {
    ForEachWord(reader, [&](const CXString& word, int32_t* at) {
      CXString value;
      switch (state) {
        case kSetName:
          if (word.EqualsTextNoCase("Name") && ReadValue(reader, at, &value)) name = value, state = kGlobalId;
          break;
        case kGlobalId:
          if (word.EqualsTextNoCase("IfcGloballyUniqueId") && ReadValue(reader, at, &value)) {
            id.Assign(DecodeHexText(value.GetText()).c_str());
            state = kProperty;
          }
          break;
        case kProperty:
        case kValue:
          // A property written without a value attribute (an IfcText, say)
          // is followed by the next one's Name: that Name starts over, so
          // that the next value is never given to the property before.
          if (word.EqualsTextNoCase("Name")) {
            if (ReadValue(reader, at, &value)) property = value, state = kValue;
          } else if (state == kValue && IsPsetXmlValueType(word.GetText()) && ReadValue(reader, at, &value)) {
            names.push_back(property);
            types.push_back(word);
            texts.push_back(value);
            state = kProperty;
          }
          break;
      }
      return true;
    });
    return true;
  });
  if (setName) *setName = name;
  if (globalId) *globalId = id;
  if (propertyNames) *propertyNames = std::move(names);
  if (typeNames) *typeNames = std::move(types);
  if (values) *values = std::move(texts);
  return start >= 0;
}

bool ReadPsetXmlGroup(CXBaseFileXML& reader, const CXPsetXmlGroupEntry& entry, CXString* purpose,
                      CXString* globalId, std::vector<CXPsetXmlGroupMember>* members) {
  CXString what, id;
  bool hasPurpose = false, hasId = false, hasType = false;
  CXPsetXmlGroupMember member;
  std::vector<CXPsetXmlGroupMember> found;
  WalkEntry(reader, entry.start, entry.end, [&] {
    ForEachWord(reader, [&](const CXString& word, int32_t* at) {
      CXString value;
      if (word.EqualsTextNoCase("Purpose")) {
        if (ReadValue(reader, at, &value)) what = value, hasPurpose = true;
      } else if (word.EqualsTextNoCase("IfcGloballyUniqueId")) {
        if (ReadValue(reader, at, &value)) id.Assign(DecodeHexText(value.GetText()).c_str()), hasId = true;
      } else if (hasPurpose && hasId && word.EqualsTextNoCase("PL_TYPE")) {
        hasType = reader.ReadIntValue(at, &member.type);
      } else if (hasPurpose && hasId && hasType && word.EqualsTextNoCase("PL_UID")) {
        if (reader.ReadIntValue(at, &member.uniqueId)) found.push_back(member);
        hasType = false;
      }
      return true;
    });
    return true;
  });
  if (purpose) *purpose = what;
  if (globalId) *globalId = id;
  if (members) *members = std::move(found);
  return entry.start >= 0;
}
