// The attribute panel of the tree viewer's structure dialogs: one row per
// attribute of the selected node's set (nested groups flattened, in set
// order) with its label, a value control of its kind and, for an optional
// attribute, an "On/Off" box; rows scroll when they do not fit the frame,
// fixed values cannot be edited, and the edits reach the attributes only
// when the values are stored.
#pragma once

#include <cstdint>
#include <vector>

#include "properties/attributes/attribute.h"
#include "properties/attributes/attributed_node.h"

struct AttributeDialogItem {
  CXAttribute* attribute = nullptr;  // the node's, not the panel's
  int16_t checkItem = 0;             // 0 for an attribute that is not optional
  int16_t labelItem = 0;
  int16_t valueItem = 0;             // 0 for a kind without a control
};

class AttributeDialogPanel {
 public:
  AttributeDialogPanel(int16_t dialog, int16_t frame);
  AttributeDialogPanel(const AttributeDialogPanel&) = delete;
  AttributeDialogPanel& operator=(const AttributeDialogPanel&) = delete;

  // The rows of the node's attributes; readOnly disables every item.
  void BuildAttributeDialogItems(CXAttributedNode* node, bool readOnly, int32_t viewerRow);
  // Nothing when the viewer no longer shows a node at the row.
  void StoreAttributeDialogValues(CXNodeViewer& viewer);
  void FreeAttributeDialogItems();
  void HandleAttributeDialogItem(int16_t item);
  void AttributeDialogItemCallback(int16_t item);
  // Moves every item by (dx, dy) and shows the rows that are visible now.
  void ScrollAttributeDialogItems(int16_t dx, int16_t dy, bool redraw);
  void OnAttributeDialogScroll();
  void AddAttributeDialogItems(CXAttributeSet& set);

  int16_t dialog;
  int16_t frame;
  int32_t first = 0;
  int16_t scrollBar = 0;
  int32_t visibleRows = 0;
  std::vector<AttributeDialogItem> items;
  int32_t row = 0;
  int16_t x = 0;
  int16_t y = 0;

 private:
  int32_t RowsCount() const { return int32_t(items.size()); }
  // The rows that fit the frame; false without the frame's rectangle.
  bool FrameRows(PlRect& rect);
  int16_t MakeValueControl(CXAttribute& attribute);
};
