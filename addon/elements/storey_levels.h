// The levels of the storeys made by one import: a level that comes within
// the spacing of one already made is raised until it is clear, and the
// report says so. The import context holds the list; the stories are made
// here, below it.
#pragma once

#include <vector>

#include "addon/elements/host_lookups.h"

class StoreyLevelList : public StoreyLevelContext {
 public:
  void Init() {
    levels_.clear();
    spacing_ = 0.001;
  }
  double Snap(double level) override;
  const std::vector<double>& Levels() const { return levels_; }

 private:
  std::vector<double> levels_;
  double spacing_ = 0.001;
};
