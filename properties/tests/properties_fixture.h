// What the property tests share: a stand-in host with Torvex's built
// resources (string lists and the property-set definitions), a tree node
// and a tree viewer of the test's own, and the records the streams should
// hold, written independently of the code under test in either byte order.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "exchange/session/tests/exchange_fixture.h"
#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"
#include "properties/model/ifc_property_access.h"
#include "properties/properties.h"
#include "step/file/tests/file_test_support.h"

namespace properties::test {

// The exchange tests' stand-in host: Torvex's module with its resources,
// the toolkit's messages captured, and no fault left at the end.
class PropertiesTest : public exchange::test::ExchangeTest {
 public:
  static FileNamePath LocationOf(const std::string& path) { return Location(path); }

 protected:
  const std::vector<std::string>& ReportLines() { return h.reportLines(); }
};

// A dialog of the test's own: buttons 1 to 4 and the frame item 5, at
// (10, 20) and 300 wide, which the panels fill from item 6 on.
class PanelTest : public PropertiesTest {
 protected:
  int16_t OpenFrameDialog(int16_t frameHeight) {
    planora::DialogLayout layout;
    for (int32_t i = 1; i <= 4; ++i) layout.items.push_back({i, "button", 0, 0, 10, 10, ""});
    layout.items.push_back({5, "frame", 10, 20, 300, frameHeight, ""});
    h.resources("torvex").Put(PlFourCC("DLGX"), 901, planora::EncodeDialogLayout(layout));
    dialog = h.dialogs().OpenModeless(h.host(), 901, [](int32_t, int16_t, int16_t, void*) -> int16_t { return 0; },
                                      nullptr);
    return dialog;
  }
  const planora::DialogItemState& Item(int16_t item) { return h.dialogs().Find(dialog)->items.at(item); }
  bool Has(int16_t item) { return h.dialogs().Find(dialog)->items.count(item) > 0; }
  int16_t Highest() { return int16_t(h.dialogs().Find(dialog)->items.rbegin()->first); }
  // What the user does: set a control's value or text.
  void SetValue(int16_t item, int32_t value) { hostapi::Pnl().itemSetValue(dialog, item, value); }
  void SetText(int16_t item, const char* text) { hostapi::Pnl().itemSetText(dialog, item, text); }
  void SetReal(int16_t item, double value) { hostapi::Pnl().itemSetReal(dialog, item, value); }

  int16_t dialog = 0;
};

// A node of the test's own: the attribute set a factory builds into it and
// the property sets it is given.
class TestNode : public CXAttributedNode {
 public:
  explicit TestNode(const char* nodeName = "node", int32_t nodeClass = 1, bool realObject = true)
      : name(nodeName), classId(nodeClass), real(realObject) {}
  CXAttributeSet& GetAttributeSet() override { return attributes; }
  CXString GetName() const override { return name; }
  int32_t ClassId() const override { return classId; }
  bool IsRealObjectNode() const override { return real; }
  void SetName(const char* text, bool withAttribute) override {
    name.Assign(text);
    renamedWithAttribute = withAttribute;
  }
  void SetLongName(const char* text) override { longName.Assign(text); }
  void UpdateViewerRows() override { ++viewerUpdates; }
  int32_t PropertySetCount() const override { return int32_t(sets.size()); }
  CXPropertySet* PropertySetAt(int32_t i) const override {
    return i >= 0 && size_t(i) < sets.size() ? sets[size_t(i)].get() : nullptr;
  }
  bool AppendPropertySet(CXPropertySet* set) override {
    sets.emplace_back(set);
    return true;
  }

  CXAttributeSet attributes;
  CXString name;
  CXString longName;
  int32_t classId;
  bool real;
  bool renamedWithAttribute = false;
  int viewerUpdates = 0;
  std::vector<std::unique_ptr<CXPropertySet>> sets;
};

// A viewer whose rows show the one node at the rows it is told.
class TestViewer : public CXNodeViewer {
 public:
  CXAttributedNode* NodeAtRow(int32_t row) override { return row == shownRow ? node : nullptr; }
  int32_t RowNodeId(int32_t row) override { return row == shownRow && node ? 7 : -1; }
  CXAttributedNode* node = nullptr;
  int32_t shownRow = 0;
};

// A stream record as the bytes it must be: int32 values in little or big
// byte order, bytes, texts as an int32 count and their characters, tags as
// the int32 whose big-endian letters spell them.
class Record {
 public:
  explicit Record(bool bigEndian = false) : big_(bigEndian) {}
  Record& Int(int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int k = 0; k < 4; ++k) bytes.push_back(char((u >> (big_ ? 8 * (3 - k) : 8 * k)) & 0xFF));
    return *this;
  }
  Record& Byte(uint8_t v) {
    bytes.push_back(char(v));
    return *this;
  }
  Record& Text(const std::string& s) {
    Int(int32_t(s.size()));
    bytes += s;
    return *this;
  }
  Record& Tag(const char (&letters)[5]) { return Int(TypeCodeOf(letters)); }
  // An attribute record: id, text, kind, flags.
  Record& Attribute(int32_t id, const std::string& text, int32_t kind, uint8_t flags) {
    return Int(id).Text(text).Byte(uint8_t(kind)).Byte(flags);
  }
  std::string bytes;

