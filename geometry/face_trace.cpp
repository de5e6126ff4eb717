// The result loops of the face operations, traced through the marked graph,
// and the holes attached to them.
#include "geometry/face_operations_2d.h"

#include <cstddef>

#include "geometry/brep_model.h"

bool CXFace2DOperations::Prepare() {
  if (!initialized) return false;
  if (!prepared) {
    SplitAtCrossings();
    SplitAtOverlaps();
    ClassifyEdges();
    prepared = true;
  }
  return true;
}

int32_t CXFace2DOperations::NextIntersectionEdge(int32_t a) const {
  const FaceNode& node = nodes[size_t(EndNode(a))];
  for (int32_t i = 0; i < node.edgeCount; ++i) {
    const int32_t e = node.outgoing[i];
    const FaceEdge& edge = edges[size_t(e)];
    if (e != a && !edge.visited && (edge.mark == Unmarked || edge.mark == Inside)) return e;
  }
  for (int32_t i = 0; i < node.edgeCount; ++i) {
    const int32_t e = node.outgoing[i];
    if (e != a && !edges[size_t(e)].visited && edges[size_t(e)].mark == SharedSame) return e;
  }
  return -1;
}

int32_t CXFace2DOperations::NextDifferenceEdge(int32_t a) const {
  const FaceNode& node = nodes[size_t(EndNode(a))];
  for (int32_t i = 0; i < node.edgeCount; ++i) {
    const int32_t e = node.outgoing[i];
    const FaceEdge& edge = edges[size_t(e)];
    if (e == a || edge.visited) continue;
    const bool first = IsFirstFaceKind(edge.kind);
    if (edge.mark == Unmarked || (first && edge.mark == Outside) || (!first && edge.mark == Inside)) return e;
  }
  for (int32_t i = 0; i < node.edgeCount; ++i) {
    const int32_t e = node.outgoing[i];
    if (e != a && !edges[size_t(e)].visited && edges[size_t(e)].mark == SharedSame) return e;
  }
  return -1;
}

template <class Next>
void CXFace2DOperations::TraceLoop(int32_t s, Next next, std::vector<CXFace2D>& out) {
  std::vector<int32_t> loop{edges[size_t(s)].node};
  edges[size_t(s)].visited = true;
  for (int32_t b = next(s); b >= 0; b = next(b)) {
    if (edges[size_t(b)].node == edges[size_t(s)].node || static_cast<int32_t>(loop.size()) >= EdgeCount()) break;
    loop.push_back(edges[size_t(b)].node);
    edges[size_t(b)].visited = true;
  }
  if (loop.size() >= 3) AppendPinchedLoop(loop, out);
}

namespace {

// Twice the signed area of the nodes' polygon.
double LoopArea(const std::vector<FaceNode>& nodes, const std::vector<int32_t>& loop) {
  double sum = 0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const P3Vector& p = nodes[size_t(loop[i])].point;
    const P3Vector& q = nodes[size_t(loop[(i + 1) % loop.size()])].point;
    sum += p.x * q.y - q.x * p.y;
  }
  return sum;
}

}  // namespace

void CXFace2DOperations::AppendPinchedLoop(std::vector<int32_t> loop, std::vector<CXFace2D>& out) const {
  // A loop that passes one node twice (where the faces touch at a point)
  // is no simple polygon: each stretch between the two passes is taken out,
  // a counter-clockwise one as a face of its own and a clockwise one as a
  // hole of what remains, until no node repeats.
  std::vector<std::vector<int32_t>> pieces, holes;
  for (bool pinched = true; pinched;) {
    pinched = false;
    for (size_t j = 1; j < loop.size() && !pinched; ++j) {
      for (size_t i = 0; i < j; ++i) {
        if (loop[i] != loop[j]) continue;
        std::vector<int32_t> stretch(loop.begin() + std::ptrdiff_t(i), loop.begin() + std::ptrdiff_t(j));
        loop.erase(loop.begin() + std::ptrdiff_t(i), loop.begin() + std::ptrdiff_t(j));
        if (stretch.size() >= 3) (LoopArea(nodes, stretch) > 0 ? pieces : holes).push_back(stretch);
        pinched = true;
        break;
      }
    }
  }
  if (loop.size() >= 3) pieces.insert(pieces.begin(), loop);
  for (size_t k = 0; k < pieces.size(); ++k) {
    CXFace2D face;
    for (const int32_t n : pieces[k]) face.AppendVertex(nodes[size_t(n)].point);
    if (k == 0) {
      for (const std::vector<int32_t>& hole : holes) {
        face.StartContour();
        for (const int32_t n : hole) face.AppendVertex(nodes[size_t(n)].point);
      }
    }
    out.push_back(face);
  }
}

bool CXFace2DOperations::TraceIntersection(std::vector<CXFace2D>& out) {
  const auto next = [this](int32_t e) { return NextIntersectionEdge(e); };
  const size_t before = out.size();
  for (int32_t s = 0; s < EdgeCount(); ++s) {
    const FaceEdge& edge = edges[size_t(s)];
    if (edge.visited) continue;
    const bool starts = (edge.mark == Inside && IsOuterKind(edge.kind)) ||
                        (edge.mark == Unmarked && ((edge.kind == FirstOuter && PointInFace(2, StartPoint(s))) ||
                                                   (edge.kind == SecondOuter && PointInFace(1, StartPoint(s)))));
    if (starts) TraceLoop(s, next, out);
  }
  if (out.size() == before) {
    // The outer loops coincide (every outer edge lies along the other face
    // the same way): the last of them traces the one result.
    int32_t last = -1;
    bool allShared = true;
    for (int32_t e = 0; e < EdgeCount(); ++e) {
      if (!IsOuterKind(edges[size_t(e)].kind)) continue;
      if (edges[size_t(e)].mark != SharedSame) allShared = false;
      last = e;
    }
    if (allShared && last >= 0) TraceLoop(last, next, out);
  }
  return !out.empty();
}

