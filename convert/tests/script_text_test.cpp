// Script texts and the wall-hole commands written through them: chunks
// that never split a piece, the texts of the WALLHOLE part exactly, the
// rounding of its coordinates and the polygons it leaves out.
#include <gtest/gtest.h>

#include <string>

#include "convert/convert.h"

namespace {

// Points go through the wall-hole writer into a fresh script, and the joined text of its chunks is
// compared with what is expected. The fixture registers the library part services before each
// test, then Hole does the writing and hands back both the text and the writer's answer. One test
// skips the wall holes and appends pieces directly, to watch when a new chunk is opened.
class ScriptTextTest : public ::testing::Test {
 protected:
  void SetUp() override { convert::RegisterLibPartServices(shapes::TheLibPartServices()); }
  std::string Hole(const std::vector<P3Vector>& p, const std::vector<int32_t>* indices, bool* written = nullptr,
                   P3Vector scale = {1, 1, 1}) {
    shapes::ScriptText script;
    // Null indices make the whole point list one polygon; otherwise the indices pick the points of
    // one or more loops.
    const bool ok = shapes::WriteWallHoleScript(&p, indices, scale, script);
    if (written) *written = ok;
    return shapes::ScriptTextOf(script);
  }
};

TEST_F(ScriptTextTest, APieceIsNeverSplitAcrossChunks) {
  shapes::ScriptText script;
  const std::string longPiece(4500, 'x');
  convert::AppendScriptText(script, longPiece.c_str());
  ASSERT_EQ(script.Count(), 1);
  EXPECT_GE(script.Get(0)->GetCapacity(), 6000);
  convert::AppendScriptText(script, "abc");
  EXPECT_EQ(script.Count(), 1) << "room is left in the chunk";
  // The first chunk holds 4500 + 3 characters by now. Another 2000 would make 6503, so the whole
  // piece opens a second chunk and the first keeps its unused room.
  const std::string more(2000, 'y');
  convert::AppendScriptText(script, more.c_str());
  EXPECT_EQ(script.Count(), 2);
  EXPECT_EQ(shapes::ScriptTextOf(script), longPiece + "abc" + more);
}

TEST_F(ScriptTextTest, ASquareHoleIsOneWallholeOfFourVertices) {
  const std::string text = Hole({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, nullptr);
  // The fifth point repeats the first and is not written, which leaves four vertices. The
  // comparison is exact, so a changed blank, line feed or number of decimals fails here.
  EXPECT_EQ(text,
            "\n!\n! begin of WALLHOLE for door or window\n!\n\nmul a, b, 1.0\n"
            "\nWALLHOLE 4, 1,"
            "\n  0.000000000000000, 0.000000000000000, 15,"
            "\n  1.000000000000000, 0.000000000000000, 15,"
            "\n  1.000000000000000, 1.000000000000000, 15,"
            "\n  0.000000000000000, 1.000000000000000, 15,"
            "\n  0.0, 0.0, 1.0\n"
            "\nDEL 1\n\n!\n! end of WALLHOLE for door or window\n!\n");
}

TEST_F(ScriptTextTest, StraightCornersLoopsAndPolygonsTooSmall) {
  const std::vector<P3Vector> rect = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  EXPECT_NE(Hole(rect, nullptr).find("WALLHOLE 4,"), std::string::npos) << "the point on the side is dropped";
  const std::vector<P3Vector> two = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 0}, {6, 5, 0}, {6, 6, 0}};
  // A negative entry ends a loop: points 0 to 3 give the square and points 4 to 6 the triangle,
  // each with its own WALLHOLE.
  const std::vector<int32_t> loops = {0, 1, 2, 3, -1, 4, 5, 6, -2};
  const std::string both = Hole(two, &loops);
  EXPECT_NE(both.find("WALLHOLE 4,"), std::string::npos);
  EXPECT_NE(both.find("WALLHOLE 3,"), std::string::npos);
  bool written = true;
  // Without the repeated end three points remain, and the middle one lies on the straight line
  // between the others, so only two are left.
  const std::vector<P3Vector> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}};
  EXPECT_EQ(Hole(line, nullptr, &written), "");
  EXPECT_FALSE(written) << "a polygon that shrinks to two vertices writes nothing";
  shapes::ScriptText none;
  EXPECT_FALSE(shapes::WriteWallHoleScript(nullptr, nullptr, {1, 1, 1}, none));
}

TEST_F(ScriptTextTest, CoordinatesAreRoundedHalfAwayFromZeroThenScaled) {
  struct Case {
    double in;
    const char* out;
  };
  for (const Case c : {Case{0.123456, "0.123460000000000"}, Case{-0.123454, "-0.123450000000000"},
                       Case{2.345675, "2.345670000000000"}}) {
    // Rounding keeps five decimals and printing pads to fifteen: 0.123456 becomes 0.12346. The
    // other two points only complete a triangle without straight corners.
    const std::string text = Hole({{c.in, 0, 0}, {c.in + 1, 0, 0}, {c.in + 1, 1, 0}}, nullptr);
    EXPECT_NE(text.find(std::string("\n  ") + c.out + ", "), std::string::npos) << c.in << "\n" << text;
  }
  // The corner (2, 1) becomes 2 * 0.5 = 1 and 1 * 4 = 4.
  const std::string scaled = Hole({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}, nullptr, nullptr, {0.5, 4, 1});
  EXPECT_NE(scaled.find("\n  1.000000000000000, 4.000000000000000, 15,"), std::string::npos) << scaled;
}

}  // namespace
