// planora's plan: every element of a story drawn once in its story's group,
// to scale at 1:100 with y up the page, walls mitred where they meet, doors
// with a swing and windows with a sill, grid axes with their marks; one
// story on its own; the sample's stories drawn with what the project holds
// on each.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"

namespace planora {
namespace {

using pltest::Slurp;

// The status stays -1 when the program did not end by a normal exit, which no expected status
// equals.
struct Outcome {
  int status = -1;
  std::string err;
};

// Runs the program through the shell and gives back its exit status and stderr. The folder has to
// end in a slash because file names are appended to it directly. Each call overwrites out.txt and
// err.txt, and stdin is /dev/null so that the program cannot wait for input.
Outcome Planora(const std::string& dir, const std::string& args) {
  const std::string cmd = std::string(PL_BIN_DIR) + "/planora " + args + " >" + dir + "out.txt 2>" + dir +
                          "err.txt </dev/null";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir + "err.txt")};
}

using Point = std::array<double, 2>;

// One drawn element: its group's class and data, and the points of its
// polygons and polylines in paper millimetres.
struct Drawn {
  // The class of the group, such as wall or outline; type and index identify the element in the
  // project.
  std::string kind;
  int type = 0, index = 0;
  std::vector<std::vector<Point>> polygons, polylines;
  std::string text;
};

// Splits an SVG points list at white space and each pair at its comma: "1.5,2 3,4" gives {1.5, 2}
// and {3, 4}. A part that does not start as a number makes std::stod throw, which fails the test.
std::vector<Point> PointsOf(const std::string& list) {
  std::vector<Point> out;
  std::istringstream in(list);
  std::string pair;
  while (in >> pair) {
    const size_t comma = pair.find(',');
    out.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
  }
  return out;
}

// The drawn elements by story number.
std::map<int, std::vector<Drawn>> Parse(const std::string& svg) {
  // Finds where the story groups start, cuts the text there, and then searches each piece for
  // elements. The pieces are needed because a regular expression cannot match the nested closing
  // tags of a story group.
  std::map<int, std::vector<Drawn>> out;
  const std::regex story(R"re(<g class="story" data-story="(-?\d+)">)re");
  // The lazy match ends at the first closing tag and the dot does not match a line break, so an
  // element is found only if its group stands on one line and has no group inside it.
  const std::regex element(R"re(<g class="(\w+)" data-type="(\d+)" data-index="(\d+)">(.*?)</g>)re");
  const std::regex shape(R"re(<(polygon|polyline) points="([^"]*)")re");
  const std::regex text(R"re(<text[^>]*>([^<]*)</text>)re");
  std::vector<std::pair<size_t, int>> starts;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), story); it != std::sregex_iterator(); ++it)
    starts.push_back({size_t(it->position()), std::stoi((*it)[1])});
  for (size_t k = 0; k < starts.size(); ++k) {
    // A story's piece ends where the next story starts; the last one runs to the end of the text.
    const size_t end = k + 1 < starts.size() ? starts[k + 1].first : svg.size();
    const std::string part = svg.substr(starts[k].first, end - starts[k].first);
    // Taking the reference adds the story even when it has no elements, which lets a test tell an
    // empty story from one that was not drawn.
    std::vector<Drawn>& drawn = out[starts[k].second];
    for (auto it = std::sregex_iterator(part.begin(), part.end(), element); it != std::sregex_iterator(); ++it) {
      Drawn d{(*it)[1], std::stoi((*it)[2]), std::stoi((*it)[3]), {}, {}, {}};
      // A named copy, because the iterators and the match below point into this string and it has
      // to outlive them.
      const std::string inner = (*it)[4];
      for (auto s = std::sregex_iterator(inner.begin(), inner.end(), shape); s != std::sregex_iterator(); ++s)
        ((*s)[1] == "polygon" ? d.polygons : d.polylines).push_back(PointsOf((*s)[2]));
      std::smatch t;
      if (std::regex_search(inner, t, text)) d.text = t[1];
      drawn.push_back(std::move(d));
    }
  }
  return out;
}

