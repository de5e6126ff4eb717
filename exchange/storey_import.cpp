// A building: its storeys (with those of the buildings it decomposes into,
// two levels down) in ascending order of elevation, then its other
// objects. A storey: a host story at its level, then its products under a
// progress window the user can cancel.
#include <cmath>
#include <string>

#include "exchange/import_dispatch.h"
#include "exchange/spatial_import.h"
#include "shapes/shapes.h"
#include "tree/tree.h"

namespace exchange {
namespace {

constexpr int16_t kSeveralBaseContainersError = 21;
constexpr int16_t kElevationOverriddenWarning = 9;
constexpr int16_t kProgressTitle = 10, kProgressLevel = 12;
// Depth counts from 0 at the building being imported, so depths 0, 1 and 2 are read and a call at
// depth 3 is refused.
constexpr int32_t kMaxCollectDepth = 2;

enum class Relations { Decompositions, Containments };

// The world Z of a product's placement, in file units.
double PlacementZ(const ifc::IfcHandle& product) {
  const ifc::IfcObjectPlacement_Hnd placement = ifc::IfcProduct_Hnd(product.instance).GetObjectPlacement();
  return shapes::LocalTranFromPlacement(placement).TransformPoint(GlobalOrigin).z;
}

// Splits the related objects into storeys and others. A nested building goes into neither list:
// its own decompositions are read one level deeper and add to the same two lists, whichever kind
// of relation led to it. The nested result is dropped, so a building below the depth limit adds
// nothing and does not fail the whole collection.
bool Collect(const InstanceList& relations, Relations kind, InstanceList* storeys, InstanceList* others,
             int32_t depth) {
  if (depth > kMaxCollectDepth || !storeys || !others) return false;
  for (ifc::IfcInstance* relation : relations) {
    const InstanceList objects = kind == Relations::Decompositions ? RelatedObjects(relation) : RelatedElements(relation);
    for (ifc::IfcInstance* object : objects) {
      if (IsMarkedDeleted(ifc::IfcHandle(object))) continue;
      if (IsLiveOf(object, ifc::kIfcBuildingStorey))
        storeys->push_back(object);
      else if (IsLiveOf(object, ifc::kIfcBuilding))
        (void)CollectDecomposedStoreys(IsDecomposedBy(object), storeys, others, depth + 1);
      else
        others->push_back(object);
    }
  }
  return true;
}

// The progress window of one storey's products, in the full application.
class StoreyProgress {
 public:
  // Outside the full application open_ stays false, which turns Show into a no-op and makes
  // Cancelled answer false, so callers need no check of their own. The maximum of 100 holds only
  // until Begin sets the real count.
  StoreyProgress() {
    if (!hostapi::IsFullApplication()) return;
    title_.PutProgressText(kProgressTitle);
    window_.title = title_.GetText();
    window_.maximum = 100;
    window_.value = 0;
    open_ = window_.Open() != 0;
  }
  ~StoreyProgress() {
    if (open_) (void)window_.Close();
  }
  // A copy would close the same window a second time, and its text pointer would still lead into
  // the first object's string.
  StoreyProgress(const StoreyProgress&) = delete;
  StoreyProgress& operator=(const StoreyProgress&) = delete;

  // A new list of n objects: the level's text, value 0.
  void Begin(int32_t n) {
    int16_t story = 0;
    (void)GetCurrentStory(&story, nullptr);
    IFCXString pattern;
    pattern.PutProgressText(kProgressLevel);
    text_ = FillFields(pattern.GetText(), {static_cast<int32_t>(story)});
    // A cancelled window is left as it is, so a further list cannot restart its display.
    if (!open_ || window_.cancelled) return;
    window_.text = text_.c_str();
    window_.maximum = n;
    window_.value = 0;
    (void)window_.Update(true);
  }
  void Show(int32_t value) {
    if (!open_ || window_.cancelled || value > window_.maximum) return;
    window_.value = value;
    (void)window_.Update(false);
  }
  bool Cancelled() const { return open_ && window_.cancelled; }

