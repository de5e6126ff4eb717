// The property panel of the tree viewer's structure dialog: the properties
// of one property set or complex property as stacked viewer rows inside a
// frame item of the dialog, with a vertical scroll bar at the frame's right
// edge. The rows write their edits back when the dialog moves on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "properties/attributes/attributed_node.h"
#include "properties/model/property_set.h"
#include "properties/model/property_viewers.h"

class DialogListModel {
 public:
  DialogListModel(int16_t dialog, int16_t frameItem);
  ~DialogListModel();
  DialogListModel(const DialogListModel&) = delete;
  DialogListModel& operator=(const DialogListModel&) = delete;

  // The named set of the node; with the lock the names and "On/Off" boxes
  // are disabled.
  void FillPropertySets(CXAttributedNode* node, bool lock, int32_t row, const CXString& setName);
  void FillComplexProperty(CXPropertyComplex* complex, bool lock, int32_t row);
  // Removes the panel's items and viewers and blanks the title.
  void Clear();
  void Layout(bool redraw);
  void OnScroll();
  // Nothing is stored when the viewer no longer shows a node at the row.
  void StoreValues(CXNodeViewer& viewer);
  void HandleClick(int16_t item);
  void Callback(int16_t item);
  void Destroy();

  void ClearViewers();
  void AddSetViewers(CXPropertySet& set, int16_t x, int16_t y);
  void AddComplexViewers(CXPropertyComplex& complex, int16_t x, int16_t y);
  void DisableViewers();

  int16_t Dialog;
  int16_t FrameItem;
  // Set by the creator, used by nothing.
  int16_t ListItem = 4;
  int32_t FirstVisible = 0;
  int16_t ScrollBar = 0;
  std::vector<std::unique_ptr<CXPropertyViewer>> Viewers;
  int32_t RowId = 0;

 private:
  // Step 2 to 5 of a fill: the items of an earlier fill go, the title is
  // set and the rows start again; false without the frame's rectangle.
  bool BeginFill(const char* title, PlRect& frame);
  void EndFill(bool lock);
  void AddViewer(CXProperty& property, int16_t x, int16_t y);
};
