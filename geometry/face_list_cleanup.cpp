#include "geometry/face_list_cleanup.h"

#include <algorithm>
#include <numeric>

#include "geometry/brep_model.h"
#include "geometry/constants.h"
#include "geometry/contour_measures.h"
#include "geometry/point_hash.h"

namespace {

// The names given to deleted faces' vertices: each renamed vertex points at
// the name it was given, so later renames of that name carry over, as
// replacing every equal entry in turn would.
class VertexNames {
 public:
  int32_t Find(int32_t v) {
    if (v < 0 || size_t(v) >= parent_.size()) return v;
    int32_t root = v;
    while (parent_[size_t(root)] != root) root = parent_[size_t(root)];
    while (parent_[size_t(v)] != root) {
      const int32_t next = parent_[size_t(v)];
      parent_[size_t(v)] = root;
      v = next;
    }
    return root;
  }
  void Rename(int32_t from, int32_t to) {
    const size_t need = size_t(std::max(from, to)) + 1;
    if (parent_.size() < need) {
      const size_t old = parent_.size();
      parent_.resize(need);
      std::iota(parent_.begin() + std::ptrdiff_t(old), parent_.end(), int32_t(old));
    }
    parent_[size_t(from)] = to;
  }

 private:
  std::vector<int32_t> parent_;
};

// The first position at or after a whose entry is below -1, or the count.
int32_t FaceEndMarker(const std::vector<int32_t>& faces, int32_t a) {
  const auto n = int32_t(faces.size());
  while (a < n && faces[size_t(a)] >= kHoleSeparator) ++a;
  return a;
}

}  // namespace

namespace {

// The face-deleting stage of RemoveCollapsedFaces on the faces from start
// on, without the compaction.
void DeleteCollapsedFaces(const std::vector<P3Vector>& points, std::vector<int32_t>& faces, int32_t start);
bool RemoveSpikes(int32_t vertexCount, std::vector<int32_t>& faces, int32_t start, std::vector<int32_t>* faceStarts,
                  std::vector<uint32_t>& seen);
// A clear bit set of count bits.
std::vector<uint32_t> ClearBits(int32_t count);

}  // namespace

bool RemoveCollapsedFaces(const std::vector<P3Vector>& points, std::vector<int32_t>& faces,
                          int32_t start) {
  DeleteCollapsedFaces(points, faces, start);
  CompactFaceList(faces, 0);
  return true;
}

void FaceSetCleanup::FaceAppended(const std::vector<P3Vector>& points, int32_t vertexCount,
                                  std::vector<int32_t>& faces, int32_t start, bool singleBound) {
  if (size_t(start) >= faces.size()) return;
  if (!singleBound) {
    faces_.push_back({start, calls_, 0});
    return;
  }
  DeleteCollapsedFaces(points, faces, start);
  if (size_t(start) < faces.size()) {
    // This call's pass over the list reaches the new face as its first.
    CompactFaceList(faces, start);
    if (seen_.size() * 32 < size_t(std::max(vertexCount, 0))) seen_ = ClearBits(vertexCount);
    RemoveSpikes(vertexCount, faces, start, nullptr, seen_);
    faces_.push_back({start, calls_, 1});
  }
  ++calls_;
}

