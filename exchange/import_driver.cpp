#include "exchange/import_driver.h"

#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "addon/elements/elements.h"
#include "exchange/import_dispatch.h"
#include "exchange/spatial_import.h"
#include "step/model/model.h"
#include "tree/tree.h"

namespace exchange {
namespace {

// The toolkit's numbered messages go to the report stream from the module's
// load to its unload; the toolkit's last use ends there too, which empties
// its message log and tables so that the unload leaves nothing behind.
struct ToolkitInReport {
  ToolkitInReport() : previous(ifc::IfcSetMessageHook(ReportToolkitMessage)) { ifc::IfcInitToolkit(); }
  ~ToolkitInReport() {
    ifc::IfcExitToolkit();
    ifc::IfcSetMessageHook(previous);
  }
  ToolkitInReport(const ToolkitInReport&) = delete;
  ToolkitInReport& operator=(const ToolkitInReport&) = delete;
  ifc::IfcMessageHook previous;
};
const ToolkitInReport g_toolkitInReport;

// Items of the progress-text list: the labels of the header block.
enum : int16_t {
  kNameLabel = 1,
  kTimeStampLabel,
  kAuthorsLabel,
  kOrganizationLabel,
  kPreprocessorLabel,
  kOriginatingSystemLabel,
  kAuthorisationLabel,
  kDescriptionLabel,
  kImplementationLevelLabel,
};
// Items of the error and warning lists.
constexpr int16_t kNotIfc2x2Error = 1, kSeveralProjectsError = 2, kNoProjectError = 3, kNotIfc2x2Warning = 33;
constexpr const char* kIndent = "                     ";  // the width of a label

// The flags of the layers the import showed or unlocked, given back when
// it ends.
struct LayerFlags {
  int16_t layer;
  bool hidden;
  bool locked;
};
std::vector<LayerFlags> g_clearedLayers;

void ShowAndUnlockLayers() {
  const int32_t count = GetLayerCount();
  for (int32_t n = 1; n <= count && n <= INT16_MAX; ++n) {
    bool hidden = false, locked = false;
    const auto index = static_cast<int16_t>(n);
    if (!GetLayerFlags(index, &hidden, &locked) || !(hidden || locked)) continue;
    if (SetLayerFlags(index, false, false)) g_clearedLayers.push_back({index, hidden, locked});
  }
}

void RestoreLayers() {
  for (const LayerFlags& f : g_clearedLayers) (void)SetLayerFlags(f.layer, f.hidden, f.locked);
  g_clearedLayers.clear();
}

void PutLabelled(IFCXString& text, int16_t label, const ifc::IfcString& value) {
  text.PutProgressText(label);
  text.PutText(std::string(value.View()).c_str());
  text.PutText("\n");
}

void PutLabelledList(IFCXString& text, int16_t label, const ifc::IfcStringList& list) {
  text.PutProgressText(label);
  text.PutText("\n");
  for (uint32_t i = 0; i < list.Count(); ++i) {
    const ifc::IfcString* element = list.At(i);
    text.PutText(kIndent);
    if (element) text.PutText(std::string(element->View()).c_str());
    text.PutText("\n");
  }
}

// The schema check: the first FILE_SCHEMA identifier must begin "IFC2X".
bool IsIfc2xSchema(const ifc::IfcFile& file) {
  const ifc::IfcStringList schema = file.FileSchema();
  const ifc::IfcString* first = schema.IsSet() ? schema.At(0) : nullptr;
  return first && first->IsSet() && first->View().substr(0, 5) == "IFC2X";
}

// Ends a conversion on any way out: the running context is cleared.
struct RunningContext {
  explicit RunningContext(ImportContext& context) { SetImportContext(&context); }
  ~RunningContext() { ClearImportContext(); }
  RunningContext(const RunningContext&) = delete;
  RunningContext& operator=(const RunningContext&) = delete;
};

void ReportCounts(const ifc::IfcMessageLog& log) {
  CXReportStream& report = ReportStream();
  report.Put("\n").Put("\n");
  report.Format("Vireo Error:     %d\n", log.Errors());
  report.Format("Vireo Warning:   %d\n", log.Warnings());
  report.Put("\n").Put("\n");
}

// Without a project the walks reach no product: each product the file
// places goes to the dispatch instead, once.
void ImportPlacedProducts(ImportContext& context) {
  for (ifc::IfcInstance* root : context.roots) {
    if (context.IsCancelled()) return;
    if (IsLiveOf(root, ifc::kIfcProduct) && ifc::IfcProduct_Hnd(root).GetObjectPlacement().instance)
      ImportIfcObject(ifc::IfcHandle(root), context);
  }
}

void ImportGroups(ImportContext& context, const InstanceList& groups) {
  const auto row = GetImportSeams().groupRow;
  for (ifc::IfcInstance* group : groups) {
    if (row)
      row(ifc::IfcHandle(group));
    else
      context.CountNotBuilt(NotBuiltStep::GroupRows, -1);
  }
}

void ImportWallConnections(ImportContext& context, const InstanceList& connections) {
  if (const auto join = GetImportSeams().wallConnections)
    join(context, connections);
  else if (!connections.empty())
    context.CountNotBuilt(NotBuiltStep::WallConnections, -1, static_cast<int32_t>(connections.size()));
}

void WritePropertyData(ImportContext& context, const FileNamePath& location,
                       const std::function<void()>& lastInstanceRead) {
  if (const auto write = GetImportSeams().propertyData)
    write(location, lastInstanceRead);
  else
    context.CountNotBuilt(NotBuiltStep::PropertyData, -1);
}

// Nothing reads the instances once the property data has read its sets:
// its store takes the text it wrote, and the tree's last save writes what
// its nodes hold. The links into them went after the wall connections.
// The context's lists of them are only destroyed.
void ReleaseInstances(FI2File& file) {
  file.Clear();
  (void)ifc::GiveBackFreePages();
}

// The conversion after the counts: collections, the project and its
// spatial structure, the groups, the wall connections and the property
// data. False when it was cancelled.
bool ConvertInstances(FI2File& file, const FileNamePath& location, ImportContext& context,
                      tree::CXIfcTarvosTree& tree, ImportedInstances instances) {
  // Without a later save into the file, the links the wall connections do
  // not read are never read: those of the types past the walls' are not
  // made.
  const LinkedTypesScope linked(instances == ImportedInstances::Released ? ElemType_Wall : kLinkRegistryCount - 1);
  // The five collections, the projects, the groups and the owner histories
  // in one walk of the list.
  InstanceList projects, groups, histories;
  CollectInstances(file, {{ifc::kIfcRelAggregates, &context.relAggregates},
                          {ifc::kIfcObjectPlacement, &context.objectPlacements},
                          {ifc::kIfcRoot, &context.roots},
                          {ifc::kIfcRelConnectsElements, &context.relConnectsElements},
                          {ifc::kIfcGrid, &context.grids},
                          {ifc::kIfcProject, &projects},
                          {ifc::kIfcGroup, &groups},
                          {ifc::kIfcOwnerHistory, &histories}});
  // Most files mark nothing deleted: their roots' bodies are left unread.
  if (AnyDeletedOwnerHistory(histories)) RemoveDeletedObjects(context.roots);
  if (!projects.empty()) {
    if (projects.size() > 1) ReportErrorItem(kSeveralProjectsError);
    context.project = ifc::IfcProject_Hnd(projects.front());
    tree.BuildFromFile(context.project);
    if (!tree::OpenTreeViewer(tree)) return false;
    (void)tree.Save();
    ImportProject(context);
  } else {
    ReportErrorItem(kNoProjectError);
    ImportPlacedProducts(context);
  }
  if (context.IsCancelled()) return false;
  ImportGroups(context, groups);
  tree.PlaceKeptElementNodes();
  tree.BuildZonesAndGroups(file);
  // The wall connections read their own list alone, and the property
  // data's write and the tree's last save none of the context's lists: the
  // others go before the joins load the walls, and that one after them,
  // before the write's text is built beside the instances.
  InstanceList connections;
  connections.swap(context.relConnectsElements);
  context.ForgetInstanceLists();
  ImportWallConnections(context, connections);
  InstanceList().swap(connections);
  // The wall connections are the last step that reads the links: a
  // conversion that releases the instances gives the links back now,
  // before the property data's text is built beside the instances; one
  // that keeps them keeps the links for a later save into the file.
  bool pending = instances == ImportedInstances::Released;
  if (pending) ClearLinkRegistries();
  // The instances go before the host takes its copy of the property data's
  // text, or after the write when it never got that far.
  const std::function<void()> release = [&] {
    if (pending) ReleaseInstances(file);
    pending = false;
  };
  WritePropertyData(context, location, release);
  release();
  (void)tree.Save();
  return true;
}

}  // namespace

void FillHeaderBlock(const ifc::IfcFile& file, IFCXString& text) {
  const ifc::IfcHeaderName name = file.FileName();
  const ifc::IfcHeaderDescription description = file.FileDescription();
  PutLabelled(text, kNameLabel, name.name);
  PutLabelled(text, kTimeStampLabel, name.timeStamp);
  PutLabelledList(text, kAuthorsLabel, name.author);
  PutLabelledList(text, kOrganizationLabel, name.organization);
  PutLabelled(text, kPreprocessorLabel, name.preprocessorVersion);
  PutLabelled(text, kOriginatingSystemLabel, name.originatingSystem);
  PutLabelled(text, kAuthorisationLabel, name.authorisation);
  PutLabelledList(text, kDescriptionLabel, description.description);
  PutLabelled(text, kImplementationLevelLabel, description.implementationLevel);
}

bool OpenIfcFile(const FileNamePath& location, FI2File** file, IFCXString* headerText, bool silent) {
  // A silent read brings no element in, so it leaves the layers alone.
  if (!silent) ShowAndUnlockLayers();
  ReleaseCurrentIfcFile();
  if (!file || !headerText) return false;
  *file = new (std::nothrow) FI2File(nullptr, FI2File::kLowerLimit, FI2File::kUpperLimit);
  if (!*file) return false;
  headerText->Empty();
  // The full read that follows reads the header again and reports its
  // messages: those of this read are held back, and reported only when the
  // import ends here, so that each is reported and counted once.
  ifc::IfcMessageCapture headerMessages;
  ifc::IfcMessageCapture* previous = ifc::IfcSetMessageCapture(&headerMessages);
  const bool read = (*file)->Read(location, true);
  ifc::IfcSetMessageCapture(previous);
  if (!read || !IsIfc2xSchema(**file)) headerMessages.Replay(0, headerMessages.Count());
  if (!read) return false;
  CXReportStream& report = ReportStream();
  if (!IsIfc2xSchema(**file)) {
    IFCXString error;
    error.PutError(kNotIfc2x2Error);
    headerText->PutString(error);
    report.Put("\n").Put(headerText->GetText()).Put("\n");
    error.AlertError();
    return false;
  }
  if (!(*file)->IsIfc2x2Schema()) report.Put("\n").Put(IFCXString().PutWarning(kNotIfc2x2Warning).GetText());
  FillHeaderBlock(**file, *headerText);
  if (!silent) report.Put("\n").Put(headerText->GetText()).Put("\n");
  return true;
}

bool ConvertIfcFile(FI2File& file, const FileNamePath& location, bool silent, ImportedInstances instances) {
  // The tree outlives the context, whose objects may refer to it. It is
  // the project's, so that the nodes of the elements already there stay
  // with what they hold; a store that cannot be read is written over.
  std::unique_ptr<tree::CXIfcTarvosTree> tree(tree::CreateIfcTree());
  bool missing = false;
  if (tree && !silent && !tree->Load(&missing)) tree.reset(tree::CreateIfcTree());
  if (!tree) return false;
  ImportContext context;
  const RunningContext running(context);
  context.tree = tree.get();
  context.dispatch = ImportIfcObject;
  context.siteCoordinatesTaken = false;
  // The first storey of every import takes over a host story, not only the
  // first of a file that has a site.
  ::ClearCurrentStoryCache();
  if (const auto check = GetImportSeams().rootConversion)
    check(context);
  else
    context.CountNotBuilt(NotBuiltStep::RootConversion, -1);
  (void)file.Read(location, false);
  if (const auto told = GetImportSeams().readEnd) told(context);
  // A read the user cancelled, or whose stream gave out, is never taken for
  // the file; errors of the instances only show in the counts.
  const bool partial = file.Cancelled() || file.ReadIncomplete();
  if (silent) return !partial;
  ReportCounts(*ifc::IfcGetMessageLog());
  if (file.Cancelled()) return false;
  const bool converted = ConvertInstances(file, location, context, *tree, instances);
  context.ReportNotBuilt();
  return converted;
}

bool CloseIfcFile(FI2File* file) {
  if (file) (void)file->Close();
  if (ifc::IfcMessageLog* log = ifc::IfcGetMessageLog()) log->Reset();
  ReportStream().EndLine();
  return true;
}

bool ImportIfcFile(const FileNamePath& location, bool silent, ImportedInstances instances) {
  // Each element's story is looked up in one reading of the story list,
  // read again after each story the import makes.
  const StoryListScope stories;
  IFCXString headerText;
  CXReportStream& report = ReportStream();
  report.Put("\n");
  FI2File* file = nullptr;
  const bool opened = OpenIfcFile(location, &file, &headerText, silent);
  report.Put("\n");
  SetCurrentIfcFile(file);
  bool result = false;
  if (opened) {
    report.Put("\n");
    result = ConvertIfcFile(*file, location, silent, instances);
    report.Put("\n");
  }
  (void)CloseIfcFile(file);
  RestoreLayers();
  // A file that was not read or converted whole is no file a later save may
  // write into.
  if (!result) ReleaseCurrentIfcFile();
  return result;
}

}  // namespace exchange
