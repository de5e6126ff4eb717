// The IFC tree of synthetic building models with products (p21gen
// --building --products), imported through the converters into the stand-in
// host. After the import, in the same process, four passes are timed each on
// its own: the build of a new tree from the file and the host's stories,
// the synchronisation of every host element into it, its save into the
// project and its load into another new tree. Each size runs in a process of
// its own and the run whose passes took the least processor time counts.
// Before anything is reported the result is checked: the import saved a
// tree, the synchronisation gave every host element its node, the load gave
// back the same nodes, slot by slot and class by class. The figures, in
// processor seconds: nodes per second of each pass and the per-node cost of
// the largest size against the smallest.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/addon_session.h"
#include "bench/bench_support.h"
#include "bench/building_runs.h"
#include "convert/convert.h"
#include "exchange/exchange.h"
#include "platform/harness/harness.h"
#include "shapes/shapes.h"
#include "tree/tree.h"

namespace {

using bench::Location;

enum Phase { kBuild, kSync, kSave, kLoad, kPhases };
constexpr const char* kPhaseNames[kPhases] = {"build", "sync", "save", "load"};

struct Pass {
  double cpu[kPhases] = {};
  double peak = 0;
  int64_t imported = 0, elements = 0, withNode = 0, objects = 0, objectsWithNode = 0, links = 0, built = 0, synced = 0, loaded = 0, matching = 0;
  bool ok = false;
};

int64_t Count(int32_t type) {
  int32_t n = 0;
  return ElemGetCount(type, &n) ? n : 0;
}

// The unique id of the host element of the type at index (from 1); 0 when
// it cannot be read.
int32_t UniqueIdAt(int32_t type, int32_t index) {
  ElemRecArray records = ElemRec_NewArray(1);
  if (!records) return 0;
  ElemRec_SetType(records, 0, type);
  ElemRec_SetUniqueId(records, 0, 0);
  ElemRec_SetIndex(records, 0, index);
  const int32_t u = ElemRec_Load(records, 0) ? ElemRec_GetUniqueId(records, 0) : 0;
  ElemRec_FreeArray(&records);
  return u;
}

// The host elements of the types the synchronisation takes, by unique id,
// read before anything is timed.
std::vector<int32_t> SyncedElements(int32_t type) {
  std::vector<int32_t> ids;
  const int64_t n = Count(type);
  for (int32_t i = 1; i <= n; ++i) ids.push_back(UniqueIdAt(type, i));
  return ids;
}

// The host elements of the types whose every element gets a node (walls,
// columns, windows, doors, slabs, roofs, spaces and beams) that have a node
// of the tree; library objects get one only when they name their IFC class,
// and are counted apart.
struct Linked {
  int64_t elements = 0, withNode = 0, objects = 0, objectsWithNode = 0, links = 0;
};
Linked LinkedElements(const tree::CXIfcTree& t) {
  std::unordered_set<int32_t> linked;
  Linked l;
  for (int32_t id = 0; id < t.NodeCount(); ++id)
    if (const tree::IFCRealObjectNode* node = t.AtNode(id))
      for (const tree::HostElementLink& link : node->hostLinks) {
        linked.insert(link.uniqueId);
        ++l.links;
      }
  for (int32_t type : {ElemType_Wall, ElemType_Column, ElemType_Window, ElemType_Door, ElemType_Slab, ElemType_Roof,
                       ElemType_Zone, ElemType_Beam})
    for (int32_t u : SyncedElements(type)) {
      ++l.elements;
      l.withNode += u != 0 && linked.count(u) != 0;
    }
  for (int32_t u : SyncedElements(ElemType_Object)) {
    ++l.objects;
    l.objectsWithNode += u != 0 && linked.count(u) != 0;
  }
  return l;
}

// The slots of b that hold a node of the class a holds in the same slot,
// empty slots alike.
int64_t MatchingSlots(const tree::CXIfcTree& a, const tree::CXIfcTree& b) {
  int64_t same = 0;
  for (int32_t id = 0; id < a.NodeCount() && id < b.NodeCount(); ++id) {
    const tree::IFCTreeNode* x = a.GetTreeNode(id);
    const tree::IFCTreeNode* y = b.GetTreeNode(id);
    same += (x == nullptr && y == nullptr) || (x && y && x->ClassId() == y->ClassId());
  }
  return same;
}

// The processor seconds f takes.
template <class F>
double CpuOf(F&& f) {
  const double start = bench::CpuSeconds();
  f();
  return bench::CpuSeconds() - start;
}

Pass RunOnce(const std::string& in, const std::string& dir) {
  const bench::ImportPassHost host(dir, PL_BIN_DIR "/torvex.rsc");
  Pass p;
  if (!exchange::ImportIfcFile(Location(in), false)) return p;
  exchange::FI2File* file = exchange::GetCurrentIfcFile();
  if (!file) return p;
  const exchange::InstanceList projects = exchange::CollectInstances(*file, ifc::kIfcProject);
  if (projects.empty()) return p;
  const ifc::IfcProject_Hnd project(projects.front());
  {
    const std::unique_ptr<tree::CXIfcTarvosTree> imported(tree::CreateIfcTree());
    bool missing = true;
    if (!imported || !imported->Load(&missing) || missing) return p;
    p.imported = imported->NodeCount();
  }
  const std::unique_ptr<tree::CXIfcTarvosTree> built(tree::CreateIfcTree());
  const std::unique_ptr<tree::CXIfcTarvosTree> loaded(tree::CreateIfcTree());
  if (!built || !loaded) return p;
  bool ok = true;
  p.cpu[kBuild] = CpuOf([&] {
    ok = built->BuildFromFile(project);
    built->BuildWithProgress(nullptr, false);
  });
  p.built = built->NodeCount();
  p.cpu[kSync] = CpuOf([&] { built->SyncAllElements(nullptr, false); });
  p.synced = built->NodeCount();
  const Linked linked = LinkedElements(*built);
  p.elements = linked.elements;
  p.withNode = linked.withNode;
  p.objects = linked.objects;
  p.objectsWithNode = linked.objectsWithNode;
  p.links = linked.links;
  p.cpu[kSave] = CpuOf([&] { ok = built->Save() && ok; });
  bool missing = true;
  p.cpu[kLoad] = CpuOf([&] { ok = loaded->Load(&missing) && ok; });
  p.loaded = loaded->NodeCount();
  p.matching = MatchingSlots(*built, *loaded);
  exchange::ReleaseCurrentIfcFile();
  p.ok = ok && !missing;
  return p;
}

double Total(const Pass& p) {
  double t = 0;
  for (double c : p.cpu) t += c;
  return t;
}

// The nodes a pass deals with: those it makes for the build and the
// synchronisation, the whole tree for the save and the load.
double NodesOf(const Pass& p, int phase) {
  const int64_t n = phase == kBuild ? p.built : phase == kSync ? p.synced - p.built : p.synced;
  return static_cast<double>(n);
}

using Size = bench::SizedResult<Pass>;

struct TreeBench {
  using Pass = ::Pass;
  const char* name = "bench_tree";
  bool products = true;
  Pass Run(const std::string& in, const std::string& dir) const { return RunOnce(in, dir); }
  double Cost(const Pass& p) const { return Total(p); }

