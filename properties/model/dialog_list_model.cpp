#include "properties/model/dialog_list_model.h"

#include "addon/hostapi/hostapi.h"

namespace {

constexpr int16_t kPropertiesTitle = 85;      // item of string list 135
constexpr int16_t kComplexPropertyTitle = 86;  // item of string list 135

const PlPnlTable& Pnl() { return hostapi::Pnl(); }

}  // namespace

DialogListModel::DialogListModel(int16_t dialog, int16_t frameItem) : Dialog(dialog), FrameItem(frameItem) {}

DialogListModel::~DialogListModel() { Destroy(); }

// The panel's items sit above the scroll bar, which is made first; an
// earlier fill's rows go, the scroll bar stays. The scroll bar itself, not
// the viewers, tells whether there was a fill, so that a fill without rows
// leaves no scroll bar behind.
bool DialogListModel::BeginFill(const char* title, PlRect& frame) {
  if (!Pnl().itemGetRect(Dialog, FrameItem, &frame)) return false;
  if (ScrollBar) {
    Pnl().itemsDeleteFrom(Dialog, int16_t(ScrollBar + 1));
  } else {
    ScrollBar = Pnl().itemCreate(Dialog, PlItem_ScrollBar, 1, 3, int16_t(frame.right - 20),
                                 int16_t(frame.top + 10), 18, int16_t(frame.bottom - frame.top - 20), 0);
  }
  Pnl().itemSetText(Dialog, FrameItem, title);
  FirstVisible = 0;
  ClearViewers();
  return true;
}

void DialogListModel::EndFill(bool lock) {
  if (Viewers.empty()) return;
  Pnl().itemSetMin(Dialog, ScrollBar, 0);
  Pnl().itemSetMax(Dialog, ScrollBar, int32_t(Viewers.size()) - 1);
  Pnl().itemSetValue(Dialog, ScrollBar, 0);
  if (lock) DisableViewers();
  Layout(true);
}

void DialogListModel::FillPropertySets(CXAttributedNode* node, bool lock, int32_t row, const CXString& setName) {
  if (!node) return;
  RowId = row;
  IFCXString title;
  title.PutProgressText(kPropertiesTitle);
  title.PutString(node->GetName());
  if (node->ClassId() != kPropertySetNodeClassId) title.PutText("-").PutString(setName);
  PlRect frame{};
  if (!BeginFill(title.GetText(), frame)) return;
  CXPropertySet* set = node->FindPropertySet(setName);
  if (!set) return;
  AddSetViewers(*set, int16_t(frame.left + 5), int16_t(frame.top + 5));
  EndFill(lock);
}

void DialogListModel::FillComplexProperty(CXPropertyComplex* complex, bool lock, int32_t row) {
  if (!complex) return;
  RowId = row;
  IFCXString title;
  title.PutProgressText(kComplexPropertyTitle);
  title.PutString(complex->GetName());
  PlRect frame{};
  if (!BeginFill(title.GetText(), frame)) return;
  AddComplexViewers(*complex, int16_t(frame.left + 5), int16_t(frame.top + 5));
  EndFill(lock);
}

void DialogListModel::AddViewer(CXProperty& property, int16_t x, int16_t y) {
  if (property.Tag() == CXPropertyComplex::kTag) return;
  std::unique_ptr<CXPropertyViewer> viewer(property.CreateViewer(Dialog));
  if (!viewer) return;
  // A row keeps the items it made even when it could not make them all.
  (void)viewer->CreateItems(x, y);
  Viewers.push_back(std::move(viewer));
}

void DialogListModel::AddSetViewers(CXPropertySet& set, int16_t x, int16_t y) {
  // A shared property without memory for the set's own copy gets no row,
  // as one whose viewer cannot be made.
  for (int32_t i = 0; i < set.PropertyCount(); ++i) {
    if (CXProperty* property = set.PropertyAt(i)) AddViewer(*property, x, y);
  }
}

void DialogListModel::AddComplexViewers(CXPropertyComplex& complex, int16_t x, int16_t y) {
  for (int32_t i = 0; i < complex.ChildCount(); ++i) AddViewer(*complex.ChildAt(i), x, y);
}

void DialogListModel::DisableViewers() {
  for (const std::unique_ptr<CXPropertyViewer>& viewer : Viewers) viewer->Disable();
}

void DialogListModel::ClearViewers() { Viewers.clear(); }

void DialogListModel::Layout(bool redraw) {
  PlRect frame{};
  if (!Pnl().itemGetRect(Dialog, FrameItem, &frame)) return;
  const int16_t height = int16_t(frame.bottom - frame.top - 20);
  PlRect bar{};
  if (ScrollBar && Pnl().itemGetRect(Dialog, ScrollBar, &bar)) {
    Pnl().itemMoveResize(Dialog, ScrollBar, int16_t(frame.right - 20 - bar.left), int16_t(frame.top + 10 - bar.top),
                         0, int16_t(height - (bar.bottom - bar.top)));
  }
  // Only a row whose whole height fits is shown.
  int32_t y = 0;
  int32_t hidden = 0;
  for (size_t i = 0; i < Viewers.size(); ++i) {
    CXPropertyViewer& viewer = *Viewers[i];
    viewer.RowLeft = frame.left;
    viewer.RowWidth = int16_t(frame.right - frame.left);
    if (int32_t(i) < FirstVisible) {
      viewer.Hide();
      hidden += viewer.RowHeight;
      continue;
    }
    viewer.Move(int16_t(frame.top + 20 + y));
    y += viewer.RowHeight;
    if (int16_t(y) < height) {
      viewer.Show(redraw);
    } else {
      viewer.Hide();
    }
  }
  if (!ScrollBar) return;
  // A row is hidden as soon as it reaches the bottom; the scroll bar must
  // then be there to reach it.
  if (hidden + y >= height) {
    Pnl().itemShow(Dialog, ScrollBar);
  } else {
    Pnl().itemHide(Dialog, ScrollBar);
  }
}

void DialogListModel::OnScroll() {
  if (Viewers.empty()) return;
  FirstVisible = Pnl().itemGetValue(Dialog, ScrollBar);
  Layout(false);
}

void DialogListModel::StoreValues(CXNodeViewer& viewer) {
  if (viewer.RowNodeId(RowId) == -1) return;
  for (const std::unique_ptr<CXPropertyViewer>& row : Viewers) (void)row->Store();
}

void DialogListModel::HandleClick(int16_t item) {
  if (item < ScrollBar) return;
  if (item == ScrollBar) {
    OnScroll();
    return;
  }
  for (const std::unique_ptr<CXPropertyViewer>& viewer : Viewers) {
    if (viewer->HandleClick(item)) return;
  }
}

void DialogListModel::Callback(int16_t item) {
  if (ScrollBar && item == ScrollBar) OnScroll();
}

void DialogListModel::Clear() {
  if (ScrollBar) Pnl().itemsDeleteFrom(Dialog, ScrollBar);
  ClearViewers();
  ScrollBar = 0;
  Pnl().itemSetText(Dialog, FrameItem, "");
  RowId = -1;
}

void DialogListModel::Destroy() { ClearViewers(); }
