// The editors of single properties in a dialog: a row of dialog items with
// the property's Name, an "On/Off" box for an optional property and a value
// control that suits its kind and data type. A viewer keeps only item
// numbers and layout figures; the value stays in the property until Store
// writes the edit back. The dialog list lays the rows out and removes their
// items; a viewer removes none.
#pragma once

#include <cstdint>
#include <vector>

#include "properties/model/property.h"

class CXPropertyViewer {
 public:
  CXPropertyViewer(CXProperty* property, int16_t dialog);
  virtual ~CXPropertyViewer();
  CXPropertyViewer(const CXPropertyViewer&) = delete;
  CXPropertyViewer& operator=(const CXPropertyViewer&) = delete;

  // Places the row's items for a row whose top is at y.
  virtual void Move(int16_t y);
  virtual void Show(bool redraw);
  virtual void Hide();
  // Makes the row's items at (x, y), hidden where the layout decides; false
  // for a property of another kind, a dialog id 0 or no value control.
  virtual bool CreateItems(int16_t x, int16_t y);
  virtual bool Store() = 0;
  // The "On/Off" box and the name; the value items stay enabled.
  virtual void Disable();
  // Whether the item is one of the row's and was handled.
  virtual bool HandleClick(int16_t item);
  // No "On/Off" box, or one that is checked.
  bool IsSwitchedOn() const;

  int16_t NameItem = 0;
  int16_t OnOffItem = 0;
  int16_t SeparatorItem = 0;
  CXProperty* Property;
  int16_t RowHeight = 30;
  int16_t RowLeft = -100;
  int16_t RowWidth = 100;
  int16_t Dialog;

 protected:
  // A new item; 0 when it is not made.
  int16_t MakeItem(int32_t kind, int32_t subkind, int32_t code, int16_t x, int16_t y, int16_t width,
                   int16_t height, int32_t flags = 0) const;
  // Moves an item's top left corner to (x, y), its size kept or set.
  void MoveTo(int16_t item, int16_t x, int16_t y) const;
  void MoveTo(int16_t item, int16_t x, int16_t y, int16_t width, int16_t height) const;
  void ShowItem(int16_t item, bool redraw) const;
  void HideItem(int16_t item) const;
  int32_t ValueOf(int16_t item) const;
  // A field or box showing a value text of the data type's kind, style 4,
  // hidden; 0 for a kind it has no control for (popups are made apart).
  int16_t MakeValueControl(int32_t kind, const CXString& value, int16_t x, int16_t y) const;
  // The control's value as a value text of the kind; false for a kind
  // without a control or a text that could not be read whole.
  bool ReadValueControl(int16_t item, int32_t kind, CXString& value) const;
  // The row's "Value" label and its control shown when on, hidden when off.
  void ShowValue(int16_t control, int16_t label, bool on, bool redraw) const;
};

// A row with a "Value" label and one value control, shown while the row
// is switched on: the single and the enumerated values.
class CXPropertyViewer_ValueRow : public CXPropertyViewer {
 public:
  CXPropertyViewer_ValueRow(CXProperty* property, int16_t dialog);
  ~CXPropertyViewer_ValueRow() override;
  void Move(int16_t y) override;
  void Show(bool redraw) override;
  void Hide() override;
  bool HandleClick(int16_t item) override;

  int16_t ValueItem = 0;
  int16_t ValueLabelItem = 0;

 protected:
  // The base items and the "Value" label, at the row height of 55.
  bool CreateLabelledItems(int16_t x, int16_t y);
};

class CXPropertyViewer_SingleValue : public CXPropertyViewer_ValueRow {
 public:
  CXPropertyViewer_SingleValue(CXPropertySingleValue* property, int16_t dialog);
  ~CXPropertyViewer_SingleValue() override;
  bool CreateItems(int16_t x, int16_t y) override;
  bool Store() override;
};

class CXPropertyViewer_EnumValue : public CXPropertyViewer_ValueRow {
 public:
  CXPropertyViewer_EnumValue(CXPropertyEnumValue* property, int16_t dialog);
  ~CXPropertyViewer_EnumValue() override;
  bool CreateItems(int16_t x, int16_t y) override;
  bool Store() override;

  // One pair (item text, "IfcLabel") per popup entry.
  std::vector<CXValuePair> Choices;
};

class CXPropertyViewer_BoundedValue : public CXPropertyViewer {
 public:
  CXPropertyViewer_BoundedValue(CXPropertyBoundedValue* property, int16_t dialog);
  ~CXPropertyViewer_BoundedValue() override;
  void Move(int16_t y) override;
  void Show(bool redraw) override;
  void Hide() override;
  bool CreateItems(int16_t x, int16_t y) override;
  bool Store() override;
  bool HandleClick(int16_t item) override;

  int16_t LowerValueItem = 0;
  int16_t UpperValueItem = 0;
  int16_t LowerOnOffItem = 0;
  int16_t UpperOnOffItem = 0;
  int16_t UpperLabelItem = 0;
  int16_t LowerLabelItem = 0;

 private:
  void ShowBounds(bool on, bool redraw) const;
};

// The reference and table viewers: an "Edit" button that stays disabled.
class CXPropertyViewer_EditButton : public CXPropertyViewer {
 public:
  CXPropertyViewer_EditButton(CXProperty* property, int16_t dialog);
  ~CXPropertyViewer_EditButton() override;
  void Move(int16_t y) override;
  void Show(bool redraw) override;
  void Hide() override;
  bool CreateItems(int16_t x, int16_t y) override;
  bool Store() override;
  bool HandleClick(int16_t item) override;

  int16_t ValueItem = 0;

 protected:
  virtual bool ViewsItsKind() const = 0;
};

class CXPropertyViewer_ReferenceValue : public CXPropertyViewer_EditButton {
 public:
  CXPropertyViewer_ReferenceValue(CXPropertyReferenceValue* property, int16_t dialog);
  ~CXPropertyViewer_ReferenceValue() override;

 protected:
  bool ViewsItsKind() const override;
};

class CXPropertyViewer_TableValue : public CXPropertyViewer_EditButton {
 public:
  CXPropertyViewer_TableValue(CXPropertyTableValue* property, int16_t dialog);
  ~CXPropertyViewer_TableValue() override;

 protected:
  bool ViewsItsKind() const override;
};
