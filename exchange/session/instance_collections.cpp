#include "exchange/session/instance_collections.h"

#include <cstddef>
#include <iterator>
#include <memory>

namespace exchange {
namespace {

constexpr int32_t kKeptEntities[] = {ifc::kIfcProject, ifc::kIfcSite, ifc::kIfcBuilding, ifc::kIfcRoot,
                                     ifc::kIfcDirection};
constexpr size_t kKept = std::size(kKeptEntities);

struct KeptCollections {
  explicit KeptCollections(ifc::IfcFile& f) : file(f) {}
  ifc::IfcFile& file;
  bool walked = false;
  // The list as the last walk left it: its most recent instance, its
  // length and its count of reorders.
  ifc::IfcInstance* newest = nullptr;
  int64_t count = 0;
  uint64_t reorders = 0;
  InstanceList lists[kKept];

  void Stamp() {
    newest = file.MostRecent();
    count = file.Count();
    reorders = file.Reorders();
    walked = true;
  }

  void WalkAll() {
    for (InstanceList& list : lists) list.clear();
    CollectInstances(file, {{kKeptEntities[0], &lists[0]},
                            {kKeptEntities[1], &lists[1]},
                            {kKeptEntities[2], &lists[2]},
                            {kKeptEntities[3], &lists[3]},
                            {kKeptEntities[4], &lists[4]}});
    Stamp();
  }

  // The instances made since the last walk are linked in at the most
  // recent end, in front of the one that led the list then; false when the
  // list is not that list with them in front.
  bool TakeMade() {
    const int64_t made = file.Count() - count;
    if (made < 0) return false;
    InstanceList front[kKept];
    int64_t seen = 0;
    ifc::IfcInstance* i = file.MostRecent();
    for (; i && i != newest && seen < made; i = file.Older(*i), ++seen) {
      if (i->IsPlaceholder()) continue;
      for (size_t k = 0; k < kKept; ++k)
        if (i->HasEntity(kKeptEntities[k])) front[k].push_back(i);
    }
    if (seen != made || i != newest) return false;
    for (size_t k = 0; k < kKept; ++k) {
      if (front[k].empty()) continue;
      front[k].insert(front[k].end(), lists[k].begin(), lists[k].end());
      lists[k].swap(front[k]);
    }
    Stamp();
    return true;
  }

  const InstanceList& Of(size_t k) {
    const bool moved = !walked || file.Reorders() != reorders;
    const bool grown = file.Count() != count || file.MostRecent() != newest;
    if (moved || (grown && !TakeMade())) WalkAll();
    return lists[k];
  }
};

std::unique_ptr<KeptCollections> g_kept;

}  // namespace

InstanceCollectionsScope::InstanceCollectionsScope(ifc::IfcFile& file) {
  g_kept = std::make_unique<KeptCollections>(file);
}

InstanceCollectionsScope::~InstanceCollectionsScope() { g_kept.reset(); }

const InstanceList* KeptCollection(ifc::IfcFile& file, int32_t entity) {
  if (!g_kept || &g_kept->file != &file) return nullptr;
  for (size_t k = 0; k < kKept; ++k)
    if (kKeptEntities[k] == entity) return &g_kept->Of(k);
  return nullptr;
}

}  // namespace exchange
