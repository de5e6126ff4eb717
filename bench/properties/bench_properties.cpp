// The property handler on synthetic buildings (p21gen --building): the
// property sets of every object read into tree nodes, exported back into
// the same file (which changes nothing) and into a new file, for each size
// in a process of its own. Before any figure is printed the result is
// checked: every set the objects have reached a node, the export into the
// same file added no set or property, and the new file holds each set once.
// The figures: sets per second of each pass and the cost per set, which
// should not grow with the file.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/addon_session.h"
#include "bench/child_pass.h"
#include "exchange/session/session.h"
#include "platform/harness/harness.h"
#include "properties/properties.h"
#include "tools/p21gen/building_model.h"

namespace {

using bench::Clock;
using bench::Seconds;

// A tree node of the benchmark: the sets it is given.
class BenchNode : public CXAttributedNode {
 public:
  CXAttributeSet& GetAttributeSet() override { return attributes_; }
  CXString GetName() const override { return CXString("node"); }
  int32_t ClassId() const override { return 1; }
  bool IsRealObjectNode() const override { return true; }
  int32_t PropertySetCount() const override { return int32_t(sets_.size()); }
  // The index is not range-checked: it must lie between 0 and PropertySetCount() - 1.
  CXPropertySet* PropertySetAt(int32_t i) const override { return sets_[size_t(i)].get(); }
  // The node takes ownership of the set and deletes it when the node itself goes, so nobody else
  // may free it. Sets stay in the order given.
  bool AppendPropertySet(CXPropertySet* set) override {
    sets_.emplace_back(set);
    return true;
  }