 private:
  bool big_;
};

inline std::string BytesOf(const CXStream& stream) {
  std::string bytes(size_t(stream.GetLength()), '\0');
  hostapi::HandleLock(stream.GetHandle());
  if (!bytes.empty()) std::memcpy(bytes.data(), hostapi::HandleAddress(stream.GetHandle()), bytes.size());
  hostapi::HandleUnlock(stream.GetHandle());
  return bytes;
}

// The stream holds the bytes, to be read from the start at the version,
// byte-swapped for a record of the other byte order.
inline void Load(CXStream& stream, const std::string& bytes, int32_t version, bool swapped = false) {
  stream.Reset();
  stream.Write(bytes.data(), int32_t(bytes.size()));
  stream.SetReadPosition(0);
  stream.SetVersion(version);
  stream.SetSwap(swapped);
}

// A set as text: an attribute is its id, a kind letter (i r b s e), "o"
// when optional, "f" when fixed and "=text" when it has a value; a nested
// set is its id with its children in brackets.
inline std::string Render(const CXAttributeSet& set) {
  std::string out;
  for (int32_t i = 0; i < set.Count(); ++i) {
    const CXAttribute& a = *set.ChildAt(i);
    if (!out.empty()) out += ' ';
    out += std::to_string(a.id);
    if (a.Tag() == CXAttributeSet::kTag) {
      out += "(" + Render(static_cast<const CXAttributeSet&>(a)) + ")";
      continue;
    }
    out += a.kind >= 1 && a.kind <= 5 ? std::string(1, " irbse"[a.kind]) : "?" + std::to_string(a.kind);
    if (a.optional) out += 'o';
    if (a.fixed) out += 'f';
    if (a.hasValue) out += "=" + std::string(a.text.GetText());
  }
  return out;
}

// A file of IFC instances read from the records given after an owner
// history #5 (records #1 to #5), written back to a string.
class IfcModel : public ifc::test::MemoryFile {
 public:
  bool ReadRecords(const std::string& records) {
    return ReadText(
        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
        "FILE_NAME('t.ifc','2003-10-17T12:00:00',('a'),('o'),'p','s','none');\nFILE_SCHEMA(('IFC2X2_FINAL'));\n"
        "ENDSEC;\nDATA;\n#1=IFCPERSON('pl','Planora','Sample',$,$,$,$,$);\n"
        "#2=IFCORGANIZATION($,'Planora samples',$,$,$);\n#3=IFCPERSONANDORGANIZATION(#1,#2,$);\n"
        "#4=IFCAPPLICATION(#2,'1.0','Planora sample generator','samplegen');\n"
        "#5=IFCOWNERHISTORY(#3,#4,$,.ADDED.,$,$,$,1066392000);\n" +
        records + "ENDSEC;\nEND-ISO-10303-21;\n");
  }
  // The live instance of that number, null when none.
  ifc::IfcInstance* At(uint32_t number) {
    for (ifc::IfcInstance* i = MostRecent(); i; i = Older(*i)) {
      if (i->number == number && ifc::IsLiveInstance(i)) return i;
    }
    return nullptr;
  }
  // The live instances of the entity, subtypes included, in number order.
  std::vector<ifc::IfcInstance*> All(int32_t entity) {
    std::vector<ifc::IfcInstance*> found;
    for (ifc::IfcInstance* i = MostRecent(); i; i = Older(*i)) {
      if (ifc::IsLiveInstance(i) && i->HasEntity(entity)) found.push_back(i);
    }
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->number < b->number; });
    return found;
  }
};

// The records given after the owner history #5, as a whole file.
inline std::string Part21(const std::string& records) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
         "FILE_NAME('t.ifc','2003-10-17T12:00:00',('a'),('o'),'p','s','none');\nFILE_SCHEMA(('IFC2X2_FINAL'));\n"
         "ENDSEC;\nDATA;\n#1=IFCPERSON('pl','Planora','Sample',$,$,$,$,$);\n"
         "#2=IFCORGANIZATION($,'Planora samples',$,$,$);\n#3=IFCPERSONANDORGANIZATION(#1,#2,$);\n"
         "#4=IFCAPPLICATION(#2,'1.0','Planora sample generator','samplegen');\n"
         "#5=IFCOWNERHISTORY(#3,#4,$,.ADDED.,$,$,$,1066392000);\n" +
         records + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// The host's IFC file of a save, over a file of the test's own folder.
