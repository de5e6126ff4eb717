// Reads the body lines of a 3D script back, so that tests check what a body
// writer wrote by what it means: the points, the faces' loops rebuilt from
// their signed edge numbers (the loops must chain), the normals, and the
// body's closed flag. Every statement ends with "    !#" and its number.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "geometry/geometry.h"

namespace convert::test {

struct ParsedStatement {
  std::string keyword;
  std::vector<double> values;
  int32_t number = 0;
};

struct ParsedBody {
  std::vector<P3Vector> vertices;
  std::vector<P3Vector> normals;
  // Per EDGE line: first and second point (from 1), the two polygons, status.
  std::vector<std::vector<int32_t>> edges;
  // Per PGON line: count, VECT number, status, then the references.
  std::vector<std::vector<int32_t>> polygons;
  std::vector<int32_t> vertexNumbers, normalNumbers, edgeNumbers, polygonNumbers;
  int32_t body = -99;
  bool hasBody = false;
  // Each face its loops, each loop its points' indices (from 0), as the
  // edges give them.
  std::vector<std::vector<std::vector<int32_t>>> faces;
};

// The statements of the lines, in order; text outside them (comments,
// other commands) is skipped line by line.
inline std::vector<ParsedStatement> ParseStatements(const std::string& text) {
  std::vector<ParsedStatement> out;
  size_t pos = 0;
  const std::string tail = "    !#";
  while (pos < text.size()) {
    const size_t end = text.find(tail, pos);
    if (end == std::string::npos) break;
    // The statement starts after the last line that is not a continuation.
    size_t start = pos;
    for (size_t k = pos; k < end; ++k) {
      if (text[k] == '\n' && (k == 0 || text[k - 1] != ',')) start = k + 1;
    }
    ParsedStatement s;
    std::string body = text.substr(start, end - start);
    size_t k = 0;
    while (k < body.size() && std::isalpha(static_cast<unsigned char>(body[k]))) s.keyword += body[k++];
    std::replace(body.begin(), body.end(), ',', ' ');
    const char* p = body.c_str() + k;
    char* q = nullptr;
    for (double v = std::strtod(p, &q); q != p; v = std::strtod(p, &q)) {
      s.values.push_back(v);
      p = q;
    }
    const size_t numberAt = end + tail.size();
    const size_t lineEnd = text.find('\n', numberAt);
    s.number = std::atoi(text.substr(numberAt, lineEnd - numberAt).c_str());
    out.push_back(s);
    pos = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
  }
  return out;
}

// The first body of the text: from its first VERT line to its BODY line.
inline ParsedBody ParseBody(const std::string& text, size_t* after = nullptr) {
  ParsedBody b;
  const size_t first = text.find("VERT ");
  const size_t begin = first == std::string::npos ? 0 : first;
  const size_t last = text.find("BODY ", begin);
  const size_t stop = last == std::string::npos ? text.size() : text.find('\n', last) + 1;
  if (after) *after = stop;
  for (const ParsedStatement& s : ParseStatements(text.substr(begin, stop - begin))) {
    const auto ints = [&] {
      std::vector<int32_t> v;
      for (double d : s.values) v.push_back(int32_t(d));
      return v;
    };
    if (s.keyword == "VERT" && s.values.size() == 3) {
      b.vertices.push_back({s.values[0], s.values[1], s.values[2]});
      b.vertexNumbers.push_back(s.number);
    } else if (s.keyword == "VECT" && s.values.size() == 3) {
      b.normals.push_back({s.values[0], s.values[1], s.values[2]});
      b.normalNumbers.push_back(s.number);
    } else if (s.keyword == "EDGE") {
      b.edges.push_back(ints());
      b.edgeNumbers.push_back(s.number);
    } else if (s.keyword == "PGON") {
      b.polygons.push_back(ints());
      b.polygonNumbers.push_back(s.number);
    } else if (s.keyword == "BODY" && s.values.size() == 1) {
      b.body = int32_t(s.values[0]);
      b.hasBody = true;
    }
  }
  for (const std::vector<int32_t>& pg : b.polygons) {
    std::vector<std::vector<int32_t>> loops(1);
    std::vector<int32_t> ends(1, -1);
    for (size_t k = 3; k < pg.size(); ++k) {
      const int32_t ref = pg[k];
      if (ref == 0) {
        loops.emplace_back();
        continue;
      }
      const size_t e = size_t(std::abs(ref)) - 1;
      if (e >= b.edges.size()) {
        ADD_FAILURE() << "reference " << ref << " names no edge";
        continue;
      }
      const int32_t from = (ref > 0 ? b.edges[e][0] : b.edges[e][1]) - 1;
      loops.back().push_back(from);
    }
    // Each reference must start where the one before it ends.
    for (size_t k = 3, loop = 0, at = 0; k < pg.size(); ++k) {
      if (pg[k] == 0) {
        ++loop;
        at = 0;
        continue;
      }
      const size_t e = size_t(std::abs(pg[k])) - 1;
      if (e >= b.edges.size()) continue;
      const int32_t to = (pg[k] > 0 ? b.edges[e][1] : b.edges[e][0]) - 1;
      const std::vector<int32_t>& l = loops[loop];
      EXPECT_EQ(to, l[(at + 1) % l.size()]) << "the loop's edges chain";
      ++at;
    }
    b.faces.push_back(loops);
  }
  return b;
}

// A face as its loops of points, each loop turned to start at its smallest
// point, so that faces compare whatever their numbering and starts.
using FaceKey = std::vector<std::vector<std::vector<long long>>>;

inline std::vector<long long> PointKey(const P3Vector& p, double unit = 1e-9) {
  return {std::llround(p.x / unit), std::llround(p.y / unit), std::llround(p.z / unit)};
}

inline FaceKey FaceOf(const std::vector<std::vector<int32_t>>& loops, const std::vector<P3Vector>& points,
                      double unit = 1e-9) {
  FaceKey face;
  for (const std::vector<int32_t>& l : loops) {
    std::vector<std::vector<long long>> keys;
    for (int32_t v : l) keys.push_back(PointKey(points.at(size_t(v)), unit));
    if (!keys.empty()) std::rotate(keys.begin(), std::min_element(keys.begin(), keys.end()), keys.end());
    face.push_back(keys);
  }
  return face;
}

inline std::multiset<FaceKey> FacesOf(const ParsedBody& b, double unit = 1e-9) {
  std::multiset<FaceKey> out;
  for (const auto& f : b.faces) out.insert(FaceOf(f, b.vertices, unit));
  return out;
}

// The faces of a face list (-1 before holes, -2 after faces, -3 after
// shells) over its points, each point scaled.
inline std::multiset<FaceKey> FacesOf(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                                      const P3Vector& scale = {1, 1, 1}, double unit = 1e-9) {
  std::vector<P3Vector> scaled;
  for (const P3Vector& p : points) scaled.push_back({p.x * scale.x, p.y * scale.y, p.z * scale.z});
  std::multiset<FaceKey> out;
  std::vector<std::vector<int32_t>> loops(1);
  for (int32_t e : faces) {
    if (e >= 0) {
      loops.back().push_back(e);
    } else if (e == -1) {
      loops.emplace_back();
    } else if (!loops.front().empty()) {
      out.insert(FaceOf(loops, scaled, unit));
      loops.assign(1, {});
    }
  }
  return out;
}

}  // namespace convert::test
