/*
 * Copies the host's 3D bodies of one element into a model's point and face lists. ReadHostModel
 * takes the bodies in turn: it marks the vertices that polygons use, collects the points, lets
 * PolygonGroups gather the polygons into edge-connected groups, and hands each group's local faces
 * to AppendShell. The weld lives across the bodies, while the local points and settled indices
 * belong to one body. The host answers vertex, edge and polygon queries for the body fetched last,
 * so Model3DGetBody has to come before the steps of that body.
 */
#include "shapes/host_model_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace shapes {
namespace {

bool Ok(PlErr e) { return e == PlErr_None; }

// The two vertices of edge e.
bool EdgeVertices(int32_t edge, int32_t* first, int32_t* second) {
  return Ok(hostapi::Model3DGetKind4(edge, first, second, nullptr, nullptr));
}

// The object's fields in its conversion block: rotation angle, elevation
// and the origin's x and y.
constexpr size_t kObjectConvAngle = 128, kObjectConvHeight = 136, kObjectConvX = 144, kObjectConvY = 152;

bool SameMatrix(const RotationMatrix& a, const RotationMatrix& b) {
  if (std::memcmp(a.m, b.m, sizeof a.m) == 0) return true;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a.m[r][c] - b.m[r][c]) > CoarseTolerance) return false;
  return true;
}

}  // namespace

bool HostPolygonSource::PolygonSlots(int32_t polygon, int32_t* first, int32_t* last) {
  return Ok(hostapi::Model3DGetVertex(polygon, first, last, nullptr));
}

bool HostPolygonSource::SlotEdge(int32_t slot, int32_t* edge) { return Ok(hostapi::Model3DGetKind3(slot, edge)); }

bool HostPolygonSource::EdgePolygons(int32_t edge, int32_t* first, int32_t* second) {
  return Ok(hostapi::Model3DGetKind4(edge, nullptr, nullptr, first, second));
}

bool MarkBodyVertices(int32_t polygonCount, CXBit& usedVertices) {
  for (int32_t p = 1; p <= polygonCount; ++p) {
    int32_t first = 0, last = 0;
    if (!Ok(hostapi::Model3DGetVertex(p, &first, &last, nullptr))) return true;
    for (int32_t slot = first; slot <= last; ++slot) {
      int32_t e = 0;
      if (!Ok(hostapi::Model3DGetKind3(slot, &e))) return true;
      if (e == 0) continue;
      int32_t a = 0, b = 0;
      // The sign of a slot's edge number gives the direction it is walked in, which does not
      // matter here because both ends are marked.
      if (!EdgeVertices(std::abs(e), &a, &b)) return true;
      usedVertices.Set(a);
      usedVertices.Set(b);
    }
  }
  return true;
}

bool CollectBodyVertices(CXBrepModel& brep, int32_t vertexCount, std::vector<P3Vector>& localPoints,
                         std::vector<int32_t>& settled, CXHash<P3Vector>& weld, const CXBit& usedVertices,
                         const RotationMatrix& relative, const RotationMatrix& body, bool compare,
                         bool differs) {
  for (int32_t v = 1; v <= vertexCount; ++v) {
    double xyz[3];
    if (!Ok(hostapi::Model3DGetKind5(v, reinterpret_cast<uint8_t*>(xyz)))) break;
    P3Vector p(xyz[0], xyz[1], xyz[2]);
    // Without compare, points go through the body's matrix. With it they are wanted in the
    // element's own coordinates: a body whose matrix matches the element's is there already, and
    // its points stay as read.
    if (!compare) p = body.TransformPoint(p);
    else if (differs) p = relative.TransformPoint(p);
    // A point is added for unused vertices too, so that host vertex v stays at index v - 1 in both
    // lists; AppendHostPolygon relies on that numbering.
    localPoints.push_back(p);
    int32_t index = -1;
    if (usedVertices.Test(v)) {
      bool forGood = false;
      const int32_t welded = weld.Weld(p, brep.points, &forGood);
      if (forGood) index = welded;
    }
    settled.push_back(index);
  }
  return true;
}

bool AppendHostPolygon(int32_t polygon, std::vector<int32_t>& localFaces,
                       const std::vector<P3Vector>& localPoints) {
  const size_t start = localFaces.size();
  int32_t first = 0, last = 0;
  int16_t material = 0;
  if (!Ok(hostapi::Model3DGetVertex(polygon, &first, &last, &material))) return false;
  if (!Ok(hostapi::Model3DGetMaterial(material, nullptr, nullptr, 0))) return false;
  // Fewer than three slots make no polygon: slots 5 to 6 differ by 1 and are refused. Up to here
  // nothing has been appended, so a refusal leaves the list as it was.
  if (last - first <= 1) return false;
  for (int32_t slot = first; slot <= last; ++slot) {
    int32_t e = 0;
    if (!Ok(hostapi::Model3DGetKind3(slot, &e))) break;
    if (e == 0) {
      if (!localFaces.empty()) localFaces.push_back(kHoleSeparator);
      continue;
    }
    int32_t a = 0, b = 0;
    if (!EdgeVertices(std::abs(e), &a, &b)) break;
    // An edge gives just the vertex it is left from, since its far end is the next edge's start.
    // Edge 7 with vertices 3 and 4 gives 3, edge -7 gives 4, stored as 2 and 3.
    const int32_t vertex = e > 0 ? a : b;
    if (vertex > 0 && (localFaces.empty() || localFaces.back() != vertex - 1)) localFaces.push_back(vertex - 1);
  }
  // If no slot could be read, the list still ends with the face before, and a second end mark
  // would make an empty face.
  if (!localFaces.empty() && localFaces.back() != kFaceEnd) localFaces.push_back(kFaceEnd);
  TriangulateNonPlanarFace(localPoints, localFaces, int32_t(start));
  return true;
}