 private:
  CXAttributeSet attributes_;
  std::vector<std::unique_ptr<CXPropertySet>> sets_;
};

// The name is what follows the last slash, or the whole string without one, while path keeps the
// full string: "/tmp/a.ifc" gives "a.ifc" and "/tmp/a.ifc". std::string::copy writes no
// terminating zero, so the zeroed struct and the size less one provide it; longer text is cut.
FileNamePath Location(const std::string& path) {
  FileNamePath l{};
  const size_t slash = path.rfind('/');
  path.substr(slash == std::string::npos ? 0 : slash + 1).copy(l.name, sizeof l.name - 1);
  path.copy(l.path, sizeof l.path - 1);
  return l;
}

// Walks the whole list from the newest instance back, so its cost grows with the file and the
// calls stay outside the timed stretches.
int64_t CountOf(ifc::IfcInstanceList& list, int32_t entity) {
  int64_t n = 0;
  for (ifc::IfcInstance* i = list.MostRecent(); i; i = ifc::IfcInstanceList::Older(*i))
    n += ifc::IsLiveInstance(i) && i->HasEntity(entity) ? 1 : 0;
  return n;
}

// What a child process hands back to main: plain counts and seconds, no pointers into the child's
// memory. A Pass left at its defaults has read false and so fails main's check.
struct Pass {
  int64_t objects = 0, fileSets = 0, importedSets = 0, distinctSets = 0, newFileSets = 0;
  int64_t setsBefore = 0, setsAfter = 0, propertiesBefore = 0, propertiesAfter = 0;
  double definitions = 0, import = 0, exportSame = 0, exportNew = 0, peak = 0;
  bool read = false;
};

// One import feeds both exports. The vectors objects, nodes and made run in step: index n means
// the same building object in all three, so an entry added to or dropped from one alone would
// export sets to the wrong object.
Pass RunOnce(const std::string& in) {
  planora::Harness h;
  // The resource file is looked for beside the executable, so the working directory does not
  // matter.
  const std::string resources = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "torvex.rsc").string();
  const bench::AddOnSession session(h, resources.c_str());
  Pass p;
  {
    const auto t0 = Clock::now();
    // Called here for its side effect, so that the parsing of the definitions is timed by itself
    // and does not fall into the first import.
    GetPropertySetFactory();
    p.definitions = Seconds(t0, Clock::now());

    exchange::FI2File file(nullptr, 0, 0);
    // A failed read does not end the pass; main sees the flag and rejects the figures.
    p.read = file.Read(Location(in), false);
    std::vector<ifc::IfcInstance*> objects;
    for (ifc::IfcInstance* i = file.MostRecent(); i; i = ifc::IfcInstanceList::Older(*i)) {
      if (!ifc::IsLiveInstance(i) || !i->HasEntity(ifc::IfcObject_Hnd::kEntityIndex)) continue;
      int64_t sets = 0;
      const ifc::IfcSet<ifc::IfcRelDefines_Hnd> relations = ifc::GetIsDefinedBy(*i);
      for (const ifc::IfcAggrNode* n = relations.First(); n; n = relations.Next(n)) {
        ifc::IfcInstance* rel = ifc::IfcSet<ifc::IfcRelDefines_Hnd>::ValueOf(n);
        if (!rel->HasEntity(ifc::IfcRelDefinesByProperties_Hnd::kEntityIndex)) continue;
        ifc::IfcInstance* set = ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance;
        // Counted per object, not per file: a set shared by three objects adds 3 to fileSets and
        // to importedSets, but 1 to distinctSets and newFileSets. That is why main compares them
        // in these pairs.
        sets += ifc::IsLiveInstance(set) && set->HasEntity(ifc::IfcPropertySet_Hnd::kEntityIndex) ? 1 : 0;
      }
      if (sets == 0) continue;
      objects.push_back(i);
      p.fileSets += sets;
    }
    p.objects = int64_t(objects.size());

    CXPropertyHandler_Tarvos handler;
    std::vector<std::unique_ptr<BenchNode>> nodes;
    const auto t1 = Clock::now();
    for (ifc::IfcInstance* i : objects) {
      auto node = std::make_unique<BenchNode>();
      ifc::IfcObject_Hnd object(i);
      // The handler holds a pointer to a local of this turn, which is gone at the next one, so
      // object must be set again before every Import or Export.
      handler.object = &object;
      handler.Import(*node);
      nodes.push_back(std::move(node));
    }
    p.import = Seconds(t1, Clock::now());
    std::set<std::string> ids;
    for (const auto& node : nodes) {
      p.importedSets += node->PropertySetCount();
      for (int32_t s = 0; s < node->PropertySetCount(); ++s) ids.insert(node->PropertySetAt(s)->GetGlobalId().GetText());
    }
    p.distinctSets = int64_t(ids.size());

    exchange::ExportContext same;
    same.Begin(&file, nullptr, nullptr, nullptr, nullptr);
    // Counted after Begin and, below, again before End, so that the difference covers the Export
    // calls alone.
    p.setsBefore = CountOf(file, ifc::IfcPropertySet_Hnd::kEntityIndex);
    p.propertiesBefore = CountOf(file, ifc::IfcProperty_Hnd::kEntityIndex);
    handler.exportContext = &same;
    const auto t2 = Clock::now();
    for (size_t n = 0; n < objects.size(); ++n) {
      ifc::IfcObject_Hnd object(objects[n]);
      handler.object = &object;
      handler.Export(*nodes[n]);
    }
    p.exportSame = Seconds(t2, Clock::now());
    p.setsAfter = CountOf(file, ifc::IfcPropertySet_Hnd::kEntityIndex);
    p.propertiesAfter = CountOf(file, ifc::IfcProperty_Hnd::kEntityIndex);
    same.End();

    exchange::FI2File fresh(nullptr, 0, 0);
    exchange::ExportContext into;
    into.Begin(&fresh, nullptr, nullptr, nullptr, nullptr);
    std::vector<ifc::IfcInstance*> made;
    for (ifc::IfcInstance* i : objects) {
      // Each object gets a bare proxy with its GlobalId in the new file, for the export to hang
      // the sets on. They are made before the clock starts, so their cost is not in exportNew.
      made.push_back(ifc::CreateIfcBuildingElementProxy(into.Factory(), ifc::IfcRoot_Hnd(i).GetGlobalId(), {}, {}, {},
                                                        {}, {}, {}, {}, {})
                         .instance);
    }
    // The handler still points at the context that has just ended; without this line the sets
    // would not go to the new file.
    handler.exportContext = &into;
    const auto t3 = Clock::now();
    for (size_t n = 0; n < made.size(); ++n) {
      ifc::IfcObject_Hnd object(made[n]);
      handler.object = &object;
      handler.Export(*nodes[n]);
    }
    p.exportNew = Seconds(t3, Clock::now());
    p.newFileSets = CountOf(fresh, ifc::IfcPropertySet_Hnd::kEntityIndex);
    into.End();
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The property handler on synthetic buildings: import, export into the same and into a new file"};
  std::vector<double> sizes{50, 200};
  std::string dir = "/tmp";
  bool smoke = false;
  app.add_option("--sizes", sizes, "File sizes in MiB, as p21gen --size-mb takes them")->check(CLI::PositiveNumber);
  app.add_option("--dir", dir, "Folder for the generated file");
  app.add_flag("--smoke", smoke, "One small file (CI)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help ends with 0. Bad arguments and a model that cannot be written end with 2, a failed
    // check with 1.
    return app.exit(e) == 0 ? 0 : 2;
  }
  // Overrides --sizes; with a single size the comparison at the end is skipped.
  if (smoke) sizes = {2};
  dir = std::filesystem::absolute(dir).string();
  const std::string in = dir + "/bench_properties.ifc";
  std::printf("%7s %8s %8s | %11s %8s | %11s %8s | %11s %8s | %8s\n", "MB", "objects", "sets", "import/s", "us/set",
              "same/s", "us/set", "new/s", "us/set", "peak MiB");
  std::vector<double> perSet;
  double definitions = 0;
  for (double mb : sizes) {
    p21gen::GeneratedFile g;
    if (!bench::WriteModel(
            in, "bench_properties",
            [&](std::FILE* f) { return p21gen::GenerateBuilding(f, static_cast<uint64_t>(mb * 1048576.0), 1); }, &g))
      return 2;
    // A fresh process per size keeps one size's memory and already parsed definitions from
    // favouring the next.
    const Pass p = bench::RunInChild<Pass>([&] { return RunOnce(in); });
    std::remove(in.c_str());
    // The test for zero sets also guards the divisions below, and stops an empty result from
    // passing because 0 equals 0.
    if (!p.read || p.importedSets != p.fileSets || p.fileSets == 0 || p.setsAfter != p.setsBefore ||
        p.propertiesAfter != p.propertiesBefore || p.newFileSets != p.distinctSets) {
      std::fprintf(stderr,
                   "bench_properties: %.0f MB: read %s; %lld sets in the file, %lld imported; the export into the "
                   "file made %lld sets and %lld properties; the new file holds %lld sets of %lld\n",
                   mb, p.read ? "whole" : "failed", static_cast<long long>(p.fileSets),
                   static_cast<long long>(p.importedSets), static_cast<long long>(p.setsAfter - p.setsBefore),
                   static_cast<long long>(p.propertiesAfter - p.propertiesBefore),
                   static_cast<long long>(p.newFileSets), static_cast<long long>(p.distinctSets));
      return 1;
    }
    // All three passes are divided by the imported sets, shared ones counted each time, even
    // though the new file holds fewer. For example, 20,000 sets in 0.5 s give 40,000 sets/s and 25
    // us per set.
    const double sets = static_cast<double>(p.importedSets);
    std::printf("%7.1f %8lld %8lld | %11.0f %8.2f | %11.0f %8.2f | %11.0f %8.2f | %8.0f\n",
                static_cast<double>(g.bytes) / 1e6, static_cast<long long>(p.objects),
                static_cast<long long>(p.importedSets), sets / p.import, 1e6 * p.import / sets, sets / p.exportSame,
                1e6 * p.exportSame / sets, sets / p.exportNew, 1e6 * p.exportNew / sets, p.peak);
    perSet.push_back(1e6 * (p.import + p.exportSame + p.exportNew) / sets);
    // Overwritten for each size, so the last one's time is printed.
    definitions = p.definitions;
  }
  std::printf("the definitions parsed once: %.3f s\n", definitions);
  if (perSet.size() > 1) {
    // Only the first and last sizes count, in the order given: 12.0 us and then 12.6 us print as
    // +5%.
    std::printf("cost per set, all three passes: %.2f us at the first size, %.2f us at the last (%+.0f%%)\n",
                perSet.front(), perSet.back(), 100.0 * (perSet.back() / perSet.front() - 1.0));
  }
  return 0;
}
