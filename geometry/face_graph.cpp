// The edge graph of two faces: built from their loops, split where edges
// cross or overlap, and marked against the other face.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/face_operations_2d.h"
#include "geometry/intersections.h"

namespace {

constexpr double kTol = CoarseTolerance;

double Distance(const P3Vector& a, const P3Vector& b) { return P3Vector::Length(P3Vector::Subtract(a, b)); }

// 0.00001 < p < length - 0.00001.
bool StrictlyWithin(double p, double length) { return p > kTol && p < length - kTol; }

// The boxes of segments p0-p1 and q0-q1 lie further apart than the margin.
bool SegmentBoxesApart(const P3Vector& p0, const P3Vector& p1, const P3Vector& q0, const P3Vector& q1,
                       double margin) {
  return std::min(q0.x, q1.x) > std::max(p0.x, p1.x) + margin ||
         std::max(q0.x, q1.x) < std::min(p0.x, p1.x) - margin ||
         std::min(q0.y, q1.y) > std::max(p0.y, p1.y) + margin ||
         std::max(q0.y, q1.y) < std::min(p0.y, p1.y) - margin;
}

// Segments that overlap share a piece within the tolerance of both: their
// boxes come within it.
constexpr double kOverlapReach = 10 * kTol;

// How far from q0-q1's box the crossing point that SegmentSegmentIntersection
// finds on another segment can lie. A segment whose end lies within the
// tolerance of the other's line counts as crossing it, and the point is
// taken where its line meets that line: beyond that end by less than the
// segment's length, since the ends' distances from the line differ by more
// than the tolerance.
double CrossingReach(const P3Vector& q0, const P3Vector& q1) {
  // The sum of the extents is at least the segment's length: for (0, 0) to (3, 4) it is 7 against
  // 5, plus the tolerance.
  return std::fabs(q1.x - q0.x) + std::fabs(q1.y - q0.y) + 3 * kTol;
}

// The box of one edge of the second face widened by a margin, as the edge
// stood before a pass split any: a piece split off later lies within it.
struct EdgeBox {
  int32_t edge;
  double x0, x1, y0, y1;
};

EdgeBox BoxOf(int32_t edge, const P3Vector& q0, const P3Vector& q1, double margin) {
  return {edge, std::min(q0.x, q1.x) - margin, std::max(q0.x, q1.x) + margin, std::min(q0.y, q1.y) - margin,
          std::max(q0.y, q1.y) + margin};
}

bool Apart(const EdgeBox& b, const P3Vector& p0, const P3Vector& p1) {
  return b.x0 > std::max(p0.x, p1.x) || b.x1 < std::min(p0.x, p1.x) || b.y0 > std::max(p0.y, p1.y) ||
         b.y1 < std::min(p0.y, p1.y);
}

}  // namespace

bool FaceNode::AddEdge(int32_t edge) {
  // A full node refuses the edge and stays as it was; AddFaceLoops then gives up.
  if (edgeCount >= kMaxNodeEdges) return false;
  outgoing[edgeCount++] = edge;
  return true;
}

// A point within the tolerance of an existing node takes that node, so corners shared by the two
// faces can be recognized by index. The node keeps the position it was created with. Adding one
// may move the vector's storage, so positions needed afterwards are held by value.
int32_t CXFace2DOperations::FindOrAddNode(const P3Vector& point) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    // A point further than the tolerance along x or y is further in all.
    const P3Vector& p = nodes[i].point;
    if (std::fabs(p.x - point.x) > kTol || std::fabs(p.y - point.y) > kTol) continue;
    if (Distance(p, point) <= kTol) return static_cast<int32_t>(i);
  }
  FaceNode node;
  node.point = point;
  nodes.push_back(node);
  return static_cast<int32_t>(nodes.size() - 1);
}

