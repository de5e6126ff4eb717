// The bodies the host makes of its polygon elements, relative to their
// story: a zone's prism from its base up by its height, a slab's from its
// top down by its thickness, each over the element's polygon with its holes
// and its arcs in steps of ten degrees or less.
#pragma once

#include <vector>

#include "platform/project/elements.h"
#include "platform/project/model3d.h"

namespace planora {

// The contours of a polygon memo, the outline counter-clockwise and the
// holes clockwise, each without its closing point; arcs replaced by points.
std::vector<std::vector<PlanPoint>> ContoursOfPolygon(const StoredMemo& memo);

// Whether the host makes the bodies of a zone or slab: one with a polygon
// and a height or thickness.
bool IsPolygonBodyElement(const Element& e);
// The prism of a zone or slab; no polygons for another element.
Body BodyOfPolygonElement(const Element& e);

}  // namespace planora
