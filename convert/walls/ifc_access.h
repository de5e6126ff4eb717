// How the wall and opening converters look at IFC instances: a handle of
// an entity when its instance is live and holds that entity, the members of
// an aggregate of handles, and texts that compare without case.
#pragma once

#include <string>

#include "step/typed/typed.h"

namespace convert::ifcaccess {

template <class H>
H Live(const ifc::IfcHandle& handle) {
  return ifc::IsLiveInstance(handle.instance) && handle.instance->HasEntity(H::kEntityIndex) ? H(handle.instance)
                                                                                            : H();
}

// Calls f with each member of an aggregate of handles, in order.
template <class Aggregate, class F>
void ForEach(const Aggregate& aggregate, F f) {
  for (const ifc::IfcAggrNode* n = aggregate.First(); n; n = aggregate.Next(n)) f(ifc::IfcHandle(Aggregate::ValueOf(n)));
}

inline std::string TextOf(const ifc::IfcString& text) { return text.IsSet() && text.Text() ? text.Text() : ""; }

bool SameTextNoCase(const std::string& a, const char* b);

}  // namespace convert::ifcaccess
