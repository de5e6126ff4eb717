// The space boundaries of a save: for every zone written as a space, its
// body's faces split against the elements around it (columns, beams, walls
// with their windows and doors, slabs, roofs and objects that carry an IFC
// type), each face written as an IfcRelSpaceBoundary to the element that
// lies against it, or as a virtual one. Zones and elements are all taken in
// one frame, the host's (story levels included), so that the bodies, the
// boxes of the openings and the spaces' placements agree on every story.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"
#include "shapes/space_rel_geom.h"
#include "step/typed/typed.h"

namespace shapes {

// The work lists of one run: every zone and candidate element once with its
// body, and per zone collected the space it stands for and its list (its own
// reference first, then the elements that may bound it, in collection order).
struct SpaceBoundaryLists {
  std::vector<SpaceElementRef> references;
  std::vector<std::unique_ptr<CXSpaceRelGeom>> bodies;
  std::vector<std::vector<int32_t>> zoneLists;
  std::vector<int32_t> zoneSpaces;
  // The reference of an element by type and index.
  std::unordered_map<int64_t, int32_t> byElement;
};

// The boundaries the file read again holds for the spaces a save writes.
// Each space's boundaries are written anew, and a new boundary takes the
// GlobalId of a held one of the same space and element (the first not yet
// taken, in file order), so that a save repeated keeps them and writes no
// second set. The held ones leave the model with the connection geometry
// and surfaces that nothing else refers to; a new file holds none.
class HeldSpaceBoundaries {
 public:
  explicit HeldSpaceBoundaries(exchange::ExportContext& context);
  // The space's held boundaries removed; their GlobalIds wait for the
  // boundaries written in their place.
  void Release(ifc::IfcInstance* space);
  // The GlobalId of a boundary of the space last released to the element
  // (null for none): a waiting one's, else a new one. A waiting one's owner
  // history goes with it into history, else null.
  std::string GlobalIdFor(ifc::IfcInstance* element, ifc::IfcInstance** history);

 private:
  // The boundary leaves the model with what only it held.
  void Remove(ifc::IfcInstance& boundary);

  ifc::IfcFile* file_ = nullptr;
  std::unordered_map<ifc::IfcInstance*, std::vector<ifc::IfcInstance*>> bySpace_;
  struct Waiting {
    ifc::IfcInstance* element;
    std::string id;
    ifc::IfcInstance* history;
  };
  std::vector<Waiting> waiting_;
  // How many live instances refer to each instance; counted when the first
  // held boundary goes.
  std::unordered_map<ifc::IfcInstance*, int32_t> referrers_;
  bool counted_ = false;
};

// A progress window of the run, open only in the full application: the
// title and item text are items of string list 135.
class CXProgress : public CXSpaceProgress {
 public:
  CXProgress(int16_t titleItem, int16_t textItem, int32_t total);
  ~CXProgress() override;
  CXProgress(const CXProgress&) = delete;
  CXProgress& operator=(const CXProgress&) = delete;

  void Step(int32_t n) override;
  bool Cancelled() const { return window_.dialog != 0 && window_.cancelled != 0; }

 private:
  ProgressWindow window_;
  IFCXString title_, text_;
  bool open_ = false;
};

// The whole step of a save; nothing without spaces. A cancel sets the
// context's cancel flag.
void ExportSpaceBoundaries(exchange::ExportContext& context);

// The zones of the context's spaces and the candidate elements near them;
// a zone that cannot be loaded or built is left out, and with it only its
// space's boundaries. False when cancelled.
bool CollectBoundingElements(exchange::ExportContext& context, double front, double back, double angle,
                             SpaceBoundaryLists& lists);
// The element in the zone list, added to the references and bodies when new.
bool AddBoundingElement(const SpaceElementRef& reference, const CXSpaceRelGeom& body, SpaceBoundaryLists& lists,
                        size_t zoneList);
// Every collected zone matched and its boundaries written, each body
// released once the last zone list that names it is written. False when the
// references and bodies do not agree or when cancelled.
bool WriteSpaceBoundaries(exchange::ExportContext& context, SpaceBoundaryLists& lists);
// The boundaries of the zone of list l, when its space is there.
void WriteZoneBoundaries(exchange::ExportContext& context, SpaceBoundaryLists& lists, size_t l,
                         HeldSpaceBoundaries& held, CXSpaceProgress& progress);
// One IfcRelSpaceBoundary per face of the matched zone that can be written.
// Their GlobalIds come from held, when given.
bool CreateSpaceBoundaries(CXSpaceRelGeom& zone, exchange::ExportContext& context, const LocalTran& spaceTransform,
                           const ifc::IfcSpace_Hnd& space, HeldSpaceBoundaries* held = nullptr);
// The face in the space's frame: a circle for the single loop of a window or
// door panel that goes round one, else a curve-bounded plane.
bool CreateBoundaryGeometry(CXSpaceRelGeom& zone, exchange::ExportContext& context, int32_t face,
                            const LocalTran& spaceTransform, bool opening, ifc::IfcConnectionGeometry_Hnd* out);
bool CreateCircularBoundarySurface(exchange::ExportContext& context, const P3Vector& centre, const P3Vector& normal,
                                   double radius, ifc::IfcCurveBoundedPlane_Hnd* out);

// The body of a host element in the host's frame, its planar faces not yet
// built; false when the element cannot be loaded, is an object without IFC
// type, or has no faces.
bool ReadBoundaryBody(int32_t type, int32_t index, double angle, double front, double back, CXSpaceRelGeom& body);

}  // namespace shapes
