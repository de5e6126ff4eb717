// Slabs and roofs whose bodies are faceted prisms: the base face as the
// host polygon, the prism's thickness and, for roofs, the plane's slope and
// pivot line with the angle of every side; a slab with a side off the
// upright, and any body that is no prism, as an object of a part drawing it.
#include <cmath>

#include "convert/slabs/slab_import.h"

namespace convert {

using namespace ifc;

namespace {

// One bound serves three tests: the radians a slab's side may lean off the upright, the cosine
// below which a roof's plane is taken as standing, and the cross product length below which a
// direction counts as vertical.
constexpr double kSideTolerance = 0.00001;
constexpr double kSameCoordinate = 1e-12;
// The same value marks a side's entry whose angle is given and, in StoreRoof, the roof as a whole.
constexpr int32_t kEdgeAnglesGiven = 3;

// Filled by GetSlabOutline. A square without holes has 6 points (the zero point, four corners, the
// first corner again) and ends {0, 5}.
struct Prism {
  std::vector<P3Vector> points;  // entry 0 the zero point, contours closed
  std::vector<int32_t> ends;     // entry 0 is 0
  std::vector<double> sideAngles;
  LocalPlace base;
  double thickness = 0;
};

bool ReadBody(shapes::CXBrep& brep, const LocalTran& transform) {
  if (!brep.ReadRepresentation()) return false;
  return brep.TransformPoints(transform);
}

// The polygon memo of the prism's base; the per-edge list holds entry 0 and
// one entry a side, each zeroed unless the roof gives its side's angle.
void WritePolygon(ElemRecArray records, int32_t entry, const Prism& prism, bool roof) {
  // n is the index of the last point, not the number of entries: a square's 6 entries give n = 5.
  // The counts set at the end leave out entry 0 as well, so they are 5 points and 1 contour.
  const int32_t n = static_cast<int32_t>(prism.points.size()) - 1;
  const int32_t ends = static_cast<int32_t>(prism.ends.size());
  ElemRec_NewPolygonMemo(records, entry, n + 1, ends, 0);
  const int32_t sides = static_cast<int32_t>(prism.sideAngles.size());
  if (sides > 0) {
    ElemRec_NewMemoList16(records, entry, sides + 1);
    if (const PlHandle list = *ElemRec_MemoList16(records, entry)) {
      SetMemoList16Entry(list, 0, 0, 0.0);
      for (int32_t k = 0; k < sides; ++k) {
        // A roof side gets the supplement of its angle: an upright side stays at 90 degrees, one
        // of 60 becomes 120. The index is k + 1 because entry 0 belongs to no side.
        if (roof) SetMemoList16Entry(list, k + 1, kEdgeAnglesGiven, kPi - prism.sideAngles[size_t(k)]);
        else SetMemoList16Entry(list, k + 1, 0, 0.0);
      }
    }
  }
  if (const PlHandle coords = *ElemRec_MemoCoords(records, entry))
    for (int32_t k = 0; k <= n; ++k) SetMemoCoord(coords, k, prism.points[size_t(k)].x, prism.points[size_t(k)].y);
  if (ElemRec_MemoEnds(records, entry))
    for (int32_t k = 0; k < ends; ++k) ElemRec_SetPolyEnd(records, entry, k, prism.ends[size_t(k)]);
  (void)ElemRec_SetPolygonCounts(records, entry, n, ends - 1, 0);
}

double StoryLevel() {
  int16_t story = 0;
  // Starts at 0, so if the call sets nothing, heights count from the world's zero.
  double level = 0;
  (void)GetCurrentStory(&story, &level);
  return level;
}

bool StoreSlab(ElemRecArray records, int32_t entry, const Prism& prism) {
  PLElemRecord* r = ElemRec_PrepareSlab(records, entry, 1.0);
  if (!r) return false;
  // ReadBody took the points into the world, while the record counts from the current story: a
  // base at 3.2 on a story at 3.0 gives 0.2.
  r->slab.elevation = prism.base.Location.z - StoryLevel();
  r->slab.thickness = prism.thickness;
  return ElemRec_StoreSlab(records, entry);
}

bool StoreRoof(ElemRecArray records, int32_t entry, const Prism& prism) {
  const double slope = P3Vector::AngleTo(GlobalZAxis, prism.base.Axis);
  const double cosine = std::cos(slope);
  // Dividing by the cosine turns the thickness square to the plane into the vertical one: 0.2 at a
  // slope of 60 degrees gives 0.4. For a plane that stands upright or faces down the cosine is
  // near zero or negative, and 1.0 keeps the thickness as it is.
  const double divisor = cosine < kSideTolerance ? 1.0 : cosine;
  const P3Vector begin = prism.base.Location;
  // A fallback one RefDirection away from the start; FindNextOutlinePoint writes to end only when
  // it finds a corner that way.
  P3Vector end = P3Vector::Add(begin, prism.base.RefDirection);
  (void)FindNextOutlinePoint(prism.points, prism.base, begin, &end);
  PLElemRecord* r = ElemRec_PrepareRoof(records, entry, 1.0);
  if (!r) return false;
  RoofConv& roof = r->roof;
  // The pivot line lies one vertical thickness below the base point: begin.z 6, story 3 and a
  // vertical thickness of 0.4 give 2.6. Both ends take this level, so the z of end is not used.
  const double level = begin.z - StoryLevel() - prism.thickness / divisor;
  roof.elevation = level;
  roof.verticalThickness = prism.thickness / divisor;
  roof.slopeAngle = slope;
  roof.lineBeginX = begin.x;
  roof.lineBeginY = begin.y;
  roof.lineBeginZ = level;
  roof.lineEndX = end.x;
  roof.lineEndY = end.y;
  roof.lineEndZ = level;
  roof.kind = kEdgeAnglesGiven;
  return ElemRec_StoreRoof(records, entry);
}

// The body in the part's frame: at the element's origin, upright, turned
// as the element's X (or Y when X stands upright).
bool BrepAsObject(ElemRecArray records, int32_t entry, shapes::CXBrep& brep, const LocalTran& transform,
                  const IfcObject_Hnd& object, const shapes::CXProduct& product, const char* kind, const char* code) {
  // ImportPrism has already loaded the entry as a slab or roof, so that memo goes before the type
  // changes and the object's defaults come in.
  ElemRec_FreeMemo(records, entry);
  ElemRec_SetType(records, entry, ElemType_Object);
  if (!ElemRec_LoadDefaults(records, entry, ElemType_Object, true)) return false;
  int32_t partType = 0;
  if (!LibPartTypeOfElemType(ElemType_Object, &partType)) return false;
  P3Vector x = transform.TransformDirection(GlobalXAxis);
  // This test has to precede the clearing of z: an X of (0, 0, 1) would flatten to a zero vector
  // and give the frame no direction.
  if (P3Vector::Length(P3Vector::Cross(x, GlobalZAxis)) < kSideTolerance) x = transform.TransformDirection(GlobalYAxis);
  x.z = 0;
  const LocalPlace place(transform.Translation, GlobalZAxis, x);
  const LocalTran frame(&place);
  if (!brep.InverseTransformPoints(frame)) return false;
  P3Vector size(1, 1, 1);
  if (!shapes::WriteBrepLibraryPartScripts(brep, records, entry, partType, kind, code, nullptr, nullptr, &size, &object,
                                           nullptr))
    return false;
  (void)ElemRec_SetParam(records, entry, "A", 1, &size.x);
  (void)ElemRec_SetParam(records, entry, "B", 1, &size.y);
  (void)ElemRec_SetParam(records, entry, "ZZYZX", 1, &size.z);
  return product.PlaceElement(records, entry, false);
}

bool ImportPrism(ElemRecArray records, int32_t entry, const LocalTran& transform,
                 const IfcRepresentation_Hnd& representation, const IfcObject_Hnd& object,
                 const shapes::CXProduct& product, bool roof) {
  shapes::CXBrep brep(representation);
  if (!ReadBody(brep, transform)) return false;
  const int32_t type = roof ? ElemType_Roof : ElemType_Slab;
  const char* kind = roof ? kRoofSlabPartKind : kFloorSlabPartKind;
  const char* code = roof ? kRoofSlabPartCode : kFloorSlabPartCode;
  ElemRec_SetType(records, entry, type);
  if (!ElemRec_LoadDefaults(records, entry, type, true)) return false;
  Prism prism;
  bool asPrism = brep.GetSlabOutline(prism.points, prism.ends, prism.sideAngles, &prism.base, &prism.thickness);
  // StoreSlab keeps no side angles, so a single leaning side sends a floor to BrepAsObject; a roof
  // may have leaning sides, as WritePolygon stores their angles.
  if (asPrism && !roof)
    for (const double angle : prism.sideAngles)
      if (std::fabs(angle - kHalfPi) > kSideTolerance) asPrism = false;
  if (!asPrism) return BrepAsObject(records, entry, brep, transform, object, product, kind, code);
  // A triangle closed by its first corner again is the least outline.
  if (static_cast<int32_t>(prism.points.size()) - 1 <= 3) return false;
  WritePolygon(records, entry, prism, roof);
  return roof ? StoreRoof(records, entry, prism) : StoreSlab(records, entry, prism);
}

bool SameWithin(const P3Vector& a, const P3Vector& b, double tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

}  // namespace

bool ImportArbitrarySlab(ElemRecArray records, int32_t entry, const LocalTran& transform,
                         const IfcRepresentation_Hnd& representation, const IfcObject_Hnd& object,
                         const shapes::CXProduct& product) {
  return ImportPrism(records, entry, transform, representation, object, product, false);
}

bool ImportArbitraryRoof(ElemRecArray records, int32_t entry, const LocalTran& transform,
                         const IfcRepresentation_Hnd& representation, const IfcObject_Hnd& object,
                         const shapes::CXProduct& product) {
  return ImportPrism(records, entry, transform, representation, object, product, true);
}

// Finds the corner that follows the point in the outline and lies from it exactly along the
// placement's X. On false, next is left as it was.
bool FindNextOutlinePoint(const std::vector<P3Vector>& outline, const LocalPlace& basePlacement, const P3Vector& point,
                          P3Vector* next) {
  const size_t count = outline.size();
  if (!next || count < 2) return false;
  const P3Vector x = P3Vector::Normalized(basePlacement.RefDirection);
  for (size_t step = 0; step < count + 2; ++step) {
    if (!SameWithin(outline[step % count], point, kSameCoordinate)) continue;
    const P3Vector& candidate = outline[(step + 1) % count];
    const P3Vector towards = P3Vector::Subtract(candidate, point);
    // Two equal neighbours, such as a zero point before a corner at the origin, give no direction;
    // the search goes on to the next place where the point occurs.
    if (P3Vector::Length(towards) < kSameCoordinate) continue;
    if (SameWithin(P3Vector::Normalized(towards), x, kSameCoordinate)) {
      *next = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace convert