// A kind that was not drawn has no entry, so comparing the whole map also shows that nothing of
// another kind is there.
std::map<std::string, int> Counts(const std::vector<Drawn>& drawn) {
  std::map<std::string, int> out;
  for (const Drawn& d : drawn) ++out[d.kind];
  return out;
}

// A polygon memo of one contour.
StoredMemo PolygonMemo(const std::vector<Point>& contour) {
  // Both arrays count from 1, so each begins with a zeroed entry 0. The loop goes one past the
  // last corner and the modulo brings it back to the first, which closes the contour. Four corners
  // give 5 points, 16 + 5 * 16 = 96 bytes of coordinates, and ends of {0, 5}, where 5 is the index
  // of the closing point.
  StoredMemo memo;
  std::vector<uint8_t> coords(16), ends(4);
  for (size_t k = 0; k <= contour.size(); ++k) {
    const Point& q = contour[k % contour.size()];
    coords.resize(coords.size() + 16);
    std::memcpy(coords.data() + coords.size() - 16, q.data(), 16);
  }
  const auto last = int32_t(contour.size() + 1);
  ends.resize(8);
  std::memcpy(ends.data() + 4, &last, 4);
  memo.slots[PlMemo_Coords] = coords;
  memo.slots[PlMemo_Ends] = ends;
  return memo;
}

class PlanCommandTest : public ::testing::Test {
 protected:
  // Builds the project in memory and saves it last, since the program under test is another
  // process and sees just the file. The walls come before the openings, which refer to them by
  // index.
  void SetUp() override {
    h.project().addStory(1, 0.0, "Ground").addStory(2, 3.0, "Upper");
    // An L of two walls on the ground story, 0.3 thick on their middle line,
    // a door in the first and a window in the second.
    first = AddWall(1, {0, 0}, {6, 0});
    second = AddWall(1, {6, 0}, {6, 4});
    AddWall(2, {0, 0}, {6, 0});
    AddOpening(5, first, 2.0, 0.9);
    AddOpening(4, second, 2.0, 1.2);
    ElementBytes zone = DefaultElement(17);
    PutField<int16_t>(zone.data(), PlElem_Story, 1);
    std::strcpy(reinterpret_cast<char*>(zone.data() + 88), "Kitchen");
    // The zone follows the inner faces of the walls: half of their 0.3 thickness lies inside the
    // axis, so it starts at 0.15 and ends at 6 - 0.15 = 5.85.
    h.project().addElement(zone, PolygonMemo({{0.15, 0.15}, {5.85, 0.15}, {5.85, 3.85}, {0.15, 3.85}}));
    ElementBytes slab = DefaultElement(8);
    PutField<int16_t>(slab.data(), PlElem_Story, 2);
    h.project().addElement(slab, PolygonMemo({{0, 0}, {6, 0}, {6, 4}, {0, 4}}));
    ElementBytes column = DefaultElement(2);
    PutField<int16_t>(column.data(), PlElem_Story, 1);
    PutField<double>(column.data(), 184, 3.0);
    PutField<double>(column.data(), 192, 2.0);
    h.project().addElement(column);
    h.project().addGridAxis({2, "A", 1, 1, false, {-1, 0}, {-1, 4}});
    dir = pltest::TestFolder("plan_command_");
    h.saveProject(dir + "p.pnf");
  }
  Project& p() { return h.project().model(); }

