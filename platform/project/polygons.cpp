/*
 * Looks polygons up by id, answering a pointer into the map that Clear invalidates.
 */
#include "platform/project/polygons.h"

namespace planora {

const HostPolygon* Polygons::Find(int32_t id) const {
  const auto it = polygons_.find(id);
  return it == polygons_.end() ? nullptr : &it->second;
}

} // namespace planora
