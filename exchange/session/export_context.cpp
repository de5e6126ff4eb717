/*
 * Holds what one save shares and creates its small IFC instances. Begin starts a save by releasing
 * the state of the last one, the exporters then call the builders, and End, which the destructor
 * also runs, frees what is owned. The placement builders that take coordinates go through
 * NewCartesianPoint and NewDirection, which hand out the shared origin and axes where they fit, so
 * many instances may refer to one point. The shared handles belong to the file given to Begin,
 * which must be set before a builder runs because Factory dereferences it.
 */
#include "exchange/session/export_context.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "addon/hostapi/hostapi.h"
#include "exchange/session/relations.h"
#include "exchange/session/released_parts.h"

namespace exchange {
namespace {

using namespace ifc;

PlacementTransform g_placementTransform = nullptr;

bool NearVector(const P3Vector& v, double x, double y, double z) { return P3Vector::Equals(v, P3Vector(x, y, z)); }

P3Vector UnitOf(const P3Vector& v) { return P3Vector::Normalized(v); }

IfcList<IfcLengthMeasure> Coordinates(std::initializer_list<double> values) {
  IfcList<IfcLengthMeasure> list;
  for (double v : values) list.Add(IfcReal(v));
  return list;
}

IfcList<IfcReal> Ratios(std::initializer_list<double> values) {
  IfcList<IfcReal> list;
  for (double v : values) list.Add(IfcReal(v));
  return list;
}

// The text of an optional label, "" when unset.
bool SameLabel(const IfcString& label, const CXString& text) {
  return hostapi::HostCompareText(label.IsSet() ? label.Text() : "", text.GetText(), 1) == 0;
}

}  // namespace

void SetPlacementTransform(PlacementTransform transform) { g_placementTransform = transform; }
PlacementTransform GetPlacementTransform() { return g_placementTransform; }

CXSiteElems::~CXSiteElems() { Clear(); }

void CXSiteElems::Clear() {
  for (int32_t i = 0; i < elements_.Count(); ++i) delete *elements_.Get(i);
  elements_.Clear();
}

void CXSiteElems::Add(int32_t type, int32_t index) {
  CXElem* element = new CXElem(type, index);
  // Whether Append took the pointer is read from the count: if that has not grown, the element is
  // deleted here, as Clear would never reach it.
  const int32_t before = elements_.Count();
  elements_.Append(element);
  if (elements_.Count() == before) delete element;
}

const CXElem* CXSiteElems::At(int32_t i) const { return i >= 0 && i < elements_.Count() ? *elements_.Get(i) : nullptr; }

bool CXSiteElems::Contains(int32_t type, int32_t index) const {
  for (int32_t i = 0; i < elements_.Count(); ++i) {
    const CXElem* e = *elements_.Get(i);
    if (e && e->elemType == type && e->elemIndex == index) return true;
  }
  return false;
}

void ExportContext::Begin(FI2File* target, CXFillTable* fills, CXMatTable* materials, tree::CXIfcTree* saveTree,
                          TreeRelease releaseTree) {
  // Runs first so that a context used before gives back its old tree through the release function
  // that came with it, and so that no index or claimed GlobalId of the last file carries over into
  // the new one.
  End();
  // Handles into the previous file would be wrong in this one. As null handles they make the
  // shared getters create instances on first use, unless ShareProjectWorld fills them before.
  sharedXAxis = sharedYAxis = sharedZAxis = IfcDirection_Hnd();
  sharedOrigin = IfcCartesianPoint_Hnd();
  worldPlacement = IfcAxis2Placement3D_Hnd();
  ownerHistory = IfcOwnerHistory_Hnd();
  owningUser = IfcPersonAndOrganization_Hnd();
  owningApplication = IfcApplication_Hnd();
  file = target;
  trueNorth = P3Vector();
  fillTable = fills;
  materialTable = materials;
  reloaded = false;
  storedElementsLinked = false;
  cancelled = false;
  project = IfcProject_Hnd();
  notBuilt.Clear();
  tree_ = std::unique_ptr<tree::CXIfcTree, TreeRelease>(saveTree, releaseTree);
}

// May run more than once for a context, as Begin and the destructor both call it; resetting an
// empty pointer does nothing. notBuilt and cancelled are cleared by Begin instead, so both can
// still be read after End.
void ExportContext::End() {
  ForgetGivenUp();
  tree_.reset();
  roots_.reset();
  holders_.reset();
  claimed_.clear();
  fillMaterials.clear();
  fileMaterials.clear();
  fileMaterialsRead = false;
  storyElements_.Clear();
  mappableRegistry.Reset();
  rootConversion.Reset();
  propertySets.Reset();
  wallPartFillings.Reset();
  siteElements.Clear();
  coveringLinks.Clear();
  spaces.Clear();
}

namespace {

bool PastHalfTheLimit(const ifc::IfcInstanceFile& file) { return file.BytesInUse() > file.UpperLimit() / 2; }

// Whether the swap file took any record since it was opened.
bool SwapFileHoldsBodies(const ifc::IfcInstanceFile& file) {
  struct stat st {};
  return file.SwapFile() && fstat(fileno(file.SwapFile()), &st) == 0 && st.st_size > 0;
}

}  // namespace

void ExportContext::PageOutBodies() {
  if (file && (SwapFileHoldsBodies(*file) || PastHalfTheLimit(*file))) file->SwapOut(nullptr);
}

void ExportContext::PageOutStoreyBodies() {
  if (!file || !PastHalfTheLimit(*file)) return;
  // The model's making gives the pages back at every other swap-out.
  file->SetGiveBackAfterSwapOut(false);
  file->SwapOut(nullptr);
  file->SetGiveBackAfterSwapOut(true);
}

const GlobalIdIndex& ExportContext::FileRoots() {
  // Built once and kept: instances created afterwards are missing from it until ReleaseFileRoots
  // or End drops it and a later call collects again.
  if (!roots_) roots_ = std::make_unique<GlobalIdIndex>(CollectInstances(*file, kIfcRoot));
  return *roots_;
}

namespace {

std::string GlobalIdOf(IfcInstance* root) {
  const IfcString id = IfcRoot_Hnd(root).GetGlobalId();
  return id.IsSet() && id.Text() ? std::string(id.Text()) : std::string();
}

}  // namespace

bool ExportContext::GlobalIdTaken(const char* id) {
  if (!id || !id[0]) return false;
  const std::string text(id);
  // The claimed ids come first: holders_ is a picture of the file from the first call that got
  // this far, so the GlobalId of an instance made later is known only if ClaimGlobalId was told of
  // it.
  if (claimed_.count(text)) return true;
  if (!file) return false;
  if (!holders_) {
    // A multimap, because a file can hold the same GlobalId twice. If one holder is deleted later,
    // the other still keeps the id taken, so the whole range is searched for a live one.
    holders_ = std::make_unique<std::unordered_multimap<std::string, IfcInstance*>>();
    for (IfcInstance* root : CollectInstances(*file, kIfcRoot))
      if (IsLiveInstance(root)) holders_->emplace(GlobalIdOf(root), root);
  }
  // An instance flagged deleted since, or given another GlobalId, no longer
  // holds it.
  const auto [first, last] = holders_->equal_range(text);
  for (auto it = first; it != last; ++it)
    if (IsLiveInstance(it->second) && GlobalIdOf(it->second) == text) return true;
  return false;
}

void ExportContext::ClaimGlobalId(const char* id) {
  if (id && id[0]) claimed_.insert(id);
}

// Only z is dropped, the length stays: (3, 4, 5) is kept as (3, 4, 0) and becomes the unit
// direction (0.6, 0.8) when GetRepresentationContext writes it.
void ExportContext::SetTrueNorth(const P3Vector& direction) { trueNorth = P3Vector(direction.x, direction.y, 0.0); }

IfcCartesianPoint_Hnd ExportContext::SharedOrigin() {
  // Has to create through NewPointInstance: NewCartesianPoint answers (0, 0, 0) with SharedOrigin,
  // so the two would call each other without end. The axis getters below avoid NewDirection for
  // the same reason.
  if (!IsLiveInstance(sharedOrigin.instance)) sharedOrigin = NewPointInstance(P3Vector());
  return sharedOrigin;
}

IfcDirection_Hnd ExportContext::SharedXAxis() {
  if (!IsLiveInstance(sharedXAxis.instance)) sharedXAxis = NewDirectionInstance(P3Vector(1, 0, 0));
  return sharedXAxis;
}

IfcDirection_Hnd ExportContext::SharedYAxis() {
  if (!IsLiveInstance(sharedYAxis.instance)) sharedYAxis = NewDirectionInstance(P3Vector(0, 1, 0));
  return sharedYAxis;
}

IfcDirection_Hnd ExportContext::SharedZAxis() {
  if (!IsLiveInstance(sharedZAxis.instance)) sharedZAxis = NewDirectionInstance(P3Vector(0, 0, 1));
  return sharedZAxis;
}

IfcAxis2Placement3D_Hnd ExportContext::WorldPlacement() {
  if (IsLiveInstance(worldPlacement.instance)) return worldPlacement;
  // Replaces all four shared handles even where some are live, so that the new placement refers to
  // the instances that later calls hand out. A handle taken before this call keeps pointing to the
  // earlier instance.
  sharedXAxis = NewDirectionInstance(P3Vector(1, 0, 0));
  sharedYAxis = NewDirectionInstance(P3Vector(0, 1, 0));
  sharedZAxis = NewDirectionInstance(P3Vector(0, 0, 1));
  sharedOrigin = NewPointInstance(P3Vector());
  worldPlacement = CreateIfcAxis2Placement3D(Factory(), sharedOrigin, sharedZAxis, sharedXAxis);
  return worldPlacement;
}

namespace {

// The three values of a point or direction in space; false for one in the
// plane (a context's true north (0.,1.) is no y axis of a placement in space).
template <class Value>
bool Triple(const IfcList<Value>& values, P3Vector* out) {
  if (values.Count() != 3) return false;
  *out = P3Vector(values.At(0)->Value(), values.At(1)->Value(), values.At(2)->Value());
  return true;
}

}  // namespace

void ExportContext::ShareProjectWorld() {
  if (!IsLiveInstance(project.instance)) return;
  const IfcSet<IfcRepresentationContext_Hnd> contexts = project.GetRepresentationContexts();
  // Contexts that are not live or not geometric are passed over with continue. The first geometric
  // one settles the matter: a test it fails ends the loop with break, and no later context is
  // tried.
  for (const IfcAggrNode* n = contexts.First(); n; n = contexts.Next(n)) {
    IfcInstance* c = IfcSet<IfcRepresentationContext_Hnd>::ValueOf(n);
    if (!IsLiveInstance(c) || !c->HasEntity(kIfcGeometricRepresentationContext)) continue;
    IfcInstance* w = IfcGeometricRepresentationContext_Hnd(c).GetWorldCoordinateSystem().Instance();
    if (!IsLiveInstance(w) || !w->HasEntity(kIfcAxis2Placement3D)) break;
    const IfcAxis2Placement3D_Hnd world(w);
    const IfcCartesianPoint_Hnd origin = world.GetLocation();
    const IfcDirection_Hnd z = world.GetAxis(), x = world.GetRefDirection();
    P3Vector o, zv, xv;
    // The checks all come before the first assignment, so a rejected placement leaves the shared
    // handles as they were. An origin of (0, 0, 5), for instance, ends the search here with
    // worldPlacement untouched.
    if (!IsLiveInstance(origin.instance) || !Triple(origin.GetCoordinates(), &o) || !NearVector(o, 0, 0, 0)) break;
    const bool zSet = IsLiveInstance(z.instance), xSet = IsLiveInstance(x.instance);
    if (zSet && (!Triple(z.GetDirectionRatios(), &zv) || !NearVector(zv, 0, 0, 1))) break;
    if (xSet && (!Triple(x.GetDirectionRatios(), &xv) || !NearVector(xv, 1, 0, 0))) break;
    sharedOrigin = origin;
    if (zSet) sharedZAxis = z;
    if (xSet) sharedXAxis = x;
    worldPlacement = world;
    break;
  }
  // Axes the world placement leaves unset: the file's oldest live
  // directions along them.
  IfcDirection_Hnd* const axes[] = {&sharedXAxis, &sharedYAxis, &sharedZAxis};
  const P3Vector units[] = {P3Vector(1, 0, 0), P3Vector(0, 1, 0), P3Vector(0, 0, 1)};
  // The loop above does not set the y axis, as a placement stores only z and x. When all three
  // axes are live already, the scan through the file's directions is saved.
  if (IsLiveInstance(sharedXAxis.instance) && IsLiveInstance(sharedYAxis.instance) &&
      IsLiveInstance(sharedZAxis.instance))
    return;
  IfcInstance* found[3] = {nullptr, nullptr, nullptr};
  for (IfcInstance* i : CollectInstances(*file, kIfcDirection)) {
    P3Vector v;
    if (!Triple(IfcDirection_Hnd(i).GetDirectionRatios(), &v)) continue;
    // Components are compared as stored, without normalising: (0, 0, 1) matches the third unit,
    // (0, 0, 2) matches none. A later match overwrites an earlier one.
    for (int k = 0; k < 3; ++k)
      if (NearVector(v, units[k].x, units[k].y, units[k].z)) found[k] = i;
  }
  for (int k = 0; k < 3; ++k)
    if (!IsLiveInstance(axes[k]->instance) && found[k]) *axes[k] = IfcDirection_Hnd(found[k]);
}

IfcCartesianPoint_Hnd ExportContext::NewCartesianPoint(const P3Vector& point) {
  // The point returned may be the shared origin, so a caller must not change its coordinates:
  // everything else that refers to it would move too.
  if (NearVector(point, 0, 0, 0)) return SharedOrigin();
  return NewPointInstance(point);
}

IfcCartesianPoint_Hnd ExportContext::NewCartesianPointXYZ(double x, double y, double z) {
  return NewCartesianPoint(P3Vector(x, y, z));
}

IfcCartesianPoint_Hnd ExportContext::NewPointInstance(const P3Vector& point) {
  return CreateIfcCartesianPoint(Factory(), Coordinates({point.x, point.y, point.z}));
}

IfcDirection_Hnd ExportContext::NewDirection(const P3Vector& vector) {
  // Tested before normalising, because UnitOf gives even a vector this short a direction, the one
  // that NewDirection2DXY answers as (1, 0).
  if (NearVector(vector, 0, 0, 0)) return IfcDirection_Hnd();
  // Normalised before the comparisons so that length plays no part: (0, 0, 5) becomes (0, 0, 1)
  // and gets the shared z axis. (0, 0, -1) matches no shared axis and gets a new instance.
  const P3Vector unit = UnitOf(vector);
  if (NearVector(unit, 1, 0, 0)) return SharedXAxis();
  if (NearVector(unit, 0, 1, 0)) return SharedYAxis();
  if (NearVector(unit, 0, 0, 1)) return SharedZAxis();
  return NewDirectionInstance(unit);
}

IfcDirection_Hnd ExportContext::NewDirectionInstance(const P3Vector& vector) {
  return CreateIfcDirection(Factory(), Ratios({vector.x, vector.y, vector.z}));
}

IfcCartesianPoint_Hnd ExportContext::NewCartesianPoint2D(double x, double y) {
  return CreateIfcCartesianPoint(Factory(), Coordinates({x, y}));
}

IfcCartesianPoint_Hnd ExportContext::NewPoint2D(const double* xy) { return NewCartesianPoint2D(xy[0], xy[1]); }

IfcDirection_Hnd ExportContext::NewDirection2DXY(double x, double y) {
  const P3Vector unit = UnitOf(P3Vector(x, y, 0.0));
  return CreateIfcDirection(Factory(), Ratios({unit.x, unit.y}));
}

IfcDirection_Hnd ExportContext::NewDirection2D(const double* xy) { return NewDirection2DXY(xy[0], xy[1]); }

IfcAxis2Placement2D_Hnd ExportContext::NewAxis2Placement2D(const double* location, const double* refDirection) {
  const IfcDirection_Hnd reference = NewDirection2D(refDirection);
  const IfcCartesianPoint_Hnd point = NewPoint2D(location);
  return CreateIfcAxis2Placement2D(Factory(), point, reference);
}

IfcAxis2Placement3D_Hnd ExportContext::NewAxis2Placement3D(const P3Vector& location, const P3Vector& axis,
                                                          const P3Vector& refDirection) {
  const IfcDirection_Hnd reference = NewDirection(refDirection);
  const IfcDirection_Hnd zAxis = NewDirection(axis);
  const IfcCartesianPoint_Hnd point = NewCartesianPoint(location);
  return CreateIfcAxis2Placement3D(Factory(), point, zAxis, reference);
}

IfcAxis2Placement3D_Hnd ExportContext::NewAxis2Placement3DAt(double x, double y, double z,
                                                            const IfcDirection_Hnd& axis,
                                                            const IfcDirection_Hnd& refDirection) {
  const IfcCartesianPoint_Hnd point = NewCartesianPointXYZ(x, y, z);
  return CreateIfcAxis2Placement3D(Factory(), point, axis, refDirection);
}

IfcAxis2Placement3D_Hnd ExportContext::NewAxis2Placement3DFromHandles(const IfcCartesianPoint_Hnd& location,
                                                                     const IfcDirection_Hnd& axis,
                                                                     const IfcDirection_Hnd& refDirection) {
  return CreateIfcAxis2Placement3D(Factory(), location, axis, refDirection);
}

IfcLocalPlacement_Hnd ExportContext::NewLocalPlacement(const IfcProduct_Hnd* parent,
                                                      const IfcAxis2Placement& relativePlacement) {
  // Stays null without a live parent; the IFC placement is then absolute, in world coordinates.
  IfcObjectPlacement_Hnd relativeTo;
  if (parent && IsLiveInstance(parent->instance)) relativeTo = parent->GetObjectPlacement();
  return CreateIfcLocalPlacement(Factory(), relativeTo, relativePlacement);
}

IfcLocalPlacement_Hnd ExportContext::NewPlacementFromTran(const IfcProduct_Hnd* parent, const LocalTran& transform,
                                                          double lengthFactor) {
  // Only the translation is a length and is scaled: with a factor of 1000, (1, 2, 0) metres
  // becomes (1000, 2000, 0). The directions take no factor, and a transform that turns nothing
  // ends up with the shared z and x axes.
  const P3Vector location = P3Vector::ScaleBy(transform.Translation, lengthFactor);
  const P3Vector axis = transform.TransformDirection(GlobalZAxis);
  const P3Vector reference = transform.TransformDirection(GlobalXAxis);
  const IfcAxis2Placement3D_Hnd placement = NewAxis2Placement3D(location, axis, reference);
  return NewLocalPlacement(parent, IfcAxis2Placement(placement));
}

// Takes the product's placement to world coordinates, moves it there and brings the result back
// into the parent's system. With the parent at (10, 0, 0) and the product at (2, 0, 0) in it,
// neither turned, a move by (0, 5, 0) leads from (12, 0, 0) to (12, 5, 0) in the world and so to
// (2, 5, 0) in the new local placement.
bool ExportContext::MoveObjectPlacement(const IfcProduct_Hnd& product, const LocalTran& transform,
                                        double lengthFactor) {
  if (!g_placementTransform) return false;
  LocalPlace movement(P3Vector::ScaleBy(transform.Translation, lengthFactor), transform.TransformDirection(GlobalZAxis),
                      transform.TransformDirection(GlobalXAxis));
  const LocalTran move(&movement);
  const IfcObjectPlacement_Hnd placement = product.GetObjectPlacement();
  const LocalTran world = g_placementTransform(placement);
  const P3Vector origin = move.TransformPoint(world.Translation);
  const P3Vector axis = move.TransformDirection(world.TransformDirection(GlobalZAxis));
  const P3Vector reference = move.TransformDirection(world.TransformDirection(GlobalXAxis));
  // Comes before the first builder call, so a false return leaves the file without new instances.
  if (!IsLiveInstance(placement.instance) || !placement.instance->HasEntity(kIfcLocalPlacement)) return false;
  const IfcObjectPlacement_Hnd relativeTo = IfcLocalPlacement_Hnd(placement.instance).GetPlacementRelTo();
  // For a product without a parent placement relativeTo is unset and its transform the identity,
  // so the local values equal the world ones.
  LocalTran parent = g_placementTransform(relativeTo);
  P3Vector localOrigin, localAxis, localReference;
  (void)parent.InverseTransformPoint(origin, &localOrigin);
  (void)parent.InverseTransformDirection(axis, &localAxis);
  (void)parent.InverseTransformDirection(reference, &localReference);
  const IfcAxis2Placement3D_Hnd relative = NewAxis2Placement3D(localOrigin, localAxis, localReference);
  // A new placement is set instead of changing the old one, so other products placed relative to
  // the old one stay where they are.
  product.SetObjectPlacement(CreateIfcLocalPlacement(Factory(), relativeTo, IfcAxis2Placement(relative)));
  return true;
}

IfcProductDefinitionShape_Hnd ExportContext::NewProductDefinitionShape(
    const IfcList<IfcRepresentation_Hnd>& representations, const IfcString& text) {
  return CreateIfcProductDefinitionShape(Factory(), IfcString(), text, representations);
}

IfcGeometricRepresentationContext_Hnd ExportContext::GetRepresentationContext(int32_t typeCode,
                                                                              int32_t identifierCode) {
  const CXString identifier = ContextIdentifierText(identifierCode);
  const CXString type = ContextTypeText(typeCode);
  const bool projectLive = IsLiveInstance(project.instance);
  if (projectLive) {
    const IfcSet<IfcRepresentationContext_Hnd> contexts = project.GetRepresentationContexts();
    for (const IfcAggrNode* n = contexts.First(); n; n = contexts.Next(n)) {
      const IfcRepresentationContext_Hnd context(IfcSet<IfcRepresentationContext_Hnd>::ValueOf(n));
      if (SameLabel(context.GetContextIdentifier(), identifier) && SameLabel(context.GetContextType(), type))
        return IfcGeometricRepresentationContext_Hnd(context.instance);
    }
  }
  IfcDirection_Hnd north;
  const double northLength = P3Vector::Length(trueNorth);
  const IfcAxis2Placement world(WorldPlacement());
  // Up to this length the north stays a null handle. The test is needed because NewDirection2DXY
  // never answers null and would turn a zero vector into (1, 0).
  if (northLength > 1e-5) north = NewDirection2DXY(trueNorth.x, trueNorth.y);
  const IfcGeometricRepresentationContext_Hnd made = CreateIfcGeometricRepresentationContext(
      Factory(), IfcString(identifier.GetText()), IfcString(type.GetText()), IfcInt(3), IfcReal(1e-5), world, north);
  if (projectLive) {
    IfcSet<IfcRepresentationContext_Hnd> contexts = project.GetRepresentationContexts();
    // The extended set goes back to the project, so the next call with the same two codes finds
    // this context instead of making another.
    contexts.Add(made.instance);
    project.SetRepresentationContexts(contexts);
  }
  return made;
}

IfcShapeRepresentation_Hnd ExportContext::NewShapeRepresentation(int32_t typeCode, int32_t identifierCode,
                                                                int32_t representationTypeCode,
                                                                const IfcSet<IfcRepresentationItem_Hnd>& items,
                                                                const char* identifier) {
  const IfcGeometricRepresentationContext_Hnd context = GetRepresentationContext(typeCode, identifierCode);
  return NewShapeRepresentationInContext(context, representationTypeCode, items, identifier);
}

IfcShapeRepresentation_Hnd ExportContext::NewShapeRepresentationInContext(
    const IfcRepresentationContext_Hnd& context, int32_t representationTypeCode,
    const IfcSet<IfcRepresentationItem_Hnd>& items, const char* identifier) {
  const CXString type = RepresentationTypeText(representationTypeCode);
  return CreateIfcShapeRepresentation(Factory(), context, IfcString(identifier ? identifier : "IAI"),
                                      IfcString(type.GetText()), items);
}

void ExportContext::AddSpace(const SpaceRecord& record) { spaces.Append(record); }

bool ExportContext::GetSpace(int32_t i, SpaceRecord* out) const {
  // The record behind out is written only when the index is in range; on false it keeps what it
  // held.
  if (!out || i < 0 || i >= spaces.Count()) return false;
  *out = *spaces.Get(i);
  return true;
}

void ExportContext::AddCoveringLink(const CoveringLink& link) { coveringLinks.Append(link); }

bool ExportContext::GetCoveringLink(int32_t i, CoveringLink* out) const {
  if (!out || i < 0 || i >= coveringLinks.Count()) return false;
  *out = *coveringLinks.Get(i);
  return true;
}

// GetCoveringLink hands out a copy, so a change to a link, such as covering set to 0, reaches the
// list only when it is stored back through this call.
bool ExportContext::SetCoveringLink(int32_t i, const CoveringLink& link) {
  if (i < 0 || i >= coveringLinks.Count()) return false;
  *coveringLinks.Get(i) = link;
  return true;
}

IfcMaterialLayer_Hnd ExportMaterialLayer(ExportContext& context, const IfcMaterial_Hnd& material, double thickness) {
  return CreateIfcMaterialLayer(context.Factory(), material, IfcReal(thickness), IfcBool());
}

IfcMaterialLayerSet_Hnd ExportMaterialLayerSet(ExportContext& context, const IfcString& name,
                                               const IfcList<IfcMaterialLayer_Hnd>& layers) {
  return CreateIfcMaterialLayerSet(context.Factory(), layers, name);
}

}  // namespace exchange