bool CXFace2DOperations::AddFaceLoops(const CXFace2D& face, int32_t outerKind, int32_t holeKind) {
  bool atLoopStart = true, outer = true;
  int32_t loopFirstEdge = -1;
  P3Vector first, last;
  for (size_t pos = 0; pos < face.loops.size(); ++pos) {
    const int32_t entry = face.loops[pos];
    if (entry < 0) {
      if (edges.empty()) return false;
      // A loop that kept no vertex closes nothing.
      if (!atLoopStart) edges.back().next = loopFirstEdge;
      atLoopStart = true;
      outer = false;
      continue;
    }
    const P3Vector p = face.Vertex(static_cast<int32_t>(pos));
    // Repeats of the previous or first vertex are dropped so that no zero-length edge arises: A B
    // B C A yields edges starting at A, B and C.
    if (!atLoopStart && (Distance(p, last) <= kTol || Distance(p, first) <= kTol)) continue;
    const int32_t n = FindOrAddNode(p);
    const int32_t e = EdgeCount();
    if (!nodes[size_t(n)].AddEdge(e)) return false;
    if (atLoopStart) {
      loopFirstEdge = e;
      first = p;
    } else {
      edges[size_t(e - 1)].next = e;
    }
    FaceEdge edge;
    edge.node = n;
    edge.kind = outer ? outerKind : holeKind;
    edges.push_back(edge);
    last = p;
    atLoopStart = false;
  }
  return true;
}

void CXFace2DOperations::BuildGraph(const CXFace2D& a, const CXFace2D& b) {
  if (a.points.size() < 3 || b.points.size() < 3 || !a.ComputeAreaVector() || !b.ComputeAreaVector()) return;
  (void)a.Relation(b, &relation);
  // For the special relations the copies are kept instead of a graph, and initialized is not set
  // on this path.
  if (relation != General) {
    firstCopy = a;
    secondCopy = b;
    return;
  }
  if (!AddFaceLoops(a, FirstOuter, FirstHole) || !AddFaceLoops(b, SecondOuter, SecondHole)) return;
  for (int32_t e = 0; e < EdgeCount(); ++e) {
    if (edges[size_t(e)].visited) continue;
    const bool ccw = LoopIsCounterClockwise(e, true);
    // Outer loops end up counter-clockwise and holes clockwise, so the face lies to the left of
    // its edges, the side ClassifyEdges treats as inside. The call above marked the loop visited,
    // so its other edges do not turn it back.
    if (ccw != IsOuterKind(edges[size_t(e)].kind)) ReverseLoop(e, nullptr);
  }
  initialized = true;
}

bool CXFace2DOperations::LoopIsCounterClockwise(int32_t a, bool mark) {
  const int32_t second = edges[size_t(a)].next;
  const P3Vector u = StartPoint(a);
  P3Vector e = StartPoint(second);
  P3Vector sum;
  if (mark) edges[size_t(a)].visited = edges[size_t(second)].visited = true;
  int32_t h = edges[size_t(second)].next;
  for (int32_t steps = 0; h != a && steps < EdgeCount(); ++steps) {
    const P3Vector k = StartPoint(h);
    sum.AddInPlace(P3Vector::Cross(P3Vector::Subtract(e, u), P3Vector::Subtract(k, u)));
    e = k;
    if (mark) edges[size_t(h)].visited = true;
    h = edges[size_t(h)].next;
  }
  // A loop whose sum is within the tolerance of zero reads as clockwise.
  return sum.z > kTol;
}

void CXFace2DOperations::ReverseLoop(int32_t a, CXBit* bits) {
  // Edges keep their start nodes and change just their successors, so the nodes' outgoing lists
  // stay right: 0, 1, 2 becomes 0, 2, 1. An index now names a different segment, which is why its
  // mark is cleared.
  int32_t q = a, b = edges[size_t(a)].next;
  for (int32_t steps = 0; b != a && steps < EdgeCount(); ++steps) {
    const int32_t f = edges[size_t(b)].next;
    edges[size_t(b)].next = q;
    if (bits) bits->Set(b);
    edges[size_t(b)].mark = Unmarked;
    q = b;
    b = f;
  }
  edges[size_t(a)].next = q;
  edges[size_t(a)].mark = Unmarked;
  if (bits) bits->Set(a);
}

