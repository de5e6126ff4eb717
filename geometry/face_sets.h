// One set of faces merged into a boundary representation as one shell, its
// points welded through a hash: the faces of an IFC face set (read into
// local lists first) and the polygons of a host body (a local face list over
// the body's points).
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/brep_model.h"
#include "geometry/point_hash.h"

// False when every coordinate of a lies strictly within 1e-12 of b's.
inline bool PointsDiffer(const P3Vector& a, const P3Vector& b) { return !P3Vector::Equals(a, b); }

// The IFC side: the local points enter the model's points unless the face
// set's weld hash has them; the local face list (indices into the local
// points, -1 before holes, -2 after faces) is copied through the hash, a
// separator never twice in a row, and the shell closed by -3 with its
// position in shellEnds. A face none of whose points could be merged gets
// no face start, so that the starts name real faces only.
void MergeFaceSet(CXBrepModel& brep, const std::vector<P3Vector>& localPoints,
                  const std::vector<int32_t>& localFaces, CXHash<P3Vector>& weld);
// MergeFaceSet with a weld hash of its own, for local points that a weld
// hash of their own gave (each added by CXHash::Weld in turn, as Weld adds
// them): none of them equals an earlier one of its chain, so every point
// enters the model's points in its order, and only points that are not
// finite are left out of the faces, without a hash.
void MergeWeldedFaceSet(CXBrepModel& brep, const std::vector<P3Vector>& localPoints,
                        const std::vector<int32_t>& localFaces);
// The host side: the local face list through the element's weld hash,
// repeated consecutive vertices dropped, a face one of whose loops keeps
// fewer than three vertices dropped whole; -3 and the position after it
// close the shell. `settled` may give, by local point, the model index the
// hash would answer for good (see CXHash::Weld), -1 where the hash is to be
// asked: a body's points are looked up once, not once for every face at them.
void AppendShell(CXBrepModel& brep, const std::vector<int32_t>& localFaces,
                 const std::vector<P3Vector>& localPoints, CXHash<P3Vector>& weld,
                 const std::vector<int32_t>& settled = {});