  // The synchronisation gives each host element that gets a node one of
  // its own (and the stairs their parts), linked to it; the load gives back
  // every slot of the saved tree.
  bool Check(const Size& s) const {
    const Pass& p = s.pass;
    const int64_t linkedElements = p.withNode + p.objectsWithNode;
    if (p.ok && p.imported != 0 && p.elements != 0 && p.withNode == p.elements && p.objectsWithNode != 0 &&
        p.links >= linkedElements && p.synced - p.built >= linkedElements && p.loaded == p.synced &&
        p.matching == p.synced)
      return true;
    std::fprintf(stderr,
                 "bench_tree: %.1f MB: %s; imported tree of %lld nodes; %lld of %lld host elements and %lld of "
                 "%lld objects with a node, %lld links; %lld nodes built, %lld synchronised, %lld loaded, %lld "
                 "alike\n",
                 s.mb, p.ok ? "the counts differ" : "a pass failed", static_cast<long long>(p.imported),
                 static_cast<long long>(p.withNode), static_cast<long long>(p.elements),
                 static_cast<long long>(p.objectsWithNode), static_cast<long long>(p.objects),
                 static_cast<long long>(p.links), static_cast<long long>(p.built), static_cast<long long>(p.synced),
                 static_cast<long long>(p.loaded), static_cast<long long>(p.matching));
    return false;
  }

  void PrintHeader() const {
    std::printf("%8s %9s %9s |", "MB", "elements", "nodes");
    for (const char* phase : kPhaseNames) std::printf(" %7s cpu %9s/s", phase, "nodes");
    std::printf(" | %8s\n", "peak MiB");
  }
  void PrintRow(const Size& s) const {
    const Pass& p = s.pass;
    std::printf("%8.1f %9lld %9lld |", s.mb, static_cast<long long>(p.withNode + p.objectsWithNode),
                static_cast<long long>(p.synced));
    for (int i = 0; i < kPhases; ++i) std::printf(" %11.3f %11.0f", p.cpu[i], NodesOf(p, i) / p.cpu[i]);
    std::printf(" | %8.0f\n", p.peak);
  }
  void PrintGrowth(const Size& smallest, const Size& largest) const {
    const Pass& a = smallest.pass;
    const Pass& b = largest.pass;
    std::printf("per-node cost, %.0f MB against %.0f MB:", largest.mb, smallest.mb);
    for (int i = 0; i < kPhases; ++i) {
      const double per = (b.cpu[i] / NodesOf(b, i)) / (a.cpu[i] / NodesOf(a, i));
      std::printf(" %s %+.1f%%", kPhaseNames[i], 100.0 * (per - 1));
    }
    std::printf("\n");
  }
};

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBuildingBenchmark(argc, argv,
                                     "Building, synchronising, saving and loading the IFC tree of synthetic building "
                                     "models",
                                     bench::SizedRuns{{50, 200}, 2}, TreeBench{});
}
