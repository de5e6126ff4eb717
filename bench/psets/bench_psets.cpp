// The configured property sets and the property data on synthetic
// buildings (p21gen --building, each door and window given a standard set
// of its own), through Torvex's own converters and exporters in the
// benchmark's process. Each size is imported (the walls with their doors
// and windows, each registering its standard sets; the import ends by
// writing the project's property data), then, in processes of their own:
// - with a configuration of Save and Update rows, the update command
//   ("Update with configured PSET..."): the file is read again and the
//   Update rows are applied to every door and window; then the export into
//   a new file, in which the door and window exporters apply the Save rows;
// - without a configuration, the same export.
// Before any figure is printed the result is checked: every door and window
// took the Update rows' sizes and got the Save rows' set, the export without
// a configuration wrote none, and the property data holds every standard
// set of the file. Separately, a property data of 100,000 sets is written,
// indexed and read back, each set found in its place. The figures: the
// seconds of the update's reading and applying and of the exports, and per
// element the applying, the export's property-data steps and what the
// configuration adds to the export, which should not grow with the file;
// and the MB/s of writing, indexing and reading the property data. The
// seconds are the clock's; the costs per element (us/e) processor time.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/addon_session.h"
#include "bench/child_pass.h"
#include "shapes/shapes.h"
#include "convert/convert.h"
#include "exchange/exchange.h"
#include "platform/harness/harness.h"
#include "properties/properties.h"
#include "tools/p21gen/building_model.h"

namespace {

using bench::Clock;
using bench::Location;
using bench::Seconds;

long long LL(int64_t n) { return static_cast<long long>(n); }

const char kConfig[] = R"(<?xml version="1.0"?>
<Ifc_Pset_Config>
  <Groups>
    <Group Name="Doors">
      <LibName Type="Door" Name="*"/>
    </Group>
    <Group Name="Windows">
      <LibName Type="Window" Name="*"/>
    </Group>
  </Groups>
  <Mapping>
    <Command Type="Save">
      <Group Name="Doors">
        <IfcPropertySet Name="PL_Size">
          <IfcSimpleProperty Name="Width" Type="IfcReal" PLPARAMNAME="@_A" PLPARAMTYPE="Length" CalcIfcVal="PLParam*1000"/>
        </IfcPropertySet>
      </Group>
      <Group Name="Windows">
        <IfcPropertySet Name="PL_Size">
          <IfcSimpleProperty Name="Height" Type="IfcReal" PLPARAMNAME="@_B" PLPARAMTYPE="Length" CalcIfcVal="PLParam*1000"/>
        </IfcPropertySet>
      </Group>
    </Command>
    <Command Type="Update">
      <Group Name="Doors">
        <IfcPropertySet Name="Pset_DoorCommon">
          <IfcSimpleProperty Name="IsExternal" Type="IfcBoolean" PLPARAMNAME="@_A" PLPARAMTYPE="Length" CalcPLVal="1.5"/>
        </IfcPropertySet>
      </Group>
      <Group Name="Windows">
        <IfcPropertySet Name="Pset_WindowCommon">
          <IfcSimpleProperty Name="IsExternal" Type="IfcBoolean" PLPARAMNAME="@_B" PLPARAMTYPE="Length" CalcPLVal="0.25"/>
        </IfcPropertySet>
      </Group>
    </Command>
  </Mapping>
</Ifc_Pset_Config>
)";