void CXFace2DOperations::TakeBackHole(CXFace2D& face) {
  while (!face.loops.empty() && face.loops.back() != kHoleSeparator) face.loops.pop_back();
  if (!face.loops.empty()) face.loops.back() = kFaceEnd;
  face.holeStarts.pop_back();
}

bool CXFace2DOperations::AttachIntersectionHoles(std::vector<CXFace2D>& out) {
  for (CXFace2D& face : out) {
    for (int32_t r = 0; r < EdgeCount(); ++r) {
      const FaceEdge& edge = edges[size_t(r)];
      if (edge.visited || IsOuterKind(edge.kind) || (edge.mark != Unmarked && edge.mark != Inside)) continue;
      // An unmarked hole edge meets the other face nowhere: it bounds the
      // intersection only where it lies in the other face, not in that
      // face's own hole or outside it.
      if (edge.mark == Unmarked && !PointInFace(IsFirstFaceKind(edge.kind) ? 2 : 1, StartPoint(r))) continue;
      if (!face.Contains(StartPoint(r))) continue;
      face.StartContour();
      face.AppendVertex(StartPoint(r));
      edges[size_t(r)].visited = true;
      int32_t vertices = 1;
      for (int32_t b = NextIntersectionEdge(r); b >= 0; b = NextIntersectionEdge(b)) {
        if (edges[size_t(b)].node == edges[size_t(r)].node || vertices >= EdgeCount()) break;
        face.AppendVertex(StartPoint(b));
        edges[size_t(b)].visited = true;
        ++vertices;
      }
      if (vertices < 3) TakeBackHole(face);
    }
  }
  return !out.empty();
}

bool CXFace2DOperations::Intersect(std::vector<CXFace2D>& out) {
  switch (relation) {
    case General: {
      if (!Prepare()) return false;
      ClearNodeMarks();
      ClearEdgeMarks();
      const bool traced = TraceIntersection(out);
      if (traced && AttachIntersectionHoles(out) && !out.empty()) return true;
      out.clear();
      return false;
    }
    case Disjoint:
      return true;
    case FirstInside:
    case Coincident:
      out.push_back(firstCopy);
      return true;
    case SecondInside:
      out.push_back(secondCopy);
      return true;
  }
  return false;
}

bool CXFace2DOperations::TraceDifference(std::vector<CXFace2D>& out) {
  const auto next = [this](int32_t e) { return NextDifferenceEdge(e); };
  for (int32_t s = 0; s < EdgeCount(); ++s) {
    const FaceEdge& edge = edges[size_t(s)];
    if (edge.visited) continue;
    const bool starts = (edge.kind == FirstOuter && edge.mark == Outside) ||
                        (edge.kind == SecondOuter && edge.mark == Inside) ||
                        (edge.kind == FirstOuter && edge.mark == Unmarked && !PointInFace(2, StartPoint(s))) ||
                        (edge.kind == SecondHole &&
                         (edge.mark == Inside || (edge.mark == Unmarked && PointInFace(1, StartPoint(s)))));
    if (starts) TraceLoop(s, next, out);
  }
  return !out.empty();
}

bool CXFace2DOperations::AttachDifferenceHoles(std::vector<CXFace2D>& out) {
  for (CXFace2D& face : out) {
    for (int32_t r = 0; r < EdgeCount(); ++r) {
      const FaceEdge& edge = edges[size_t(r)];
      if (edge.visited || edge.mark == SharedSame || edge.mark == SharedOpposite) continue;
      if (edge.kind != FirstHole && edge.kind != SecondOuter) continue;
      if (!face.Contains(StartPoint(r))) continue;
      face.StartContour();
      face.AppendVertex(StartPoint(r));
      edges[size_t(r)].visited = true;
      int32_t vertices = 1;
      for (int32_t b = edges[size_t(r)].next; vertices < EdgeCount(); b = edges[size_t(b)].next) {
        if (edges[size_t(b)].node == edges[size_t(r)].node) break;
        face.AppendVertex(StartPoint(b));
        edges[size_t(b)].visited = true;
        ++vertices;
      }
      if (vertices < 3) TakeBackHole(face);
    }
  }
  return !out.empty();
}

bool CXFace2DOperations::Subtract(std::vector<CXFace2D>& out) {
  switch (relation) {
    case General: {
      if (!Prepare()) return false;
      ReverseSecondLoops();
      ClearNodeMarks();
      ClearEdgeMarks();
      const bool ok = TraceDifference(out) && AttachDifferenceHoles(out) && !out.empty();
      ReverseSecondLoops();
      if (!ok) out.clear();
      return ok;
    }
    case FirstInside:
    case Coincident:
      return true;
    case SecondInside: {
      CXFace2D pierced = firstCopy;
      pierced.StartContour();
      P3Vector v;
      for (int32_t i = 0; secondCopy.GetOuterVertex(i, &v); ++i) pierced.AppendVertex(v);
      out.push_back(pierced);
      for (int32_t k = 0; k < secondCopy.HoleCount(); ++k) {
        CXFace2D hole;
        for (int32_t i = 0; secondCopy.GetHoleVertex(k, i, &v); ++i) hole.AppendVertex(v);
        out.push_back(hole);
      }
      return true;
    }
    case Disjoint:
      // Nothing of A is covered: the difference is A itself.
      out.push_back(firstCopy);
      return true;
  }
  return false;
}
