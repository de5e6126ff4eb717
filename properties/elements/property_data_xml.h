// The property data of the project: the text in record 'XMLD' that keeps
// the property sets of imported objects the host cannot hold, each tagged
// with the host element it belongs to (its type and unique id). An import
// appends one document to it; the IFC tree takes the sets of an element
// out of it and writes the rest anew.
//
// Every attribute value is written between double quotes with the
// characters that would end or break it (the quote, the ampersand, the
// less-than sign, carriage return and line feed) as character references,
// so that no text can end its value early, pose as an attribute of its
// element or cut its line. The reader decodes them; records written before
// hold no references and read as they always did.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"
#include "properties/elements/xml_line_files.h"
#include "step/typed/typed.h"

// The extent of one element of the text: from the offset of the line that
// opens it (-1 when no opening line came before its closing one) to the
// offset just after the line that closes it.
struct CXPsetXmlSetEntry {
  int32_t start = -1;
  int32_t end = 0;
  int32_t type = 0;      // PL_TYPE: the host element type
  int32_t uniqueId = 0;  // PL_UID: the host unique id
};
struct CXPsetXmlGroupEntry {
  int32_t start = -1;
  int32_t end = 0;
  int32_t instanceNumber = 0;  // IfcInstNum
};
using CXPsetXmlSetIndex = std::vector<CXPsetXmlSetEntry>;
using CXPsetXmlGroupIndex = std::vector<CXPsetXmlGroupEntry>;

// A member of a group: the host element it names.
struct CXPsetXmlGroupMember {
  int32_t type = 0;
  int32_t uniqueId = 0;
};

// Each character as two upper-case hexadecimal digits, high half first.
std::string EncodeHexText(const char* text);
// Each pair of characters as one character; a character that is no digit
// or upper-case A to F counts 0, and a last unpaired one is dropped.
std::string DecodeHexText(const char* text);
// The text as it stands between the double quotes of an attribute value.
std::string EscapeXmlValue(const char* text);

// One of the 92 value-type names the readers know ("IfcIfcReal" among them).
bool IsPsetXmlValueType(const char* name);

// The writers append to the file of the XML object.
bool WritePsetXmlHeader(CXBaseFileXML& out);
bool WritePsetXmlFooter(CXBaseFileXML& out);
// The opening line, a line per single value of HasProperties, the closing
// line; nothing for a missing or deleted set.
bool WritePsetXmlPropertySet(CXBaseFileXML& out, const ifc::IfcPropertySet_Hnd& set, int32_t type, int32_t uniqueId,
                             int32_t indent);
// The line of a single value; other properties give none.
bool WritePsetXmlSimpleProperty(CXBaseFileXML& out, const ifc::IfcProperty_Hnd& property, int32_t indent);
// Copies from the source, line by line, every set entry whose number (its
// place in the index) is not among the consumed, then every group entry.
bool WritePsetXmlBody(CXBaseFileXML& out, const std::vector<int32_t>& consumed, const CXPsetXmlSetIndex& sets,
                      const CXPsetXmlGroupIndex& groups, CXBaseFileXML& source);

// The extents of every set and group of the reader's text, each set with
// its PL_TYPE and PL_UID, each group with its IfcInstNum. Keywords count
// only as words of the markup, never as quoted values.
void IndexPropertyData(CXBaseFileXML& reader, CXPsetXmlSetIndex* sets, CXPsetXmlGroupIndex* groups);
// One set entry: its Name, its GlobalId (hex-decoded) and, per property
// with a value of a known type, the property's Name, type name and value.
bool ReadPsetXmlProperty(CXBaseFileXML& reader, int32_t start, int32_t end, CXString* setName,
                         std::vector<CXString>* propertyNames, std::vector<CXString>* typeNames,
                         std::vector<CXString>* values, CXString* globalId);
// One group entry: its Purpose, its GlobalId and the members it names.
bool ReadPsetXmlGroup(CXBaseFileXML& reader, const CXPsetXmlGroupEntry& entry, CXString* purpose,
                      CXString* globalId, std::vector<CXPsetXmlGroupMember>* members);

// The property data object of the process: the memory file of the record,
// its reader and the indexes built over it.
class CXInOutXML {
 public:
  CXInOutXML();
  virtual ~CXInOutXML();
  CXInOutXML(const CXInOutXML&) = delete;
  CXInOutXML& operator=(const CXInOutXML&) = delete;

  CXMDFile& MemoryFile() { return memory_; }
  CXMDFileXML& Reader() { return reader_; }
  // Loads the record (a missing one fails) and builds the indexes.
  bool LoadAndIndex();

  CXPsetXmlSetIndex sets;
  CXPsetXmlGroupIndex groups;

 private:
  CXMDFile memory_;
  CXMDFileXML reader_;
};

// The commands of the property data object: 0 makes it anew, 1 takes the
// file named like the project into a project without the record, 2 saves
// (nothing to do for the record; as 0 without a project file), 3 deletes
// it. Others do nothing.
void PropertyDataCommand(int32_t command, int32_t flag);
// The process's object, null when none is held.
CXInOutXML* CurrentPropertyData();
// The object (made when missing) with the record loaded and indexed; false
// without a record.
bool LoadPropertyData();
void RenewPropertyData();
// Reads every group of the indexed record and looks each member up among
// the linked instances; false without an object.
bool ResolvePropertyDataGroups(exchange::ExportContext* context);

// The registration tables of one import.
void RegisterElementPropertySet(const ifc::IfcPropertySet_Hnd& set, int32_t type, int32_t uniqueId);
void RegisterPropertyDataGroup(const ifc::IfcHandle& group);
int32_t RegisteredPropertySetCount();
int32_t RegisteredGroupCount();
// Appends a document of the registered sets and groups to record 'XMLD';
// false when the object or the record cannot be had or stored. Once the
// document's text is whole, before it is stored, it calls lastInstanceRead
// (when given): from then on it reads no instance.
bool WritePsetDataFile(const std::function<void()>& lastInstanceRead = {});
// Deletes the registration tables and the configuration.
void FreePsetConfigGlobals();
