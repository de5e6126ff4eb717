// The state of one save and the builders through which every exporter
// creates the small geometric instances that every product needs: points,
// directions, axis placements, local placements, product shapes, shape
// representations and the project's representation contexts. The origin,
// the three unit axes and the world placement are shared, so that they are
// written once and referred to from everywhere.
//
// Every builder creates its instances in the context's file through the
// typed creators and answers a handle, null for none. Lengths handed to the
// builders are in the file's length unit already.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "addon/foundation/foundation.h"
#include "exchange/session/export_steps.h"
#include "exchange/session/host_ifc_file.h"
#include "exchange/session/links.h"
#include "exchange/session/owned_object.h"
#include "exchange/session/representation_codes.h"
#include "exchange/session/story_element_index.h"
#include "geometry/geometry.h"
#include "step/typed/typed.h"

namespace tree {
class CXIfcTree;
}

namespace exchange {

class CXFillTable;
class CXMatTable;

// One zone written as an IfcSpace, kept for the space boundaries: the
// zone's host element index, the space, and the zone's placement in host
// units (metres) with the story's elevation.
struct SpaceRecord {
  int32_t index = 0;
  ifc::IfcInstance* space = nullptr;
  LocalTran placement;
};

// The world transform of an object placement (the identity for an unset
// one), as the geometry readers work it out; they install it at start-up.
using PlacementTransform = LocalTran (*)(const ifc::IfcObjectPlacement_Hnd& placement);
void SetPlacementTransform(PlacementTransform transform);
PlacementTransform GetPlacementTransform();

// One covering association found while the storeys are written: host
// unique ids of the covering (0 once handled) and of the element it
// belongs to, and the kind of the association.
struct CoveringLink {
  int32_t covering = 0;
  int32_t coveredElement = 0;
  int32_t kind = 0;
};

// The host elements that went into the site's shape, so that the storey
// loop does not write them a second time.
class CXSiteElems {
 public:
  CXSiteElems() = default;
  CXSiteElems(const CXSiteElems&) = delete;
  CXSiteElems& operator=(const CXSiteElems&) = delete;
  virtual ~CXSiteElems();

  void Clear();
  void Add(int32_t type, int32_t index);
  int32_t Count() const { return elements_.Count(); }
  const CXElem* At(int32_t i) const;
  bool Contains(int32_t type, int32_t index) const;

 private:
  CXPagedArray<CXElem*> elements_;
};

class ExportContext {
 public:
  using TreeRelease = void (*)(tree::CXIfcTree*);

  ExportContext() = default;
  ExportContext(const ExportContext&) = delete;
  ExportContext& operator=(const ExportContext&) = delete;
  ~ExportContext() { End(); }

  // A fresh context for one save over the file, the two tables of the save
  // and the save's IFC tree, which the context owns from here (the driver
  // makes the tree, which lives in a layer above this one).
  void Begin(FI2File* target, CXFillTable* fills, CXMatTable* materials, tree::CXIfcTree* saveTree,
             TreeRelease releaseTree);
  // Releases what the context owns: the tree, the mappable registry, the
  // root conversion table and the lists. The file and the tables stay.
  void End();
  // The x and y of the direction; z becomes 0.
  void SetTrueNorth(const P3Vector& direction);

  // The file's instance factory; every builder creates there.
  ifc::IfcInstanceFactory& Factory() const { return *file; }
  // The file's IfcRoot instances by GlobalId, as they were when first asked
  // for in this save (the instances read from the file, which the links
  // look for).
  const GlobalIdIndex& FileRoots();
  // The index given up once nothing of the save looks for the file's roots
  // any more: it is the largest table of a save into the file read again,
  // and the marking of deleted instances, which makes tables of its own,
  // comes after. A later FileRoots indexes the file as it is then.
  void ReleaseFileRoots() { roots_.reset(); }
  // Whether FileRoots answers from an index made earlier in this save.
  bool HoldsFileRoots() const { return roots_ != nullptr; }
  // Whether the GlobalId is taken in the file being written: held by a
  // live instance of the file (one flagged deleted is not written and holds
  // none) or given to a new instance of this save.
  bool GlobalIdTaken(const char* id);
  // The GlobalId of a new instance of this save.
  void ClaimGlobalId(const char* id);
  // Whether a new instance of this save took the GlobalId.
  bool GlobalIdClaimed(const char* id) const { return id && claimed_.count(id) != 0; }
  // The host elements by type and story, read as the loops ask for them in
  // this save.
  StoryElementIndex& StoryElements() { return storyElements_; }
  tree::CXIfcTree* Tree() const { return tree_.get(); }

