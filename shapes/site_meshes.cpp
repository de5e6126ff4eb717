/*
 * Builds a mesh element from a contour and its level lines, and resolves the layer an element's
 * record names. The memo is created with fixed sizes, so points and lines are counted first and
 * written in a second pass; both passes use the same loop walk for the further faces, which keeps
 * their counts equal. The memo stays locked from its creation until the mesh is stored, and each
 * early exit in between unlocks it.
 */
#include "shapes/site_meshes.h"

#include <cstring>

namespace shapes {
namespace {

// The conversion fields that keep the layer's index and name: one pair for
// most types, another for zones.
constexpr size_t kLayerIndex = 50, kLayerName = 52, kZoneLayerIndex = 54, kZoneLayerName = 68;
constexpr size_t kLayerNameSize = 32;
// The short field the mesh's write-back carries to the element, and the raw
// height the mesh keeps.
constexpr size_t kMeshStoredShort = 130, kMeshHeight = 144;

// Walks the outer loops of the faces from the second one up to the first
// -3, skipping holes: vertex(v) for each vertex, end() after each loop that
// had one.
template <typename Vertex, typename End>
void FurtherFaceLoops(const std::vector<int32_t>& loops, const std::vector<int32_t>& faceStarts, Vertex vertex,
                      End end) {
  if (faceStarts.size() < 2) return;
  int32_t run = 0;
  for (size_t i = size_t(faceStarts[1]); i < loops.size() && loops[i] != kShellEnd; ++i) {
    const int32_t e = loops[i];
    if (e >= 0) {
      vertex(e);
      ++run;
      continue;
    }
    // Only a loop that had vertices is closed, so markers that follow one another make no empty
    // lines.
    if (run > 0) end();
    run = 0;
    // Skips the hole's vertices and any further holes, stopping before the first lower marker so
    // that the outer loop still sees the end of the face.
    if (e == kHoleSeparator)
      while (i + 1 < loops.size() && loops[i + 1] >= kHoleSeparator) ++i;
  }
  // Closes a last loop that ends with the list or at the shell end, where no marker did it.
  if (run > 0) end();
}

void Put(const char* text) { ReportStream().Put(text); }

}  // namespace

bool CreateMeshFromContour(ElemRecArray records, int32_t entry, const std::vector<P3Vector>& points,
                           const std::vector<int32_t>& loops, const std::vector<int32_t>& faceStarts,
                           const std::vector<int32_t>& levelLines, int32_t levelLineCount) {
  // The leading non-negative entries are the outer loop of the first face; nc is its vertex count.
  int32_t nc = 0;
  while (size_t(nc) < loops.size() && loops[size_t(nc)] >= 0) ++nc;
  if (nc <= 2) {
    Put("ERROR: Mesh contour has less than 3 points!");
    return false;
  }
  // k counts level points and n level lines. With levelLines {4, 5, 6, -1}, a levelLineCount of 1
  // and one further triangular face, k is 6 and n is 2.
  int32_t k = 0, n = levelLineCount;
  for (int32_t v : levelLines)
    if (v >= 0) ++k;
  FurtherFaceLoops(loops, faceStarts, [&](int32_t) { ++k; }, [&] { ++n; });
  ElemRec_NewPolygonMemoWithIds(records, entry, nc + 2, 2, k, n);
  ElemRec_LockPolygonMemo(records, entry);
  const PlHandle coords = *ElemRec_MemoCoords(records, entry);
  const PlHandle heights = ElemRec_MemoSlot8(records, entry);
  if (!coords || !heights) {
    ElemRec_UnlockPolygonMemo(records, entry);
    return false;
  }
  auto* z = static_cast<double*>(hostapi::HandleAddress(heights));
  const auto vertexOf = [&](int32_t position) { return PointAt(points, loops[size_t(position)]); };
  const auto setCoord = [&](int32_t at, const P3Vector& p) {
    SetMemoCoord(coords, at, p.x, p.y);
    z[at] = p.z;
  };
  // Slot 0 is a zero filler and the outline starts at 1. For nc = 4, slots 1 to 5 take vertices 0,
  // 3, 2, 1, 0: reversed, with the first repeated to close the ring, hence nc + 2 slots and an end
  // at nc + 1.
  setCoord(0, P3Vector());
  setCoord(1, vertexOf(0));
  setCoord(nc + 1, vertexOf(0));
  for (int32_t j = 2; j <= nc; ++j) setCoord(j, vertexOf(nc + 1 - j));
  ElemRec_SetPolyEnd(records, entry, 0, 0);
  ElemRec_SetPolyEnd(records, entry, 1, nc + 1);
  // The line ends are asked for only when there is something to write, so a mesh without level
  // lines cannot fail for want of them.
  if (k > 0 && n > 0) {
    const PlHandle ends = ElemRec_Field1388(records, entry);
    if (!ends) {
      ElemRec_UnlockPolygonMemo(records, entry);
      return false;
    }
    auto* end = static_cast<int32_t*>(hostapi::HandleAddress(ends));
    int32_t m = 0, l = 0;
    const auto levelPoint = [&](int32_t v) {
      // m never passes the k points the memo was made for.
      if (m >= k) return;
      uint8_t* slot = ElemRec_MemoList9Entry(records, entry, m);
      if (!slot) {
        Put("\nERROR! Mesh level line point address is zero!\n");
      } else {
        const P3Vector p = PointAt(points, v);
        const double xyz[3] = {p.x, p.y, p.z};
        std::memcpy(slot, xyz, sizeof xyz);
      }
      // Advances even when the slot was missing, so the ends of later lines still match the
      // counted positions.
      ++m;
    };
    const auto closeLine = [&] {
      // Each end is the running point total, not a length: two lines of three points give 3 and 6.
      // Lines beyond n are dropped.
      if (l < n) end[l++] = m;
    };
    for (int32_t v : levelLines) {
      if (v >= 0) levelPoint(v);
      else closeLine();
    }
    FurtherFaceLoops(loops, faceStarts, levelPoint, closeLine);
  }
  int16_t stored = 3;
  std::memcpy(ElemRec_At(records, entry)->conv + kMeshStoredShort, &stored, sizeof stored);
  // The result is ignored: a layer that cannot be had leaves a warning, and the mesh is stored all
  // the same.
  SetElementLayer(records, entry);
  double height = 0;
  std::memcpy(&height, ElemRec_At(records, entry)->conv + kMeshHeight, sizeof height);
  ElemRec_StoreMesh(records, entry, nc + 1, k, n, height);
  ElemRec_UnlockPolygonMemo(records, entry);
  return true;
}

bool SetElementLayer(ElemRecArray records, int32_t entry) {
  if (!records) return true;
  const int32_t type = ElemRec_GetType(records, entry);
  size_t indexAt = 0, nameAt = 0;
  switch (type) {
    case RecType_47: case ElemType_Lamp: case ElemType_Column: case ElemType_Mesh: case ElemType_Slab:
    case ElemType_Object: case ElemType_Roof: case ElemType_Wall: case ElemType_Beam:
      indexAt = kLayerIndex;
      nameAt = kLayerName;
      break;
    case ElemType_Zone:
      indexAt = kZoneLayerIndex;
      nameAt = kZoneLayerName;
      break;
    // Other types have no layer fields known here; like null records, they count as success with
    // nothing changed.
    default: return true;
  }
  uint8_t* conv = ElemRec_At(records, entry)->conv;
  // One byte longer than the field and zeroed, so a name that fills all 32 bytes is still
  // terminated.
  char name[kLayerNameSize + 1] = {};
  std::memcpy(name, conv + nameAt, kLayerNameSize);
  int16_t index = 0;
  // Creation is tried only after the lookup fails. The index found then goes into both the
  // conversion fields and the element, so the two agree.
  if (FindLayerAndShow(name, &index) || CreateLayer(name, &index)) {
    std::memcpy(conv + indexAt, &index, sizeof index);
    ElemRec_SetLayer(records, entry, index);
    return true;
  }
  ReportStream().Put("\nWarning <SetElementLayer>: layer '").Put(name).Put("' couldn't create !\n");
  return false;
}

}  // namespace shapes
