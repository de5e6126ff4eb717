// The line reader of the property data over arbitrary bytes: the bytes as
// the project's record 'XMLD' (indexed, every set and group entry read),
// and as the text of an attribute value, which must read back as it was
// written whatever it holds. (The configuration's levels read through the
// host's file library, which the fuzz build does not make.)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"
#include "properties/elements/property_data_xml.h"

namespace {

const planora::IdPair kTorvex = {0x4B762F64, 0x751E6F7E};
void Quiet(const char*) {}

planora::Harness& Host() {
  static planora::Harness* h = [] {
    auto* harness = new planora::Harness();
    harness->host().SetActiveModule(harness->linkInProcess("torvex"));
    harness->module("torvex").idPair[0] = kTorvex.first;
    harness->module("torvex").idPair[1] = kTorvex.second;
    hostapi::InstallHostTable(&harness->host().Table());
    hostapi::SetReportSink(Quiet);
    return harness;
  }();
  return *h;
}

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "fuzz_xml_lines: %s\n", what);
  std::abort();
}

// The record of the text alone (none for an empty text), and no property
// data object left from before.
void StoreRecord(const std::string& text) {
  PropertyDataCommand(3, 0);
  Host().addonData().Clear();
  if (text.empty()) return;
  CXMDFile memory;
  CXMDFileXML writer(&memory);
  // Without a record the file is opened for writing all the same.
  (void)writer.OpenXmlFromProjectData(true);
  if (!writer.Write(text.c_str()) || !writer.StoreXmlProjectData()) Finding("the record cannot be stored");
}

// Indexes the record and reads every entry; extents stay inside the text
// (and the line end the writer added).
void ReadRecord(size_t size) {
  if (!LoadPropertyData()) return;
  CXInOutXML* data = CurrentPropertyData();
  const int32_t length = int32_t(size) + 1;
  for (const CXPsetXmlSetEntry& entry : data->sets) {
    if (entry.end < entry.start || entry.end < 0 || entry.end > length) Finding("a set entry outside the text");
    CXString name, globalId;
    std::vector<CXString> names, types, values;
    (void)ReadPsetXmlProperty(data->Reader(), entry.start, entry.end, &name, &names, &types, &values, &globalId);
    if (names.size() != types.size() || names.size() != values.size()) Finding("a property without its value");
  }
  for (const CXPsetXmlGroupEntry& entry : data->groups) {
    if (entry.end < entry.start || entry.end < 0 || entry.end > length) Finding("a group entry outside the text");
    CXString purpose, globalId;
    std::vector<CXPsetXmlGroupMember> members;
    (void)ReadPsetXmlGroup(data->Reader(), entry, &purpose, &globalId, &members);
  }
}

// The text as the value of the one property of a set, read back.
void RoundTrip(const std::string& text) {
  const std::string document = "<?xml version=\"1.0\"?>\n\n  <Ifc_Pset_And_Groups>\n"
                               "\n    <IfcPropertySet Name=\"S\" IfcInstNum=\"4\" IfcGloballyUniqueId=\"3224\" "
                               "PL_TYPE=\"4\" PL_UID=\"7\" >\n"
                               "      <IfcSimpleProperty Name=\"P\" IfcLabel=\"" +
                               EscapeXmlValue(text.c_str()) +
                               "\" />\n    </IfcPropertySet>\n  </Ifc_Pset_And_Groups>\n";
  StoreRecord(document);
  if (!LoadPropertyData()) Finding("the written record cannot be loaded");
  CXInOutXML* data = CurrentPropertyData();
  if (data->sets.size() != 1 || data->sets[0].type != 4 || data->sets[0].uniqueId != 7)
    Finding("the written set is not indexed as written");
  CXString name, globalId;
  std::vector<CXString> names, types, values;
  if (!ReadPsetXmlProperty(data->Reader(), data->sets[0].start, data->sets[0].end, &name, &names, &types, &values,
                           &globalId) ||
      values.size() != 1 || text != values[0].GetText())
    Finding("a value does not read back as written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  planora::Harness& h = Host();
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  StoreRecord(text);
  ReadRecord(text.size());
  PropertyDataCommand(3, 0);
  if (text.size() <= 4096) RoundTrip(text);
  PropertyDataCommand(3, 0);
  h.addonData().Clear();
  h.faults().Clear();
  h.calls().Clear();
  return 0;
}