class SaveModel {
 public:
  explicit SaveModel(const std::string& folder) : dir(folder) {}
  ~SaveModel() { context.End(); }
  // Reads the file at the path and begins a save into it.
  bool Open(const std::string& path) {
    const bool read = file.Read(PropertiesTest::LocationOf(path), false);
    context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
    const std::vector<ifc::IfcInstance*> histories = All(ifc::IfcOwnerHistory_Hnd::kEntityIndex);
    if (!histories.empty()) context.ownerHistory = ifc::IfcOwnerHistory_Hnd(histories.front());
    return read;
  }
  bool OpenRecords(const std::string& records) {
    std::ofstream(dir + "in.ifc", std::ios::binary) << Part21(records);
    return Open(dir + "in.ifc");
  }
  // A save into a new, empty file.
  void OpenNew() { context.Begin(&file, nullptr, nullptr, nullptr, nullptr); }
  ifc::IfcInstance* At(uint32_t number) {
    for (ifc::IfcInstance* i = file.MostRecent(); i; i = ifc::IfcInstanceList::Older(*i)) {
      if (i->number == number && ifc::IsLiveInstance(i)) return i;
    }
    return nullptr;
  }
  std::vector<ifc::IfcInstance*> All(int32_t entity) {
    std::vector<ifc::IfcInstance*> found;
    for (ifc::IfcInstance* i = file.MostRecent(); i; i = ifc::IfcInstanceList::Older(*i)) {
      if (ifc::IsLiveInstance(i) && i->HasEntity(entity)) found.push_back(i);
    }
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->number < b->number; });
    return found;
  }
  template <class Handle>
  size_t Count() {
    return All(Handle::kEntityIndex).size();
  }
  // Writes the file with the header of the file read (or of another);
  // its text, "" when the write failed.
  std::string Write(const std::string& name, const ifc::IfcFile* headerOf = nullptr) {
    const ifc::IfcFile& header = headerOf ? *headerOf : file;
    if (!file.Write(PropertiesTest::LocationOf(dir + name), ifc::kLevel21, header.FileName(), header.FileDescription(), false, false))
      return "";
    return pltest::Slurp(dir + name);
  }

  std::string dir;
  exchange::FI2File file{nullptr, 0, 0};
  exchange::ExportContext context;
};

// The errors p21tool reports reading the file, -1 when it did not run.
inline int P21ToolErrors(const std::string& path) {
  const std::string command = std::string(PL_BIN_DIR "/p21tool read '") + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  int errors = -1;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    if (std::strncmp(line, "errors ", 7) == 0) errors = std::atoi(line + 7);
  }
  pclose(pipe);
  return errors;
}

// The hand-written definitions of the tests.
inline CXString FixtureText(const char* name) {
  return CXString(pltest::Slurp(std::string(PL_SOURCE_DIR "/properties/tests/fixtures/") + name).c_str());
}
inline std::unique_ptr<CXPropertySetFactoryXML> FixtureDefinitions() {
  return std::make_unique<CXPropertySetFactoryXML>(FixtureText("definitions.xml"));
}

// A set's properties as text: Name, then the kind's values.
inline std::string Describe(const CXProperty& p) {
  std::string out = p.GetName().GetText();
  if (const auto* s = dynamic_cast<const CXPropertySingleValue*>(&p))
    return out + "=" + s->Value.GetText() + ":" + s->DataType.GetText() + (s->HasValue ? "" : "?");
  if (const auto* e = dynamic_cast<const CXPropertyEnumValue*>(&p)) {
    out += "=[";
    for (const CXValuePair& v : e->Values) out += std::string(v.value.GetText()) + ":" + v.dataType.GetText() + ",";
    return out + "]" + e->EnumerationName.GetText() + (e->HasValue ? "" : "?");
  }
  if (const auto* b = dynamic_cast<const CXPropertyBoundedValue*>(&p))
    return out + "=" + b->LowerValue.GetText() + ":" + b->LowerType.GetText() + ".." + b->UpperValue.GetText() +
           ":" + b->UpperType.GetText() + (b->HasValue ? "" : "?");
  if (const auto* c = dynamic_cast<const CXPropertyComplex*>(&p)) {
    out += "{";
    for (const auto& child : c->Children) out += Describe(*child) + " ";
    return out + "}";
  }
  if (const auto* r = dynamic_cast<const CXPropertyReferenceValue*>(&p)) return out + "=ref" + (r->HasValue ? "" : "?");
  if (const auto* t = dynamic_cast<const CXPropertyTableValue*>(&p)) return out + "=table" + (t->HasValue ? "" : "?");
  return out;
}
inline std::string Describe(const CXPropertySet& set) {
  std::string out;
  for (const auto& p : set.Properties) out += (out.empty() ? "" : " ") + Describe(*p);
  return out;
}

}  // namespace properties::test
