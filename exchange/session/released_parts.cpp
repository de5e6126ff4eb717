#include "exchange/session/released_parts.h"

#include <unordered_map>
#include <vector>

namespace exchange {

using namespace ifc;

namespace {

std::vector<IfcInstance*>& GivenUp() {
  static std::vector<IfcInstance*> given;
  return given;
}

// What a release never takes: roots, and the owner histories with the
// users, applications and organisations they name, which the owner
// history step judges itself.
bool Kept(const IfcInstance& instance) {
  return instance.IsPlaceholder() || instance.HasEntity(kIfcRoot) || instance.HasEntity(kIfcOwnerHistory) ||
         instance.HasEntity(kIfcPersonAndOrganization) || instance.HasEntity(kIfcPerson) ||
         instance.HasEntity(kIfcOrganization) || instance.HasEntity(kIfcApplication);
}

}  // namespace

void ForEachNamed(IfcInstance& instance, const std::function<void(IfcInstance*)>& f) {
  const auto selected = [&](const IfcSelectBox* box) {
    if (box && box->tag == 0) f(box->value.ref);
  };
  for (int32_t entity = 0; entity < kUserDefinedEntity; ++entity) {
    if (!instance.HasEntity(entity)) continue;
    const char* block = static_cast<const char*>(BlockAddress(instance, entity));
    for (int32_t k = 0; k < BlockChecks[entity].fieldCount; ++k) {
      const IfcBlockField& field = BlockChecks[entity].fields[k];
      const char* value = block + field.offset;
      if (field.kind == kFieldReference) f(*reinterpret_cast<IfcInstance* const*>(value));
      if (field.kind == kFieldSelect) selected(*reinterpret_cast<IfcSelectBox* const*>(value));
      if (field.kind != kFieldAggregate) continue;
      const auto& members = *reinterpret_cast<const IfcAnyAggr*>(value);
      for (const IfcAggrNode* n = members.First(); n; n = members.Next(n)) {
        if (field.element == kFieldReference) f(static_cast<const IfcAggrNodeOf<IfcInstance*>*>(n)->value);
        if (field.element == kFieldSelect) selected(static_cast<const IfcAggrNodeOf<IfcSelectBox*>*>(n)->value);
      }
    }
  }
}

void NoteGivenUp(IfcInstance* instance) {
  if (instance) GivenUp().push_back(instance);
}

void ForgetGivenUp() { GivenUp().clear(); }

void ReleaseGivenUp(IfcFile& file) {
  std::vector<IfcInstance*> below;
  below.swap(GivenUp());
  if (below.empty()) return;
  // How many live instances name each instance, counted once. Reading an
  // instance may move it within the file's list: the list is taken first.
  std::vector<IfcInstance*> all;
  for (IfcInstance* i = file.MostRecent(); i; i = file.Older(*i))
    if (!i->IsPlaceholder() && IsLiveInstance(i)) all.push_back(i);
  std::unordered_map<IfcInstance*, int32_t> named;
  for (IfcInstance* i : all) ForEachNamed(*i, [&](IfcInstance* t) { ++named[t]; });
  // A given-up instance is deleted already: its blocks still name what it
  // held, which goes when nothing live names it, and so on down.
  std::vector<IfcInstance*> gone = std::move(below);
  while (!gone.empty()) {
    IfcInstance* next = gone.back();
    gone.pop_back();
    ForEachNamed(*next, [&](IfcInstance* t) {
      if (!t || !IsLiveInstance(t) || Kept(*t)) return;
      const auto count = named.find(t);
      if (count != named.end() && count->second > 0) return;
      t->flags |= kInstanceDeleted;
      // What the newly deleted one names loses a live referrer.
      ForEachNamed(*t, [&](IfcInstance* u) {
        if (u) --named[u];
      });
      gone.push_back(t);
    });
  }
}

}  // namespace exchange
