// The structure dialog and the tree window: one state record, one callback
// and one layout for both. The menu's tree window is modeless and keeps a
// tree loaded from the project while it is open; the main tree files the
// element rows under collectors, the second tree (in the window's two-tree
// view) shows every node.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "exchange/session/session.h"
#include "tree/collector_rows.h"
#include "tree/ifc_tree.h"
#include "tree/viewer_rows.h"

namespace tree {

namespace {

const PlPnlTable& Pnl() { return hostapi::Pnl(); }

constexpr int32_t kStructureDialog = 32660;
constexpr int32_t kTreeWindow = 32661;
constexpr int32_t kFileNodeClass = 100;
enum Item : int16_t {
  kOk = 1, kCancel = 2, kCreate = 3, kMainTree = 4, kEditorArea = 5, kCreatePopup = 6, kDelete = 7,
  kViewMode = 8, kShowOnPlan = 9, kSecondTree = 10, kSubView = 11, kSelectInTree = 12,
};
constexpr int16_t kNoElementSelected = 34;  // warnings, list 132
// The editor the right-hand area shows.
enum Editor : int32_t { kNoEditor = 0, kPropertyList = 1, kAttributeEditor = 2 };
// The state of a row whose attributes and properties are shown locked.
constexpr int32_t kLockedRow = 2;

// A view mode's sizes: the least the dialog may take in it, what it had
// when it was left, and whether its user may resize it.
struct ModeSize {
  int16_t minWidth = 0, minHeight = 0, width = 0, height = 0;
  bool growable = false;
};

struct TreeDialogState {
  // The tree shown; the menu's window owns the one it loads, a save lends
  // its own.
  CXIfcTree* tree = nullptr;
  std::unique_ptr<CXIfcTree> ownedTree;
  std::unique_ptr<CXIfcTreeViewer_Collected> mainViewer;
  std::unique_ptr<CXIfcTreeViewer> secondViewer;
  std::unique_ptr<CX_Expat_XMLParser> definitions;
  // The editors of the right-hand area; they hold the attributes and
  // properties of the node they show until their edits are stored.
  std::unique_ptr<AttributeDialogPanel> attributeEditor;
  std::unique_ptr<DialogListModel> propertyList;
  int32_t activeEditor = kNoEditor;
  bool modal = true;
  bool open = false;
  int16_t dialog = 0;
  bool owned = false;
  bool resizeArmed = true;
  int32_t viewMode = 0;
  std::array<ModeSize, 3> modes{};
  int32_t subView = 1;
  int16_t lastTreeItem = kMainTree;
};

// The viewers let go of the tree before an owned tree goes.
void FreeState(TreeDialogState& s) {
  s.attributeEditor.reset();
  s.propertyList.reset();
  s.activeEditor = kNoEditor;
  s.mainViewer.reset();
  s.secondViewer.reset();
  s.ownedTree.reset();
  s.tree = nullptr;
  s.definitions.reset();
}

// The save's site choice as the tree has it: a tree with a site is saved
// with one, a tree without a site without one.
void KeepSiteChoice(const CXIfcTree& tree) {
  exchange::OptionsRecord* options = exchange::GetOptions();
  if (!options) return;
  int32_t& choice = options->image.siteExport;
  const bool site = tree.FindNode(kSiteNode);
  if (site && choice == 0) choice = 1;
  if (!site && choice != 0) choice = 0;
}

TreeDialogState& State() {
  static TreeDialogState state;
  return state;
}

PlRect RectOf(int16_t dialog, int16_t item) {
  PlRect r{0, 0, 0, 0};
  (void)Pnl().itemGetRect(dialog, item, &r);
  return r;
}

// An item the dialog does not have (the structure dialog lacks the
// window's last three) is left alone.
bool Has(int16_t dialog, int16_t item) {
  return item < kSecondTree || Pnl().dialogResourceId(dialog) == kTreeWindow;
}

void SetDialogItemRect(int16_t dialog, int16_t item, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!Has(dialog, item)) return;
  const PlRect r = RectOf(dialog, item);
  Pnl().itemMoveResize(dialog, item, int16_t(x - r.left), int16_t(y - r.top),
                       int16_t(width - (r.right - r.left)), int16_t(height - (r.bottom - r.top)));
}

void MoveDialogItem(int16_t dialog, int16_t item, int32_t x, int32_t y) {
  if (!Has(dialog, item)) return;
  const PlRect r = RectOf(dialog, item);
  SetDialogItemRect(dialog, item, x, y, r.right - r.left, r.bottom - r.top);
}

void SetDialogItemSize(int16_t dialog, int16_t item, int32_t width, int32_t height) {
  if (!Has(dialog, item)) return;
  const PlRect r = RectOf(dialog, item);
  SetDialogItemRect(dialog, item, r.left, r.top, width, height);
}

void ShowItem(int16_t dialog, int16_t item, bool show) {
  if (Has(dialog, item)) (show ? Pnl().itemShow : Pnl().itemHide)(dialog, item);
}

// The items where the view mode and the sub-view put them, for the
// dialog's current size, in one batch.
void ArrangeItems(const TreeDialogState& s) {
  const int16_t d = s.dialog;
  int16_t w16 = 0, h16 = 0;
  Pnl().dialogGetSize(d, 1, &w16, &h16);
  const int32_t W = w16, H = h16, Y1 = H - 39, Y2 = H - 109;
  const int32_t T = (Y2 - 65) / 2;
  Pnl().dialogSuspendDrawing(d);
  if (s.viewMode == 0 || s.viewMode == 1) {
    const int32_t treeWidth = s.viewMode == 0 ? W - 365 : W - 30;
    if (s.subView == 1) {
      SetDialogItemSize(d, kMainTree, treeWidth, H - 159);
    } else {
      SetDialogItemSize(d, kMainTree, treeWidth, T);
      SetDialogItemRect(d, kSecondTree, 15, T + 50, treeWidth, T);
    }
    if (s.viewMode == 0)
      SetDialogItemRect(d, kEditorArea, W - 335, 8, 320, H - 58);
    else
      MoveDialogItem(d, kEditorArea, W + 15, 15);
    MoveDialogItem(d, kOk, W - 80, Y1);
    MoveDialogItem(d, kCreate, 15, Y2);
    MoveDialogItem(d, kCreatePopup, 100, Y2);
    MoveDialogItem(d, kDelete, 15, Y1 - 35);
    MoveDialogItem(d, kShowOnPlan, 100, Y1 - 35);
    MoveDialogItem(d, kSelectInTree, 15, Y1);
  } else {
    MoveDialogItem(d, kOk, W - 76, 5);
  }
  ShowItem(d, kSubView, s.viewMode != 2);
  Pnl().dialogResumeDrawing(d);
}

void ApplyModeBounds(const TreeDialogState& s) {
  const ModeSize& m = s.modes[size_t(s.viewMode)];
  Pnl().dialogSetGrowType(s.dialog, m.growable ? PlGrow_Both : PlGrow_None);
  Pnl().dialogSetMinSize(s.dialog, m.minWidth, m.minHeight);
}

void InitialLayout(TreeDialogState& s, int32_t mode) {
  const int16_t d = s.dialog;
  int16_t w0 = 0, h0 = 0, w = 0, h = 0;
  Pnl().dialogGetSize(d, 2, &w0, &h0);
  Pnl().dialogGetSize(d, 1, &w, &h);
  const PlRect area = RectOf(d, kEditorArea);
  const int32_t e = (area.right - area.left) + 15;
  s.modes[0] = {w0, h0, 0, 0, true};
  s.modes[1] = {int16_t(w0 - e), h0, 0, 0, true};
  s.modes[2] = {150, 35, 150, 35, false};
  s.viewMode = std::clamp(mode, 0, 2);
  const ModeSize& least = s.modes[size_t(s.viewMode)];
  if (w < least.minWidth || h < least.minHeight) {
    w = least.minWidth;
    h = least.minHeight;
    s.resizeArmed = false;
    Pnl().dialogSetSize(d, w, h);
    s.resizeArmed = true;
  }
  if (s.viewMode == 0) {
    s.modes[0].width = w, s.modes[0].height = h;
    s.modes[1].width = int16_t(w - e), s.modes[1].height = h;
  } else if (s.viewMode == 1) {
    s.modes[0].width = int16_t(w + e), s.modes[0].height = h;
    s.modes[1].width = w, s.modes[1].height = h;
  } else {
    for (size_t k : {0u, 1u}) s.modes[k].width = s.modes[k].minWidth, s.modes[k].height = s.modes[k].minHeight;
  }
  ApplyModeBounds(s);
  ArrangeItems(s);
}

CXIfcTreeViewer* ViewerOf(TreeDialogState& s, int16_t item) {
  return item == kSecondTree ? s.secondViewer.get() : static_cast<CXIfcTreeViewer*>(s.mainViewer.get());
}

// The tree viewer as the editors ask it for the node of a row.
class EditorRows : public CXNodeViewer {
 public:
  explicit EditorRows(CXIfcTreeViewer& viewer) : viewer_(viewer) {}
  CXAttributedNode* NodeAtRow(int32_t row) override { return AsRealObject(viewer_.NodeAtRow(row)); }
  int32_t RowNodeId(int32_t row) override { return viewer_.RowNodeId(row); }