// The generated file with a Pset_DoorCommon or Pset_WindowCommon of each
// door's and window's own, placed before the end of the data section.
int64_t AddFillingSets(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  std::vector<std::pair<uint64_t, bool>> fillings;
  uint64_t highest = 0, owner = 0;
  std::string line, tail;
  while (std::getline(in, line)) {
    if (line == "ENDSEC;" && highest > 0) {
      tail = line;
      break;
    }
    if (!line.empty() && line[0] == '#') {
      const uint64_t number = std::strtoull(line.c_str() + 1, nullptr, 10);
      highest = std::max(highest, number);
      const size_t eq = line.find('=');
      if (eq != std::string::npos) {
        if (line.compare(eq + 1, 8, "IFCDOOR(") == 0) fillings.push_back({number, true});
        if (line.compare(eq + 1, 10, "IFCWINDOW(") == 0) fillings.push_back({number, false});
        if (!owner && line.compare(eq + 1, 16, "IFCOWNERHISTORY(") == 0) owner = number;
      }
    }
    out << line << '\n';
  }
  uint64_t next = highest + 1;
  int64_t serial = 0;
  const auto guid = [&serial] {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    std::string id = "3bench";
    for (int64_t n = serial++, k = 0; k < 16; ++k, n /= 64) id.push_back(digits[n % 64]);
    return id;
  };
  for (const auto& [number, door] : fillings) {
    const uint64_t a = next++, b = next++, set = next++, rel = next++;
    out << '#' << a << "=IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.T.),$);\n";
    out << '#' << b << "=IFCPROPERTYSINGLEVALUE('Reference',$,IFCLABEL('" << (door ? "D-" : "W-") << number
        << "'),$);\n";
    out << '#' << set << "=IFCPROPERTYSET('" << guid() << "',#" << owner << ",'"
        << (door ? "Pset_DoorCommon" : "Pset_WindowCommon") << "',$,(#" << a << ",#" << b << "));\n";
    out << '#' << rel << "=IFCRELDEFINESBYPROPERTIES('" << guid() << "',#" << owner << ",$,$,(#" << number << "),#"
        << set << ");\n";
  }
  out << tail << '\n';
  while (std::getline(in, line)) out << line << '\n';
  return static_cast<int64_t>(fillings.size());
}

// The applying, the Save rows and the property-data steps are timed in
// processor time as well: per element they are a few microseconds, which a
// wait for a processor on a shared machine would swamp.
struct Pass {
  double read = 0, update = 0, apply = 0, save = 0, steps = 0, saveRows = 0, peak = 0;
  double applyCpu = 0, stepsCpu = 0, saveRowsCpu = 0;
  int64_t walls = 0, doors = 0, windows = 0, dataSets = 0, updated = 0, saved = 0;
  bool ok = false;
};
Pass* g_pass = nullptr;

// The export's and the update's property-set steps, timed.
exchange::ExportSeams g_original;
bool TimedLoad() {
  const bench::Stamp t0;
  const bool loaded = g_original.createConfiguredPsetTables();
  const bench::Times t = bench::Since(t0);
  g_pass->steps += t.wall;
  g_pass->stepsCpu += t.cpu;
  return loaded;
}
// The Save rows are applied here to every linked door and window, as
// their exporters will once they write the fillings of a file read again.
bool TimedCollect(exchange::ExportContext& context) {
  const bench::Stamp t0;
  const bool collected = g_original.collectObjectsForPsetXml(context);
  const bench::Times collecting = bench::Since(t0);
  g_pass->steps += collecting.wall;
  g_pass->stepsCpu += collecting.cpu;
  const bench::Stamp t1;
  for (const int32_t type : {ElemType_Door, ElemType_Window}) {
    int32_t count = 0;
    if (!ElemGetCount(type, &count)) continue;
    for (int32_t index = 1; index <= count; ++index) {
      CXAPIElement element(type, index);
      if (!element.Load()) continue;
      const int32_t uniqueId = ElemRec_GetUniqueId(element.Record(), 0);
      if (ifc::IfcInstance* object = exchange::FindLinkedInstance(type, uniqueId))
        (void)ApplyConfiguredPsetsOnExport(context, type, uniqueId, ifc::IfcObject_Hnd(object));
    }
  }
  ReleasePsetConfig();
  const bench::Times rows = bench::Since(t1);
  g_pass->saveRows += rows.wall;
  g_pass->saveRowsCpu += rows.cpu;
  return collected;
}
uint8_t TimedApply(const std::vector<ifc::IfcInstance*>& roots) {
  const bench::Stamp t0;
  const uint8_t applied = g_original.applyConfiguredPsetsToObjects(roots);
  const bench::Times t = bench::Since(t0);
  g_pass->apply += t.wall;
  g_pass->applyCpu += t.cpu;
  return applied;
}

