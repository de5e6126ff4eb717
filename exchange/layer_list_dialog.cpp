// The layer dialog "Exterior Layers" (32600): the host's layers on the
// left, the page's list on the right, Add and Delete between them, and a
// toggle between all layers and those the walls are on.
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "exchange/options_dialog.h"
#include "exchange/session/session.h"

namespace exchange {
namespace {

constexpr int32_t kLayerDialog = 32600;
enum : int16_t { kOk = 1, kCancel = 2, kChosenTitle = 4, kLayers = 5, kChosen = 6, kAdd = 7, kDelete = 8, kToggle = 9 };
constexpr int16_t kExteriorTitle = 89, kInteriorTitle = 90, kExteriorLabel = 91, kInteriorLabel = 92,
                  kShowWallLayers = 93, kShowAllLayers = 94;
constexpr int32_t kNameRoom = 512;
constexpr int32_t kWall = 1;

const PlPnlTable& Pnl() { return hostapi::Pnl(); }

std::string ProgressText(int16_t item) {
  IFCXString text;
  text.PutProgressText(item);
  return text.GetText();
}

// The buffer is sized before the host fills it and cut to the returned length afterwards; a result
// of zero or less gives an empty string.
std::string RowText(int16_t dialog, int16_t list, int32_t row) {
  std::string text(size_t(kNameRoom), '\0');
  const int32_t n = Pnl().listGetRowText(dialog, list, row, text.data(), kNameRoom);
  text.resize(size_t(n > 0 ? n : 0));
  return text;
}

// Rows count from 1, so the row count plus one is the place after the last row; in an empty list
// that is row 1.
void AppendRow(int16_t dialog, int16_t list, const char* text) {
  const int32_t row = Pnl().listRowCount(dialog, list) + 1;
  Pnl().listInsertRow(dialog, list, row);
  Pnl().listSetRowText(dialog, list, row, text);
}

// On failure *name keeps its former text. The callers' loops share one string, so they must test
// the result or they would show the previous layer's name again.
bool LayerName(int16_t layer, std::string* name) {
  char buffer[32] = {};
  if (!GetLayerName(buffer, layer)) return false;
  *name = buffer;
  return true;
}

void ShowAllLayers(int16_t dialog) {
  Pnl().listRemoveAll(dialog, kLayers);
  const int32_t count = GetLayerCount();
  std::string name;
  // The counter is wider than a layer index so that it can pass INT16_MAX and end the loop. Layer
  // 1 is left out here and in Open alike.
  for (int32_t layer = 2; layer <= count && layer <= INT16_MAX; ++layer) {
    if (LayerName(int16_t(layer), &name)) AppendRow(dialog, kLayers, name.c_str());
  }
}

void ShowWallLayers(int16_t dialog) {
  Pnl().listRemoveAll(dialog, kLayers);
  std::string name;
  for (int16_t layer : CollectWallLayers()) {
    if (LayerName(layer, &name)) AppendRow(dialog, kLayers, name.c_str());
  }
}

void AddSelected(int16_t dialog) {
  const int32_t row = Pnl().listSelectedRow(dialog, kLayers);
  if (row < 1) return;
  const std::string name = RowText(dialog, kLayers, row);
  const int32_t count = Pnl().listRowCount(dialog, kChosen);
  // Leaves when the right-hand list already has the name, so a repeated Add or double click makes
  // no second row.
  for (int32_t r = 1; r <= count; ++r) {
    if (hostapi::HostCompareText(RowText(dialog, kChosen, r).c_str(), name.c_str(), 1) == 0) return;
  }
  AppendRow(dialog, kChosen, name.c_str());
}

void DeleteSelected(int16_t dialog) {
  const int32_t row = Pnl().listSelectedRow(dialog, kChosen);
  if (row >= 1) Pnl().listDeleteRow(dialog, kChosen, row);
}

// names[0] is not a layer but the tag "E" or "I" that EditLayerList puts first; it picks the title
// and label, and the layer names start at index 1. The chosen rows come out in the host's layer
// order, not in the order passed in, and a name that matches no listed layer gets no row, so it is
// lost when the user presses OK.
void Open(int16_t dialog, const std::vector<CXString>& names) {
  const bool interior = !names.empty() && names.front().EqualsText("I");
  Pnl().dialogSetTitle(dialog, ProgressText(interior ? kInteriorTitle : kExteriorTitle).c_str());
  Pnl().itemSetText(dialog, kChosenTitle, ProgressText(interior ? kInteriorLabel : kExteriorLabel).c_str());
  const int32_t count = GetLayerCount();
  std::string name;
  for (int32_t layer = 2; layer <= count && layer <= INT16_MAX; ++layer) {
    if (!LayerName(int16_t(layer), &name)) continue;
    for (size_t k = 1; k < names.size(); ++k) {
      if (names[k].EqualsTextNoCase(name.c_str())) {
        AppendRow(dialog, kChosen, name.c_str());
        break;
      }
    }
    AppendRow(dialog, kLayers, name.c_str());
  }
}

}  // namespace

// Gives each layer once, in the order in which the walls first show it: walls on layers 4, 2, 4
// give 4, 2. The result is empty when the walls cannot be counted or no record can be made.
std::vector<int16_t> CollectWallLayers() {
  std::vector<int16_t> layers;
  int32_t count = 0;
  if (!ElemGetCount(kWall, &count)) return layers;
  ElemRecArray records = ElemRec_NewArray(1);
  if (!records) return layers;
  for (int32_t i = 1; i <= count; ++i) {
    // One record serves all walls, so it is cleared and given its type and index again before each
    // load. A wall that does not load is skipped.
    ElemRec_Clear(records, 0);
    ElemRec_SetType(records, 0, kWall);
    ElemRec_SetIndex(records, 0, i);
    if (!ElemRec_Load(records, 0)) continue;
    const int16_t layer = ElemRec_GetLayer(records, 0);
    bool seen = false;
    for (int16_t l : layers) seen = seen || l == layer;
    if (!seen) layers.push_back(layer);
  }
  ElemRec_FreeArray(&records);
  return layers;
}

// userData is both input and output: it comes in as the tag followed by names, and OK replaces it
// with the rows of the right-hand list alone, without the tag. Cancel leaves it as it came.
int16_t LayerListDialogHandler(int32_t message, int16_t dialog, int16_t item, void* userData) {
  auto& names = *static_cast<std::vector<CXString>*>(userData);
  if (message == PlDialogMsg_Open) {
    Open(dialog, names);
    return 0;
  }
  if (message == PlDialogMsg_DoubleClick) {
    if (item == kLayers) AddSelected(dialog);
    if (item == kChosen) DeleteSelected(dialog);
    return 0;
  }
  if (message != PlDialogMsg_Click) return 0;
  switch (item) {
    case kOk: {
      names.clear();
      const int32_t count = Pnl().listRowCount(dialog, kChosen);
      for (int32_t r = 1; r <= count; ++r) names.emplace_back(RowText(dialog, kChosen, r).c_str());
      return kOk;
    }
    case kCancel: return kCancel;
    case kAdd: AddSelected(dialog); return 0;
    case kDelete: DeleteSelected(dialog); return 0;
    // No mode is stored; the row count tells which list is showing. With 50 named layers the full
    // list has 49 rows, not below 40, so the walls' layers come next; 8 wall layers are below 40,
    // so the full list returns.
    case kToggle:
      // Few rows on the left: all layers; else the walls' layers.
      if (Pnl().listRowCount(dialog, kLayers) < GetLayerCount() - 10) {
        ShowAllLayers(dialog);
        Pnl().itemSetText(dialog, kToggle, ProgressText(kShowWallLayers).c_str());
      } else {
        Pnl().itemSetText(dialog, kToggle, ProgressText(kShowAllLayers).c_str());
        ShowWallLayers(dialog);
      }
      return 0;
    default: return 0;
  }
}

// Works on the rows of the page only; nothing reaches the options record until the options dialog
// is closed with OK. Any other way out of the layer dialog leaves both lists of the page
// untouched.
void EditLayerList(int16_t page, int16_t list) {
  const int16_t other = list == 3 ? 6 : 3;
  std::vector<CXString> names;
  names.emplace_back(list == 3 ? "E" : "I");
  const int32_t count = Pnl().listRowCount(page, list);
  for (int32_t r = 1; r <= count; ++r) names.emplace_back(RowText(page, list, r).c_str());
  const int32_t previous = hostapi::UseOwnResources();
  const int16_t closed = Pnl().dialogRunModal(kLayerDialog, LayerListDialogHandler, &names);
  hostapi::RestoreResources(previous);
  if (closed != kOk) return;
  Pnl().listRemoveAll(page, list);
  for (const CXString& name : names) {
    AppendRow(page, list, name.GetText());
    const int32_t rows = Pnl().listRowCount(page, other);
    // A layer just put in this list is taken out of the other, so that it does not count as
    // exterior and interior at once. The loop must stop after the deletion, because rows no longer
    // matches the list.
    for (int32_t r = 1; r <= rows; ++r) {
      if (name.EqualsText(RowText(page, other, r).c_str())) {
        Pnl().listDeleteRow(page, other, r);
        break;
      }
    }
  }
}

}  // namespace exchange