 private:
  CXIfcTreeViewer& viewer_;
};

// The active editor's edits go to the node it shows (nothing when the
// node's row is gone), and its items go.
void StoreEdits(TreeDialogState& s) {
  if (s.mainViewer) {
    EditorRows rows(*s.mainViewer);
    if (s.activeEditor == kPropertyList && s.propertyList) {
      s.propertyList->StoreValues(rows);
      s.propertyList->Clear();
    } else if (s.activeEditor == kAttributeEditor && s.attributeEditor) {
      s.attributeEditor->StoreAttributeDialogValues(rows);
      s.attributeEditor->FreeAttributeDialogItems();
    }
  }
  s.activeEditor = kNoEditor;
}

// What selecting a row of the main tree shows in the right-hand area: an
// "Attributes" heading the attributes of the node above it, a property
// set's row the properties of that set of the nearest node above, a
// complex property's row the properties it holds.
void ShowEditor(TreeDialogState& s, CXIfcTreeViewer& viewer, const IFCTreeViewerNode& row) {
  const int16_t d = s.dialog, tree = viewer.ItemNumber();
  const auto locked = [&](int32_t nodeRow) {
    return Pnl().treeGetState(d, tree, viewer.TreeItemOfRow(nodeRow)) == kLockedRow;
  };
  if (row.Kind() == kRowAttribute && s.attributeEditor) {
    const int32_t parent = viewer.RowOfTreeItem(Pnl().treeRelated(d, tree, row.Item(), PlTree_Parent));
    IFCRealObjectNode* node = AsRealObject(viewer.NodeAtRow(parent));
    if (!node) return;
    s.attributeEditor->BuildAttributeDialogItems(node, locked(parent), parent);
    s.activeEditor = kAttributeEditor;
  } else if (row.Kind() == kRowPropTag && s.propertyList) {
    char text[255] = {};
    (void)Pnl().treeGetText(d, tree, row.Item(), text, int32_t(sizeof text));
    const int32_t nodeRow = viewer.NearestObjectRow(row.Row());
    IFCRealObjectNode* node = AsRealObject(viewer.NodeAtRow(nodeRow));
    if (!node) return;
    // A property-set node's "Properties" row shows its one set.
    CXString name(text);
    if (node->ClassId() == kPropertySetNode && node->PropertySetAt(0)) name = node->PropertySetAt(0)->GetName();
    s.propertyList->FillPropertySets(node, locked(nodeRow), nodeRow, name);
    s.activeEditor = kPropertyList;
  } else if (row.Kind() == kRowPropComplx && s.propertyList) {
    // The properties the complex property holds, of the node above.
    const int32_t nodeRow = viewer.NearestObjectRow(row.Row());
    CXPropertyComplex* complex = row.Complex();
    if (nodeRow == -1 || !complex) return;
    s.propertyList->FillComplexProperty(complex, locked(nodeRow), nodeRow);
    s.activeEditor = kPropertyList;
  }
}

// Which buttons the single selected row of the tree item offers.
void UpdateButtons(TreeDialogState& s, int16_t item) {
  const int16_t d = s.dialog;
  CXIfcTreeViewer* viewer = ViewerOf(s, item);
  IFCTreeViewerNode* row = nullptr;
  if (viewer && Pnl().treeSelectedCount(d, item) == 1) row = viewer->RowObjectAt(Pnl().treeSelected(d, item));
  const bool create = row && row->CanCreate() && row->FillCreatePopup(d, kCreatePopup);
  ShowItem(d, kCreate, create);
  ShowItem(d, kCreatePopup, create);
  ShowItem(d, kShowOnPlan, row && row->HasLinkedElements());
  ShowItem(d, kDelete, row && row->CanDelete());
}

void CreateUnderSelection(TreeDialogState& s) {
  const int16_t d = s.dialog;
  if (!s.mainViewer || Pnl().treeCount(d, kMainTree) == 0 || Pnl().treeSelectedCount(d, kMainTree) > 1) return;
  if (IFCTreeViewerNode* row = s.mainViewer->RowObjectAt(Pnl().treeSelected(d, kMainTree)))
    (void)row->CreateChild(d, kCreatePopup);
  UpdateButtons(s, s.lastTreeItem);
}

void DeleteSelectedRows(TreeDialogState& s) {
  const int16_t d = s.dialog, item = s.lastTreeItem;
  CXIfcTreeViewer* viewer = ViewerOf(s, item);
  const int32_t count = Pnl().treeSelectedCount(d, item);
  if (!viewer || count <= 0) return;
  std::vector<int32_t> items(static_cast<size_t>(count));
  items.resize(size_t(Pnl().treeSelectedItems(d, item, items.data(), count)));
  for (int32_t selected : items) {
    const int32_t row = viewer->RowOfTreeItem(selected);
    // The node goes from the tree; its row and those of its children go
    // from the control at once, so that none is left naming it.
    (void)viewer->RemoveRowWithChildren(row);
  }
  ShowItem(d, kDelete, false);
}

// The selection kinds under which an element of the host type joins the
// host's selection; none for lamps and the types no node stands for.
std::vector<int32_t> SelectionKindsOf(int32_t type) {
  switch (type) {
    case 1: return {1};
    case 2: return {5};
    case 3: return {6};
    case 4: return {9};
    case 5: return {11};
    case 6: return {13};
    case 8: return {15};
    case 9: return {17};
    case 17: return {34, 33, 35};
    default: return {};
  }
}

// The host elements linked to the node of the main tree's selected row
// join the host's selection; the story of a storey node, or of the first
// linked element, becomes the current story.
void ShowOnPlan(TreeDialogState& s) {
  if (!s.mainViewer || Pnl().treeSelectedCount(s.dialog, kMainTree) != 1) return;
  const IFCRealObjectNode* node = AsRealObject(s.mainViewer->NodeOfTreeItem(Pnl().treeSelected(s.dialog, kMainTree)));
  if (!node) return;
  for (size_t k = 0; k < node->hostLinks.size(); ++k) {
    const HostElementLink& link = node->hostLinks[k];
    if (node->ClassId() == kStoreyNode) {
      int16_t story = 0;
      if (GetStoryOfLevel(int16_t(link.uniqueId), &story)) (void)SetCurrentStory(story, true);
      continue;
    }
    uint8_t element[hostapi::kHostElementSize] = {};
    std::memcpy(element + PlElem_Type, &link.elementType, 4);
    std::memcpy(element + PlElem_UniqueId, &link.uniqueId, 4);
    if (HostApi_ElemGet(element) != PlErr_None) continue;
    int32_t index = 0;
    int16_t story = 0;
    std::memcpy(&index, element + PlElem_Index, 4);
    std::memcpy(&story, element + PlElem_Story, 2);
    if (k == 0) (void)SetCurrentStory(story, true);
    for (const int32_t kind : SelectionKindsOf(link.elementType)) {
      uint8_t entry[hostapi::kElemEntrySize] = {};
      std::memcpy(entry, &kind, 4);
      std::memcpy(entry + 4, &index, 4);
      std::memcpy(entry + 8, &story, 2);
      (void)hostapi::ElemSelectOne(entry, 1);
    }
  }
}

// The rows of the host's selected elements, selected in the main tree.
struct HostSelection {
  TreeDialogState* state = nullptr;
  int32_t count = 0;
};

bool SelectElementRow(ElemRecArray array, int32_t i, void* context) {
  auto& found = *static_cast<HostSelection*>(context);
  ++found.count;
  TreeDialogState& s = *found.state;
  // The selection names the element by type and index; its unique id comes
  // with its record. Elements without a node are passed over.
  if (!ElemRec_Load(array, i)) return true;
  const IFCRealObjectNode* node = s.tree->FindNodeByViewer(ElemRec_GetUniqueId(array, i), 0);
  const int32_t item = node && s.mainViewer ? s.mainViewer->TreeItemOfRow(node->GetViewerItem(s.mainViewer.get())) : -1;
  if (item > 0) Pnl().treeSelect(s.dialog, kMainTree, item);
  return true;
}

void SelectInTree(TreeDialogState& s) {
  HostSelection found{&s, 0};
  ElemRecArray records = ElemRec_NewArray(1);
  if (records) {
    Pnl().treeSelect(s.dialog, kMainTree, 0);
    (void)ForSelectedElemsOnAllStories(records, 0, &found, SelectElementRow);
    ElemRec_FreeArray(&records);
  }
  if (found.count == 0) {
    char buffer[256];
    IFCXString text;
    text.PutText(hostapi::GetLocString(buffer, sizeof buffer, 132, kNoElementSelected));
    (void)text.AlertWarning();
    return;
  }
  Pnl().itemRedraw(s.dialog, kMainTree);
}

void ChangeViewMode(TreeDialogState& s) {
  const int32_t mode = Pnl().itemGetValue(s.dialog, kViewMode) - 1;
  if (mode == s.viewMode || mode < 0 || mode > 2) return;
  Pnl().itemSetValue(s.dialog, kViewMode, 0);
  ModeSize& old = s.modes[size_t(s.viewMode)];
  Pnl().dialogGetSize(s.dialog, 1, &old.width, &old.height);
  s.viewMode = mode;
  ApplyModeBounds(s);
  const ModeSize& now = s.modes[size_t(mode)];
  // The size set comes back as a resize, which is not the user's; an
  // unchanged size brings none, and the next resize is the user's again.
  s.resizeArmed = now.width == old.width && now.height == old.height;
  Pnl().dialogSetSize(s.dialog, now.width, now.height);
  ArrangeItems(s);
}

void ChangeSubView(TreeDialogState& s) {
  const int32_t view = Pnl().itemGetValue(s.dialog, kSubView);
  if (view == s.subView || (view != 1 && view != 2)) return;
  ShowItem(s.dialog, kSecondTree, view == 2);
  s.subView = view;
  ArrangeItems(s);
}

void Resized(TreeDialogState& s) {
  if (!s.resizeArmed) {
    s.resizeArmed = true;
    return;
  }
  const int32_t dx = Pnl().dialogMessageValue(s.dialog, 0), dy = Pnl().dialogMessageValue(s.dialog, 1);
  for (size_t k : {0u, 1u}) {
    s.modes[k].width = int16_t(s.modes[k].width + dx);
    s.modes[k].height = int16_t(s.modes[k].height + dy);
  }
  ArrangeItems(s);
  // The editor's items follow the area they stand in.
  if (s.activeEditor == kPropertyList && s.propertyList) s.propertyList->Layout(true);
  if (s.activeEditor == kAttributeEditor && s.attributeEditor)
    s.attributeEditor->ScrollAttributeDialogItems(int16_t(dx), 0, true);
}

bool Initialise(TreeDialogState& s, int16_t dialog) {
  if (!s.tree) return false;
  s.dialog = dialog;
  s.resizeArmed = true;
  s.mainViewer = std::make_unique<CXIfcTreeViewer_Collected>(dialog, kMainTree, s.definitions.get());
  s.secondViewer = Has(dialog, kSecondTree) ? std::make_unique<CXIfcTreeViewer>(dialog, kSecondTree) : nullptr;
  s.mainViewer->Attach(*s.tree);
  if (s.secondViewer) s.secondViewer->Attach(*s.tree);
  const int32_t file = s.tree->FindNodeIndex(kFileNodeClass);
  if (file >= 0) {
    s.mainViewer->ShowTree(file);
    if (s.secondViewer) s.secondViewer->ShowTree(file);
  }
  s.attributeEditor = std::make_unique<AttributeDialogPanel>(dialog, kEditorArea);
  s.propertyList = std::make_unique<DialogListModel>(dialog, kEditorArea);
  s.propertyList->ListItem = kMainTree;
  s.activeEditor = kNoEditor;
  for (int16_t item : {kCreate, kCreatePopup, kDelete, kShowOnPlan, kSecondTree}) ShowItem(dialog, item, false);
  s.open = true;
  if (!s.modal) {
    ShowItem(dialog, kCancel, false);
    Pnl().dialogShow(dialog);
  }
  InitialLayout(s, 0);
  return true;
}

void Closing(TreeDialogState& s) {
  s.open = false;
  // Edits not stored by OK or Close go; the editors let go of the nodes
  // before the tree does.
  s.attributeEditor.reset();
  s.propertyList.reset();
  s.activeEditor = kNoEditor;
  // The viewers let go of the tree before it goes.
  if (s.mainViewer) s.mainViewer->Detach();
  if (s.secondViewer) s.secondViewer->Detach();
  if (s.owned) {
    s.ownedTree.reset();
    s.tree = nullptr;
  }
}

int16_t Click(TreeDialogState& s, int16_t item) {
  if (!s.tree) return 0;
  switch (item) {
    case kOk:
      StoreEdits(s);
      KeepSiteChoice(*s.tree);
      (void)s.tree->Save();
      return kOk;
    case kCancel: return kCancel;
    case kCreate: CreateUnderSelection(s); return 0;
    case kDelete: DeleteSelectedRows(s); return 0;
    case kSelectInTree: SelectInTree(s); return 0;
    case kShowOnPlan: ShowOnPlan(s); return 0;
    default: return 0;
  }
}

// The selected row of the tree item dropped on another: a space on a zone
// becomes one of its members; the rows refuse every other drop.
void DropSelectedRow(TreeDialogState& s, int16_t item) {
  CXIfcTreeViewer* viewer = ViewerOf(s, item);
  if (!viewer || Pnl().treeSelectedCount(s.dialog, item) != 1) return;
  IFCTreeViewerNode* dragged = viewer->RowObjectAt(Pnl().treeSelected(s.dialog, item));
  IFCTreeViewerNode* target = viewer->RowObjectAt(Pnl().dialogMessageValue(s.dialog, 1));
  if (dragged && target && dragged != target && target->AcceptsDrop(*dragged) == 0) (void)target->Drop(*dragged);
}

void Change(TreeDialogState& s, int16_t item) {
  if (item == kMainTree || item == kSecondTree) {
    const int32_t change = Pnl().dialogMessageValue(s.dialog, 0);
    if (change == PlTreeChange_Dropped) DropSelectedRow(s, item);
    if (change != PlTreeChange_Selection) return;
    s.lastTreeItem = item;
    UpdateButtons(s, item);
    StoreEdits(s);
    CXIfcTreeViewer* viewer = ViewerOf(s, item);
    if (!viewer || Pnl().treeSelectedCount(s.dialog, item) != 1) return;
    if (const IFCTreeViewerNode* row = viewer->RowObjectAt(Pnl().treeSelected(s.dialog, item)))
      ShowEditor(s, *viewer, *row);
  } else if (item == kViewMode) {
    ChangeViewMode(s);
  } else if (item == kSubView) {
    ChangeSubView(s);
  } else if (s.activeEditor == kPropertyList && s.propertyList) {
    s.propertyList->HandleClick(item);
  } else if (s.activeEditor == kAttributeEditor && s.attributeEditor) {
    s.attributeEditor->HandleAttributeDialogItem(item);
  }
}

// An item tracked (a scroll bar's thumb dragged) is the active editor's.
void Track(TreeDialogState& s, int16_t item) {
  if (s.activeEditor == kPropertyList && s.propertyList)
    s.propertyList->Callback(item);
  else if (s.activeEditor == kAttributeEditor && s.attributeEditor)
    s.attributeEditor->AttributeDialogItemCallback(item);
}

int16_t TreeDialogHandler(int32_t message, int16_t dialog, int16_t item, void* data) {
  auto& s = *static_cast<TreeDialogState*>(data);
  const int32_t previous = hostapi::UseOwnResources();
  int16_t answer = 0;
  switch (message) {
    case PlDialogMsg_Open:
      if (!Initialise(s, dialog)) {
        if (s.modal) answer = kCancel;
        else Pnl().dialogClose(dialog);
      }
      break;
    case PlDialogMsg_Closing: Closing(s); break;
    case PlDialogMsg_Click: answer = Click(s, item); break;
    case PlDialogMsg_Changed: Change(s, item); break;
    case PlDialogMsg_Track: Track(s, item); break;
    case PlDialogMsg_Resized: Resized(s); break;
    default: break;
  }
  hostapi::RestoreResources(previous);
  return answer;
}

bool OpenStructureDialog(TreeDialogState& s, bool modal) {
  if (!s.tree) return false;
  s.modal = modal;
  s.subView = 1;
  if (!s.definitions) s.definitions = LoadTreeParameters();
  const int32_t previous = hostapi::UseOwnResources();
  bool answer = false;
  if (modal) {
    answer = Pnl().dialogRunModal(kStructureDialog, TreeDialogHandler, &s) == kOk;
    s.open = false;
  } else {
    s.dialog = Pnl().dialogOpenModeless(kTreeWindow, TreeDialogHandler, &s);
  }
  hostapi::RestoreResources(previous);
  return answer;
}

// The state lives from load to unload.
struct TreeDialogHolder {
  TreeDialogHolder() { InitTreeDialogState(); }
  ~TreeDialogHolder() { FreeTreeDialogState(); }
};

constexpr int32_t kSelectionDialog = 32650;
constexpr int16_t kChooseSpatialItem = 19;  // warnings, list 132

void WarnItem(int16_t item) {
  char buffer[256];
  IFCXString text;
  text.PutText(hostapi::GetLocString(buffer, sizeof buffer, 132, item));
  (void)text.AlertWarning();
}

struct SelectionDialog {
  CXIfcTree* tree = nullptr;
  CXIfcTreeViewer_Open* viewer = nullptr;
};

int16_t ChooseSelection(SelectionDialog& s, int16_t dialog) {
  const int32_t row = s.viewer->RowOfTreeItem(Pnl().treeSelected(dialog, kMainTree));
  const IFCTreeNode* node = s.viewer->NodeAtRow(row);
  const int32_t cls = node ? node->ClassId() : 0;
  if (cls == TypeCodeOf("IFBN") || cls == TypeCodeOf("IFPN") || cls == TypeCodeOf("IFSN")) {
    (void)s.viewer->CollectSelection();
    return kOk;
  }
  WarnItem(kChooseSpatialItem);
  return 0;
}

int16_t SelectionDialogHandler(int32_t message, int16_t dialog, int16_t item, void* data) {
  auto& s = *static_cast<SelectionDialog*>(data);
  const int32_t previous = hostapi::UseOwnResources();
  int16_t answer = 0;
  if (message == PlDialogMsg_Open) {
    s.viewer->SetDialogId(dialog);
    (void)s.viewer->ShowTree(s.tree->FindNodeIndex(TypeCodeOf("IFPN")));
  } else if (message == PlDialogMsg_Click && item == kOk) {
    answer = ChooseSelection(s, dialog);
  } else if (message == PlDialogMsg_Click && item == kCancel) {
    answer = kCancel;
  } else if (message == PlDialogMsg_Resized) {
    // The tree grows with the dialog, the buttons keep to its corner.
    const int32_t dx = Pnl().dialogMessageValue(dialog, 0), dy = Pnl().dialogMessageValue(dialog, 1);
    Pnl().dialogSuspendDrawing(dialog);
    Pnl().itemMoveResize(dialog, kMainTree, 0, 0, int16_t(dx), int16_t(dy));
    for (int16_t button : {kOk, kCancel}) Pnl().itemMove(dialog, button, int16_t(dx), int16_t(dy));
    Pnl().dialogResumeDrawing(dialog);
  }
  hostapi::RestoreResources(previous);
  return answer;
}

}  // namespace