 private:
  ProgressWindow window_;
  IFCXString title_;
  // Holds the characters window_.text points to, so it has to live, unchanged, as long as the
  // window may show them.
  std::string text_;
  bool open_ = false;
};

// Each object of a list to the dispatch, with progress and cancel checks.
// False once the import is cancelled.
bool ImportProducts(ImportContext& context, StoreyProgress& progress, const InstanceList& objects) {
  progress.Begin(static_cast<int32_t>(objects.size()));
  int32_t counter = 0;
  for (ifc::IfcInstance* object : objects) {
    // A cancel can come from the import as a whole or from this window. Passing the window's
    // cancel on to the context is what also stops the loops in ImportStorey and ImportBuilding.
    if (context.IsCancelled() || progress.Cancelled()) {
      context.Cancel();
      return false;
    }
    // Shows the number of objects already done, skipped ones included: a list of three shows 0, 1
    // and 2.
    progress.Show(counter++);
    const ifc::IfcHandle handle(object);
    if (!IsMarkedDeleted(handle) && ifc::IsLiveInstance(object)) ImportIfcObject(handle, context);
  }
  return true;
}

// Hangs the storey under its building's node, which is found by the building's GlobalId. With
// another kind of tree, a building without a GlobalId or no such node, it returns quietly and the
// import goes on.
void AddStoreyNode(ImportContext& context, const ifc::IfcBuildingStorey_Hnd& storey, int16_t storyUid) {
  auto* tree = dynamic_cast<tree::CXIfcTarvosTree*>(context.tree);
  if (!tree) return;
  const ifc::IfcString building = context.building.GetGlobalId();
  int32_t parent = -1;
  if (!building.IsSet() || !tree->FindNodeByText(building.Text(), tree::kBuildingNode, &parent)) return;
  const ifc::IfcString id = storey.GetGlobalId();
  const ifc::IfcString name = storey.GetName();
  tree::IFCRealObjectNode* node = tree::AsRealObject(tree->AddNode(
      tree::kStoreyNode, parent, false, id.IsSet() ? id.Text() : "", name.IsSet() ? name.Text() : ""));
  if (!node) return;
  node->ifcRef.instanceNumber = int32_t(storey.instance->number);
  tree->ReadNodeAttributes(node, storey);
  node->ShowInViewer(storyUid, 0);
  tree->NotifyViewers(node);
}

}  // namespace

bool CollectDecomposedStoreys(const InstanceList& relations, InstanceList* storeys, InstanceList* others,
                              int32_t depth) {
  return Collect(relations, Relations::Decompositions, storeys, others, depth);
}

bool CollectContainedStoreys(const InstanceList& relations, InstanceList* storeys, InstanceList* others,
                             int32_t depth) {
  return Collect(relations, Relations::Containments, storeys, others, depth);
}

// Gives metres: with a LengthUnitFactor of 1000, an Elevation of 3000 becomes 3. An Elevation of 0
// is treated like a missing one, and the placement's world Z decides instead.
double StoreyElevation(const ifc::IfcBuildingStorey_Hnd& storey) {
  const ifc::IfcReal elevation = storey.GetElevation();
  if (elevation.IsSet() && elevation.Value() / LengthUnitFactor != 0) return elevation.Value() / LengthUnitFactor;
  return PlacementZ(storey) / LengthUnitFactor;
}

// Reads each elevation once into a pair, sorts the pairs and writes the instances back in place.
// Storeys of equal elevation may change their order.
bool SortStoreysByElevation(InstanceList* storeys) {
  if (!storeys) return false;
  std::vector<std::pair<double, ifc::IfcInstance*>> pairs;
  for (ifc::IfcInstance* s : *storeys) pairs.emplace_back(StoreyElevation(ifc::IfcBuildingStorey_Hnd(s)), s);
  // For 3, 0, -1.25 the first pass ends with -1.25, 3, 0 and the second with -1.25, 0, 3. Writing
  // the bound as b + 1 keeps an empty list from wrapping below zero.
  for (size_t b = 0; b + 1 < pairs.size(); ++b)
    for (size_t j = b + 1; j < pairs.size(); ++j)
      if (pairs[b].first > pairs[j].first) std::swap(pairs[b], pairs[j]);
  for (size_t i = 0; i < pairs.size(); ++i) (*storeys)[i] = pairs[i].second;
  return true;
}

// Only fills record i with the level, name and instance number; ImportStorey makes the story from
// it afterwards.
int32_t CreateHostStory(const ifc::IfcBuilding_Hnd& building, const ifc::IfcBuildingStorey_Hnd& storey,
                        ElemRecArray records, int32_t i, ImportContext& context) {
  // Made at the first storey and kept in the context, so the levels of one import share one list.
  if (!context.storeyLevels) {
    context.storeyLevels = std::make_unique<StoreyLevelList>();
    context.storeyLevels->Init();
  }
  double base = 0.0;
  // The level is measured from the building's own height. Without a live building, the products
  // the storey decomposes give the base; if there are several, an error is reported and the last
  // one read counts.
  if (ifc::IsLiveInstance(building.instance)) {
    base = PlacementZ(building) / LengthUnitFactor;
  } else {
    int32_t containers = 0;
    for (ifc::IfcInstance* relation : Decomposes(storey.instance)) {
      ifc::IfcInstance* parent = ifc::IfcRelDecomposes_Hnd(relation).GetRelatingObject().instance;
      if (!IsLiveOf(parent, ifc::kIfcProduct)) continue;
      base = PlacementZ(ifc::IfcHandle(parent)) / LengthUnitFactor;
      ++containers;
    }
    if (containers > 1) ReportErrorItem(kSeveralBaseContainersError, {storey.instance->number});
  }
  const double h = PlacementZ(storey) / LengthUnitFactor - base;
  double level = h;
  const ifc::IfcReal elevation = storey.GetElevation();
  if (elevation.IsSet()) level = elevation.Value() / LengthUnitFactor;
  // When the two heights differ, the placement wins unless it is practically zero. A placement of
  // 3 with an Elevation of 3.2 gives 3, while a placement of 0 with an Elevation of 3 keeps 3;
  // both are warned about. Without an Elevation the two are equal and nothing is reported.
  if (std::fabs(h - level) > 1e-12) {
    ReportWarningItem(kElevationOverriddenWarning, {storey.instance->number});
    if (std::fabs(h) > 0.00001) level = h;
  }
  const ifc::IfcString name = storey.GetName();
  (void)ElemRec_InitStorey(records, i, level, name.IsSet() ? name.Text() : nullptr,
                           static_cast<int32_t>(storey.instance->number));
  return 0;
}

void ImportBuilding(ImportContext& context) {
  const ifc::IfcBuilding_Hnd building = context.building;
  (void)AttachElementUserData(building, RecType_IfcBuilding, static_cast<int32_t>(building.instance->number));
  KeepSpatialGlobalId(SpatialKind::Building, building);
  InstanceList storeys, others;
  (void)CollectDecomposedStoreys(IsDecomposedBy(building.instance), &storeys, &others, 0);
  (void)CollectContainedStoreys(ContainsElements(building.instance), &storeys, &others, 0);
  (void)SortStoreysByElevation(&storeys);
  for (ifc::IfcInstance* storey : storeys) {
    if (context.IsCancelled()) return;
    // ImportStorey takes its storey from the context, so this has to be set before each call.
    context.storey = ifc::IfcBuildingStorey_Hnd(storey);
    ImportStorey(context);
  }
  // These include the objects found in nested buildings; Collect has already left out the ones
  // marked deleted.
  for (ifc::IfcInstance* object : others) {
    if (context.IsCancelled()) return;
    ImportIfcObject(ifc::IfcHandle(object), context);
  }
}

void ImportStorey(ImportContext& context) {
  if (context.IsCancelled()) return;
  const ifc::IfcBuildingStorey_Hnd storey = context.storey;
  ElemRecArray records = ElemRec_NewArray(1);
  (void)AttachElementUserData(storey, RecType_IfcStorey, static_cast<int32_t>(storey.instance->number));
  // Without a record, or when the host refuses the story, the storey's products are still imported
  // below.
  if (records) {
    (void)CreateHostStory(context.building, storey, records, 0, context);
    // The host level the storey became: snapped clear of the levels this
    // import made, when the host made the story.
    double level = ElemRec_StoreyLevel(records, 0);
    if (ElemRec_CreateStory(records, 0, context.storeyLevels.get()) == PlErr_None) {
      LinkElementToInstance(records, 0, storey);
      int16_t story = 0;
      (void)GetCurrentStory(&story, &level);
      AddStoreyNode(context, storey, static_cast<int16_t>(ElemRec_GetUniqueId(records, 0)));
    }
    // Runs even when no story was made; the level is then the one asked for, not one read back
    // from the host.
    AddStoreyIdentity(storey, level);
    ElemRec_FreeArray(&records);
  }
  // One window serves all lists of the storey and closes on leaving the function. It comes after
  // the story is made because Begin puts the current story's number in its text.
  StoreyProgress progress;
  // Most products are placed in the storey: its chain is read once for all.
  const shapes::SpatialFramesScope frames(ifc::IfcProduct_Hnd(storey.instance).GetObjectPlacement());
  for (ifc::IfcInstance* relation : ContainsElements(storey.instance)) {
    if (context.IsCancelled()) break;
    if (!ImportProducts(context, progress, RelatedElements(relation))) break;
  }
  for (ifc::IfcInstance* relation : IsDecomposedBy(storey.instance)) {
    if (context.IsCancelled()) break;
    // Other kinds of decomposition are passed over here.
    if (!IsLiveOf(relation, ifc::kIfcRelAggregates)) continue;
    // ImportProducts looks for a cancel before each object, so one made during the last object of
    // a list goes unnoticed there. This check passes it on before another list begins.
    if (progress.Cancelled()) {
      context.Cancel();
      break;
    }
    if (!ImportProducts(context, progress, RelatedObjects(relation))) break;
  }
}

}  // namespace exchange