  // The shared instances, created again when the one held is not live.
  ifc::IfcCartesianPoint_Hnd SharedOrigin();
  ifc::IfcDirection_Hnd SharedXAxis();
  ifc::IfcDirection_Hnd SharedYAxis();
  ifc::IfcDirection_Hnd SharedZAxis();
  // When the placement held is not live, new axes and a new origin come
  // with it and replace the shared ones.
  ifc::IfcAxis2Placement3D_Hnd WorldPlacement();

  // Into a file read again: the world placement of the project's first
  // geometric context, and its origin and unit axes, become the shared
  // ones, so that a save makes none of them again. A placement off the
  // origin or turned is not the world's; an unset axis is not shared.
  void ShareProjectWorld();

  // The shared origin for (0, 0, 0) within 1e-12, else a new point.
  ifc::IfcCartesianPoint_Hnd NewCartesianPoint(const P3Vector& point);
  ifc::IfcCartesianPoint_Hnd NewCartesianPointXYZ(double x, double y, double z);
  ifc::IfcCartesianPoint_Hnd NewPointInstance(const P3Vector& point);
  // Null for the zero vector; a shared axis for a positive unit axis; else
  // a new direction of the unit vector.
  ifc::IfcDirection_Hnd NewDirection(const P3Vector& vector);
  ifc::IfcDirection_Hnd NewDirectionInstance(const P3Vector& vector);
  ifc::IfcCartesianPoint_Hnd NewCartesianPoint2D(double x, double y);
  ifc::IfcCartesianPoint_Hnd NewPoint2D(const double* xy);
  // Always new, never null: a vector shorter than 1e-12 gives (1, 0).
  ifc::IfcDirection_Hnd NewDirection2DXY(double x, double y);
  ifc::IfcDirection_Hnd NewDirection2D(const double* xy);

  ifc::IfcAxis2Placement2D_Hnd NewAxis2Placement2D(const double* location, const double* refDirection);
  ifc::IfcAxis2Placement3D_Hnd NewAxis2Placement3D(const P3Vector& location, const P3Vector& axis,
                                                    const P3Vector& refDirection);
  ifc::IfcAxis2Placement3D_Hnd NewAxis2Placement3DAt(double x, double y, double z, const ifc::IfcDirection_Hnd& axis,
                                                      const ifc::IfcDirection_Hnd& refDirection);
  ifc::IfcAxis2Placement3D_Hnd NewAxis2Placement3DFromHandles(const ifc::IfcCartesianPoint_Hnd& location,
                                                               const ifc::IfcDirection_Hnd& axis,
                                                               const ifc::IfcDirection_Hnd& refDirection);
  // Relative to the parent product's placement when the parent is live.
  ifc::IfcLocalPlacement_Hnd NewLocalPlacement(const ifc::IfcProduct_Hnd* parent,
                                               const ifc::IfcAxis2Placement& relativePlacement);

  // From a host transform in metres: its translation times the length
  // factor, its axis and reference direction, shared where they are axes.
  ifc::IfcLocalPlacement_Hnd NewPlacementFromTran(const ifc::IfcProduct_Hnd* parent, const LocalTran& transform,
                                                  double lengthFactor);
  // Gives a product that has a live local placement a new one moved by the
  // host transform (metres, scaled by the length factor), relative to the
  // same parent; false, nothing made, without such a placement or while no
  // placement transform is installed. The old placement stays in the file.
  bool MoveObjectPlacement(const ifc::IfcProduct_Hnd& product, const LocalTran& transform, double lengthFactor);

  // Description the text (unset for an unset text); Name unset.
  ifc::IfcProductDefinitionShape_Hnd NewProductDefinitionShape(
      const ifc::IfcList<ifc::IfcRepresentation_Hnd>& representations, const ifc::IfcString& text);
  // The project's context with these two texts (exact, with case), created
  // and added to the project when it has none.
  ifc::IfcGeometricRepresentationContext_Hnd GetRepresentationContext(int32_t typeCode, int32_t identifierCode);
  // RepresentationIdentifier is the text when given (also ""), else "IAI".
  ifc::IfcShapeRepresentation_Hnd NewShapeRepresentation(int32_t typeCode, int32_t identifierCode,
                                                         int32_t representationTypeCode,
                                                         const ifc::IfcSet<ifc::IfcRepresentationItem_Hnd>& items,
                                                         const char* identifier);
  ifc::IfcShapeRepresentation_Hnd NewShapeRepresentationInContext(
      const ifc::IfcRepresentationContext_Hnd& context, int32_t representationTypeCode,
      const ifc::IfcSet<ifc::IfcRepresentationItem_Hnd>& items, const char* identifier);