const TreeDialogHolder g_treeDialogHolder;

bool RunTreeSelectionDialog(CXIfcTree& tree) {
  try {
    CXIfcTreeViewer_Open viewer(int16_t(kSelectionDialog), kMainTree);
    viewer.Attach(tree);
    SelectionDialog s{&tree, &viewer};
    const int32_t previous = hostapi::UseOwnResources();
    const int16_t closed = Pnl().dialogRunModal(kSelectionDialog, SelectionDialogHandler, &s);
    hostapi::RestoreResources(previous);
    viewer.Detach();
    return closed == kOk;
  } catch (...) {
    return false;
  }
}

void InitTreeDialogState() {
  TreeDialogState& s = State();
  s = TreeDialogState{};
}

void FreeTreeDialogState() { FreeState(State()); }

bool OpenTreeViewDialog(int32_t modal) {
  TreeDialogState& s = State();
  if (!modal && s.open && !s.modal) {
    Pnl().dialogShow(s.dialog);
    return true;
  }
  s.attributeEditor.reset();
  s.propertyList.reset();
  s.mainViewer.reset();
  s.secondViewer.reset();
  s.ownedTree.reset(CreateIfcTree());
  s.tree = s.ownedTree.get();
  s.owned = true;
  bool missing = false;
  if (!s.tree || !s.tree->Load(&missing)) return false;
  const bool answer = OpenStructureDialog(s, modal != 0);
  return answer;
}

bool CloseTreeViewer() {
  TreeDialogState& s = State();
  const bool wasOpen = s.open;
  if (!s.modal && s.open) Pnl().dialogClose(s.dialog);
  return wasOpen;
}

bool TreeViewerIsOpen() { return State().open; }

CXIfcTree* ViewerTree() { return State().open ? State().tree : nullptr; }

bool RunSaveStructureDialog(CXIfcTree& tree) {
  // A state of its own: the menu's tree window may be open meanwhile.
  TreeDialogState s;
  s.tree = &tree;
  bool answer = false;
  try {
    answer = OpenStructureDialog(s, true);
  } catch (...) {
    answer = false;
  }
  FreeState(s);
  return answer;
}

}  // namespace tree
