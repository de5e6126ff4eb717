#pragma once
// The project's own sample IFC 2x2 file: a small two-storey building with
// its project, owner history, units and context, site, building and two
// storeys, eight walls with their material layers, two openings filled by
// a door and a window, three slabs, a space, property sets and quantities.
// The same bytes every time, so that the committed sample can be checked.

#include <string>

namespace samplegen {

std::string TwoStoreyBuilding();

}  // namespace samplegen