void FaceSetCleanup::Finish(std::vector<int32_t>& faces, std::vector<int32_t>* faceStarts) {
  // The list is rebuilt in place: compaction only takes entries out, so
  // what is kept of an entry never lands after the entry itself, and a face
  // is copied out before anything is written over it.
  std::vector<int32_t> face;
  size_t kept = 0;
  const auto keep = [&faces, &kept](const int32_t* first, const int32_t* last) {
    if (first != faces.data() + kept) std::copy(first, last, faces.data() + kept);
    kept += size_t(last - first);
  };
  size_t cursor = 0;
  for (size_t k = 0; k < faces_.size(); ++k) {
    const auto from = size_t(faces_[k].start);
    const size_t to = k + 1 < faces_.size() ? size_t(faces_[k + 1].start) : faces.size();
    // Entries between faces (none from a reader) stay as they are.
    keep(faces.data() + cursor, faces.data() + from);
    // A face after another is compacted behind that face's end, as the
    // pass over the whole list meets it; the first face of the list keeps
    // its first entry.
    const bool first = from == 0;
    face.clear();
    if (!first) face.push_back(kFaceEnd);
    face.insert(face.end(), faces.begin() + std::ptrdiff_t(from), faces.begin() + std::ptrdiff_t(to));
    int64_t owed = calls_ - faces_[k].callsBefore - faces_[k].passesDone;
    for (; owed > 0; --owed) {
      const size_t before = face.size();
      CompactFaceList(face, first ? 0 : 1);
      if (face.size() == before) break;
    }
    keep(face.data() + (first ? 0 : 1), face.data() + face.size());
    cursor = to;
  }
  keep(faces.data() + cursor, faces.data() + faces.size());
  faces.resize(kept);
  faces_.clear();
  calls_ = 0;
  if (faceStarts) RebuildFaceStarts(faces, *faceStarts);
}

namespace {

void DeleteCollapsedFaces(const std::vector<P3Vector>& points, std::vector<int32_t>& faces, int32_t start) {
  const auto count = int32_t(faces.size());
  VertexNames names;
  // Deleted faces are taken out in one pass at the end; until then every
  // face from start on is read with the names given so far.
  // Entries before start are neither renamed nor deleted, so the marks and
  // the final pass cover only the faces from there: a face set cleaned face
  // by face then costs each face its own length, not the whole list's.
  const int32_t first = start < 0 ? 0 : start;
  std::vector<char> deleted;
  int32_t a = first;
  while (a < count) {
    if (faces[size_t(a)] < 0) break;
    const int32_t marker = FaceEndMarker(faces, a);
    for (int32_t k = a; k < marker; ++k) faces[size_t(k)] = names.Find(faces[size_t(k)]);
    const bool keep = IsContourPlanar(points, faces, a, nullptr) ||
                      ContourOpenLength(points, faces, a) >= CoarseTolerance;
    if (!keep) {
      const int32_t d = faces[size_t(a)];
      for (int32_t k = a + 1; k < marker && faces[size_t(k)] >= 0; ++k)
        names.Rename(faces[size_t(k)], d);
      if (deleted.empty()) deleted.assign(size_t(count - first), 0);
      const int32_t last = marker < count ? marker : count - 1;
      for (int32_t k = a; k <= last; ++k) deleted[size_t(k - first)] = 1;
    }
    if (marker >= count) break;
    a = marker + 1;
  }
  int32_t out = first;
  for (int32_t k = first; k < count; ++k) {
    if (!deleted.empty() && deleted[size_t(k - first)]) continue;
    faces[size_t(out++)] = names.Find(faces[size_t(k)]);
  }
  faces.resize(size_t(out));
}

}  // namespace

void CompactFaceList(std::vector<int32_t>& faces, int32_t from) {
  const auto count = int32_t(faces.size());
  if (from < 0) from = 0;
  if (from >= count) return;
  // From 0 the first entry is kept as it is; further on the pass goes on as
  // a pass over the whole list would there, the entries before it kept.
  int32_t b = faces[size_t(from)], g = b, d = from, i = from + 1;
  bool afterFace = false;
  if (from > 0) {
    g = faces[size_t(from - 1)];
    afterFace = g == kFaceEnd;
    d = from - 1;
    i = from;
  }
  for (; i < count; ++i) {
    const int32_t h = faces[size_t(i)];
    if (afterFace && h >= 0) {
      b = h;
      afterFace = false;
    }
    if (h == kFaceEnd) afterFace = true;
    if (h == g) continue;
    if (h == b && i < count - 1 && faces[size_t(i + 1)] < 0) continue;
    faces[size_t(++d)] = h;
    g = h;
  }
  faces.resize(size_t(d + 1));
}