void CXFace2DOperations::ReverseSecondLoops() {
  CXBit bits(EdgeCount());
  for (int32_t e = 0; e < EdgeCount(); ++e) {
    // A second reversal would undo the first, so bits remembers the edges already turned.
    if (!IsFirstFaceKind(edges[size_t(e)].kind) && !bits.Test(e)) ReverseLoop(e, &bits);
  }
  // Shared edges now run the other way relative to the first face, so their marks are set again.
  // ClassifyEdges comes last because it fills in what is still Unmarked.
  SplitAtOverlaps();
  ClassifyEdges();
}

void CXFace2DOperations::SplitEdge(int32_t e, int32_t n, int32_t markE, int32_t markNew) {
  // The copy takes over the old successor before e is pointed at the new edge: e from A to B
  // becomes e from A to n and k from n to B. Edges are reached by index, as push_back may move
  // them.
  FaceEdge piece = edges[size_t(e)];
  piece.node = n;
  piece.mark = markNew;
  const int32_t k = EdgeCount();
  edges.push_back(piece);
  edges[size_t(e)].next = k;
  edges[size_t(e)].mark = markE;
  (void)nodes[size_t(n)].AddEdge(k);
}

void CXFace2DOperations::SplitAtCrossings() {
  // The second face's edges as they stand, with their reach; those split
  // off during the pass are taken one by one after them, in index order as
  // before.
  const int32_t initial = EdgeCount();
  std::vector<EdgeBox> boxes;
  for (int32_t b = 0; b < initial; ++b) {
    if (IsFirstFaceKind(edges[size_t(b)].kind)) continue;
    const P3Vector& q0 = StartPoint(b);
    const P3Vector& q1 = nodes[size_t(EndNode(b))].point;
    boxes.push_back(BoxOf(b, q0, q1, CrossingReach(q0, q1)));
  }
  // EdgeCount is read anew each round, so pieces cut from the first face's edges get their own
  // turn.
  for (int32_t a = 0; a < EdgeCount(); ++a) {
    if (!IsFirstFaceKind(edges[size_t(a)].kind)) continue;
    const int32_t s0 = edges[size_t(a)].node;
    int32_t s1 = EndNode(a);
    const P3Vector p0 = nodes[size_t(s0)].point;
    P3Vector p1 = nodes[size_t(s1)].point;
    const auto cross = [&](int32_t b) {
      const int32_t t0 = edges[size_t(b)].node, t1 = EndNode(b);
      const P3Vector q0 = nodes[size_t(t0)].point;
      const P3Vector q1 = nodes[size_t(t1)].point;
      if (SegmentBoxesApart(p0, p1, q0, q1, CrossingReach(q0, q1))) return;
      P3Vector x;
      if (SegmentSegmentIntersection(p0, p1, q0, q1, x) != 1) return;
      // A crossing at an end of a segment resolves to that end's node and does not split it; where
      // a vertex of b touches the middle of a, a alone is cut.
      const int32_t o = FindOrAddNode(x);
      if (o != s0 && o != s1) {
        SplitEdge(a, o, edges[size_t(a)].mark, edges[size_t(a)].mark);
        // Edge a now ends at the crossing, so later edges are tested against its first part; the
        // rest waits for its own round.
        s1 = o;
        p1 = nodes[size_t(o)].point;
      }
      if (o != t0 && o != t1) SplitEdge(b, o, edges[size_t(b)].mark, edges[size_t(b)].mark);
    };
    for (const EdgeBox& box : boxes) {
      if (!Apart(box, p0, p1)) cross(box.edge);
    }
    // Pieces cut from the second face's edges are not in boxes, so they are tried here.
    for (int32_t b = initial; b < EdgeCount(); ++b) {
      if (!IsFirstFaceKind(edges[size_t(b)].kind)) cross(b);
    }
  }
}

