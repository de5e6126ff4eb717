// How a project's walls meet: per wall, the walls whose begin or end lies
// at its begin or at its end, the walls on whose path its ends lie and the
// walls whose ends lie on its path, each on its story; the outlines the
// walls have where they meet (two straight walls meeting at their ends are
// mitred, a wall ending on another's path reaches that wall's face); and
// from them the wall's relation record.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/project/cell_lists.h"
#include "platform/project/model3d.h"

namespace planora {

class Project;

// Ends within this distance meet.
constexpr double kWallJoinReach = 1e-3;

struct WallConnections {
  // Signed wall indices: the other wall's index, negated for its end.
  std::vector<int32_t> atBegin, atEnd, pathOf;
  // Walls on whose path this wall's begin (the index) or end (negated) lies.
  std::vector<int32_t> endOnPath;
};

class WallJoins {
 public:
  explicit WallJoins(Project& project);

  WallConnections Connections(int32_t wall) const;
  // The outline the wall has where it meets others, counter-clockwise.
  std::vector<PlanPoint> JoinedOutline(int32_t wall) const;
  // The lists of the wall's relation record, by list 1 to 7, as the host
  // hands them out (lists 1 and 2 begin with an entry that is none).
  std::map<int32_t, std::vector<uint8_t>> RelationLists(int32_t wall) const;

 private:
  struct End {
    int32_t wall;
    bool begin;
  };
  std::vector<End> EndsNear(int16_t story, const PlanPoint& at) const;
  std::span<const int32_t> WallsNear(int16_t story, const PlanPoint& at) const;
  // JoinedOutline with the wall's connections when the caller has them
  // already (null: found here, only where the outline needs them).
  std::vector<PlanPoint> JoinedOutline(int32_t wall, const WallConnections* known) const;

  Project& project_;
  // The walls' ends, and the walls whose box reaches a cell, by cell.
  CellLists<End> ends_;
  CellLists<int32_t> lines_;
};

}  // namespace planora