double SizeField(int32_t type, int32_t index, size_t at) {
  CXAPIElement element(type, index);
  if (!element.Load()) return 0;
  double v = 0;
  std::memcpy(&v, ElemRec_Element(element.Record(), 0) + at, sizeof v);
  return v;
}

// Torvex's converters, exporters and property-set steps, as the module
// installs them at start-up, with the timed steps in place.
void InstallTorvexSteps() {
  shapes::InstallPlacementTransform();
  exchange::ImportSeams& seams = exchange::GetImportSeams();
  exchange::ExportSeams& save = exchange::GetExportSeams();
  convert::RegisterImportSeams(seams);
  save.elements[size_t(exchange::ExportStep::Wall)] = convert::ExportWall;
  properties::RegisterPropertySetSteps(seams, save);
  convert::RegisterLibPartServices(shapes::TheLibPartServices());
  g_original = save;
  save.createConfiguredPsetTables = TimedLoad;
  save.collectObjectsForPsetXml = TimedCollect;
  save.applyConfiguredPsetsToObjects = TimedApply;
}

int64_t CountOf(int32_t type) {
  int32_t n = 0;
  return ElemGetCount(type, &n) ? n : 0;
}

// One import; with the configuration the update command and the export into
// a new file, without it the export alone.
Pass RunOnce(const std::string& in, const std::string& dir, bool configured) {
  planora::Harness h;
  h.calls().SetRecording(false);
  const bench::AddOnSession session(h, PL_BIN_DIR "/torvex.rsc");
  std::filesystem::remove_all(dir + "/data");
  std::filesystem::create_directories(dir + "/data/XML_IFC_WP");
  h.ferrio().SetDataFolder(dir + "/data");
  Pass p;
  g_pass = &p;
  InstallTorvexSteps();
  // The export writes into the file it read: each pass has a copy.
  const std::string copy = dir + "/bench_psets_pass.ifc";
  std::filesystem::copy_file(in, copy, std::filesystem::copy_options::overwrite_existing);
  const FileNamePath source = Location(copy);
  bool ok = exchange::ImportIfcFile(source, false) && exchange::SaveProjectIdentityData(&source);
  exchange::ReleaseCurrentIfcFile();
  p.walls = CountOf(ElemType_Wall);
  p.doors = CountOf(ElemType_Door);
  p.windows = CountOf(ElemType_Window);
  if (LoadPropertyData()) p.dataSets = static_cast<int64_t>(CurrentPropertyData()->sets.size());
  RenewPropertyData();
  p.steps = p.stepsCpu = 0;
  std::string error;
  if (configured) std::ofstream(dir + "/data/XML_IFC_WP/config_ifc2x2.xml") << kConfig;
  // The export into the file read again.
  ok = ok && h.answers().Add("dialog 32610 set 5=on click 1", error);
  const auto t0 = Clock::now();
  ok = ok && exchange::ExportIfcFile(source, 0) == 0;
  p.save = Seconds(t0, Clock::now());
  if (exchange::FI2File* file = exchange::GetCurrentIfcFile()) {
    for (ifc::IfcInstance* set : exchange::CollectInstances(*file, ifc::IfcPropertySet_Hnd::kEntityIndex))
      p.saved += properties::TextOf(ifc::IfcRoot_Hnd(set).GetName()).EqualsText("PL_Size");
  }
  exchange::ReleaseCurrentIfcFile();
  if (configured) {
    // The read the update's reload makes, alone.
    const auto t1 = Clock::now();
    ok = exchange::ImportIfcFile(source, true) && ok;
    p.read = Seconds(t1, Clock::now());
    exchange::ReleaseCurrentIfcFile();
    ok = ok && h.answers().Add("dialog 32615 click 1", error);
    const auto t2 = Clock::now();
    ok = exchange::UpdateWithConfiguredPsets() == 1 && ok;
    p.update = Seconds(t2, Clock::now());
    for (int32_t i = 1; i <= p.doors; ++i) p.updated += SizeField(ElemType_Door, i, 88) == 1.5;
    for (int32_t i = 1; i <= p.windows; ++i) p.updated += SizeField(ElemType_Window, i, 104) == 0.25;
  }
  PropertyDataCommand(3, 0);
  std::remove(copy.c_str());
  p.ok = ok;
  return p;
}