void CXFace2DOperations::OverlapPair(int32_t a, int32_t b, P3Vector& v1, int32_t& a1) {
  const int32_t a0 = edges[size_t(a)].node, b0 = edges[size_t(b)].node, b1 = EndNode(b);
  const P3Vector v0 = nodes[size_t(a0)].point;
  const P3Vector u = nodes[size_t(b0)].point, y = nodes[size_t(b1)].point;
  if (a0 == b0 && a1 == b1) {
    edges[size_t(a)].mark = edges[size_t(b)].mark = SharedSame;
    return;
  }
  if (a0 == b1 && a1 == b0) {
    edges[size_t(a)].mark = edges[size_t(b)].mark = SharedOpposite;
    return;
  }
  const P3Vector d = P3Vector::Normalized(P3Vector::Subtract(v1, v0));
  if (!(std::fabs(P3Vector::Cross(d, P3Vector::Subtract(u, v0)).z) < kTol &&
        std::fabs(P3Vector::Cross(d, P3Vector::Subtract(y, v0)).z) < kTol))
    return;
  const double lenA = Distance(v1, v0), lenB = Distance(y, u);
  const P3Vector db = P3Vector::Normalized(P3Vector::Subtract(y, u));
  const int32_t mA = edges[size_t(a)].mark, mB = edges[size_t(b)].mark;
  // The splits of b need a's end as it was, while a1 and v1 move when a is cut.
  const int32_t a1Before = a1;
  const P3Vector v1Before = v1;
  int32_t splitsA = 0, splitsB = 0;
  if (P3Vector::Dot(d, db) > 0) {
    // a is cut from its far end inward, so the second cut falls in the part that keeps index a.
    // With a 0-10 and b 3-7, the cut at 7 leaves 0-7 and 7-10, the cut at 3 leaves 0-3 and 3-7,
    // and 3-7 ends up SharedSame.
    if (StrictlyWithin(P3Vector::Dot(d, P3Vector::Subtract(y, v0)), lenA)) {
      SplitEdge(a, b1, SharedSame, mA);
      a1 = b1;
      v1 = y;
      ++splitsA;
    }
    if (StrictlyWithin(P3Vector::Dot(d, P3Vector::Subtract(u, v0)), lenA)) {
      SplitEdge(a, b0, mA, SharedSame);
      a1 = b0;
      v1 = u;
      ++splitsA;
    }
    // With a 0-10 and b 5-15, a was cut at 5 above and b is cut at 10 here, so both 5-10 pieces
    // are marked.
    if (StrictlyWithin(P3Vector::Dot(db, P3Vector::Subtract(v1Before, u)), lenB)) {
      SplitEdge(b, a1Before, SharedSame, mB);
      ++splitsB;
    }
    if (StrictlyWithin(P3Vector::Dot(db, P3Vector::Subtract(v0, u)), lenB)) {
      SplitEdge(b, a0, mB, SharedSame);
      ++splitsB;
    }
    // When one edge was cut and the other was not, the uncut one lies wholly within it. Edges on
    // one line that do not overlap get neither cut nor mark.
    if (splitsA > 0 && splitsB == 0) edges[size_t(b)].mark = SharedSame;
    if (splitsB > 0 && splitsA == 0) edges[size_t(a)].mark = SharedSame;
    return;
  }
  // b runs against a, so its start u is the farther point along a and is cut first: for b from 7
  // to 3 the cuts come at 7, then 3.
  if (StrictlyWithin(P3Vector::Dot(d, P3Vector::Subtract(u, v0)), lenA)) {
    SplitEdge(a, b0, SharedOpposite, mA);
    a1 = b0;
    v1 = u;
    ++splitsA;
  }
  if (StrictlyWithin(P3Vector::Dot(d, P3Vector::Subtract(y, v0)), lenA)) {
    SplitEdge(a, b1, mA, SharedOpposite);
    a1 = b1;
    v1 = y;
    ++splitsA;
  }
  if (StrictlyWithin(P3Vector::Dot(db, P3Vector::Subtract(v0, u)), lenB)) {
    SplitEdge(b, a0, SharedOpposite, mB);
    ++splitsB;
  }
  if (StrictlyWithin(P3Vector::Dot(db, P3Vector::Subtract(v1Before, u)), lenB)) {
    SplitEdge(b, a1Before, mB, SharedOpposite);
    ++splitsB;
  }
  if (splitsA > 0 && splitsB == 0) edges[size_t(b)].mark = SharedOpposite;
  if (splitsB > 0 && splitsA == 0) edges[size_t(a)].mark = SharedOpposite;
}

