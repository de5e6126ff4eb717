// The result loops of the face operations, traced through the marked graph,
// and the holes attached to them.
#include "geometry/face_operations_2d.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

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

namespace {

// The side of the other face an unmarked edge starts on, as of the last
// edge asked when that one runs into it.
struct SideMemo {
  int32_t edge = -1, face = 0;
  bool inside = false;
};

// An unmarked edge neither crosses the other face's loops nor meets them at
// a node: either would have split it there and marked the edges that start
// at the node. Unmarked edges in a row along one loop therefore lie on one
// side, and the parity walk round the whole graph is taken once for the row.
bool UnmarkedEdgeInFace(const CXFace2DOperations& graph, int32_t face, int32_t edge, SideMemo& memo) {
  const std::vector<FaceEdge>& edges = graph.edges;
  if (memo.edge >= 0 && memo.face == face && edges[size_t(memo.edge)].next == edge &&
      edges[size_t(memo.edge)].mark == Unmarked) {
    memo.edge = edge;
    return memo.inside;
  }
  memo = {edge, face, graph.PointInFace(face, graph.nodes[size_t(edges[size_t(edge)].node)].point)};
  return memo.inside;
}

// How far the turn from direction in to direction out goes to the left, in
// (-pi, pi].
double LeftTurn(const P3Vector& in, const P3Vector& out) {
  return std::atan2(P3Vector::Cross(in, out).z, P3Vector::Dot(in, out));
}

}  // namespace

template <class Accept>
int32_t CXFace2DOperations::ChooseAtNode(int32_t a, Accept accept) const {
  // Of the edges the operation accepts at a's end, the one that turns
  // furthest to the left: the trace then keeps to the piece it bounds and
  // leaves a node where the faces touch by the other piece's edge only when
  // it comes back to it.
  const FaceNode& node = nodes[size_t(EndNode(a))];
  const P3Vector in = P3Vector::Subtract(node.point, StartPoint(a));
  int32_t best = -1;
  double bestTurn = 0;
  for (int32_t i = 0; i < node.edgeCount; ++i) {
    const int32_t e = node.outgoing[i];
    if (e == a || edges[size_t(e)].visited || !accept(edges[size_t(e)])) continue;
    const double turn = LeftTurn(in, P3Vector::Subtract(StartPoint(edges[size_t(e)].next), node.point));
    if (best < 0 || turn > bestTurn) {
      best = e;
      bestTurn = turn;
    }
  }
  return best;
}

int32_t CXFace2DOperations::NextIntersectionEdge(int32_t a) const {
  const int32_t e = ChooseAtNode(a, [](const FaceEdge& edge) { return edge.mark == Unmarked || edge.mark == Inside; });
  return e >= 0 ? e : ChooseAtNode(a, [](const FaceEdge& edge) { return edge.mark == SharedSame; });
}

int32_t CXFace2DOperations::NextDifferenceEdge(int32_t a) const {
  const int32_t e = ChooseAtNode(a, [](const FaceEdge& edge) {
    const bool first = IsFirstFaceKind(edge.kind);
    return edge.mark == Unmarked || (first && edge.mark == Outside) || (!first && edge.mark == Inside);
  });
  return e >= 0 ? e : ChooseAtNode(a, [](const FaceEdge& edge) { return edge.mark == SharedSame; });
}

