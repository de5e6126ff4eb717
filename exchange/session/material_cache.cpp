/*
 * Begin and End replace and drop one global cache, whose map holds raw pointers, so dropping it
 * leaves the instances themselves alone.
 */
#include "exchange/session/material_cache.h"

#include <memory>

namespace exchange {
namespace {

std::unique_ptr<MaterialInstanceCache> g_cache;

}  // namespace

ifc::IfcInstance* MaterialInstanceCache::Find(int32_t hostMaterial) const {
  const auto at = materials_.find(hostMaterial);
  return at == materials_.end() ? nullptr : at->second;
}

void MaterialInstanceCache::Add(int32_t hostMaterial, ifc::IfcInstance* material) {
  // An index already present keeps its first instance, since emplace does not overwrite.
  materials_.emplace(hostMaterial, material);
}

MaterialInstanceCache* GetMaterialInstanceCache() { return g_cache.get(); }
void BeginMaterialInstanceCache() { g_cache = std::make_unique<MaterialInstanceCache>(); }
void EndMaterialInstanceCache() { g_cache.reset(); }

}  // namespace exchange
