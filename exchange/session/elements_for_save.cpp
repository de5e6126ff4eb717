/*
 * Reads the save filter once, in the constructor, and turns it into flags and lists that Accepts
 * then tests against one element record at a time. The visible-layer and current-story tests add
 * up, while selection mode replaces both; with no flag set, a record passes. Later changes in the
 * host do not reach an object already made.
 */
#include "exchange/session/elements_for_save.h"

#include "exchange/session/options.h"

namespace exchange {
namespace {

enum : int32_t { kAllVisible = 2, kAllOnCurrentStory = 3, kAllVisibleOnCurrentStory = 4, kAllSelected = 5 };

}  // namespace

CXElementsForSave::CXElementsForSave() {
  const int32_t filter = GetSaveFilterOption();
  if (filter == kAllVisible || filter == kAllVisibleOnCurrentStory) {
    const int32_t count = GetLayerCount();
    // n is also bounded by INT16_MAX because layer indices are cast to int16_t. Counting upwards
    // leaves layers_ ascending, which the early break in Accepts relies on.
    for (int32_t n = 1; n <= count && n <= INT16_MAX; ++n)
      if (IsLayerVisible(static_cast<int16_t>(n))) layers_.push_back(static_cast<int16_t>(n));
    visibleLayers_ = true;
  }
  if (filter == kAllOnCurrentStory || filter == kAllVisibleOnCurrentStory) {
    int16_t story = 0;
    if (GetCurrentStoryNumber(&story)) {
      currentStory_ = story;
      currentStoryOnly_ = true;
    }
  }
  if (filter == kAllSelected) {
    ElemRecArray records = ElemRec_NewArray(1);
    if (records) {
      (void)ForSelectedElemsOnAllStories(records, 0, this, AddSelected);
      ElemRec_FreeArray(&records);
    }
    // Set even when no record array could be had: selected_ is then empty and Accepts turns every
    // element away instead of letting all through.
    selectionMode_ = true;
  }
}

bool CXElementsForSave::AddSelected(ElemRecArray records, int32_t i, void* self) {
  if (!ElemRec_Load(records, i)) return false;
  CXSelElem element;
  element.type = ElemRec_GetType(records, i);
  element.uniqueId = ElemRec_GetUniqueId(records, i);
  static_cast<CXElementsForSave*>(self)->selected_.push_back(element);
  return true;
}

bool CXElementsForSave::Accepts(ElemRecArray records, int32_t i) const {
  if (selectionMode_) {
    const int32_t type = ElemRec_GetType(records, i), id = ElemRec_GetUniqueId(records, i);
    for (const CXSelElem& e : selected_)
      if (e.type == type && e.uniqueId == id) return true;
    return false;
  }
  if (visibleLayers_) {
    const int16_t layer = ElemRec_GetLayer(records, i);
    bool found = false;
    for (int16_t l : layers_) {
      if (l > layer) break;
      found = found || l == layer;
    }
    if (layer <= 0 || !found) return false;
  }
  if (currentStoryOnly_) return ElemRec_GetStory(records, i) == currentStory_;
  return true;
}

}  // namespace exchange
