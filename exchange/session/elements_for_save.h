// Which host elements a save writes: what the "Save element:" filter of the
// options needs (visible layers, the current story, the selected elements)
// taken when the save starts, then asked element by element.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"

namespace exchange {

class CXSelElem {
 public:
  virtual ~CXSelElem() = default;
  int32_t type = 0;
  int32_t uniqueId = 0;
};

class CXElementsForSave {
 public:
  CXElementsForSave();
  virtual ~CXElementsForSave() = default;
  CXElementsForSave(const CXElementsForSave&) = delete;
  CXElementsForSave& operator=(const CXElementsForSave&) = delete;

  bool Accepts(ElemRecArray records, int32_t i) const;

  bool SelectionMode() const { return selectionMode_; }
  bool VisibleLayersOnly() const { return visibleLayers_; }
  bool CurrentStoryOnly() const { return currentStoryOnly_; }
  int16_t CurrentStory() const { return currentStory_; }

 private:
  static bool AddSelected(ElemRecArray records, int32_t i, void* self);

  bool selectionMode_ = false;
  bool visibleLayers_ = false;
  bool currentStoryOnly_ = false;
  std::vector<int16_t> layers_;  // ascending
  std::vector<CXSelElem> selected_;
  int16_t currentStory_ = 0;
};

}  // namespace exchange
