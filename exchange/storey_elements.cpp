/*
 * Writes one storey's host elements, type by type. ExportStoreyElements does the grids, then runs
 * ExportElementLoop per type; the loop loads the story's elements one at a time into a single
 * record, links them when the file was read again, and hands them to ExportElement, which takes
 * the exporter from the seams. Products gather in the caller's StoreyProducts. A failed element
 * lowers the answer without stopping the rest, while a cancel in the progress window travels up
 * through context.cancelled.
 */
#include "exchange/storey_elements.h"

#include "addon/hostapi/hostapi.h"

namespace exchange {
namespace {

using namespace ifc;

// These numbers go to the host as element types, so they cannot be renumbered.
enum : int32_t {
  kWall = 1, kColumn = 2, kBeam = 3, kWindow = 4, kDoor = 5, kObject = 6, kLamp = 7, kSlab = 8, kRoof = 9,
  kMesh = 10, kZone = 17,
};

constexpr int16_t kProgressTitle = 11;

// The progress line of a kind (STR# 135).
int16_t ProgressItem(int32_t type) {
  switch (type) {
    case kWall: return 14;
    case kColumn: return 15;
    case kWindow: return 16;
    case kDoor: return 17;
    case kObject: return 18;
    case kLamp: return 19;
    case kSlab: return 20;
    case kRoof: return 21;
    case kMesh: return 22;
    case kZone: return 23;
    case kBeam: return 24;
    default: return 25;
  }
}

// The exporter of a host element type, if the type has one.
bool StepOf(int32_t type, ExportStep* step) {
  switch (type) {
    case kWall: *step = ExportStep::Wall; return true;
    case kColumn: *step = ExportStep::Column; return true;
    case kBeam: *step = ExportStep::Beam; return true;
    case kObject:
    case kLamp: *step = ExportStep::LibPartObject; return true;
    case kMesh: *step = ExportStep::LibPartObjectByType; return true;
    case kSlab: *step = ExportStep::Slab; return true;
    case kRoof: *step = ExportStep::Roof; return true;
    case kZone: *step = ExportStep::Zone; return true;
    // Windows and doors end here too: they have no step of their own, which ExportElement takes as
    // success.
    default: return false;
  }
}

// The loop's progress window, open only in the full application.
class LoopProgress {
 public:
  LoopProgress(int32_t type, int16_t story, int32_t count) {
    if (!hostapi::IsFullApplication()) return;
    title_.PutProgressText(kProgressTitle);
    IFCXString format;
    format.PutProgressText(ProgressItem(type));
    text_.Assign(FillFields(format.GetText(), {int32_t(story)}).c_str());
    window_.title = title_.GetText();
    window_.maximum = 100;
    window_.value = 0;
    if (window_.Open() == 0) return;
    window_.text = text_.GetText();
    window_.maximum = count;
    window_.value = 0;
    (void)window_.Update(true);
  }
  ~LoopProgress() {
    if (window_.dialog != 0) (void)window_.Close();
  }
  LoopProgress(const LoopProgress&) = delete;
  LoopProgress& operator=(const LoopProgress&) = delete;

  // Like Show and the destructor, tests dialog first, so that a window that is not open is never
  // touched.
  bool Cancelled() const { return window_.dialog != 0 && window_.cancelled != 0; }
  void Show(int32_t value) {
    if (window_.dialog == 0 || value > window_.maximum) return;
    window_.value = value;
    (void)window_.Update(false);
  }

 private:
  ProgressWindow window_;
  IFCXString title_, text_;
};

}  // namespace

bool ExportElement(ExportContext& context, ElemRecArray records, int32_t i, const IfcBuildingStorey_Hnd& storey,
                   StoreyProducts& products) {
  const int32_t type = ElemRec_GetType(records, i);
  ExportStep step{};
  if (!StepOf(type, &step)) return true;
  const ExportElementStep exporter = GetExportSeams().elements[static_cast<size_t>(step)];
  // An exporter answers 0 for success.
  if (exporter) return exporter(context, records, i, storey, products) == 0;
  // The element is not written; what went into the site's shape was.
  if (!context.siteElements.Contains(type, ElemRec_GetIndex(records, i))) context.notBuilt.Count(step);
  return true;
}

bool ExportElementLoop(ExportContext& context, int32_t type, int16_t story, const IfcBuildingStorey_Hnd& storey,
                       StoreyProducts& products, const CXElementsForSave& filter) {
  int32_t count = 0;
  const bool counted = ElemGetCount(type, &count);
  if (!counted || count == 0) return counted;
  const std::vector<int32_t>* onStory = nullptr;
  if (!context.StoryElements().Of(type, story, &onStory)) return false;
  ElemRecArray records = ElemRec_NewArray(1);
  if (!records) return false;
  ElemRec_SetType(records, 0, type);
  bool answer = true;
  {
    // The maximum is the type's whole count, not the story's, because Show gets host indices: of
    // 200 walls, a story holding 50 and 120 shows 49, then 119.
    LoopProgress progress(type, story, count);
    const GlobalIdIndex* roots = context.reloaded ? &context.FileRoots() : nullptr;
    for (const int32_t index : *onStory) {
      // Asked before each element, so those already exported stay. The answer is not lowered;
      // callers must look at context.cancelled.
      if (progress.Cancelled()) {
        context.cancelled = true;
        break;
      }
      progress.Show(index - 1);
      ElemRec_SetIndex(records, 0, index);
      if (!ElemRec_Load(records, 0) || !filter.Accepts(records, 0)) continue;
      if (roots) {
        // ExportBuilding may have linked the stored elements in one pass; otherwise each is linked
        // here, before its exporter runs.
        if (!context.storedElementsLinked) (void)LinkElementByStoredGlobalId(*roots, records, 0);
        if (type == kWindow || type == kDoor) continue;
      }
      // An element whose memo will not load is skipped without lowering the answer.
      if (ElemRec_HasMemoData(records, 0) && !ElemRec_LoadMemo(records, 0)) continue;
      // The call stands left of && so that an earlier failure does not keep later elements from
      // being exported.
      answer = ExportElement(context, records, 0, storey, products) && answer;
      // The record serves the next index too, so this element's memo has to go first.
      ElemRec_FreeMemo(records, 0);
    }
  }
  ElemRec_FreeArray(&records);
  return answer;
}

bool ExportStoreyElements(ExportContext& context, int16_t story, const IfcBuildingStorey_Hnd& storey,
                          StoreyProducts& products, const CXElementsForSave& filter) {
  const ExportSeams& seams = GetExportSeams();
  if (seams.exportGrids && seams.exportGridPart) {
    seams.exportGrids();
    seams.exportGridPart(context, storey, products.aggregated, story);
  } else {
    context.notBuilt.Count(ExportStep::Grids);
  }
  // Not tied to the scope: each return below has to call it.
  const auto release = [&seams] {
    if (seams.freeGridExporter) seams.freeGridExporter();
  };
  bool answer = true;
  // Windows and doors go first, so that their links exist before the walls and the other elements
  // are exported.
  if (context.reloaded) {
    for (int32_t type : {kWindow, kDoor}) {
      answer = ExportElementLoop(context, type, story, storey, products, filter) && answer;
      if (context.cancelled) {
        release();
        return false;
      }
    }
  }
  for (int32_t type : {kWall, kMesh, kObject, kLamp, kColumn, kBeam, kSlab, kRoof, kZone}) {
    answer = ExportElementLoop(context, type, story, storey, products, filter) && answer;
    if (context.cancelled) {
      release();
      return false;
    }
  }
  release();
  return answer;
}

}  // namespace exchange
