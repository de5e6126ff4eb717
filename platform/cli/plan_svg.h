// The plan of a project as the host's plan window shows it, story by story,
// as an SVG drawing at 1:100 (a metre is 10 mm of paper): walls with their
// thickness and ends, doors with their leaf and swing, windows with their
// sill, the gaps of both in their walls, slabs, columns, zones with their
// names; any other element with a body as the outline of that body seen
// from above. Each story has a title and a scale bar.
//
// Every drawn element is one SVG element of class "wall", "door",
// "window", "slab", "column", "zone" or "outline" with data-type and
// data-index naming the host element, inside a group of class "story"
// with data-story giving its number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/project/project.h"

namespace planora {

// The SVG document of every story, or of the one story given; empty with
// the reason in `why` when there is no such story.
std::string PlanSvg(Project& project, std::optional<int16_t> story, std::string& why);

}  // namespace planora
