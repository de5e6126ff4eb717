/*
 * Turns a mesh of welded points and faces into the text lines of a polyhedral body.
 * WriteBodyScript sets the order: points, normals, edges, faces, then the closing BODY line.
 * BuildEdgeTable yields two lists in one walk, the edges and one signed reference per point entry,
 * and WritePolygonLine reads the references back through a cursor that runs on from face to face.
 * Both must therefore visit the faces and their entries in the same order. One text buffer serves
 * every line and is empty again after each EndLine.
 */
#include "convert/body_script.h"

#include "convert/script_text.h"

namespace convert {
namespace {

constexpr int32_t kLineRoom = 3000;
constexpr int32_t kReferencesPerLine = 5;
constexpr const char* kContinuation = ",\n            ";

// Every line ends with a comment that numbers it.
void EndLine(CXString& line, int32_t number, shapes::ScriptText& script) {
  line.Append("    !#").AppendInt(number).Append("\n");
  AppendScriptText(script, line.GetText());
  line.Empty();
}

void AppendPoint(CXString& line, const P3Vector& p) {
  line.AppendDouble(p.x).Append(", ").AppendDouble(p.y).Append(", ").AppendDouble(p.z);
}

// Face lists hold point indices from 0, kHoleSeparator between contours, and a lower value to end
// a face.
bool EndsFace(int32_t e) { return e < kHoleSeparator; }

struct FaceNormal {
  // The position of the face's VECT line among them (from 1), 0 for none.
  int32_t vect = 0;
  // Entry of the outer contour at which the PGON line begins its references; 0 keeps the stored
  // order.
  int32_t rotationStart = 0;
};

// The normal of the outer contour and the fan triangle that starts its
// edge list; none for a contour without a normal.
bool ComputeFaceNormal(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces, int32_t start,
                       P3Vector* normal, int32_t* rotationStart) {
  std::vector<P3Vector> contour;
  for (size_t k = size_t(start); k < faces.size() && faces[k] >= 0; ++k) contour.push_back(PointAt(points, faces[k]));
  if (contour.empty() || !PolygonNormalAndArea(contour, normal, nullptr)) return false;
  int32_t triangle = 0, flag = 0;
  if (FindLargestFanTriangle(contour, *normal, &triangle, &flag)) *rotationStart = triangle;
  return true;
}

std::vector<FaceNormal> WriteFaceNormalLines(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                                             const std::vector<int32_t>& faceStarts, CXString& line,
                                             shapes::ScriptText& script) {
  std::vector<FaceNormal> normals(faceStarts.size());
  int32_t written = 0;
  for (size_t f = 0; f < faceStarts.size(); ++f) {
    P3Vector n;
    if (!ComputeFaceNormal(points, faces, faceStarts[f], &n, &normals[f].rotationStart)) continue;
    line.Append("VECT ");
    AppendPoint(line, n);
    EndLine(line, int32_t(f) + 1, script);
    // Counts only the VECT lines written, unlike the trailing comment, which carries the face
    // number: with normals on faces 1 and 3 alone, face 3 refers to vector 2.
    normals[f].vect = ++written;
  }
  return normals;
}

void WritePolygonLine(const std::vector<int32_t>& faces, int32_t start, const FaceNormal& normal,
                      const std::vector<int32_t>& references, size_t& reference, int32_t number, CXString& line,
                      shapes::ScriptText& script) {
  size_t pos = size_t(start);
  while (pos < faces.size() && faces[pos] < 0) ++pos;
  // n counts hole separators too, since each is written as a 0 entry: an outer contour of 4 and a
  // hole of 3 give 8.
  int32_t n = 0, outer = 0;
  for (size_t k = pos; k < faces.size() && !EndsFace(faces[k]); ++k) ++n;
  if (n == 0) return;
  for (size_t k = pos; k < faces.size() && faces[k] >= 0; ++k) ++outer;
  const int32_t r = normal.rotationStart < outer ? normal.rotationStart : 0;
  line.Append("PGON ").AppendInt(n).Append(", ").AppendInt(normal.vect).Append(", -1");
  int32_t onLine = 0, l = 0;
  for (size_t k = pos; k < faces.size() && !EndsFace(faces[k]); ++k) {
    if (faces[k] < 0) {
      line.Append(kContinuation).Append("0");
      onLine = 0;
      continue;
    }
    size_t at = reference;
    // Only the outer contour is rotated, wrapping at its end. With reference 10 at the start,
    // outer 4 and r 1, the positions read are 11, 12, 13 and then 13 + 1 - 4 = 10.
    if (l < outer && r > 0) at = l + r < outer ? reference + size_t(r) : reference + size_t(r) - size_t(outer);
    const int32_t ref = at < references.size() ? references[at] : 0;
    if (ref == 0) {
      CXString error;
      error.Append("Error: ie = ").AppendInt(ref).Append("\n");
      ReportStream().Put(error.GetText());
    }
    // The reference that opens a continuation line is not counted, so 12 references split into 5,
    // 6 and 1.
    if (onLine < kReferencesPerLine) {
      line.Append(", ");
      ++onLine;
    } else {
      line.Append(kContinuation);
      onLine = 0;
    }
    line.AppendInt(ref);
    ++reference;
    ++l;
  }
  EndLine(line, number, script);
}

}  // namespace

void BuildEdgeTable(const std::vector<int32_t>& faces, const std::vector<int32_t>& faceStarts,
                    std::vector<BodyEdge>& edges, std::vector<int32_t>& references) {
  CXHashEdge hash;
  // Half the directed edges: each pair is filed once.
  (void)hash.Reserve(faces.size() / 2);
  if (edges.empty()) edges.reserve(faces.size() / 2);
  if (references.empty()) references.reserve(faces.size());
  for (size_t f = 0; f < faceStarts.size(); ++f) {
    const int32_t face = int32_t(f) + 1;
    size_t contour = size_t(faceStarts[f]);
    for (size_t k = contour; k < faces.size(); ++k) {
      const int32_t a = faces[k];
      if (a < kHoleSeparator) break;
      if (a == kHoleSeparator) {
        if (k + 1 < faces.size() && faces[k + 1] < kHoleSeparator) break;
        contour = k + 1;
        continue;
      }
      // The last point of a contour joins back to that contour's first, so a hole closes on
      // itself.
      const int32_t b = k + 1 < faces.size() && faces[k + 1] >= 0 ? faces[k + 1] : faces[contour];
      const int32_t reversed[2] = {b, a};
      const int32_t taken = -hash.TakeUnmatched(reversed);
      // A neighbour walks a shared edge the other way: after face 1 filed 0 to 1 as edge 1, face 2
      // walking 1 to 0 completes it and refers to it as -1. A match from the same face gets a new
      // edge instead.
      if (taken > 0 && edges[size_t(taken) - 1].polygon1 != face) {
        edges[size_t(taken) - 1].polygon2 = face;
        references.push_back(-taken);
        continue;
      }
      edges.push_back(BodyEdge{a, b, face, -1});
      const auto number = int32_t(edges.size());
      references.push_back(number);
      const int32_t key[4] = {a, b, 1, -1};
      (void)hash.Insert(number, key);
    }
  }
}

int32_t WriteBodyScript(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                        const std::vector<int32_t>& faceStarts, shapes::ScriptText& script3D) {
  const int32_t kind = ClassifyShellEdges(faces);
  CXString line(kLineRoom, kLineRoom);
  for (size_t i = 0; i < points.size(); ++i) {
    line.Append("VERT ");
    AppendPoint(line, points[i]);
    EndLine(line, int32_t(i) + 1, script3D);
  }
  const std::vector<FaceNormal> normals = WriteFaceNormalLines(points, faces, faceStarts, line, script3D);
  std::vector<BodyEdge> edges;
  std::vector<int32_t> references;
  BuildEdgeTable(faces, faceStarts, edges, references);
  // An inconsistent body names no faces on its edges.
  const bool withPolygons = kind != 1;
  for (size_t e = 0; e < edges.size(); ++e) {
    const BodyEdge& edge = edges[e];
    // Points are stored from 0 but VERT lines count from 1.
    line.Append("EDGE ").AppendInt(edge.first + 1).Append(", ").AppendInt(edge.second + 1).Append(", ");
    line.AppendInt(withPolygons ? edge.polygon1 : -1).Append(", ").AppendInt(withPolygons ? edge.polygon2 : -1);
    line.Append(", 0");
    EndLine(line, int32_t(e) + 1, script3D);
  }
  // Shared by all faces; restarting it per face would give later faces the edges of the first.
  size_t reference = 0;
  for (size_t f = 0; f < faceStarts.size(); ++f)
    WritePolygonLine(faces, faceStarts[f], normals[f], references, reference, int32_t(f) + 1, line, script3D);
  line.Append("BODY ").AppendInt(kind == 3 ? 1 : kind == 2 ? 0 : -1);
  EndLine(line, 1, script3D);
  return 0;
}

}  // namespace convert
