// The contours of a profile or cut polygon given as a status list: per
// entry x, y and a status whose hundreds say what the entry is (the rest
// are edge flags): 0 a point; 900 sets the centre of arcs; 4000 an arc
// about that centre from the last point through y degrees (with no point
// yet in the contour, a whole circle of radius x); 2000 an arc of radius x
// through y degrees that goes on from the last edge (a positive sweep turns
// left); 700 ends a contour. The first contour is the outline, the others
// holes. Arcs become points kArcStepDegrees or less apart.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace planora::script {

using PlanLoop = std::vector<std::array<double, 2>>;

struct StatusEntry {
  double x = 0, y = 0;
  int status = 0;
};

// False with the reason when an entry cannot be drawn.
bool ContoursOfStatusList(const std::vector<StatusEntry>& entries, std::vector<PlanLoop>& loops,
                          std::string& why);

}  // namespace planora::script
