// CXFace2DOperations: the intersection (the part of A covered by B) and the
// difference (A less B) of two planar faces in the same two-dimensional
// coordinates, each as a list of faces. Simple cases are answered from the
// faces' relation; every other pair is merged into one planar graph whose
// directed edges run between shared nodes, split where they cross or
// overlap, marked as lying inside or outside the other face or along it, and
// traced into result loops by choosing at each node an edge whose mark suits
// the operation. Holes that lie wholly inside a result are attached after.
//
// One object serves one pair: BuildGraph once, then Intersect and Subtract
// in any order and as often as asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/face_2d.h"
#include "geometry/point_hash.h"

// The loop an edge belongs to.
enum EdgeKind : int32_t {
  FirstOuter = 1,
  SecondOuter = 2,
  FirstHole = 3,
  SecondHole = 4,
};

// How an edge lies against the other face.
enum EdgeMark : int32_t {
  Unmarked = 0,
  Inside = 1,
  Outside = 2,
  SharedSame = 3,      // along an edge of the other face running the same way
  SharedOpposite = 4,  // along an edge of the other face running the other way
};

// A distinct vertex of both faces or a crossing point, with the edges that
// start there in the order they were registered (at most 16).
struct FaceNode {
  P3Vector point;
  int32_t edgeCount = 0;
  int32_t outgoing[kMaxNodeEdges] = {};
  bool visited = false;

  // False, nothing stored, when the node lists 16 edges already.
  bool AddEdge(int32_t edge);
};

// A directed edge from its node to the node of its next edge.
struct FaceEdge {
  int32_t node = 0;
  int32_t next = 0;
  int32_t kind = 0;
  int32_t mark = Unmarked;
  bool visited = false;
};

class CXFace2DOperations {
 public:
  CXFace2DOperations() = default;
  CXFace2DOperations(const CXFace2DOperations&) = default;
  CXFace2DOperations& operator=(const CXFace2DOperations&) = default;
  virtual ~CXFace2DOperations() = default;

  // The relation of A to B, with copies of both when it decides the
  // operations; else the loops of both as edges, outer loops turned
  // counter-clockwise and holes clockwise. A face of fewer than three points
  // or without area vector, a node of more than 16 edges or a loop end
  // before any edge leaves the graph unbuilt.
  void BuildGraph(const CXFace2D& a, const CXFace2D& b);
  // Once: crossings, overlaps, marks. False while unbuilt.
  bool Prepare();
  // The faces are appended to out; a failed operation deletes every face of
  // out, also those the caller put there.
  bool Intersect(std::vector<CXFace2D>& out);
  bool Subtract(std::vector<CXFace2D>& out);

  // The first node within 0.00001 of the point, or a new one.
  int32_t FindOrAddNode(const P3Vector& point);
  // Edge e now ends at node n; a new edge covers the rest of its segment.
  void SplitEdge(int32_t e, int32_t n, int32_t markE, int32_t markNew);
  // The signed area of the edge's cycle exceeds the threshold.
  bool LoopIsCounterClockwise(int32_t edge, bool markVisited);
  // Every edge of the cycle now runs from its node to its former
  // predecessor's; their marks are cleared and their bits set.
  void ReverseLoop(int32_t edge, CXBit* bits);
  void ReverseSecondLoops();
  void SplitAtCrossings();
  void SplitAtOverlaps();
  void ClassifyEdges();
  int32_t NextIntersectionEdge(int32_t edge) const;
  int32_t NextDifferenceEdge(int32_t edge) const;
  bool TraceIntersection(std::vector<CXFace2D>& out);
  bool AttachIntersectionHoles(std::vector<CXFace2D>& out);
  bool TraceDifference(std::vector<CXFace2D>& out);
  bool AttachDifferenceHoles(std::vector<CXFace2D>& out);
  // Ray parity of the point against face 1 (A) or 2 (B) in the graph.
  bool PointInFace(int32_t face, const P3Vector& point) const;
  void ClearEdgeMarks();
  void ClearNodeMarks();

  bool initialized = false;
  bool prepared = false;
  FaceRelation relation = General;
  std::vector<FaceNode> nodes;
  std::vector<FaceEdge> edges;
  CXFace2D firstCopy;
  CXFace2D secondCopy;

 private:
  bool AddFaceLoops(const CXFace2D& face, int32_t outerKind, int32_t holeKind);
  const P3Vector& StartPoint(int32_t edge) const { return nodes[size_t(edges[size_t(edge)].node)].point; }
  int32_t EndNode(int32_t edge) const { return edges[size_t(edges[size_t(edge)].next)].node; }
  int32_t EdgeCount() const { return static_cast<int32_t>(edges.size()); }
  // The accepted edge at a's end node that turns furthest to the left; -1
  // for none.
  template <class Accept>
  int32_t ChooseAtNode(int32_t a, Accept accept) const;
  using TracedLoops = std::vector<std::vector<int32_t>>;
  // Traces one loop of nodes from edge s through the chooser; a loop of
  // three nodes or more is kept.
  template <class Next>
  void TraceLoop(int32_t s, Next next, TracedLoops& traced);
  // The loop as simple loops: one, or several where it passes a node twice.
  void SplitPinchedLoop(std::vector<int32_t> loop, TracedLoops& traced) const;
  // The counter-clockwise loops as new faces of out, the clockwise ones as
  // holes of the face beside them, out of those from firstOwner on.
  void AppendTracedLoops(const TracedLoops& traced, std::vector<CXFace2D>& out, size_t firstOwner) const;
  // The edge becomes visited, and with a shared edge the other face's edge
  // along it, so that a shared stretch is taken once.
  void VisitWithPartner(int32_t e);
  // No edge of r's loop after r is visited or lies along the other face: a
  // traced loop took none of it, so it is a hole of its own.
  bool LoopUntouched(int32_t r) const;
  // Removes the last hole of the face again (its points stay, unreferenced).
  static void TakeBackHole(CXFace2D& face);
  void OverlapPair(int32_t a, int32_t b, P3Vector& v1, int32_t& a1);
};

// True for edges of A's loops.
inline bool IsFirstFaceKind(int32_t kind) { return kind == FirstOuter || kind == FirstHole; }
inline bool IsOuterKind(int32_t kind) { return kind == FirstOuter || kind == SecondOuter; }
