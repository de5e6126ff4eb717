// How the shape readers look at instances: a handle counts as an entity
// when its instance is live and holds that entity's block (is of it or of a
// subtype), and report lines of the string lists go to the one report.
#pragma once

#include <cmath>
#include <cstdint>

#include "step/typed/typed.h"

namespace shapes::detail {

template <class H>
bool Holds(const ifc::IfcHandle& handle) {
  return ifc::IsLiveInstance(handle.instance) && handle.instance->HasEntity(H::kEntityIndex);
}

// The handle as an H when it holds that entity; else a null H.
template <class H>
H As(const ifc::IfcHandle& handle) {
  return Holds<H>(handle) ? H(handle.instance) : H();
}
template <class H>
H As(ifc::IfcInstance* instance) {
  return As<H>(ifc::IfcHandle(instance));
}

// A REAL that was read: set and finite. The unset value (the largest double)
// and values that overflowed count as not read.
inline bool IsRead(const ifc::IfcReal& value) { return value.IsSet() && std::isfinite(value.Value()); }
// A factor that lengths or angles may be divided by: finite and not within
// 1e-12 of zero, which would scale by 1e12 or worse.
bool IsUsableFactor(double factor);

// "Error:   " and item n of the error list, as one report line.
void ReportError(int16_t item);

}  // namespace shapes::detail