void CXFace2DOperations::SplitAtOverlaps() {
  // As the crossings: the second face's edges as they stand, then those
  // split off during the pass.
  const int32_t initial = EdgeCount();
  std::vector<EdgeBox> boxes;
  for (int32_t b = 0; b < initial; ++b) {
    if (!IsFirstFaceKind(edges[size_t(b)].kind))
      boxes.push_back(BoxOf(b, StartPoint(b), nodes[size_t(EndNode(b))].point, kOverlapReach));
  }
  for (int32_t a = 0; a < EdgeCount(); ++a) {
    if (!IsFirstFaceKind(edges[size_t(a)].kind)) continue;
    int32_t a1 = EndNode(a);
    P3Vector v1 = nodes[size_t(a1)].point;
    // A split leaves the start of a in place, so v0 holds while OverlapPair moves v1 and a1.
    const P3Vector v0 = nodes[size_t(edges[size_t(a)].node)].point;
    for (const EdgeBox& box : boxes) {
      if (!Apart(box, v0, v1)) OverlapPair(a, box.edge, v1, a1);
    }
    for (int32_t b = initial; b < EdgeCount(); ++b) {
      if (IsFirstFaceKind(edges[size_t(b)].kind)) continue;
      if (SegmentBoxesApart(v0, v1, StartPoint(b), nodes[size_t(EndNode(b))].point, kOverlapReach)) continue;
      OverlapPair(a, b, v1, a1);
    }
  }
}

void CXFace2DOperations::ClassifyEdges() {
  // Takes the corner where edge j runs into k and judges the other face's edges leaving that node
  // by whether they head to the left of the boundary.
  for (int32_t j = 0; j < EdgeCount(); ++j) {
    const int32_t k = edges[size_t(j)].next, m = edges[size_t(k)].next;
    const P3Vector p0 = StartPoint(j), p1 = StartPoint(k), p2 = StartPoint(m);
    const P3Vector w = P3Vector::Normalized(P3Vector::Subtract(p1, p0));
    const P3Vector h = P3Vector::Normalized(P3Vector::Subtract(p2, p1));
    const double dH = P3Vector::Dot(w, h), cH = P3Vector::Cross(w, h).z;
    const bool otherIsSecond = IsFirstFaceKind(edges[size_t(k)].kind);
    const FaceNode& node = nodes[size_t(edges[size_t(k)].node)];
    for (int32_t i = 0; i < node.edgeCount; ++i) {
      FaceEdge& s = edges[size_t(node.outgoing[i])];
      // Shared edges keep their marks, and the first corner to judge an edge settles it.
      if (s.mark != Unmarked || IsFirstFaceKind(s.kind) == otherIsSecond) continue;
      const P3Vector wS = P3Vector::Normalized(P3Vector::Subtract(StartPoint(s.next), p1));
      const double dW = P3Vector::Dot(w, wS), cW = P3Vector::Cross(w, wS).z;
      // At a left turn an edge is inside if it turns left more sharply than h. With w (1, 0) and h
      // (0, 1), wS (-0.7, 0.7) has dot product -0.7 against 0 and is Inside, while wS (1, 0) has 1
      // and is Outside.
      if (cH >= 0) {
        s.mark = cW >= 0 && dW < dH ? Inside : Outside;
      } else {
        // At a right turn the inside is the wider part, so an edge must turn right more sharply
        // than h to be Outside.
        s.mark = cW < 0 && dW < dH ? Outside : Inside;
      }
    }
  }
}