template <class Next>
void CXFace2DOperations::TraceLoop(int32_t s, Next next, TracedLoops& traced) {
  std::vector<int32_t> loop{edges[size_t(s)].node};
  edges[size_t(s)].visited = true;
  for (int32_t b = next(s); b >= 0; b = next(b)) {
    if (edges[size_t(b)].node == edges[size_t(s)].node || static_cast<int32_t>(loop.size()) >= EdgeCount()) break;
    loop.push_back(edges[size_t(b)].node);
    edges[size_t(b)].visited = true;
  }
  if (loop.size() >= 3) SplitPinchedLoop(loop, traced);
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

void CXFace2DOperations::SplitPinchedLoop(std::vector<int32_t> loop, TracedLoops& traced) const {
  // A loop that passes one node twice (where the faces touch at a point) is
  // no simple polygon: each stretch between the two passes is taken out on
  // its own, until no node repeats.
  for (bool pinched = true; pinched;) {
    pinched = false;
    for (size_t j = 1; j < loop.size() && !pinched; ++j) {
      for (size_t i = 0; i < j; ++i) {
        if (loop[i] != loop[j]) continue;
        std::vector<int32_t> stretch(loop.begin() + std::ptrdiff_t(i), loop.begin() + std::ptrdiff_t(j));
        loop.erase(loop.begin() + std::ptrdiff_t(i), loop.begin() + std::ptrdiff_t(j));
        if (stretch.size() >= 3) traced.push_back(stretch);
        pinched = true;
        break;
      }
    }
  }
  if (loop.size() >= 3) traced.push_back(loop);
}

void CXFace2DOperations::AppendTracedLoops(const TracedLoops& traced, std::vector<CXFace2D>& out,
                                           size_t firstOwner) const {
  // A counter-clockwise loop bounds a piece; a clockwise one bounds a hole
  // (the operands' loops merged where they meet) and goes to the piece that
  // holds the points just beside its first long edge, on the piece's side.
  for (const std::vector<int32_t>& loop : traced) {
    if (LoopArea(nodes, loop) <= 0) continue;
    CXFace2D face;
    for (const int32_t n : loop) face.AppendVertex(nodes[size_t(n)].point);
    out.push_back(face);
  }
  for (const std::vector<int32_t>& loop : traced) {
    if (LoopArea(nodes, loop) > 0) continue;
    CXFace2D* owner = nullptr;
    for (size_t i = 0; i < loop.size() && !owner; ++i) {
      const P3Vector& p = nodes[size_t(loop[i])].point;
      const P3Vector& q = nodes[size_t(loop[(i + 1) % loop.size()])].point;
      const P3Vector d = P3Vector::Subtract(q, p);
      const double length = P3Vector::Length(d);
      if (length < 100 * CoarseTolerance) continue;
      // The left of an edge of a clockwise loop is outside the hole.
      const P3Vector beside(0.5 * (p.x + q.x) - d.y / length * 10 * CoarseTolerance,
                            0.5 * (p.y + q.y) + d.x / length * 10 * CoarseTolerance, 0);
      // The latest piece first: an island holds the holes inside it.
      for (size_t k = out.size(); k-- > firstOwner && !owner;) {
        if (out[k].Contains(beside)) owner = &out[k];
      }
    }
    if (!owner) continue;
    owner->StartContour();
    for (const int32_t n : loop) owner->AppendVertex(nodes[size_t(n)].point);
  }
}

bool CXFace2DOperations::TraceIntersection(std::vector<CXFace2D>& out) {
  const auto next = [this](int32_t e) { return NextIntersectionEdge(e); };
  TracedLoops traced;
  SideMemo memo;
  for (int32_t s = 0; s < EdgeCount(); ++s) {
    const FaceEdge& edge = edges[size_t(s)];
    if (edge.visited) continue;
    const bool starts =
        (edge.mark == Inside && IsOuterKind(edge.kind)) ||
        (edge.mark == Unmarked && ((edge.kind == FirstOuter && UnmarkedEdgeInFace(*this, 2, s, memo)) ||
                                   (edge.kind == SecondOuter && UnmarkedEdgeInFace(*this, 1, s, memo))));
    if (starts) TraceLoop(s, next, traced);
  }
  if (traced.empty()) {
    // The outer loops coincide (every outer edge lies along the other face
    // the same way): the last of them traces the one result.
    int32_t last = -1;
    bool allShared = true;
    for (int32_t e = 0; e < EdgeCount(); ++e) {
      if (!IsOuterKind(edges[size_t(e)].kind)) continue;
      if (edges[size_t(e)].mark != SharedSame) allShared = false;
      last = e;
    }
    if (allShared && last >= 0) TraceLoop(last, next, traced);
  }
  AppendTracedLoops(traced, out, out.size());
  return !out.empty();
}

void CXFace2DOperations::TakeBackHole(CXFace2D& face) {
  while (!face.loops.empty() && face.loops.back() != kHoleSeparator) face.loops.pop_back();
  if (!face.loops.empty()) face.loops.back() = kFaceEnd;
  face.holeStarts.pop_back();
}

void CXFace2DOperations::VisitWithPartner(int32_t e) {
  FaceEdge& edge = edges[size_t(e)];
  edge.visited = true;
  if (edge.mark != SharedSame) return;
  const FaceNode& node = nodes[size_t(edge.node)];
  for (int32_t i = 0; i < node.edgeCount; ++i) {
    FaceEdge& other = edges[size_t(node.outgoing[i])];
    if (IsFirstFaceKind(other.kind) != IsFirstFaceKind(edge.kind) && other.mark == SharedSame &&
        EndNode(node.outgoing[i]) == EndNode(e))
      other.visited = true;
  }
}

bool CXFace2DOperations::AttachIntersectionHoles(std::vector<CXFace2D>& out) {
  // Every hole loop is traced once and then given to the piece beside it:
  // a loop round a part that lies in neither face's hole (where the holes
  // overlap) runs counter-clockwise and is a piece of its own, and the holes
  // inside such a part go to it.
  if (out.empty()) return false;
  TracedLoops loops;
  SideMemo memo;
  for (int32_t r = 0; r < EdgeCount(); ++r) {
    const FaceEdge& edge = edges[size_t(r)];
    // A hole along the other face's hole the same way bounds the
    // intersection too; its first face's edges start it.
    const bool sharedHole = edge.mark == SharedSame && edge.kind == FirstHole;
    if (edge.visited || IsOuterKind(edge.kind) || (edge.mark != Unmarked && edge.mark != Inside && !sharedHole))
      continue;
    // An unmarked hole edge meets the other face nowhere: it bounds the
    // intersection only where it lies in the other face, not in that face's
    // own hole or outside it.
    if (edge.mark == Unmarked && !UnmarkedEdgeInFace(*this, IsFirstFaceKind(edge.kind) ? 2 : 1, r, memo)) continue;
    std::vector<int32_t> loop{edges[size_t(r)].node};
    VisitWithPartner(r);
    int32_t last = r;
    for (int32_t b = NextIntersectionEdge(r); b >= 0; b = NextIntersectionEdge(b)) {
      if (edges[size_t(b)].node == edges[size_t(r)].node || static_cast<int32_t>(loop.size()) >= EdgeCount()) break;
      loop.push_back(edges[size_t(b)].node);
      VisitWithPartner(b);
      last = b;
    }
    // A walk that does not come back to its start is no hole; one that
    // passes a node twice (holes touching at a point) is several.
    if (loop.size() >= 3 && EndNode(last) == edges[size_t(r)].node) SplitPinchedLoop(loop, loops);
  }
  AppendTracedLoops(loops, out, 0);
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
  TracedLoops traced;
  SideMemo memo;
  for (int32_t s = 0; s < EdgeCount(); ++s) {
    const FaceEdge& edge = edges[size_t(s)];
    if (edge.visited) continue;
    const bool starts = (edge.kind == FirstOuter && edge.mark == Outside) ||
                        (edge.kind == SecondOuter && edge.mark == Inside) ||
                        (edge.kind == FirstOuter && edge.mark == Unmarked && !UnmarkedEdgeInFace(*this, 2, s, memo)) ||
                        // A hole of A that meets B bounds a hole of the
                        // difference merged with B, traced like the rest.
                        (edge.kind == FirstHole && edge.mark == Outside) ||
                        (edge.kind == SecondHole &&
                         (edge.mark == Inside || (edge.mark == Unmarked && UnmarkedEdgeInFace(*this, 1, s, memo))));
    if (starts) TraceLoop(s, next, traced);
  }
  AppendTracedLoops(traced, out, out.size());
  return !out.empty();
}

bool CXFace2DOperations::LoopUntouched(int32_t r) const {
  int32_t b = edges[size_t(r)].next;
  for (int32_t steps = 0; b != r && steps < EdgeCount(); ++steps, b = edges[size_t(b)].next) {
    const FaceEdge& edge = edges[size_t(b)];
    if (edge.visited || edge.mark == SharedSame || edge.mark == SharedOpposite) return false;
  }
  return b == r;
}

bool CXFace2DOperations::AttachDifferenceHoles(std::vector<CXFace2D>& out) {
  for (CXFace2D& face : out) {
    for (int32_t r = 0; r < EdgeCount(); ++r) {
      const FaceEdge& edge = edges[size_t(r)];
      if (edge.visited || edge.mark == SharedSame || edge.mark == SharedOpposite) continue;
      if (edge.kind != FirstHole && edge.kind != SecondOuter) continue;
      // The walk of the loop first: it mostly stops at once, the face test
      // goes round the whole face.
      if (!LoopUntouched(r) || !face.Contains(StartPoint(r))) continue;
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
      // The graph as prepared comes back afterwards as it was, for an
      // intersection after the difference: turning the loops back would
      // split and mark them all over again.
      std::vector<FaceNode> preparedNodes = nodes;
      std::vector<FaceEdge> preparedEdges = edges;
      ReverseSecondLoops();
      ClearNodeMarks();
      ClearEdgeMarks();
      const bool ok = TraceDifference(out) && AttachDifferenceHoles(out) && !out.empty();
      nodes = std::move(preparedNodes);
      edges = std::move(preparedEdges);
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