  // Fills the wall's record by byte offset, with the begin point at 208 and the end point at 224.
  // The index is read after Create has succeeded, for the openings and for finding the wall in the
  // drawing.
  int32_t AddWall(int16_t story, Point from, Point to) {
    Element w;
    w.bytes = DefaultElement(1);
    uint8_t* e = w.bytes.data();
    PutField<int16_t>(e, PlElem_Story, story);
    PutField<int32_t>(e, 92, 1);
    PutField<double>(e, 96, 2.8);
    PutField<double>(e, 104, 0.5);
    PutField<double>(e, 112, 0.3);
    PutField<double>(e, 208, from[0]);
    PutField<double>(e, 216, from[1]);
    PutField<double>(e, 224, to[0]);
    PutField<double>(e, 232, to[1]);
    EXPECT_EQ(p().Create(w), PlErr_None);
    return w.Index();
  }
  // Adds an opening to a wall on story 1, with a library part of its own. Type 4 is a window and
  // takes a part of kind 2; type 5 is a door and takes kind 3. The centre is a distance along the
  // wall, and the part has to be added first because the record stores its index.
  void AddOpening(int32_t type, int32_t wall, double centre, double width) {
    h.project().addLibPart(MakeLibPart(type == 4 ? 2 : 3, "Opening " + std::to_string(p().library.Count() + 1)));
    Element o;
    o.bytes = DefaultElement(type);
    uint8_t* e = o.bytes.data();
    PutField<int16_t>(e, PlElem_Story, 1);
    PutField<int32_t>(e, 208, h.project().last());
    PutField<double>(e, 88, width);
    PutField<double>(e, 96, type == 4 ? 0.9 : 0.0);
    PutField<double>(e, 104, type == 4 ? 1.2 : 2.1);
    PutField<double>(e, 216, centre);
    PutField<int32_t>(e, 224, wall);
    EXPECT_EQ(p().Create(o), PlErr_None);
  }
  // Draws the saved project and parses the result. The extra arguments are appended as they are,
  // so they have to begin with a space.
  std::map<int, std::vector<Drawn>> Plan(const std::string& more = "") {
    const Outcome r = Planora(dir, "-p " + dir + "p.pnf plan --svg " + dir + "plan.svg" + more);
    EXPECT_EQ(r.status, 0) << r.err;
    return Parse(Slurp(dir + "plan.svg"));
  }

  Harness h;
  int32_t first = 0, second = 0;
  std::string dir;
};

TEST_F(PlanCommandTest, EachStoryDrawsWhatItHoldsOnce) {
  const auto plan = Plan();
  ASSERT_EQ(plan.size(), 3u) << "with the new project's story 0";
  EXPECT_TRUE(plan.at(0).empty());
  EXPECT_EQ(Counts(plan.at(1)),
            (std::map<std::string, int>{{"column", 1}, {"door", 1}, {"wall", 2}, {"window", 1}, {"zone", 1}}));
  // The grid axis and its marker are outlines.
  EXPECT_EQ(Counts(plan.at(2)), (std::map<std::string, int>{{"outline", 2}, {"slab", 1}, {"wall", 1}}));
  // The axis and its marker are both outlines, so the mark is counted to show that one of the two
  // carries it.
  int marks = 0;
  for (const Drawn& d : plan.at(2)) marks += d.kind == "outline" && d.text == "A";
  EXPECT_EQ(marks, 1) << "the marker shows its mark";
  // A zone's name; a door's leaf and swing, a window's two panes and its sill.
  const std::map<std::string, std::string> texts{{"zone", "Kitchen"}};
  const std::map<std::string, size_t> polylines{{"door", 2}, {"window", 3}};
  for (const Drawn& d : plan.at(1)) {
    EXPECT_EQ(d.text, texts.count(d.kind) ? texts.at(d.kind) : "") << d.kind;
    EXPECT_EQ(d.polylines.size(), polylines.count(d.kind) ? polylines.at(d.kind) : 0u) << d.kind;
  }
  const std::string svg = Slurp(dir + "plan.svg");
  // In the file the upper story comes first, which places it higher on the page.
  EXPECT_LT(svg.find("data-story=\"2\""), svg.find("data-story=\"1\"")) << "the upper story on top";
  EXPECT_NE(svg.find(">5 m</text>"), std::string::npos);
  EXPECT_NE(svg.find(">1:100</text>"), std::string::npos);
}