struct Large {
  double write = 0, index = 0, read = 0, mb = 0, peak = 0;
  int64_t sets = 0, indexed = 0, found = 0;
  bool ok = false;
};

// The property data of `count` sets: the file's sets registered in turn,
// each for an element of its own, written, indexed and every entry read.
Large RunLarge(const std::string& in, int64_t count) {
  planora::Harness h;
  h.calls().SetRecording(false);
  const bench::AddOnSession session(h, PL_BIN_DIR "/torvex.rsc");
  Large l;
  {
    exchange::FI2File file(nullptr, 0, 0);
    const bool read = file.Read(Location(in), false);
    const std::vector<ifc::IfcInstance*> sets = exchange::CollectInstances(file, ifc::IfcPropertySet_Hnd::kEntityIndex);
    if (read && !sets.empty()) {
      for (int64_t n = 0; n < count; ++n)
        RegisterElementPropertySet(ifc::IfcPropertySet_Hnd(sets[size_t(n) % sets.size()]), ElemType_Wall, int32_t(n + 1));
      l.sets = count;
      const auto t0 = Clock::now();
      l.ok = WritePsetDataFile();
      l.write = Seconds(t0, Clock::now());
      FreePsetConfigGlobals();
      const auto t1 = Clock::now();
      l.ok = LoadPropertyData() && l.ok;
      l.index = Seconds(t1, Clock::now());
      if (CXInOutXML* data = CurrentPropertyData()) {
        l.mb = double(data->MemoryFile().Stream() ? data->MemoryFile().Stream()->GetLength() : 0) / 1e6;
        l.indexed = static_cast<int64_t>(data->sets.size());
        const auto t2 = Clock::now();
        for (const CXPsetXmlSetEntry& entry : data->sets) {
          CXString name, globalId;
          std::vector<CXString> names, types, values;
          l.found += ReadPsetXmlProperty(data->Reader(), entry.start, entry.end, &name, &names, &types, &values,
                                         &globalId) && !names.empty() && entry.uniqueId == l.found + 1;
        }
        l.read = Seconds(t2, Clock::now());
      }
    }
    PropertyDataCommand(3, 0);
  }
  return l;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Configured property sets and the property data on synthetic buildings"};
  std::vector<double> sizes = {50, 200};
  std::string dir = "/tmp";
  int64_t large = 100000;
  bool smoke = false;
  int runs = 2;
  app.add_option("--sizes", sizes, "File sizes in MB (10^6 bytes)")->check(CLI::PositiveNumber);
  app.add_option("--runs", runs, "Runs of each size; the fastest counts")->check(CLI::PositiveNumber);
  app.add_option("--sets", large, "Sets of the large property data")->check(CLI::PositiveNumber);
  app.add_option("--dir", dir, "Folder for the generated and written files");
  app.add_flag("--smoke", smoke, "Two small files (CI)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (smoke) {
    sizes = {2, 4};
    runs = 1;
    large = 2000;
  }
  dir = std::filesystem::absolute(dir).string();
  const std::string generated = dir + "/bench_psets_gen.ifc", in = dir + "/bench_psets.ifc";
  std::printf("%7s %8s %8s | %7s %8s %8s %8s | %8s %8s %8s %8s | %8s %8s\n", "MB", "elements", "fillings", "read s",
              "update s", "apply s", "cpu us/e", "export s", "plain s", "rows s", "cpu us/e", "cpu st/e", "peak MiB");
  std::vector<double> applyCost, saveCost, stepCost;
  for (double mb : sizes) {
    p21gen::GeneratedFile g;
    if (!bench::WriteModel(generated, "bench_psets",
                           [&](std::FILE* f) { return p21gen::GenerateBuilding(f, static_cast<uint64_t>(mb * 1e6), 1); },
                           &g))
      return 2;
    const int64_t fillings = AddFillingSets(generated, in);
    std::remove(generated.c_str());
    const double bytes = double(std::filesystem::file_size(in)) / 1e6;
    Pass with, without;
    for (int r = 0; r < runs; ++r) {
      bench::KeepBest(with, bench::RunInChild<Pass>([&] { return RunOnce(in, dir, true); }), r == 0,
                      [](const Pass& p) { return p.applyCpu + p.saveRowsCpu + p.stepsCpu; });
      bench::KeepBest(without, bench::RunInChild<Pass>([&] { return RunOnce(in, dir, false); }), r == 0,
                      [](const Pass& p) { return p.save; });
    }
    std::remove(in.c_str());
    const int64_t elements = with.walls + with.doors + with.windows;
    if (!with.ok || !without.ok || with.doors + with.windows != fillings || fillings == 0 ||
        with.updated != fillings || with.saved != fillings || without.saved != 0 || with.dataSets != elements) {
      std::fprintf(stderr,
                   "bench_psets: %.1f MB: %s; %lld fillings in the file, %lld doors and %lld windows made, %lld "
                   "updated, %lld and %lld Save rows' sets, %lld sets in the property data of %lld elements\n",
                   bytes, with.ok && without.ok ? "checks failed" : "a pass failed", LL(fillings), LL(with.doors),
                   LL(with.windows), LL(with.updated), LL(with.saved), LL(without.saved), LL(with.dataSets),
                   LL(elements));
      return 1;
    }
    const double e = double(elements);
    applyCost.push_back(1e6 * with.applyCpu / e);
    saveCost.push_back(1e6 * with.saveRowsCpu / e);
    stepCost.push_back(1e6 * with.stepsCpu / e);
    std::printf("%7.1f %8lld %8lld | %7.2f %8.2f %8.3f %8.2f | %8.2f %8.2f %8.2f %8.2f | %8.2f %8.0f\n", bytes,
                LL(elements), LL(fillings), with.read, with.update, with.apply, applyCost.back(), with.save,
                without.save, with.saveRows, saveCost.back(), stepCost.back(), with.peak);
  }
  if (applyCost.size() >= 2)
    std::printf("per element in processor time, largest against smallest: the update's applying %+.1f%%, "
                "the Save rows on export %+.1f%%, the export's property-data steps %+.1f%%\n",
                100.0 * (applyCost.back() / applyCost.front() - 1), 100.0 * (saveCost.back() / saveCost.front() - 1),
                100.0 * (stepCost.back() / stepCost.front() - 1));

  p21gen::GeneratedFile g;
  if (!bench::WriteModel(generated, "bench_psets",
                         [&](std::FILE* f) { return p21gen::GenerateBuilding(f, static_cast<uint64_t>((smoke ? 2 : 20) * 1e6), 1); },
                         &g))
    return 2;
  const Large l = bench::RunInChild<Large>([&] { return RunLarge(generated, large); });
  std::remove(generated.c_str());
  if (!l.ok || l.indexed != l.sets || l.found != l.sets) {
    std::fprintf(stderr, "bench_psets: the property data of %lld sets: %s, %lld indexed, %lld read back\n",
                 LL(l.sets), l.ok ? "written" : "failed", LL(l.indexed), LL(l.found));
    return 1;
  }
  std::printf("property data of %lld sets, %.1f MB: written %.2f s (%.1f MB/s), indexed %.2f s (%.1f MB/s), every "
              "set read %.2f s (%.1f MB/s); peak %.0f MiB\n",
              LL(l.sets), l.mb, l.write, l.mb / l.write, l.index, l.mb / l.index, l.read, l.mb / l.read, l.peak);
  return 0;
}
