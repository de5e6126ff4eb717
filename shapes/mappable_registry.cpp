/*
 * Remembers the library parts already exported, so that a later equal part can reuse the same
 * geometry through a representation map. FindEqual narrows the search by part key, lets
 * CXMappableObj::Equals compare parameter values and then works out the scale between the sizes.
 * Add stores an object only when that search finds nothing, and At makes the map when it is first
 * wanted. An entry's index is its position in both objects_ and maps_, and entries are only
 * appended, so indices stay valid.
 */
#include "shapes/mappable_registry.h"

#include <cmath>
#include <cstring>
#include <new>

namespace shapes {
namespace {

using namespace ifc;

// Per axis new / registered; false when a registered size is too small to
// scale from while the new one is not.
bool ScaleBetween(const P3Vector& registered, const P3Vector& wanted, P3Vector& scale) {
  const double r[3] = {registered.x, registered.y, registered.z}, w[3] = {wanted.x, wanted.y, wanted.z};
  double s[3] = {1, 1, 1};
  for (int k = 0; k < 3; ++k) {
    // A registered 2 and a wanted 3 give 1.5. When neither size exceeds the tolerance the axis
    // keeps scale 1, which avoids dividing by a value near zero.
    if (r[k] >= CoarseTolerance) s[k] = w[k] / r[k];
    else if (w[k] > CoarseTolerance) return false;
  }
  scale = P3Vector(s[0], s[1], s[2]);
  return true;
}

bool TakesOnlyEqualSizes(int32_t type) {
  return type == ElemType_Window || type == ElemType_Door || type == ElemType_Object || type == ElemType_Lamp;
}

}  // namespace

const CXMappableObj* CXMappableRegistry::Entry(int32_t i) const {
  return i >= 0 && i < Count() ? &objects_[size_t(i)] : nullptr;
}

std::string CXMappableRegistry::PartKey(const CXMappableObj& object) {
  // Type 6, no door mirror, object flag 1 and part "Chair" give "6:0:1:Chair". The name comes
  // last, so a colon inside it cannot make two keys collide.
  std::string key = std::to_string(object.elementType) + ":" + std::to_string(object.doorMirror) + ":" +
                    std::to_string(object.isObject) + ":";
  key += object.libPartName.GetText() ? object.libPartName.GetText() : "";
  return key;
}

int32_t CXMappableRegistry::FindEqual(const CXMappableObj& object, CXMappableObj* found, P3Vector* scale) const {
  // An object without a part name equals none.
  if (object.libPartName.GetLength() == 0) return -1;
  const auto candidates = byPart_.find(PartKey(object));
  if (candidates == byPart_.end()) return -1;
  for (const int32_t k : candidates->second) {
    const CXMappableObj& r = objects_[size_t(k)];
    // Equals loads both elements, which is costly; the key lookup keeps it to candidates with the
    // same part.
    if (!object.Equals(r)) continue;
    P3Vector s(1, 1, 1);
    if (r.loaded && object.loaded) {
      if (TakesOnlyEqualSizes(object.elementType) &&
          P3Vector::Length(P3Vector::Subtract(r.sizes, object.sizes)) > CoarseTolerance)
        continue;
      if (!ScaleBetween(r.sizes, object.sizes, s)) continue;
    }
    if (found) found->Assign(r);
    if (scale) *scale = s;
    return k;
  }
  return -1;
}

bool CXMappableRegistry::Add(const CXMappableObj& object) {
  // An equal part whose sizes cannot be scaled from a registered one counts as new and gets its
  // own entry.
  if (FindEqual(object, nullptr, nullptr) >= 0) return false;
  const auto index = static_cast<int32_t>(objects_.size());
  objects_.push_back(object);
  maps_.emplace_back();
  byPart_[PartKey(object)].push_back(index);
  // emplace keeps the entry already there, so the first object with a given shape wins, as
  // FindByShape promises.
  if (object.shape.instance) byShape_.emplace(object.shape.instance->number, index);
  return true;
}

int32_t CXMappableRegistry::FindByShape(uint32_t instanceNumber) const {
  const auto at = byShape_.find(instanceNumber);
  return at == byShape_.end() ? -1 : at->second;
}

IfcRepresentationMap_Hnd CXMappableRegistry::At(exchange::ExportContext& context, int32_t i) {
  if (i < 0 || i >= Count()) return IfcRepresentationMap_Hnd();
  IfcRepresentationMap_Hnd& map = maps_[size_t(i)];
  // Also true when an earlier map is no longer live, in which case it is made again.
  if (!IsLiveInstance(map.instance)) {
    const IfcAxis2Placement3D_Hnd origin = context.NewAxis2Placement3D(GlobalOrigin, GlobalZAxis, GlobalXAxis);
    map = CreateIfcRepresentationMap(context.Factory(), IfcAxis2Placement(origin), objects_[size_t(i)].shape);
  }
  return map;
}

CXMappableRegistry* ExportRegistry(exchange::ExportContext& context) {
  if (!context.mappableRegistry) {
    auto* made = new (std::nothrow) CXMappableRegistry();
    if (!made) return nullptr;
    // The context holds the registry without its type, so the deleter and the As call below must
    // name the same class that was created.
    context.mappableRegistry.Reset(made, [](void* p) { delete static_cast<CXMappableRegistry*>(p); });
  }
  return context.mappableRegistry.As<CXMappableRegistry>();
}

}  // namespace shapes