bool AppendMarkedPolygons(const std::vector<int32_t>& polygons, std::vector<int32_t>& localFaces,
                          const std::vector<P3Vector>& localPoints) {
  for (int32_t p : polygons) AppendHostPolygon(p, localFaces, localPoints);
  return true;
}

bool ReadHostModel(CXBrepModel& brep, ElemRecArray records, int32_t entry,
                   const RotationMatrix& elementMatrix, bool compare) {
  brep.loaded = false;
  const double level = GetStoryLevel(ElemRec_GetStory(records, entry));
  const int32_t type = ElemRec_GetType(records, entry);
  const uint8_t* element = ElemRec_Element(records, entry);
  int32_t first = 0, last = 0;
  if (!Ok(hostapi::Elem3DBodyRange(type, element, &first, &last)))
    hostapi::Elem3DBodyRange(type, element, &first, &last);
  int32_t bodies = 0;
  hostapi::Model3DCount(&bodies);
  if (bodies == 0) return false;
  CXHash<P3Vector> weld;
  bool anyGroup = false, allClosed = true;
  int32_t ownerType = -1, ownerIndex = -1;
  for (int32_t b = first; b >= 1 && b <= last; ++b) {
    hostapi::BodyInfo info{};
    if (!Ok(hostapi::Model3DGetBody(b, &info))) break;
    const int32_t vertices = info.words[0], edges = info.words[1], polygons = info.words[2], slots = info.words[3];
    const int32_t bodyOwnerType = info.words[5], bodyOwnerIndex = info.words[6];
    hostapi::Model3DGetMaterial(info.value, nullptr, nullptr, 0);
    RotationMatrix body;
    std::memcpy(body.m, info.matrix, sizeof body.m);
    // Heights become relative to the element's story before the matrices are compared: a body at
    // 5.2 on a story at 3.0 is taken at 2.2. With compare, elementMatrix must therefore be
    // relative to the story as well.
    body.m[2][3] -= level;
    bool differs = false;
    RotationMatrix relative;
    relative.SetIdentity();
    if (compare && !SameMatrix(body, elementMatrix)) {
      differs = true;
      RotationMatrix::InverseTimes(elementMatrix, body, relative);
    }
    if (polygons <= 0) continue;
    if (bodyOwnerType != ownerType || bodyOwnerIndex != ownerIndex) {
      if (bodyOwnerType != type) continue;
      ownerType = bodyOwnerType;
      ownerIndex = bodyOwnerIndex;
    }
    // One more than the vertex count, because the host's numbers from 1 are used as bit positions
    // directly.
    CXBit used(vertices + 1);
    MarkBodyVertices(polygons, used);
    // The lists and the weld take room for the body's counts at once: a
    // body of a million polygons would otherwise copy each of them as it
    // doubles, and rehash the weld's index at every doubling.
    std::vector<P3Vector> local;
    std::vector<int32_t> settled;
    local.reserve(size_t(std::max(vertices, 0)));
    settled.reserve(size_t(std::max(vertices, 0)));
    weld.Reserve(brep.points.size() + size_t(std::max(vertices, 0)));
    CollectBodyVertices(brep, vertices, local, settled, weld, used, relative, body, compare, differs);
    HostPolygonSource source;
    PolygonGroups groups(polygons, edges);
    std::vector<int32_t> localFaces;
    localFaces.reserve(size_t(std::max(slots, 0)) + size_t(std::max(polygons, 0)));
    bool closed = false;
    // The groups share out the body's polygons, so polygons + 2 turns are enough, and the loop
    // ends even if Next kept answering true.
    for (int32_t k = 0; k < polygons + 2 && groups.Next(source, &closed); ++k) {
      localFaces.clear();
      AppendMarkedPolygons(groups.Group(), localFaces, local);
      // A group whose polygons were all refused has no say in whether the model is closed.
      if (localFaces.empty()) continue;
      anyGroup = true;
      allClosed = allClosed && closed;
      AppendShell(brep, localFaces, local, weld, settled);
    }
  }
  // allClosed starts true, so without the test for a group an empty model would count as closed.
  brep.closed = anyGroup && allClosed;
  P3Vector location, axis, reference;
  elementMatrix.GetPlacement(location, axis, reference);
  const LocalPlace place(location, axis, reference);
  brep.transform = LocalTran(&place);
  brep.loaded = !brep.faces.empty();
  bool boxed = false;
  for (int32_t e : brep.faces) {
    if (e < 0 || size_t(e) >= brep.points.size()) continue;
    const P3Vector& p = brep.points[size_t(e)];
    if (!boxed) {
      brep.boxMin = brep.boxMax = p;
      boxed = true;
    } else {
      ExtendBounds(p, brep.boxMin, brep.boxMax);
    }
  }
  return true;
}

bool ObjectRotationMatrix(ElemRecArray records, int32_t entry, RotationMatrix& out) {
  // Set first, so that both early returns leave the identity behind.
  out.SetIdentity();
  if (!ElemRec_Load(records, entry)) return false;
  const int32_t type = ElemRec_GetType(records, entry);
  if (type != ElemType_Object && type != ElemType_Lamp) return false;
  ElemRec_PrepareObject(records, entry);
  double x = 0, y = 0, z = 0, angle = 0;
  const uint8_t* c = ElemRec_At(records, entry)->conv;
  std::memcpy(&x, c + kObjectConvX, sizeof x);
  std::memcpy(&y, c + kObjectConvY, sizeof y);
  std::memcpy(&z, c + kObjectConvHeight, sizeof z);
  std::memcpy(&angle, c + kObjectConvAngle, sizeof angle);
  out.SetRotationZ(x, y, z, angle);
  return true;
}

}  // namespace shapes