TEST_F(PlanCommandTest, AWallIsDrawnToScaleWithItsThicknessAndItsMitredEnd) {
  const auto plan = Plan();
  // The two walls' outlines span x 0 … 6.15 m and y −0.15 … 4 m; on paper
  // that is 61.5 by 41.5 mm, with y running down the page.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  // Points into the plan above, which therefore has to stay alive to the end of the test.
  const Drawn* wall = nullptr;
  for (const Drawn& d : plan.at(1)) {
    if (d.kind != "wall") continue;
    if (d.index == first) wall = &d;
    for (const auto& poly : d.polygons)
      for (const Point& q : poly) {
        x0 = std::min(x0, q[0]);
        y0 = std::min(y0, q[1]);
        x1 = std::max(x1, q[0]);
        y1 = std::max(y1, q[1]);
      }
  }
  EXPECT_NEAR(x1 - x0, 61.5, 1e-3);
  EXPECT_NEAR(y1 - y0, 41.5, 1e-3);
  ASSERT_NE(wall, nullptr);
  ASSERT_EQ(wall->polygons.size(), 1u);
  // Maps metres to paper: 1:100 makes a metre 10 mm, x0 is the left edge at x = 0, and y0 is the
  // top edge at y = 4. The corner {6.15, -0.15} lands 61.5 right of x0 and 41.5 below y0.
  const auto paper = [&](Point m) { return Point{x0 + m[0] * 10, y0 + (4 - m[1]) * 10}; };
  // Square at its free begin, mitred at its end where the second wall begins.
  std::vector<Point> expected = {paper({0, -0.15}), paper({6.15, -0.15}), paper({5.85, 0.15}), paper({0, 0.15})};
  std::vector<Point> got = wall->polygons[0];
  ASSERT_EQ(got.size(), expected.size());
  // The corners are compared without regard to order, so the outline may start at any corner and
  // run either way round. Equal counts and four distinct corners leave no room for an extra one.
  for (const Point& e : expected) {
    const bool found = std::any_of(got.begin(), got.end(), [&](const Point& g) {
      return std::hypot(g[0] - e[0], g[1] - e[1]) < 2e-3;
    });
    EXPECT_TRUE(found) << "a corner at " << e[0] << "," << e[1];
  }
}

TEST_F(PlanCommandTest, OneStoryAloneOrAClearLineForOneThatIsNot) {
  const auto plan = Plan(" --story 2");
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan.count(2), 1u);
  const Outcome r = Planora(dir, "-p " + dir + "p.pnf plan --svg " + dir + "none.svg --story 7");
  EXPECT_NE(r.status, 0);
  // The whole of stderr is compared, so a second line would fail the test too.
  EXPECT_EQ(r.err, "planora: error: the project has no story 7\n");
}

TEST(PlanCommand, TheSamplesStoriesShowTheirWallsDoorsAndWindows) {
  const std::string dir = pltest::TestFolder("plan_sample_");
  const Outcome open = Planora(dir, "-q -o " + dir + "s.pnf open " PL_SOURCE_DIR "/samples/two_storey_building.ifc");
  ASSERT_EQ(open.status, 0) << open.err;
  const Outcome plan = Planora(dir, "-p " + dir + "s.pnf plan --svg " + dir + "s.svg");
  ASSERT_EQ(plan.status, 0) << plan.err;
  const auto drawn = Parse(Slurp(dir + "s.svg"));
  // The saved project is loaded here as well, so the drawing is compared with what the project
  // holds and not with fixed counts.
  Harness h;
  h.loadProject(dir + "s.pnf");
  Project& p = h.project().model();
  int walls = 0;
  for (const Story& s : p.stories.All()) {
    std::map<std::string, int> held;
    for (const auto& [type, kind] : {std::pair{1, "wall"}, {4, "window"}, {5, "door"}})
      for (const Element& e : p.elements.OfType(type))
        if (!e.deleted && e.Story() == s.number) ++held[kind];
    // The kinds not counted above are left out, so that slabs or zones in the sample do not upset
    // the comparison.
    std::map<std::string, int> shown;
    for (const auto& [kind, n] : Counts(drawn.count(s.number) ? drawn.at(s.number) : std::vector<Drawn>{}))
      if (kind == "wall" || kind == "window" || kind == "door") shown[kind] = n;
    EXPECT_EQ(shown, held) << "story " << s.number;
    // This has to follow the comparison: the subscript adds a wall entry of 0 to a story without
    // walls, and the maps would then differ.
    walls += held["wall"];
  }
  // Without this the test would pass on a sample from which no walls were read at all.
  EXPECT_GT(walls, 0);
}

}  // namespace
}  // namespace planora
