// The body lines of a 3D script: one face written exactly; closed, open and
// inconsistent cubes by their EDGE and BODY lines; holes, long faces and
// faces without a normal in their PGON lines; random prisms with holes read
// back to the same faces and normals.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/tests/body_script_parser.h"

namespace {

using convert::test::FacesOf;
using convert::test::ParseBody;
using convert::test::ParsedBody;

// Builds small solids as flat index lists, has them written as script text, and checks that text
// literally or after parsing it back. In a Body, faces holds zero-based point numbers, with -1
// between the loops of a face and -2 at its end, and starts keeps where each face begins. Written
// turns a Body into text, ParseBody takes the text apart, and FacesOf brings input and output into
// a comparable form. Numbers in the text count from one, so some checks shift by one.
struct Body {
  std::vector<P3Vector> points;
  std::vector<int32_t> faces;
  std::vector<int32_t> starts;
  // Face({{0, 1, 2, 3}, {4, 5, 6, 7}}) appends 0, 1, 2, 3, -1, 4, 5, 6, 7, -2. The start is
  // recorded before anything is appended, so it points at the first number of the outer loop.
  void Face(const std::vector<std::vector<int32_t>>& loops) {
    starts.push_back(int32_t(faces.size()));
    for (size_t l = 0; l < loops.size(); ++l) {
      if (l > 0) faces.push_back(-1);
      faces.insert(faces.end(), loops[l].begin(), loops[l].end());
    }
    faces.push_back(-2);
  }
};

std::string Written(const Body& b) {
  shapes::ScriptText script;
  EXPECT_EQ(convert::WriteBodyScript(b.points, b.faces, b.starts, script), 0);
  return shapes::ScriptTextOf(script);
}

// The unit cube with its faces turned outwards; a face may be left out or
// turned round.
Body Cube(int leaveOut = -1, int reverse = -1) {
  Body b;
  b.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Seen from outside, each loop runs counter-clockwise: 0, 3, 2 goes along +y and then +x, whose
  // cross product is -z, out of the bottom. The cube test expects its normals in this order of
  // faces.
  const std::vector<std::vector<int32_t>> faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                   {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (int f = 0; f < 6; ++f) {
    if (f == leaveOut) continue;
    std::vector<int32_t> loop = faces[size_t(f)];
    if (f == reverse) std::reverse(loop.begin(), loop.end());
    b.Face({loop});
  }
  return b;
}

class BodyScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { convert::RegisterLibPartServices(shapes::TheLibPartServices()); }
};

TEST_F(BodyScriptTest, OneTriangleIsWrittenExactly) {
  Body b;
  b.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  b.Face({{0, 1, 2}});
  // EDGE gives two vertices, then the polygons on its two sides: a single face leaves the second
  // at -1, and BODY is 0. PGON gives the count of edge references, the VECT number, -1 and the
  // references.
  EXPECT_EQ(Written(b),
            "VERT 0.000000000000000, 0.000000000000000, 0.000000000000000    !#1\n"
            "VERT 1.000000000000000, 0.000000000000000, 0.000000000000000    !#2\n"
            "VERT 0.000000000000000, 1.000000000000000, 0.000000000000000    !#3\n"
            "VECT 0.000000000000000, 0.000000000000000, 1.000000000000000    !#1\n"
            "EDGE 1, 2, 1, -1, 0    !#1\n"
            "EDGE 2, 3, 1, -1, 0    !#2\n"
            "EDGE 3, 1, 1, -1, 0    !#3\n"
            "PGON 3, 1, -1, 1, 2, 3    !#1\n"
            "BODY 0    !#1\n");
  // Through the services' table the same lines come out.
  shapes::ScriptText through;
  EXPECT_EQ(shapes::WriteBodyScript(b.points, b.faces, b.starts, through), 0);
  EXPECT_EQ(shapes::ScriptTextOf(through), Written(b));
}

TEST_F(BodyScriptTest, CubesAreClosedOpenOrInconsistent) {
  struct Case {
    const char* what;
    int leaveOut, reverse;
    int faces, edges, body;
    bool polygonsOnEdges;
  };
  // Removing the top loses no edge, but leaves four with one polygon: 12 - 4 = 8 two-sided.
  // Reversing it makes its four edges run the same way as in their neighbours, so they cannot be
  // shared and are written twice: 8 + 4 + 4 = 16.
  for (const Case c : {Case{"closed", -1, -1, 6, 12, 1, true}, Case{"one face removed", 1, -1, 5, 12, 0, true},
                       Case{"one face reversed", -1, 1, 6, 16, -1, false}}) {
    const Body cube = Cube(c.leaveOut, c.reverse);
    const ParsedBody b = ParseBody(Written(cube));
    EXPECT_EQ(b.vertices.size(), 8u) << c.what;
    EXPECT_EQ(b.normals.size(), size_t(c.faces)) << c.what;
    EXPECT_EQ(b.polygons.size(), size_t(c.faces)) << c.what;
    EXPECT_EQ(b.edges.size(), size_t(c.edges)) << c.what;
    ASSERT_TRUE(b.hasBody);
    EXPECT_EQ(b.body, c.body) << c.what;
    int twoSided = 0;
    for (const std::vector<int32_t>& e : b.edges) {
      ASSERT_EQ(e.size(), 5u);
      EXPECT_EQ(e[4], 0) << "visible";
      if (!c.polygonsOnEdges) {
        EXPECT_EQ(e[2], -1) << c.what;
        EXPECT_EQ(e[3], -1) << c.what;
      }
      twoSided += e[3] > 0;
    }
    if (c.polygonsOnEdges) {
      EXPECT_EQ(twoSided, c.leaveOut < 0 ? 12 : 8) << c.what;
    }
    for (const std::vector<int32_t>& p : b.polygons) EXPECT_EQ(p[0], 4) << c.what;
    EXPECT_EQ(FacesOf(b), FacesOf(cube.points, cube.faces)) << c.what;
  }
  const ParsedBody closed = ParseBody(Written(Cube()));
  const std::vector<P3Vector> outwards = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  ASSERT_EQ(closed.normals.size(), outwards.size());
  for (size_t f = 0; f < outwards.size(); ++f) {
    EXPECT_NEAR(P3Vector::Length(P3Vector::Subtract(closed.normals[f], outwards[f])), 0, 1e-12) << f;
    EXPECT_EQ(closed.normalNumbers[f], int32_t(f) + 1) << "a VECT line carries its face's number";
  }
}

TEST_F(BodyScriptTest, PolygonLinesOfHolesLongFacesAndFacesWithoutANormal) {
  Body holed;
  holed.points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}};
  // The hole adds a 0 and its four references, and the count includes the 0: 4 + 1 + 4 = 9. The
  // outer loop's fan triangles have cross products of 16 and 4, so the list starts at the first
  // edge.
  holed.Face({{0, 1, 2, 3}, {4, 5, 6, 7}});
  EXPECT_NE(Written(holed).find("PGON 9, 1, -1, 1, 2, 3, 4,\n            0, 5, 6, 7, 8    !#1\n"),
            std::string::npos)
      << Written(holed);

  // Eight points, the largest fan triangle (P0, P3, P4): the edge list
  // starts at its third edge and wraps after five references, then six.
  Body longFace;
  longFace.points = {{0, 0, 0}, {1, -1, 0}, {3, -1, 0}, {6, 0, 0}, {6, 3, 0}, {3, 4, 0}, {1, 4, 0}, {0, 3, 0}};
  longFace.Face({{0, 1, 2, 3, 4, 5, 6, 7}});
  double largest = 0;
  int32_t k = -1;
  for (int32_t t = 0; t + 2 < 8; ++t) {
    const P3Vector& a = longFace.points[0];
    // Twice the triangle's signed area; z is enough because the face lies in z = 0. The six values
    // are 2, 6, 18, 15, 8 and 3, so the third wins.
    const double area = P3Vector::Cross(P3Vector::Subtract(longFace.points[size_t(t) + 1], a),
                                        P3Vector::Subtract(longFace.points[size_t(t) + 2], a))
                            .z;
    if (area > largest) {
      largest = area;
      k = t;
    }
  }
  ASSERT_EQ(k, 2) << "the fixture's largest fan triangle";
  EXPECT_NE(Written(longFace).find("PGON 8, 1, -1, 3, 4, 5, 6, 7,\n            8, 1, 2    !#1\n"), std::string::npos)
      << Written(longFace);
  Body longer;
  for (int i = 0; i < 13; ++i)
    longer.points.push_back({std::cos(i * kTwoPi / 13), std::sin(i * kTwoPi / 13), 0});
  std::vector<int32_t> ring;
  for (int i = 0; i < 13; ++i) ring.push_back(i);
  longer.Face({ring});
  const std::string text = Written(longer);
  const size_t pgon = text.find("PGON 13,");
  ASSERT_NE(pgon, std::string::npos);
  // The piece stops before "!#", so the break that ends the statement is not counted. Thirteen
  // references split as 5 + 6 + 2, hence two breaks.
  const std::string line = text.substr(pgon, text.find("!#", pgon) - pgon);
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 2) << "after the fifth and the eleventh\n" << line;

  Body flat;
  flat.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  flat.Face({{0, 1, 2}});
  flat.Face({{3, 4, 5}});
  // The first face's points lie on the x axis and span no area. Its PGON is still written, while
  // the second face refers to VECT 1, a line that carries the face's own number 2.
  const ParsedBody b = ParseBody(Written(flat));
  ASSERT_EQ(b.polygons.size(), 2u);
  EXPECT_EQ(b.polygons[0][1], 0) << "a face on a line has no VECT";
  EXPECT_EQ(b.polygons[1][1], 1) << "the next face's VECT is the first";
  ASSERT_EQ(b.normalNumbers.size(), 1u);
  EXPECT_EQ(b.normalNumbers[0], 2);

  Body none;
  none.points = {{0, 0, 0}};
  // starts stays empty, so this number belongs to no face and yields neither edge nor polygon.
  // Without edges the body counts as closed.
  none.faces = {0};
  const ParsedBody empty = ParseBody(Written(none));
  EXPECT_TRUE(empty.edges.empty());
  EXPECT_TRUE(empty.polygons.empty());
  EXPECT_EQ(empty.body, 1);
}

