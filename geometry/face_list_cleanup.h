// Repairs of a face list after reading (collapsed faces with their vertices
// welded, repeated points, back-and-forth spikes) and walks over it one
// face's outer loop or one shell at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/p3_vector.h"

// Deletes the faces from start on that are neither planar nor longer than
// 0.00001 along their outer loop, naming each deleted face's further
// vertices by its first vertex in every entry from start on; then compacts
// the whole list once (CompactFaceList). True.
bool RemoveCollapsedFaces(const std::vector<P3Vector>& points, std::vector<int32_t>& faces,
                          int32_t start);
// The cleanup a face-set reader runs on each face it appends: a face with
// one bound has its collapsed faces removed and its spikes taken out, and
// every call compacts the whole list once more, faces read before it
// included. The earlier faces' passes are owed and paid in Finish, face by
// face (a face's compaction depends on nothing else), so that a face set
// costs its entries, not entries times faces; the list comes out as the
// calls one after the other leave it.
class FaceSetCleanup {
 public:
  // The face just appended at `start` (the last one of the list).
  void FaceAppended(const std::vector<P3Vector>& points, int32_t vertexCount, std::vector<int32_t>& faces,
                    int32_t start, bool singleBound);
  // The owed passes, and the face starts of what is left unless faceStarts
  // is null.
  void Finish(std::vector<int32_t>& faces, std::vector<int32_t>* faceStarts);
  // Room for this many faces.
  void Reserve(size_t faces) { faces_.reserve(faces); }

 private:
  // Twelve bytes a face: at a million faces the list lies beyond the
  // processor's caches, written once and read back in Finish. The calls
  // count faces of a list indexed by int32_t, two entries a face at least.
  struct Face {
    int32_t start;
    int32_t callsBefore;
    int32_t passesDone;
  };
  std::vector<Face> faces_;
  // The vertices a contour has met so far; clear between contours.
  std::vector<uint32_t> seen_;
  int32_t calls_ = 0;
};

// One pass over the list that drops an entry equal to the last one kept, and
// a face's first vertex where a negative entry follows it (a repeat at the
// end of a loop, or a first vertex alone before a hole), not as the list's
// last entry. From 0 the first entry is kept as it is; from a later face
// start the pass goes on as the pass over the whole list would there, so
// that faces can be compacted one at a time. A second pass may drop more
// than the first.
void CompactFaceList(std::vector<int32_t>& faces, int32_t from = 0);
// Takes repeated vertices and spikes (A, B, A) out of every contour from
// start on that has at least five vertex entries, down to three; a vertex
// met again further on ends the work on that contour. The face starts are
// rebuilt when anything changed and they are given. vertexCount bounds the
// indices examined. True.
bool RemoveContourSpikes(int32_t vertexCount, std::vector<int32_t>& faces, int32_t start,
                         std::vector<int32_t>* faceStarts);
// The position of the first vertex entry of every face. True.
bool RebuildFaceStarts(const std::vector<int32_t>& faces, std::vector<int32_t>& faceStarts);
// out = the next face's outer loop and -2; pos moves to that face's end
// marker (or the list's end). False when no vertex was found.
bool NextFaceOuterLoop(const std::vector<int32_t>& faces, int32_t& pos, std::vector<int32_t>& out);
// out = the entries of the next shell and -3; pos moves past the shell's
// -3 (count + 1 when the list ended first). False for an empty shell.
bool NextShell(const std::vector<int32_t>& faces, int32_t& pos, std::vector<int32_t>& out);