namespace {

// The crossing count of PointInFace along one loop, segment by segment.
struct ParityRun {
  // r is the side the loop came from when it reached the point's line, t whether it got there
  // beyond h (1) or not (-1); both are 0 off the line.
  int32_t r = 0, t = 0;

  // d and g relative to the point; h the threshold of the pass.
  int32_t Segment(const P3Vector& d, const P3Vector& g, double h, bool holes) {
    int32_t count = 0;
    const bool gOff = std::fabs(g.y) > kTol;
    if (r == 0) {
      if (gOff && (d.x > h || g.x > h) && d.y * g.y < 0) {
        const double x = d.x + (-d.y / (g.y - d.y)) * (g.x - d.x);
        // A crossing at x = 0 counts in the hole pass but not in the outer pass.
        if (holes ? x > -kTol : x >= kTol) ++count;
      }
    } else if (gOff) {
      if (t > 0 && d.x > kTol) {
        if ((g.y > kTol && r < 0) || (g.y < -kTol && r > 0)) ++count;
      } else if (holes && ((t < 0 && d.x > -kTol) || (t > 0 && d.x <= -kTol))) {
        ++count;
      }
    }
    if (gOff) {
      r = t = 0;
    } else if (d.y > kTol || d.y < -kTol) {
      r = d.y > kTol ? 1 : -1;
      t = g.x > h ? 1 : -1;
    }
    return count;
  }
};

}  // namespace

bool CXFace2DOperations::PointInFace(int32_t face, const P3Vector& point) const {
  CXBit walked(EdgeCount());
  int32_t crossings = 0;
  for (int32_t pass = 0; pass < 2; ++pass) {
    // The outer loops go first, then the holes, whose kind must be numbered two above the outer
    // kind passed as face.
    const int32_t kind = face + 2 * pass;
    const bool holes = pass == 1;
    const double h = holes ? -kTol : kTol;
    for (int32_t e = 0; e < EdgeCount(); ++e) {
      if (edges[size_t(e)].kind != kind || walked.Test(e)) continue;
      int32_t start = e;
      // Starting at a vertex off the point's line gives the run a known side. A loop lying wholly
      // on the line has no such vertex, and the answer is false.
      for (int32_t moves = 0; std::fabs(StartPoint(start).y - point.y) <= kTol; ++moves) {
        if (moves >= EdgeCount()) return false;
        start = edges[size_t(start)].next;
      }
      ParityRun run;
      int32_t edge = start;
      for (int32_t steps = 0; steps < EdgeCount(); ++steps) {
        walked.Set(edge);
        const int32_t next = edges[size_t(edge)].next;
        crossings += run.Segment(P3Vector::Subtract(StartPoint(edge), point),
                                 P3Vector::Subtract(StartPoint(next), point), h, holes);
        edge = next;
        if (edge == start) break;
      }
    }
    // An even count for the outer loops puts the point outside, whatever the holes are.
    if (!holes && crossings % 2 == 0) return false;
  }
  return crossings % 2 == 1;
}

void CXFace2DOperations::ClearEdgeMarks() {
  // Resets the visited flags, which BuildGraph leaves set; the mark field is not touched.
  for (FaceEdge& e : edges) e.visited = false;
}

void CXFace2DOperations::ClearNodeMarks() {
  for (FaceNode& n : nodes) n.visited = false;
}
