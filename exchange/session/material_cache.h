// The IfcMaterial instances of the export under way, by host material
// index, so that each material is written once per save. The export makes
// the cache when it starts and drops it when it ends; outside an export
// there is none.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "step/engine/engine.h"

namespace exchange {

class MaterialInstanceCache {
 public:
  // The material's instance, null when none was made in this save.
  ifc::IfcInstance* Find(int32_t hostMaterial) const;
  void Add(int32_t hostMaterial, ifc::IfcInstance* material);
  size_t Count() const { return materials_.size(); }

 private:
  std::unordered_map<int32_t, ifc::IfcInstance*> materials_;
};

// The cache of the export under way; null outside one.
MaterialInstanceCache* GetMaterialInstanceCache();
// A new empty cache (any left by an earlier export goes), and its end.
void BeginMaterialInstanceCache();
void EndMaterialInstanceCache();

}  // namespace exchange
