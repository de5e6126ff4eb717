#include "exchange/import_driver.h"

#include <new>
#include <string_view>

#include "addon/elements/elements.h"
#include "exchange/import_steps.h"
#include "step/model/model.h"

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

void ShowAndUnlockLayers() {
  const int32_t count = GetLayerCount();
  for (int32_t n = 1; n <= count && n <= INT16_MAX; ++n) {
    bool hidden = false, locked = false;
    const auto index = static_cast<int16_t>(n);
    if (GetLayerFlags(index, &hidden, &locked) && (hidden || locked)) (void)SetLayerFlags(index, false, false);
  }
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

// Every instance of the file whose layout holds the entity's block, from
// the most recent end of the instance list.
std::vector<ifc::IfcInstance*> Collect(ifc::IfcFile& file, int32_t entity) {
  std::vector<ifc::IfcInstance*> found;
  for (ifc::IfcInstance* i = file.MostRecent(); i; i = file.Older(*i)) {
    if (!i->IsPlaceholder() && i->Layout() && i->Layout()->HasEntity(entity)) found.push_back(i);
  }
  return found;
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

// The conversion after the counts, as far as the subsystems reach.
bool ConvertInstances(FI2File& file, ImportContext& context) {
  context.relAggregates = Collect(file, ifc::kIfcRelAggregates);
  context.objectPlacements = Collect(file, ifc::kIfcObjectPlacement);
  context.roots = Collect(file, ifc::kIfcRoot);
  context.relConnectsElements = Collect(file, ifc::kIfcRelConnectsElements);
  context.grids = Collect(file, ifc::kIfcGrid);
  ReportStepNotBuilt(context, ImportStep::DeletedObjects);
  const std::vector<ifc::IfcInstance*> projects = Collect(file, ifc::kIfcProject);
  if (!projects.empty()) {
    if (projects.size() > 1) ReportStream().Put(IFCXString().PutError(kSeveralProjectsError).GetText());
    context.project = projects.front();
    ReportStepNotBuilt(context, ImportStep::ProjectImport);
  } else {
    ReportStream().Put(IFCXString().PutError(kNoProjectError).GetText());
  }
  if (!context.objectPlacements.empty()) ReportStepNotBuilt(context, ImportStep::ObjectDispatch);
  if (!Collect(file, ifc::kIfcGroup).empty()) ReportStepNotBuilt(context, ImportStep::GroupRows);
  ReportStepNotBuilt(context, ImportStep::WallConnections);
  ReportStepNotBuilt(context, ImportStep::PropertyData);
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
  ShowAndUnlockLayers();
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

bool ConvertIfcFile(FI2File& file, const FileNamePath& location, bool silent) {
  ImportContext context;
  const RunningContext running(context);
  if (!silent) {
    ReportStepNotBuilt(context, ImportStep::Tree);
    ReportStepNotBuilt(context, ImportStep::RootConversion);
  }
  context.siteCoordinatesTaken = false;
  (void)file.Read(location, false);
  // A read the user cancelled, or whose stream gave out, is never taken for
  // the file; errors of the instances only show in the counts.
  const bool partial = file.Cancelled() || file.ReadIncomplete();
  if (silent) return !partial;
  ReportCounts(*ifc::IfcGetMessageLog());
  if (file.Cancelled()) return false;
  ReportRecordsWithoutReaders(context, file);
  return ConvertInstances(file, context);
}

bool CloseIfcFile(FI2File* file) {
  if (file) (void)file->Close();
  if (ifc::IfcMessageLog* log = ifc::IfcGetMessageLog()) log->Reset();
  ReportStream().EndLine();
  return true;
}

bool ImportIfcFile(const FileNamePath& location, bool silent) {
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
    result = ConvertIfcFile(*file, location, silent);
    report.Put("\n");
  }
  (void)CloseIfcFile(file);
  return result;
}

}  // namespace exchange