// A prism over a random star-shaped outline, with a random hole or none,
// its faces turned outwards.
Body RandomPrism(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(0, 1);
  const auto n = int32_t(3 + rng() % 10), m = int32_t(rng() % 2 ? 3 + rng() % 6 : 0);
  const double h = 0.5 + 3 * u(rng), z0 = -2 + 4 * u(rng);
  Body b;
  const auto ring = [&](int32_t count, double r0, double r1) {
    const double phase = u(rng);
    std::vector<std::pair<double, double>> out;
    for (int32_t i = 0; i < count; ++i) {
      // Angles grow with i, so a ring runs counter-clockwise. The hole fits even into a triangle:
      // two corners at radius 3, 120 degrees apart, keep their edge 3 * cos 60 = 1.5 from the
      // centre, and hole points lie within 1.5. A count of 0 skips the loop, so nothing is divided
      // by it.
      const double a = (i + phase * 0.5) * kTwoPi / count, r = r0 + (r1 - r0) * u(rng);
      out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
  };
  const auto outer = ring(n, 3, 6), inner = ring(m, 0.5, 1.5);
  const auto add = [&](const std::vector<std::pair<double, double>>& r, double z) {
    const auto first = int32_t(b.points.size());
    for (const auto& [x, y] : r) b.points.push_back({x, y, z});
    return first;
  };
  // The order of the calls fixes the numbering: with n = 4 and m = 3 the four rings begin at 0, 4,
  // 8 and 11.
  const int32_t ob = add(outer, z0), ot = add(outer, z0 + h), ib = add(inner, z0), it = add(inner, z0 + h);
  std::vector<int32_t> bottom, top, holeBottom, holeTop;
  // The bottom runs backwards and the top forwards, so that both normals leave the solid; the hole
  // loops run against their outer loops.
  for (int32_t i = n - 1; i >= 0; --i) bottom.push_back(ob + i);
  for (int32_t i = 0; i < n; ++i) top.push_back(ot + i);
  for (int32_t j = 0; j < m; ++j) holeBottom.push_back(ib + j);
  for (int32_t j = m - 1; j >= 0; --j) holeTop.push_back(it + j);
  // Without a hole the empty loop must not be passed, since Face would still add a -1 for it.
  b.Face(m ? std::vector<std::vector<int32_t>>{bottom, holeBottom} : std::vector<std::vector<int32_t>>{bottom});
  b.Face(m ? std::vector<std::vector<int32_t>>{top, holeTop} : std::vector<std::vector<int32_t>>{top});
  for (int32_t i = 0; i < n; ++i) b.Face({{ob + i, ob + (i + 1) % n, ot + (i + 1) % n, ot + i}});
  // The hole's walls turn the other way than the outer ones, so their normals point to the axis,
  // away from the material, and neighbouring faces run along a shared edge in opposite directions.
  for (int32_t j = 0; j < m; ++j) b.Face({{ib + (j + 1) % m, ib + j, it + j, it + (j + 1) % m}});
  return b;
}

TEST_F(BodyScriptTest, RandomPrismsWithHolesReadBackClosedWithTheirFacesAndNormals) {
  std::mt19937_64 rng(2113);
  for (int run = 0; run < 60; ++run) {
    const Body prism = RandomPrism(rng);
    const ParsedBody b = ParseBody(Written(prism));
    ASSERT_EQ(b.vertices.size(), prism.points.size());
    EXPECT_EQ(b.body, 1) << run;
    EXPECT_EQ(FacesOf(b), FacesOf(prism.points, prism.faces)) << run;
    for (const std::vector<int32_t>& e : b.edges) EXPECT_GT(e[3], 0) << "every edge has its two faces";
    ASSERT_EQ(b.polygons.size(), prism.starts.size());
    for (size_t f = 0; f < prism.starts.size(); ++f) {
      // The face's own normal by Newell's sum over its outer loop.
      P3Vector sum;
      std::vector<P3Vector> loop;
      // Either marker is negative, so the walk ends at the -1 before a hole as well as at the
      // face's -2.
      for (size_t k = size_t(prism.starts[f]); prism.faces[k] >= 0; ++k) loop.push_back(prism.points[size_t(prism.faces[k])]);
      for (size_t k = 0; k < loop.size(); ++k)
        sum = P3Vector::Add(sum, P3Vector::Cross(loop[k], loop[(k + 1) % loop.size()]));
      const int32_t vect = b.polygons[f][1];
      ASSERT_GT(vect, 0);
      // The sum is twice the loop's area vector, so normalizing it leaves the direction alone.
      // VECT numbers count from one, hence the - 1.
      EXPECT_NEAR(P3Vector::Length(P3Vector::Subtract(b.normals[size_t(vect) - 1], P3Vector::Normalized(sum))), 0,
                  1e-9)
          << run << " face " << f;
    }
  }
}

}  // namespace
