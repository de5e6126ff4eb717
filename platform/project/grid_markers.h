// The host's grids: each axis a line or arc with a grid-marker object, the
// object of a marker part (a part of the grid-marker subtype whose "mark"
// text names the axis). Head word 5 of the marker and of its line or arc
// ties them together; head word 6 of the markers groups the axes of one grid.
#pragma once

#include <cstdint>
#include <string>

#include "platform/project/elements.h"
#include "platform/project/model3d.h"

namespace planora {

class Project;

// The GUID-pair text of the grid-marker subtype.
extern const char* const kGridMarkerSubtype;
// Element head words 5 and 6.
constexpr size_t kHeadWord5 = 20, kHeadWord6 = 24;

// The project's marker part, added the first time it is asked for.
int32_t GridMarkerPart(Project& project);

struct GridAxis {
  int16_t story = 0;
  std::string mark;
  int32_t axisGroup = 0, gridGroup = 0;
  // A line from begin to end, or with `arc` the arc about centre from the
  // begin angle to the end angle (radians, counter-clockwise).
  bool arc = false;
  PlanPoint begin{}, end{}, centre{};
  double radius = 0, beginAngle = 0, endAngle = 0;
};

// The axis's line or arc and its marker, at the axis's begin; the host's
// refusal of either, or 0.
PlErr AddGridAxis(Project& project, const GridAxis& axis);

// The mark of a marker object, or empty for any other element.
std::string GridMark(const Project& project, const Element& e);

}  // namespace planora
