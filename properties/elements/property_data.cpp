// The property data object of the process, its commands on project
// events, the tables an import registers its sets and groups in, and the
// document an import appends to record 'XMLD'.
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "properties/config/pset_config.h"
#include "properties/elements/property_data_xml.h"

namespace {

struct RegisteredSet {
  ifc::IfcPropertySet_Hnd set;
  int32_t type;
  int32_t uniqueId;
};

std::unique_ptr<CXInOutXML> g_data;
std::unique_ptr<std::vector<RegisteredSet>> g_sets;
std::unique_ptr<std::vector<ifc::IfcHandle>> g_groups;

// The project file's name with a final ".pnf" as ".xml"; empty for a
// project without a file. The name has no room of its own to outgrow.
std::string ProjectXmlName() {
  std::string name;
  for (int32_t room : {256, 4096, 65536}) {
    std::string buffer(size_t(room), '\0');
    if (hostapi::GetProjectFileName(buffer.data(), room)) {
      name = buffer.c_str();
      break;
    }
  }
  if (name.size() >= 4 && hostapi::CompareText(name.c_str() + name.size() - 4, ".pnf", false))
    name.replace(name.size() - 4, 4, ".xml");
  return name;
}

void NewObject(int32_t flag) {
  g_data.reset();
  g_data.reset(new (std::nothrow) CXInOutXML);
  if (g_data) (void)g_data->Reader().Prepare(flag);
}

}  // namespace

CXInOutXML::CXInOutXML() : reader_(&memory_) {}

CXInOutXML::~CXInOutXML() { reader_.Close(); }

bool CXInOutXML::LoadAndIndex() {
  sets.clear();
  groups.clear();
  if (!reader_.OpenXmlFromProjectData(false)) return false;
  IndexPropertyData(reader_, &sets, &groups);
  return true;
}

void PropertyDataCommand(int32_t command, int32_t flag) {
  switch (command) {
    case 0: NewObject(flag); break;
    case 1: {
      if (!g_data) return;
      const std::string name = ProjectXmlName();
      if (!name.empty()) (void)g_data->Reader().Load(name.c_str());
      break;
    }
    case 2: {
      const std::string name = ProjectXmlName();
      if (name.empty())
        NewObject(flag);
      else if (g_data)
        (void)g_data->Reader().Save(name.c_str());
      break;
    }
    case 3: g_data.reset(); break;
    default: break;
  }
}

CXInOutXML* CurrentPropertyData() { return g_data.get(); }

bool LoadPropertyData() {
  if (!g_data) {
    PropertyDataCommand(0, 0);
    PropertyDataCommand(1, 0);
  }
  return g_data && g_data->LoadAndIndex();
}

void RenewPropertyData() { PropertyDataCommand(0, 0); }

bool ResolvePropertyDataGroups(exchange::ExportContext*) {
  if (!g_data) return false;
  for (const CXPsetXmlGroupEntry& entry : g_data->groups) {
    CXString purpose, globalId;
    std::vector<CXPsetXmlGroupMember> members;
    if (!ReadPsetXmlGroup(g_data->Reader(), entry, &purpose, &globalId, &members)) continue;
    for (const CXPsetXmlGroupMember& member : members) (void)exchange::FindLinkedInstance(member.type, member.uniqueId);
  }
  return true;
}

void RegisterElementPropertySet(const ifc::IfcPropertySet_Hnd& set, int32_t type, int32_t uniqueId) {
  if (!g_sets) g_sets.reset(new (std::nothrow) std::vector<RegisteredSet>);
  if (g_sets) g_sets->push_back({set, type, uniqueId});
}

void RegisterPropertyDataGroup(const ifc::IfcHandle& group) {
  if (!g_groups) g_groups.reset(new (std::nothrow) std::vector<ifc::IfcHandle>);
  if (g_groups) g_groups->push_back(group);
}

int32_t RegisteredPropertySetCount() { return g_sets ? int32_t(g_sets->size()) : 0; }
int32_t RegisteredGroupCount() { return g_groups ? int32_t(g_groups->size()) : 0; }

bool WritePsetDataFile(const std::function<void()>& lastInstanceRead) {
  if (!g_data) {
    PropertyDataCommand(0, 0);
    PropertyDataCommand(1, 0);
  }
  if (!g_data) return false;
  CXMDFileXML& record = g_data->Reader();
  // What the object held before (an index read for an export) is not the
  // record's text now.
  record.Close();
  if (!record.OpenXmlFromProjectData(true)) return false;
  // The import's text goes into blocks of its own, after the record's text,
  // while the instances it reads are still held: grown in one block, each
  // growth would hold the old block and the new one at once.
  const CXStream* held = g_data->MemoryFile().Stream();
  CXBlockTextXML writer(int64_t(PlMaxHandleSize) - (held ? held->GetLength() : 0));
  bool written = WritePsetXmlHeader(writer);
  if (g_sets)
    for (const RegisteredSet& entry : *g_sets)
      if (ifc::IsLiveInstance(entry.set.instance))
        written = WritePsetXmlPropertySet(writer, entry.set, entry.type, entry.uniqueId, 4) && written;
  if (g_groups)
    for (size_t i = 0; i < g_groups->size(); ++i) written = writer.Write("\n</IfcGroup>\n") && written;
  written = WritePsetXmlFooter(writer) && written;
  // The text is whole and the handles in the tables are read no more: the
  // caller may let the instances go before the host takes its copy of it.
  if (lastInstanceRead) lastInstanceRead();
  const bool stored = written && record.StoreXmlProjectData(writer.Text());
  record.Close();
  return stored;
}

void FreePsetConfigGlobals() {
  g_sets.reset();
  g_groups.reset();
  ReleasePsetConfig();
}