  // The bodies of the file's instances go to the swap file down to its
  // lower limit, and their pages back to the system, once bodies went out
  // before or they pass half the upper limit (nothing when the file does
  // not page). The steps after the storeys make instances and read few of
  // those made before; the write reads them all again, in its own order,
  // so that keeping them resident until then only adds to the top. Bodies
  // that never came near the limit stay: the write would read each one
  // back from the swap file, at more cost than the memory they hold.
  void PageOutBodies();
  // At a storey's end, once the bodies pass half the upper limit, they go
  // to the swap file, but their pages stay: the next storeys' bodies take
  // them again at once, and pages given back would fault in afresh. The
  // page-out after the storeys gives them back.
  void PageOutStoreyBodies();

  void AddSpace(const SpaceRecord& record);
  int32_t SpaceCount() const { return spaces.Count(); }
  bool GetSpace(int32_t i, SpaceRecord* out) const;

  void AddCoveringLink(const CoveringLink& link);
  int32_t CoveringLinkCount() const { return coveringLinks.Count(); }
  // False, nothing changed, for an index outside the list (and Get for a
  // null out record).
  bool GetCoveringLink(int32_t i, CoveringLink* out) const;
  bool SetCoveringLink(int32_t i, const CoveringLink& link);

  // The shared instances, the owner history of the save and what it names.
  ifc::IfcDirection_Hnd sharedXAxis;
  ifc::IfcDirection_Hnd sharedYAxis;
  ifc::IfcDirection_Hnd sharedZAxis;
  ifc::IfcCartesianPoint_Hnd sharedOrigin;
  ifc::IfcAxis2Placement3D_Hnd worldPlacement;
  ifc::IfcOwnerHistory_Hnd ownerHistory;
  ifc::IfcPersonAndOrganization_Hnd owningUser;
  ifc::IfcApplication_Hnd owningApplication;
  // The developer organisation of an application this save made; null when
  // it found the file's.
  ifc::IfcInstance* madeDeveloper = nullptr;
  // The target file; not owned.
  FI2File* file = nullptr;
  CXPagedArray<SpaceRecord> spaces;
  CXPagedArray<CoveringLink> coveringLinks;
  P3Vector trueNorth;
  // The level of the host story being written, in metres.
  double storyLevel = 0.0;
  // The tables of the save; not owned.
  CXFillTable* fillTable = nullptr;
  CXMatTable* materialTable = nullptr;
  CXSiteElems siteElements;
  // The associated IFC file was read again before this save.
  bool reloaded = false;
  // Every host element's stored GlobalId was linked to the file read again
  // before the storeys were written, so the storeys' loops need not link
  // theirs once more.
  bool storedElementsLinked = false;
  // The user cancelled a progress window of the save.
  bool cancelled = false;
  ifc::IfcProject_Hnd project;
  // Made on first use by the body exporters; owned.
  OwnedObject mappableRegistry;
  // The root-type conversion table the driver hands over, or none; owned.
  OwnedObject rootConversion;
  // What reached the steps of this save that are not built.
  NotBuiltCounts notBuilt;
  // The IfcMaterial of each host fill written in this save, by fill index:
  // one per fill, named after it as it was first asked for.
  std::unordered_map<int16_t, ifc::IfcInstance*> fillMaterials;
  // The IfcMaterials the file held when the materials were first asked for
  // in this save, by name and by the name as the host cuts it, so that a
  // save into the file read again takes them up rather than writing copies.
  std::unordered_map<std::string, ifc::IfcInstance*> fileMaterials;
  bool fileMaterialsRead = false;
  // The property sets the property handler made in this save, so that a
  // set several objects share is written once; made on first use, owned.
  OwnedObject propertySets;
  // The filling objects the wall parts of this save write with their
  // openings; made on first use, owned.
  OwnedObject wallPartFillings;

 private:
  std::unique_ptr<tree::CXIfcTree, TreeRelease> tree_{nullptr, nullptr};
  std::unique_ptr<GlobalIdIndex> roots_;
  // Every IfcRoot of the file by its GlobalId when first asked for, and the
  // GlobalIds claimed since.
  std::unique_ptr<std::unordered_multimap<std::string, ifc::IfcInstance*>> holders_;
  std::unordered_set<std::string> claimed_;
  StoryElementIndex storyElements_;
};

// An IfcMaterialLayer of the material with the thickness; IsVentilated unset.
ifc::IfcMaterialLayer_Hnd ExportMaterialLayer(ExportContext& context, const ifc::IfcMaterial_Hnd& material,
                                              double thickness);
ifc::IfcMaterialLayerSet_Hnd ExportMaterialLayerSet(ExportContext& context, const ifc::IfcString& name,
                                                    const ifc::IfcList<ifc::IfcMaterialLayer_Hnd>& layers);

}  // namespace exchange