namespace {

// RemoveContourSpikes over `seen`, a clear bit set of at least vertexCount
// bits, which it leaves clear: a face set cleaned face by face reuses one
// set instead of clearing one of all its vertices for every face.
bool RemoveSpikes(int32_t vertexCount, std::vector<int32_t>& faces, int32_t start, std::vector<int32_t>* faceStarts,
                  std::vector<uint32_t>& seen) {
  const auto test = [&seen](int32_t d) { return (seen[size_t(d) / 32] >> (d % 32)) & 1u; };
  bool changed = false;
  int32_t a = start < 0 ? 0 : start;
  while (a < int32_t(faces.size())) {
    if (faces[size_t(a)] < 0) break;
    int32_t end = a;
    while (end < int32_t(faces.size()) && faces[size_t(end)] >= 0) ++end;
    bool again = false;
    int32_t walked = end;
    for (int32_t k = a; k < end; ++k) {
      const int32_t d = faces[size_t(k)];
      if (d < 0 || d >= vertexCount) continue;
      if (!test(d)) {
        seen[size_t(d) / 32] |= 1u << (d % 32);
        continue;
      }
      walked = k;
      break;
    }
    // Only the bits this contour set are cleared, so that a long list of
    // short contours costs no more than its entries.
    for (int32_t k = a; k < walked; ++k) {
      const int32_t d = faces[size_t(k)];
      if (d >= 0 && d < vertexCount) seen[size_t(d) / 32] &= ~(1u << (d % 32));
    }
    if (walked < end) {
      const int32_t d = faces[size_t(walked)];
      int32_t first = a;
      while (faces[size_t(first)] != d) ++first;
      if (walked - first <= 2 && end - a >= 5) {
        faces.erase(faces.begin() + first, faces.begin() + walked);
        changed = true;
        again = true;
      }
    }
    if (again) continue;
    a = end;
    while (a < int32_t(faces.size()) && faces[size_t(a)] < 0) ++a;
  }
  if (changed && faceStarts) RebuildFaceStarts(faces, *faceStarts);
  return true;
}

std::vector<uint32_t> ClearBits(int32_t count) { return std::vector<uint32_t>(count > 0 ? size_t(count) / 32 + 1 : 0); }

}  // namespace

bool RemoveContourSpikes(int32_t vertexCount, std::vector<int32_t>& faces, int32_t start,
                         std::vector<int32_t>* faceStarts) {
  std::vector<uint32_t> seen = ClearBits(vertexCount);
  return RemoveSpikes(vertexCount, faces, start, faceStarts, seen);
}

bool RebuildFaceStarts(const std::vector<int32_t>& faces, std::vector<int32_t>& faceStarts) {
  size_t written = 0;
  bool newFace = true;
  for (size_t i = 0; i < faces.size(); ++i) {
    const int32_t e = faces[i];
    if (e >= 0 && newFace) {
      if (written < faceStarts.size()) faceStarts[written] = int32_t(i);
      else faceStarts.push_back(int32_t(i));
      ++written;
      newFace = false;
    }
    if (e == kFaceEnd) newFace = true;
  }
  faceStarts.resize(written);
  return true;
}

bool NextFaceOuterLoop(const std::vector<int32_t>& faces, int32_t& pos, std::vector<int32_t>& out) {
  out.clear();
  const auto count = int32_t(faces.size());
  int32_t i = pos < 0 ? 0 : pos;
  while (i < count && faces[size_t(i)] < 0) ++i;
  while (i < count && faces[size_t(i)] >= 0) out.push_back(faces[size_t(i++)]);
  while (i < count && faces[size_t(i)] >= kHoleSeparator) ++i;
  pos = i;
  if (out.empty()) return false;
  out.push_back(kFaceEnd);
  return true;
}

bool NextShell(const std::vector<int32_t>& faces, int32_t& pos, std::vector<int32_t>& out) {
  out.clear();
  const auto count = int32_t(faces.size());
  int32_t i = pos < 0 ? 0 : pos;
  while (i < count && faces[size_t(i)] >= kFaceEnd) out.push_back(faces[size_t(i++)]);
  pos = i + 1;
  if (out.empty()) return false;
  out.push_back(kShellEnd);
  return true;
}
