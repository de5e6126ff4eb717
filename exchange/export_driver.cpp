#include "exchange/export_driver.h"

#include <malloc.h>
#include <cmath>
#include <memory>
#include <new>

#include "addon/hostapi/hostapi.h"
#include "exchange/file_header.h"
#include "exchange/options_dialog.h"
#include "exchange/reload.h"
#include "exchange/spatial_export.h"
#include "exchange/spatial_import.h"
#include "exchange/session/session.h"
#include "tree/tree.h"

namespace exchange {
namespace {

constexpr int16_t kWriteError = 4;

void ReleaseTree(tree::CXIfcTree* t) { delete t; }

// The tree the options dialog loaded while the export chose its file.
struct TreeForExport {
  bool awaited = false;
  std::unique_ptr<tree::CXIfcTree> tree;
};

TreeForExport& KeptTree() {
  static TreeForExport kept;
  return kept;
}

// The file of a save into a file read earlier keeps the units its project
// says; only a new file takes the unit options. Exporting millimetres
// under a file's METRE assignment would scale every coordinate wrongly.
void SetUnits(FI2File& file, bool newFile) {
  if (!newFile) {
    const InstanceList projects = CollectInstances(file, ifc::kIfcProject);
    if (!projects.empty()) {
      const ifc::IfcUnitAssignment_Hnd units = ifc::IfcProject_Hnd(projects.front()).GetUnitsInContext();
      if (IsLiveInstance(units.instance)) {
        ImportUnits(units.GetUnits());
        return;
      }
    }
  }
  ApplyUnitOptions();
}

// The steps of a save that later parts provide, or the count of those not
// built.
void RunPsetStep(ExportContext& context, bool (*step)(ExportContext&)) {
  if (step)
    (void)step(context);
  else
    context.notBuilt.Count(ExportStep::PropertySets);
}

// Steps 9 to 18 on a begun context; false (nothing written) when the tree
// cannot be had.
bool WriteModel(ExportContext& context, bool newFile, bool treeLoaded) {
  const ExportSeams& seams = GetExportSeams();
  tree::CXIfcTree* tree = context.Tree();
  bool missing = false;
  // The tree is saved here only once a building node has been added, which
  // no digest of the loaded form could match, so its load takes none.
  if (!tree || !(treeLoaded || tree->LoadWithoutDigest(&missing))) return false;
  if (tree->CreateSpatialRoot(GetSiteOption() != 0)) {
    (void)tree->Save();
    // The user may look at the spatial structure the save just made up;
    // the save goes on whatever the dialog answers, and edits the user
    // cancelled stay out of the file as they stay out of the project.
    if (GetShowTreeBeforeSaveOption() && !tree::RunSaveStructureDialog(*tree)) (void)tree->Load(&missing);
  }
  if (seams.rootConversion)
    seams.rootConversion(context);
  else
    context.notBuilt.Count(ExportStep::RootConversion);
  if (seams.createConfiguredPsetTables) (void)seams.createConfiguredPsetTables();
  // What the session freed before the model's instances are made (the
  // project's reading, the tree's load, the tables read just above) lies
  // resident between blocks that stay, and the instances reuse only part
  // of it: its pages go back to the system, so that the part left unused
  // is not held to the save's end.
  (void)malloc_trim(0);
  ExportProject(context);
  RunPsetStep(context, seams.collectObjectsForPsetXml);
  // The tree's zones group the instances the element export recorded on
  // their nodes.
  if (auto* zones = dynamic_cast<tree::CXIfcTarvosTree*>(tree)) {
    context.PageOutBodies();
    (void)zones->ExportZones(&context);
  }
  context.ReleaseFileRoots();
  if (!newFile) {
    MarkDeletedInstances(context);
    // The shapes and placements replaced take what only they named with
    // them.
    ReleaseGivenUp(*context.file);
    ReleaseUnusedSaveHistory(context);
  }
  return true;
}

int16_t Write(ExportContext& context, const FileNamePath& location) {
  const ifc::IfcHeaderName name = ExportFileName(location.name);
  const ifc::IfcHeaderDescription description = ExportFileDescription();
  if (context.file->Write(location, ifc::kLevel21, name, description, true, false)) return 0;
  ReportErrorItem(kWriteError, {location.path});
  return -1;
}

// Chooses the file; null to stop. *newFile tells whether it was made here.
FI2File* TargetFile(int32_t flag, uint8_t* reloaded, bool* newFile) {
  *newFile = false;
  if (FI2File* current = GetCurrentIfcFile()) return current;
  if (!ReloadAssociatedIfcFile(reloaded)) return nullptr;
  if (FI2File* reread = GetCurrentIfcFile()) return reread;
  *newFile = true;
  if (flag == 0 && !ShowOptionsDialog()) return nullptr;
  try {
    return new (std::nothrow) FI2File(nullptr, FI2File::kLowerLimit, FI2File::kUpperLimit);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

bool KeepLoadedTreeForExport(tree::CXIfcTree* tree) {
  TreeForExport& kept = KeptTree();
  if (!kept.awaited || !tree) return false;
  kept.tree.reset(tree);
  return true;
}

int16_t ExportIfcFile(const FileNamePath& location, int32_t flag) {
  // Each element's story level is looked up in one reading of the story list.
  const StoryListScope stories;
  BeginMaterialInstanceCache();
  SetSaveAllOptions(flag != 0);
  uint8_t reloaded = 0;
  bool newFile = false;
  KeptTree().awaited = true;
  FI2File* file = TargetFile(flag, &reloaded, &newFile);
  KeptTree().awaited = false;
  std::unique_ptr<tree::CXIfcTree> loaded = std::move(KeptTree().tree);
  if (!file) {
    EndMaterialInstanceCache();
    return -1;
  }
  // While the model is made, the bodies a swap-out drops give back their
  // pages: the file's bodies are made once and read again at the write.
  file->SetGiveBackAfterSwapOut(true);
  const InstanceCollectionsScope collections(*file);
  SetUnits(*file, newFile);
  CXFillTable fills;
  CXMatTable materials;
  int16_t result = -1;
  {
    ExportContext context;
    const bool treeLoaded = loaded != nullptr;
    context.Begin(file, &fills, &materials, treeLoaded ? loaded.release() : tree::CreateIfcTree(), ReleaseTree);
    context.reloaded = reloaded != 0;
    double north = 0.0;
    if (hostapi::GetNorthDirection(&north)) context.SetTrueNorth(P3Vector(std::cos(north), std::sin(north), 0.0));
    const bool written = WriteModel(context, newFile, treeLoaded);
    // The write brings the bodies back in turns up to the upper limit: pages
    // given back there would only be taken again.
    file->SetGiveBackAfterSwapOut(false);
    if (written) {
      context.notBuilt.Report();
      // The file's write reads only the file: the save's tree, its property
      // sets and the context's tables go before it, and their pages back to
      // the system, since the write brings paged bodies back up to the upper
      // limit and would otherwise be the save's top.
      context.End();
      (void)malloc_trim(0);
      result = Write(context, location);
      if (GetCurrentIfcFile() != file) SetCurrentIfcFile(file);
    }
    const ExportSeams& seams = GetExportSeams();
    if (seams.freeConfiguredPsetTables) seams.freeConfiguredPsetTables();
    if (seams.freePsetConfigGlobals) seams.freePsetConfigGlobals();
    context.End();
    if (!written && newFile) delete file;
  }
  EndMaterialInstanceCache();
  return result;
}

}  // namespace exchange
