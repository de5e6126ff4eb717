/*
 * Runs the modal options dialog and moves its settings between the controls and the options
 * record. RunOptionsDialog hands its flag to OptionsDialogHandler, which serves the main dialog
 * and its tab pages and tells them apart by resource id. On opening, InitOptionsDialog loads the
 * record and fills the pages; on OK, StoreOptions reads the controls back and saves. Changes on a
 * page only enable or disable its items, and edited layer lists stay in the page until OK. The
 * property data buttons act at once, so Cancel does not undo them.
 */
#include "exchange/options_dialog.h"

#include <cmath>
#include <cstring>

#include "addon/hostapi/hostapi.h"
#include "exchange/export_driver.h"
#include "exchange/session/session.h"
#include "tree/tree.h"

namespace exchange {
namespace {

constexpr int32_t kOptionsDialogId = 32595;
constexpr int32_t kUnitsPage = 32550, kExportPage = 32560, kPsetPage = 32570, kExteriorPage = 32580,
                  kFilterPage = 32590;
// Item numbers are local to a dialog or page, so the same number recurs in these enums with
// another meaning; one is valid only together with the dialog id that Page gives for its own page.
enum : int16_t { kOk = 1, kCancel = 2, kShowBeforeSave = 3, kTabs = 4, kKeepIds = 5, kOpenDialog = 6, kTreeBeforeSave = 7 };
enum : int16_t { kLengthPopup = 2, kAnglePopup = 4, kAreaPopup = 6, kVolumePopup = 8 };
enum : int16_t {
  kSitePopup = 2, kAsText = 3, kRepresentationPopup = 4, kObjectBrep = 5, kDoorBrep = 6, kQuantities = 7,
  kExtended = 8, kCurvedWallBrep = 10, kSpaceBoundaries = 11,
};
enum : int16_t { kDataExport = 2, kDataBrowse = 3, kDataPath = 4, kConfigEnable = 6, kConfigBrowse = 7, kConfigPath = 8, kDataImport = 9 };
enum : int16_t { kUseLayers = 1, kExteriorList = 3, kExteriorEdit = 4, kInteriorList = 6, kInteriorEdit = 7 };
constexpr int16_t kFirstFilterRadio = 2, kLastFilterRadio = 6, kFilterTab = 5;
constexpr int32_t kTextRoom = 256;
constexpr int16_t kOverwriteWarning = 23;
constexpr int16_t kConfigTitle = 38, kConfigPrompt = 39, kDataTitle = 40, kDataPrompt = 41;
constexpr uint32_t kPropertyDataRecord = PlFourCC("XMLD");

constexpr double kFoot = 3.2808398950131;

const PlPnlTable& Pnl() { return hostapi::Pnl(); }

// The tolerance is absolute, not relative, so a computed factor such as the square of kFoot need
// not match to the last digit.
bool Near(double a, double b) { return std::fabs(a - b) < 0.00001; }

int16_t Page(int16_t dialog, int32_t page) { return Pnl().tabPageDialog(dialog, page); }

void Enable(int16_t dialog, std::initializer_list<int16_t> items, bool on) {
  for (int16_t item : items) (on ? Pnl().itemEnable : Pnl().itemDisable)(dialog, item);
}

std::string ItemText(int16_t dialog, int16_t item, int32_t room) {
  std::string text(size_t(room), '\0');
  const int32_t n = Pnl().itemGetText(dialog, item, text.data(), room);
  text.resize(size_t(n > 0 ? n : 0));
  return text;
}

std::string RowText(int16_t dialog, int16_t list, int32_t row, int32_t room) {
  std::string text(size_t(room), '\0');
  const int32_t n = Pnl().listGetRowText(dialog, list, row, text.data(), room);
  text.resize(size_t(n > 0 ? n : 0));
  return text;
}

std::vector<std::string> Rows(int16_t dialog, int16_t list, int32_t room) {
  std::vector<std::string> rows;
  const int32_t count = Pnl().listRowCount(dialog, list);
  for (int32_t r = 1; r <= count; ++r) rows.push_back(RowText(dialog, list, r, room));
  return rows;
}

void AppendRow(int16_t dialog, int16_t list, const char* text) {
  const int32_t row = Pnl().listRowCount(dialog, list) + 1;
  Pnl().listInsertRow(dialog, list, row);
  Pnl().listSetRowText(dialog, list, row, text);
}

// The member pointer lets one helper fetch from different text lists. The result is a temporary,
// so a pointer from its GetText() may be used only within the same full expression, as the calls
// to ChooseXmlFile do.
IFCXString Text(IFCXString& (IFCXString::*put)(int16_t), int16_t item) {
  IFCXString text;
  (text.*put)(item);
  return text;
}

// With a current file the popups show what its factors match and are locked; StoreOptions tests
// the same condition and then leaves the stored units alone. The two tests must stay alike, or the
// file's units would overwrite the user's own choice.
void InitUnits(int16_t page, const OptionsImage& o) {
  const int16_t items[] = {kLengthPopup, kAnglePopup, kAreaPopup, kVolumePopup};
  if (GetCurrentIfcFile()) {
    // The units of a file already read are those of its unit assignment.
    const int32_t length = Near(LengthUnitFactor, 1000.0) ? 2 : Near(LengthUnitFactor, 39.370078740157) ? 3 : 1;
    // A length factor of 1000 shows entry 2, one of 39.370078740157 entry 3, and any other entry
    // 1.
    Pnl().itemSetValue(page, kLengthPopup, length);
    Pnl().itemSetValue(page, kAnglePopup, Near(AngleUnitFactor, 57.29577951308232) ? 1 : 2);
    // The area factor is compared with the square of kFoot, about 10.764, and the volume factor
    // below with its cube, about 35.315; anything else shows entry 1.
    Pnl().itemSetValue(page, kAreaPopup, Near(AreaUnitFactor, kFoot * kFoot) ? 2 : 1);
    Pnl().itemSetValue(page, kVolumePopup, Near(VolumeUnitFactor, kFoot * kFoot * kFoot) ? 2 : 1);
    for (int16_t item : items) Pnl().itemDisable(page, item);
    return;
  }
  const int32_t values[] = {o.lengthUnit, o.angleUnit, o.areaUnit, o.volumeUnit};
  for (int k = 0; k < 4; ++k) {
    // A stored value the popup has no entry for falls back to the first: with three entries, 0 or
    // 5 shows entry 1.
    const int32_t entries = Pnl().popupCount(page, items[k]);
    Pnl().itemSetValue(page, items[k], values[k] >= 1 && values[k] <= entries ? values[k] : 1);
  }
}

// The site choice as the project's stored tree allows it: with a site node
// "No site" is not offered, without one there is no site to choose. Before
// an export the tree loaded here is the one the export works on; that
// tree, or this one let go unsaved, needs no digest of the stored form.
int32_t InitSiteChoice(int16_t page, int32_t choice) {
  tree::CXIfcTree* tree = tree::CreateIfcTree();
  bool missing = false;
  if (tree && tree->LoadWithoutDigest(&missing) && !missing) {
    // Only a stored tree that was loaded can change the choice; when it is missing or does not
    // load, the choice passes through as it came and the popup stays free.
    if (tree->FindNode(tree::kSiteNode)) {
      if (choice == 0) choice = 1;
      Pnl().popupEnableEntry(page, kSitePopup, 1, 0);
    } else {
      choice = 0;
      Pnl().itemDisable(page, kSitePopup);
    }
    // When the export keeps the tree, ownership goes with it, and the null pointer turns the
    // delete below into a no-op; otherwise the tree ends here.
    if (KeepLoadedTreeForExport(tree)) tree = nullptr;
  }
  delete tree;
  return choice;
}

void InitExport(int16_t page, const OptionsImage& o) {
  const int32_t site = InitSiteChoice(page, o.siteExport);
  // The stored choice counts from 0 and popup entries from 1, so choice 0 shows entry 1;
  // StoreOptions subtracts the one again.
  Pnl().itemSetValue(page, kSitePopup, site + 1);
  Pnl().itemSetValue(page, kRepresentationPopup, o.siteRepresentation);
  Pnl().itemSetValue(page, kDoorBrep, o.doorWindowAsBrep);
  Pnl().itemSetValue(page, kQuantities, o.quantities);
  Pnl().itemSetValue(page, kExtended, o.extendedProperties);
  Pnl().itemSetValue(page, kObjectBrep, o.objectAsBrep);
  Pnl().itemSetValue(page, kCurvedWallBrep, o.cutCurvedWallAsBrep);
  // The box asks the opposite of what the record holds, so the value is inverted here and once
  // more in StoreOptions.
  Pnl().itemSetValue(page, kSpaceBoundaries, o.noSpaceBoundaries ? 0 : 1);
  // The same rule as in PageChange: choice 2 is popup entry 3, the first for which the two items
  // are enabled.
  if (site <= 1) Enable(page, {kAsText, kRepresentationPopup}, false);
}

void InitPropertySets(int16_t page) {
  char path[kTextRoom] = {};
  const bool enabled = GetPsetConfigFile(path);
  Pnl().itemSetValue(page, kConfigEnable, enabled ? 1 : 0);
  Pnl().itemSetText(page, kConfigPath, path);
  std::string own;
  // The values set above are only a default. When the project has a setting of its own it wins,
  // and an empty path there means that the project uses no configuration, even if the general
  // setting is enabled.
  if (GetProjectPsetConfigFile(&own)) {
    // The project's own choice decides.
    if (!own.empty()) {
      Pnl().itemSetValue(page, kConfigEnable, 1);
      Pnl().itemSetText(page, kConfigPath, own.c_str());
    } else {
      Pnl().itemSetValue(page, kConfigEnable, 0);
      Enable(page, {kConfigPath, kConfigBrowse}, false);
    }
  } else if (!enabled) {
    Enable(page, {kConfigPath, kConfigBrowse}, false);
  }
  Pnl().itemSetText(page, kDataPath, "");
}

// The first radio is selected whatever filter the record holds, so a filter from an earlier save
// does not carry over. With flag 0 the selection cannot be changed, and OK then stores filter 1.
void InitFilter(int16_t dialog, int16_t page, uint8_t flag) {
  Pnl().itemSetValue(page, kFirstFilterRadio, 1);
  if (flag != 0) return;
  // From the menu: the filter applies only to the save that shows the dialog.
  Pnl().tabPageEnable(dialog, kTabs, kFilterTab, 0);
  for (int16_t item = kFirstFilterRadio; item <= kLastFilterRadio; ++item) Pnl().itemDisable(page, item);
}

// The box is ticked only when the record says that it holds layer names; without them the lists
// stay empty and both lists and edit buttons are disabled until the box is ticked.
void InitExterior(int16_t page, const OptionsRecord& record) {
  std::vector<std::string> exterior, interior;
  const bool present = record.GetLayerNames(&exterior, &interior);
  Pnl().itemSetValue(page, kUseLayers, present ? 1 : 0);
  if (!present) {
    Enable(page, {kExteriorEdit, kInteriorEdit, kExteriorList, kInteriorList}, false);
    return;
  }
  Enable(page, {kExteriorEdit, kInteriorEdit}, true);
  for (const std::string& n : exterior) AppendRow(page, kExteriorList, n.c_str());
  for (const std::string& n : interior) AppendRow(page, kInteriorList, n.c_str());
}

// Reads the controls of all pages into the record and saves it last, once the image and the layer
// names are complete. The property set configuration goes to its own two settings, the general one
// and the project's, with the same values.
void StoreOptions(int16_t dialog, OptionsRecord& record) {
  OptionsImage& o = record.image;
  const int16_t units = Page(dialog, kUnitsPage), exporting = Page(dialog, kExportPage),
                psets = Page(dialog, kPsetPage), filter = Page(dialog, kFilterPage),
                exterior = Page(dialog, kExteriorPage);
  if (!GetCurrentIfcFile()) {
    o.lengthUnit = Pnl().itemGetValue(units, kLengthPopup);
    o.angleUnit = Pnl().itemGetValue(units, kAnglePopup);
    o.areaUnit = Pnl().itemGetValue(units, kAreaPopup);
    o.volumeUnit = Pnl().itemGetValue(units, kVolumePopup);
  }
  const auto flag = [](int16_t d, int16_t item) { return uint8_t(Pnl().itemGetValue(d, item) != 0 ? 1 : 0); };
  o.siteExport = Pnl().itemGetValue(exporting, kSitePopup) - 1;
  o.siteRepresentation = Pnl().itemGetValue(exporting, kRepresentationPopup);
  o.doorWindowAsBrep = flag(exporting, kDoorBrep);
  o.quantities = flag(exporting, kQuantities);
  o.extendedProperties = flag(exporting, kExtended);
  o.objectAsBrep = flag(exporting, kObjectBrep);
  o.cutCurvedWallAsBrep = flag(exporting, kCurvedWallBrep);
  o.noSpaceBoundaries = uint8_t(flag(exporting, kSpaceBoundaries) ? 0 : 1);
  o.showOptionsBeforeSave = flag(dialog, kShowBeforeSave);
  o.showDialogBeforeOpen = flag(dialog, kOpenDialog);
  o.showTreeBeforeSave = flag(dialog, kTreeBeforeSave);
  o.keepGlobalIds = flag(dialog, kKeepIds);
  const bool enable = flag(psets, kConfigEnable) != 0;
  const std::string path = ItemText(psets, kConfigPath, kTextRoom);
  SetPsetConfigFile(enable, path.c_str());
  SetProjectPsetConfigFile(enable, path.c_str());
  (void)SaveIdentityWithCurrentFile();
  const int16_t chosen = Pnl().radioGroupSelected(filter, 1);
  // Radio items 2 to 6 become filters 1 to 5: item 4 gives 3. No selection, or an item outside the
  // range, gives 1.
  o.saveFilter = chosen >= kFirstFilterRadio && chosen <= kLastFilterRadio ? chosen - 1 : 1;
  const std::vector<std::string> outside = Rows(exterior, kExteriorList, kTextRoom);
  const std::vector<std::string> inside = Rows(exterior, kInteriorList, kTextRoom);
  // The names count as present only if the box is ticked and at least one list has a row, so a
  // ticked box over two empty lists comes back unticked the next time.
  record.SetLayerNames((!outside.empty() || !inside.empty()) && flag(exterior, kUseLayers) != 0, outside, inside);
  (void)record.Save();
}

// The default path of a Browse button: the special folder and the name.
std::string SpecialFolderPath(const std::string& name) {
  char folder[512] = {};
  if (!hostapi::GetSpecialFolderPath(folder, int32_t(sizeof folder))) return name;
  std::string path = folder;
  // A separator is added only if the folder does not end in one: "D:\docs" gives "D:\docs/" plus
  // the name, while "D:\docs\" is used as it is. Without a folder the bare name is returned.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + name;
}

void BrowseData(int16_t page) {
  // The buffer starts with a usable name, since the results of the two host calls that work on it
  // are ignored.
  char name[256] = "Untitled.pnf";
  (void)hostapi::GetProjectFileName(name, int32_t(sizeof name));
  (void)hostapi::ReplaceExtension(".pnf", ".xml", name);
  std::string path = SpecialFolderPath(name);
  if (ChooseXmlFile(path, Text(&IFCXString::PutUiText, kDataTitle).GetText(),
                    Text(&IFCXString::PutUiText, kDataPrompt).GetText()))
    Pnl().itemSetText(page, kDataPath, path.c_str());
}

void BrowseConfiguration(int16_t page) {
  std::string path = SpecialFolderPath("config_ifc2x2.xml");
  if (ChooseXmlFile(path, Text(&IFCXString::PutUiText, kConfigTitle).GetText(),
                    Text(&IFCXString::PutUiText, kConfigPrompt).GetText()))
    Pnl().itemSetText(page, kConfigPath, path.c_str());
}

// Export and import read the path as it stands in the item at the click, so a typed path works as
// well as a browsed one; without a path neither touches any data. Import replaces data in the
// project and therefore needs a yes first.
int16_t PropertySetClick(int16_t page, int16_t item) {
  const std::string path = ItemText(page, kDataPath, 512);
  if (item == kDataExport && !path.empty()) {
    (void)WriteModuleDataFile(kPropertyDataRecord, FR::Location(path.c_str()));
  } else if (item == kDataImport) {
    if (Text(&IFCXString::PutWarning, kOverwriteWarning).AskYesNo() && !path.empty())
      (void)LoadModuleDataFile(kPropertyDataRecord, 1, FR::Location(path.c_str()));
  } else if (item == kDataBrowse) {
    BrowseData(page);
  } else if (item == kConfigBrowse) {
    BrowseConfiguration(page);
  }
  return 0;
}

int16_t PageChange(int16_t page, int32_t resource, int16_t item) {
  if (resource == kExportPage && item == kSitePopup) {
    // Entry 3 and above enable the two items; entries 1 and 2, which are stored as 0 and 1,
    // disable them.
    Enable(page, {kAsText, kRepresentationPopup}, Pnl().itemGetValue(page, kSitePopup) > 2);
  } else if (resource == kPsetPage && item == kConfigEnable) {
    Enable(page, {kConfigPath, kConfigBrowse}, Pnl().itemGetValue(page, kConfigEnable) != 0);
  } else if (resource == kExteriorPage && item == kUseLayers) {
    Enable(page, {kExteriorEdit, kInteriorEdit, kExteriorList, kInteriorList},
           Pnl().itemGetValue(page, kUseLayers) != 0);
  }
  return 0;
}

}  // namespace

// Loads the record before any page is filled, so that the dialog shows the stored state. Without a
// record the pages stay as the resource defines them.
void InitOptionsDialog(int16_t dialog, uint8_t flag) {
  OptionsRecord* record = GetOptions();
  if (!record) return;
  (void)record->Load();
  const OptionsImage& o = record->image;
  InitUnits(Page(dialog, kUnitsPage), o);
  InitExport(Page(dialog, kExportPage), o);
  Pnl().itemSetValue(dialog, kShowBeforeSave, o.showOptionsBeforeSave);
  Pnl().itemSetValue(dialog, kOpenDialog, o.showDialogBeforeOpen);
  Pnl().itemSetValue(dialog, kTreeBeforeSave, o.showTreeBeforeSave);
  Pnl().itemSetValue(dialog, kKeepIds, o.keepGlobalIds);
  InitPropertySets(Page(dialog, kPsetPage));
  InitFilter(dialog, Page(dialog, kFilterPage), flag);
  InitExterior(Page(dialog, kExteriorPage), *record);
}

// For messages from a tab page, dialog is the page itself and item one of its own numbers, so the
// resource id must be checked before the item: item 1 is OK in the main dialog but the layer box
// on the exterior page. Each path but OK and Cancel returns 0, and a null userData counts as flag
// 0.
int16_t OptionsDialogHandler(int32_t message, int16_t dialog, int16_t item, void* userData) {
  const uint8_t flag = userData ? *static_cast<const uint8_t*>(userData) : 0;
  const int32_t resource = Pnl().dialogResourceId(dialog);
  if (message == PlDialogMsg_Open) {
    InitOptionsDialog(dialog, flag);
    return 0;
  }
  if (message == PlDialogMsg_Changed) return PageChange(dialog, resource, item);
  if (message == PlDialogMsg_DoubleClick) {
    if (resource == kExteriorPage && (item == kExteriorList || item == kInteriorList)) EditLayerList(dialog, item);
    return 0;
  }
  if (message != PlDialogMsg_Click) return 0;
  if (resource == kPsetPage) return PropertySetClick(dialog, item);
  if (resource == kExteriorPage) {
    if (item == kExteriorEdit) EditLayerList(dialog, kExteriorList);
    if (item == kInteriorEdit) EditLayerList(dialog, kInteriorList);
    return 0;
  }
  if (resource != kOptionsDialogId) return 0;
  if (item == kCancel) return kCancel;
  if (item != kOk) return 0;
  if (OptionsRecord* record = GetOptions()) StoreOptions(dialog, *record);
  return kOk;
}

// The flag is copied to a local whose address goes to the handler; that is valid because the modal
// call returns before the local ends. The previous resources are put back before the result is
// looked at, whichever way the dialog closed.
bool RunOptionsDialog(uint8_t flag) {
  uint8_t userData = flag;
  const int32_t previous = hostapi::UseOwnResources();
  const int16_t item = Pnl().dialogRunModal(kOptionsDialogId, OptionsDialogHandler, &userData);
  hostapi::RestoreResources(previous);
  return item == kOk;
}

// True means that the caller may go on: either the user has turned the dialog off or closed it
// with OK. The flag 1 keeps the filter page usable.
bool ShowOptionsDialog() {
  if (!GetShowOptionsBeforeSaveOption()) return true;
  return RunOptionsDialog(1);
}

bool ChooseXmlFile(std::string& path, const char* title, const char* prompt) {
  FileNamePath pair{};
  // The pair starts zeroed and copy adds no terminator, so the path must be shorter than the array
  // to leave a zero at its end. A longer path is not proposed at all rather than cut.
  if (path.size() < sizeof pair.path) path.copy(pair.path, path.size());
  // On a cancelled or empty choice path keeps its text, and the callers leave their path item as
  // it was.
  if (!AskForFile(&pair, title, prompt) || pair.path[0] == 0) return false;
  path = pair.path;
  return true;
}

}  // namespace exchange
