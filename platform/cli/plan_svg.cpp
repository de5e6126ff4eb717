/*
 * Draws the plan of one or more stories as one SVG text, in two passes. PlanSvg first has a
 * StoryPlan turn each story's live elements into Shapes in metres and widens a single Box over
 * their points. Only then can a Writer place them on paper, because every coordinate depends on
 * the finished box. The story panels share that box, so a spot in the building keeps its
 * horizontal place from panel to panel. The order of the shapes is the painting order, which the
 * gaps of doors and windows rely on.
 */
#include "platform/cli/plan_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/project/grid_markers.h"
#include "platform/project/record_bytes.h"
#include "platform/project/wall_geometry.h"
#include "platform/project/wall_joins.h"

namespace planora {

namespace {

constexpr double kPaper = 10;  // paper millimetres per metre at 1:100
constexpr double kMargin = 15;  // paper millimetres around a story's drawing
constexpr double kPi = 3.14159265358979323846;

// Values that would round to zero are written as plain 0, so that -0.0001 does not come out as
// "-0.000". The decimal separator follows the C numeric locale and has to be a point, since Writer
// joins and splits coordinates at a comma.
std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", std::fabs(v) < 5e-4 ? 0.0 : v);
  return b;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters are dropped, as XML 1.0 forbids most of them even when escaped. The
        // cast keeps the bytes of UTF-8 letters, which are negative where char is signed.
        if (static_cast<unsigned char>(c) >= 32) out += c;
    }
  }
  return out;
}

// Reads a double at a byte offset of the element's record. Only the pointer is passed on, so the
// caller must know that the offset fits the record of this element type.
double F(const Element& e, size_t at) { return Field<double>(e.bytes.data(), at); }

// The contours of a polygon memo: contour k runs from the point after end
// k - 1 to end k (point 0 is none), its closing point left out.
std::vector<std::vector<PlanPoint>> MemoContours(const StoredMemo& memo) {
  std::vector<std::vector<PlanPoint>> out;
  const auto coords = memo.slots.find(PlMemo_Coords);
  const auto ends = memo.slots.find(PlMemo_Ends);
  if (coords == memo.slots.end() || ends == memo.slots.end()) return out;
  const auto points = int32_t(coords->second.size() / 16), count = int32_t(ends->second.size() / 4);
  // A point is two doubles (16 bytes) and an end is one int32. With ends 0, 5, 9, contour 1 takes
  // points 1 to 5 and contour 2 points 6 to 9; if each repeats its first point at the end, 4 and 3
  // corners remain. The loop below also keeps to the stored points when an end lies outside them,
  // and contours under three corners are left out.
  for (int32_t k = 1; k < count; ++k) {
    const int32_t from = Field<int32_t>(ends->second.data(), size_t(k - 1) * 4) + 1;
    const int32_t to = Field<int32_t>(ends->second.data(), size_t(k) * 4);
    std::vector<PlanPoint> c;
    for (int32_t i = std::max(from, 1); i <= to && i < points; ++i)
      c.push_back({Field<double>(coords->second.data(), size_t(i) * 16),
                   Field<double>(coords->second.data(), size_t(i) * 16 + 8)});
    if (c.size() > 1 && c.front() == c.back()) c.pop_back();
    if (c.size() >= 3) out.push_back(std::move(c));
  }
  return out;
}

// The convex hull of points (monotone chain), counter-clockwise.
std::vector<PlanPoint> Hull(std::vector<PlanPoint> p) {
  // Sorting by x, then y, is what the chain needs, and duplicates must go before the count is
  // tested. One or two distinct points come back as they are, so callers have to check for at
  // least three corners.
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3) return p;
  const auto turn = [](const PlanPoint& o, const PlanPoint& a, const PlanPoint& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  };
  std::vector<PlanPoint> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 1e-12) --k;
    h[k++] = p[i];
  }
  // The first pass built the lower chain from left to right; this one adds the upper chain on the
  // way back. The bound t protects the finished lower chain from being popped. Turns of 1e-12 or
  // less count as straight, so points along an edge are dropped.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && turn(h[k - 2], h[k - 1], p[i - 1]) <= 1e-12) --k;
    h[k++] = p[i - 1];
  }
  // The way back ends on the starting point again, so that last copy is cut off.
  h.resize(k - 1);
  return h;
}

// What one story shows, in metres.
struct Shape {
  // Becomes the SVG class and selects the style in Writer::Shape, so a new kind needs a row in
  // kStyles or it is drawn like "outline".
  std::string kind;
  int32_t type = 0, index = 0;
  std::vector<std::vector<PlanPoint>> polygons;  // filled or outlined
  std::vector<std::vector<PlanPoint>> lines;     // open polylines
  std::string label;
  PlanPoint labelAt{};
};

class StoryPlan {
 public:
  StoryPlan(Project& p, int16_t story) : p_(p), story_(story), joins_(p) {}

  std::vector<Shape> Shapes() {
    std::vector<Shape> out;
    // SVG paints later shapes over earlier ones. Walls (1) must precede windows and doors (4, 5),
    // whose white polygons clear the gap in the wall. The second loop adds the types not named
    // here, so none is drawn twice.
    for (int32_t type : {17, 8, 9, 10, 1, 2, 3, 4, 5}) Add(type, out);
    for (int32_t type = 1; type <= PlElemTypeMax; ++type)
      if (type != 17 && (type < 1 || type > 5) && (type < 8 || type > 10)) Add(type, out);
    return out;
  }

 private:
  void Add(int32_t type, std::vector<Shape>& out) {
    for (const Element& e : p_.elements.OfType(type)) {
      if (e.deleted || e.Story() != story_) continue;
      Shape s;
      s.type = type;
      s.index = e.Index();
      switch (type) {
        case 1: Wall(e, s); break;
        case 4: case 5: Opening(e, s); break;
        case 2: Column(e, s); break;
        case 8: s.kind = "slab"; s.polygons = MemoContours(e.memo); break;
        case 17: Zone(e, s); break;
        case 19: Line(e, s); break;
        case 21: Arc(e, s); break;
        case 6:
          // Marker returns false before it changes the shape, so the element can still go through
          // Outline as if Marker had not been tried.
          if (Marker(e, s)) break;
          [[fallthrough]];
        default: Outline(e, s); break;
      }
      // A shape with only a label is dropped here, for instance a zone whose memo holds no usable
      // contour.
      if (!s.polygons.empty() || !s.lines.empty()) out.push_back(std::move(s));
    }
  }

  void Wall(const Element& e, Shape& s) {
    s.kind = "wall";
    const std::vector<PlanPoint> outline = joins_.JoinedOutline(e.Index());
    if (outline.size() >= 3) s.polygons.push_back(outline);
  }

  void Opening(const Element& e, Shape& s) {
    const bool door = e.Type() == 5;
    s.kind = door ? "door" : "window";
    const Element* wall = p_.elements.Live(1, Field<int32_t>(e.bytes.data(), opening_fields::kWall));
    // Without a live wall there is no line to measure along, so the opening is drawn from its own
    // bodies or memo, and its kind changes to "outline".
    if (!wall) return Outline(e, s);
    const WallLine line = LineOfWall(*wall);
    const WallBand band = BandOfWall(*wall);
    const double width = F(e, opening_fields::kWidth), centre = F(e, opening_fields::kCentre);
    const double from = centre - width / 2, to = centre + width / 2;
    // Maps wall coordinates to the plan: a distance along the wall's line, and an offset to the
    // left of its direction there. Where the direction is (1, 0), an offset of 0.3 adds 0.3 to y;
    // a negative offset goes to the right.
    const auto at = [&](double along, double across) {
      const PlanPoint q = line.At(along), d = line.DirectionAt(along);
      return PlanPoint{q[0] - d[1] * across, q[1] + d[0] * across};
    };
    // The gap in the wall, drawn over it.
    s.polygons.push_back({at(from, band.low), at(to, band.low), at(to, band.high), at(from, band.high)});
    if (!door) {
      // The two glass lines lie 2 cm to either side of the middle, or a quarter of the thickness
      // in thin walls, so that they stay inside the wall. A 0.30 m wall gets 0.02, a 0.04 m wall
      // 0.01.
      const double middle = (band.low + band.high) / 2, glass = std::min(0.02, (band.high - band.low) / 4);
      s.lines.push_back({at(from, middle - glass), at(to, middle - glass)});
      s.lines.push_back({at(from, middle + glass), at(to, middle + glass)});
      s.lines.push_back({at(from, band.high + 0.03), at(to, band.high + 0.03)});  // the sill
      return;
    }
    // The leaf stands open at its hinge, square to the wall, and its swing
    // runs from its tip to the other jamb.
    const bool hingeAtEnd = e.bytes[opening_fields::kMirrored] != 0;
    const bool inward = e.bytes[opening_fields::kSide] != 0;
    const double hinge = hingeAtEnd ? to : from;
    // The hinge sits on the face the door opens towards, and sign turns the normal n away from the
    // wall on that side, so the leaf does not cross the wall.
    const double face = inward ? band.low : band.high, sign = inward ? -1 : 1;
    const PlanPoint h = at(hinge, face), d = line.DirectionAt(hinge);
    const PlanPoint n{-d[1] * sign, d[0] * sign};
    s.lines.push_back({h, {h[0] + n[0] * width, h[1] + n[1] * width}});
    std::vector<PlanPoint> swing;
    // Points along the wall from the hinge to the other jamb, hence against the wall's direction
    // when the hinge is at the end.
    const PlanPoint u{(hingeAtEnd ? -1 : 1) * d[0], (hingeAtEnd ? -1 : 1) * d[1]};
    // Ten points 10 degrees apart make a quarter circle from n to u. With the hinge at (0, 0), n =
    // (0, 1), u = (1, 0) and width 0.9, it starts at the leaf's tip (0, 0.9), passes (0.45, 0.779)
    // at k = 3 and ends at (0.9, 0).
    for (int k = 0; k <= 9; ++k) {
      const double a = kPi / 2 * k / 9;
      swing.push_back({h[0] + width * (std::cos(a) * n[0] + std::sin(a) * u[0]),
                       h[1] + width * (std::cos(a) * n[1] + std::sin(a) * u[1])});
    }
    s.lines.push_back(swing);
  }

  void Column(const Element& e, Shape& s) {
    s.kind = "column";
    const double x = F(e, 184), y = F(e, 192), a = F(e, 200);
    // A size of practically zero counts as not given: the width becomes 0.3 m and the depth
    // becomes the width. A stored width of 0.4 with depth 0 therefore gives a 0.4 m square.
    const double w = F(e, 96) > 1e-5 ? F(e, 96) : 0.3, d = F(e, 104) > 1e-5 ? F(e, 104) : w;
    const double c = std::cos(a), sn = std::sin(a);
    std::vector<PlanPoint> r;
    // The corners are taken around the column's centre, turned by the angle a in radians and then
    // moved to x, y.
    for (const auto& [u, v] : {std::pair{-w / 2, -d / 2}, {w / 2, -d / 2}, {w / 2, d / 2}, {-w / 2, d / 2}})
      r.push_back({x + c * u - sn * v, y + sn * u + c * v});
    s.polygons.push_back(r);
  }

  void Zone(const Element& e, Shape& s) {
    s.kind = "zone";
    s.polygons = MemoContours(e.memo);
    const std::string name = TextField(e.bytes.data(), 88, 256), number = TextField(e.bytes.data(), 344, 32);
    s.label = number.empty() ? name : (name.empty() ? number : number + " " + name);
    if (s.polygons.empty()) return;
    // The label goes to the mean of the first contour's corners, not to the centroid of its area,
    // so a side with many corners pulls it closer. The division is sound because MemoContours
    // returns no contour with fewer than three points.
    double cx = 0, cy = 0;
    for (const PlanPoint& q : s.polygons[0]) {
      cx += q[0];
      cy += q[1];
    }
    s.labelAt = {cx / double(s.polygons[0].size()), cy / double(s.polygons[0].size())};
  }

  void Line(const Element& e, Shape& s) {
    s.kind = "outline";
    s.lines.push_back({{F(e, 144), F(e, 152)}, {F(e, 160), F(e, 168)}});
  }

  void Arc(const Element& e, Shape& s) {
    s.kind = "outline";
    const double cx = F(e, 144), cy = F(e, 152), r = F(e, 160), a0 = F(e, 184), a1 = F(e, 192);
    const double sweep = a1 - a0;
    // Enough steps that none exceeds 10 degrees, and at least one, so a zero sweep does not divide
    // by zero below. A sweep of 1 radian takes 6 steps, thus 7 points.
    const int steps = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi / 18))));
    std::vector<PlanPoint> arc;
    for (int k = 0; k <= steps; ++k) {
      const double a = a0 + sweep * k / steps;
      arc.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    s.lines.push_back(arc);
  }

  // A grid marker: its bubble just beyond the end of its axis where it
  // stands, with its mark.
  bool Marker(const Element& e, Shape& s) {
    const std::string mark = GridMark(p_, e);
    if (mark.empty()) return false;
    s.kind = "outline";
    s.label = mark;
    const PlanPoint at{F(e, 216), F(e, 224)};
    // Stays zero when no line matches or the matching line has no length; the bubble is then
    // centred on the marker itself.
    PlanPoint away{0, 0};
    // The axis is the first live line of this story with the same word at kHeadWord5 as the
    // marker; the search stops there.
    for (const Element& l : p_.elements.OfType(19))
      if (!l.deleted && l.Story() == story_ &&
          Field<int32_t>(l.bytes.data(), kHeadWord5) == Field<int32_t>(e.bytes.data(), kHeadWord5)) {
        const PlanPoint b{F(l, 144), F(l, 152)}, d{F(l, 160), F(l, 168)};
        // From the far end of the line towards the marker.
        const bool atBegin = std::hypot(b[0] - at[0], b[1] - at[1]) <= std::hypot(d[0] - at[0], d[1] - at[1]);
        // The end nearer to the marker becomes "to". For a line from (0, 0) to (0, 10) and a
        // marker at (0, 10), away is (0, 1) and the bubble's centre lands at (0, 10.4). Its radius
        // is also 0.4, so the circle just touches the marker's point.
        const PlanPoint from = atBegin ? d : b, to = atBegin ? b : d;
        const double length = std::hypot(to[0] - from[0], to[1] - from[1]);
        if (length > 0) away = {(to[0] - from[0]) / length, (to[1] - from[1]) / length};
        break;
      }
    s.labelAt = {at[0] + 0.4 * away[0], at[1] + 0.4 * away[1]};
    std::vector<PlanPoint> bubble;
    for (int k = 0; k < 24; ++k)
      bubble.push_back({s.labelAt[0] + 0.4 * std::cos(kPi * k / 12), s.labelAt[1] + 0.4 * std::sin(kPi * k / 12)});
    s.polygons.push_back(bubble);
    return true;
  }

  // The element's bodies seen from above, or its memo's polygon.
  void Outline(const Element& e, Shape& s) {
    s.kind = "outline";
    const auto [first, last] = p_.BodyRange(e.Type(), e.Index());
    std::vector<PlanPoint> points;
    // A range that starts below 1 means there are no bodies, and the loop does not run. Bodies
    // that cannot be found are passed over.
    for (int32_t n = first; n >= 1 && n <= last; ++n) {
      BodyRef ref;
      if (!p_.FindBody(n, ref)) continue;
      const Body* b = p_.BodyOf(ref);
      if (!b) continue;
      // The matrix is three rows of four, each ending in its translation. Only the x and y rows
      // are applied, and leaving out z gives the view from above.
      for (const auto& v : b->vertices)
        points.push_back({b->matrix[0] * v[0] + b->matrix[1] * v[1] + b->matrix[2] * v[2] + b->matrix[3],
                          b->matrix[4] * v[0] + b->matrix[5] * v[1] + b->matrix[6] * v[2] + b->matrix[7]});
    }
    if (!points.empty()) {
      // One hull spans the vertices of all bodies together, so notches and spaces between bodies
      // do not show. Once there is a vertex the memo is not consulted, even if the hull has no
      // area and nothing is drawn.
      const std::vector<PlanPoint> hull = Hull(points);
      if (hull.size() >= 3) s.polygons.push_back(hull);
      return;
    }
    s.polygons = MemoContours(e.memo);
  }

  Project& p_;
  int16_t story_;
  WallJoins joins_;
};

struct Box {
  // The limits start reversed, so the first point added sets all four. The others are derived from
  // x0, which therefore has to be declared first.
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  void Add(const PlanPoint& q) {
    x0 = std::min(x0, q[0]);
    y0 = std::min(y0, q[1]);
    x1 = std::max(x1, q[0]);
    y1 = std::max(y1, q[1]);
  }
  // Testing x is enough, because Add always moves both axes.
  bool Empty() const { return x1 < x0; }
};

class Writer {
 public:
  Writer(const Box& box, double top) : box_(box), top_(top) {}

  // Shifts the box's left edge to the margin and flips y, which grows upwards in the plan but
  // downwards in SVG. With x0 = 2, y1 = 8 and top = 0, the point (3, 6) becomes "25.000,35.000".
  std::string Point(const PlanPoint& q) const {
    return Num(kMargin + (q[0] - box_.x0) * kPaper) + "," + Num(top_ + kMargin + (box_.y1 - q[1]) * kPaper);
  }
  std::string Points(const std::vector<PlanPoint>& ps) const {
    std::string out;
    for (const PlanPoint& q : ps) out += (out.empty() ? "" : " ") + Point(q);
    return out;
  }
  // The parameter type is qualified because this method's own name hides the struct inside the
  // class.
  std::string Shape(const planora::Shape& s) const {
    static const struct {
      const char* kind;
      const char* fill;
      const char* stroke;
      const char* width;
    } kStyles[] = {{"wall", "#9a9a9a", "#000", "0.5"},    {"door", "#fff", "#000", "0.25"},
                   {"window", "#fff", "#000", "0.25"},  {"slab", "#efe7d8", "#6b5a3a", "0.18"},
                   {"column", "#555", "#000", "0.35"},  {"zone", "#dcebf7", "#5b8db8", "0.18"},
                   {"outline", "none", "#333", "0.25"}};
    // Index 6 is the "outline" row, the fallback for a kind without a row; keep the two in step
    // when the table changes.
    const auto* style = &kStyles[6];
    for (const auto& k : kStyles)
      if (s.kind == k.kind) style = &k;
    std::string out = "<g class=\"" + s.kind + "\" data-type=\"" + std::to_string(s.type) + "\" data-index=\"" +
                      std::to_string(s.index) + "\">";
    for (const auto& poly : s.polygons) {
      // A wall's gap is cleared without its outline, so that its jambs and
      // the wall's faces stay the only lines.
      const bool gap = s.kind == "door" || s.kind == "window";
      out += "<polygon points=\"" + Points(poly) + "\" fill=\"" + style->fill + "\" stroke=\"" +
             (gap ? "none" : style->stroke) + "\" stroke-width=\"" + style->width + "\"/>";
    }
    for (const auto& line : s.lines)
      out += "<polyline points=\"" + Points(line) + "\" fill=\"none\" stroke=\"" + style->stroke +
             "\" stroke-width=\"" + style->width + "\"/>";
    if (!s.label.empty()) {
      const std::string at = Point(s.labelAt);
      const size_t comma = at.find(',');
      out += "<text x=\"" + at.substr(0, comma) + "\" y=\"" + at.substr(comma + 1) +
             "\" font-family=\"sans-serif\" font-size=\"3\" text-anchor=\"middle\" dominant-baseline=\"central\" "
             "fill=\"#1d3f5e\">" +
             Escaped(s.label) + "</text>";
    }
    return out + "</g>\n";
  }

 private:
  Box box_;
  double top_;
};

// Five fields of one metre each, 10 mm on paper, alternately black and white from x on.
std::string ScaleBar(double x, double y) {
  std::string out = "<g class=\"scale\">";
  for (int k = 0; k < 5; ++k)
    out += "<rect x=\"" + Num(x + k * kPaper) + "\" y=\"" + Num(y) + "\" width=\"" + Num(kPaper) +
           "\" height=\"1.5\" fill=\"" + (k % 2 ? "#fff" : "#000") + "\" stroke=\"#000\" stroke-width=\"0.2\"/>";
  out += "<text x=\"" + Num(x) + "\" y=\"" + Num(y + 5) + "\" font-family=\"sans-serif\" font-size=\"2.5\">0</text>";
  out += "<text x=\"" + Num(x + 5 * kPaper) + "\" y=\"" + Num(y + 5) +
         "\" font-family=\"sans-serif\" font-size=\"2.5\" text-anchor=\"middle\">5 m</text>";
  out += "<text x=\"" + Num(x + 5 * kPaper + 8) + "\" y=\"" + Num(y + 1.5) +
         "\" font-family=\"sans-serif\" font-size=\"2.5\">1:100</text>";
  return out + "</g>\n";
}

}  // namespace

std::string PlanSvg(Project& project, std::optional<int16_t> story, std::string& why) {
  std::vector<int16_t> numbers;
  for (const Story& s : project.stories.All())
    if (!story || s.number == *story) numbers.push_back(s.number);
  if (numbers.empty()) {
    why = "the project has no story " + std::to_string(story ? *story : 0);
    return {};
  }
  std::reverse(numbers.begin(), numbers.end());  // the top story first, as the building stands
  std::vector<std::vector<Shape>> shapes;
  Box box;
  for (int16_t n : numbers) {
    shapes.push_back(StoryPlan(project, n).Shapes());
    for (const Shape& s : shapes.back()) {
      for (const auto& poly : s.polygons)
        for (const PlanPoint& q : poly) box.Add(q);
      for (const auto& line : s.lines)
        for (const PlanPoint& q : line) box.Add(q);
    }
  }
  // With nothing to draw, a 10 by 10 m area still gives the page a size.
  if (box.Empty()) box = {0, 0, 10, 10};
  const double width = 2 * kMargin + (box.x1 - box.x0) * kPaper;
  // Each panel has a margin above and below the drawing, plus 12 mm for the scale bar. A box 10 m
  // high gives 30 + 100 + 12 = 142 mm: the title sits in the top margin, the drawing ends at 115
  // and the bar starts at 132.
  const double panel = 2 * kMargin + (box.y1 - box.y0) * kPaper + 12;
  std::string body;
  for (size_t k = 0; k < numbers.size(); ++k) {
    const double top = double(k) * panel;
    const Story* s = project.stories.Find(numbers[k]);
    body += "<g class=\"story\" data-story=\"" + std::to_string(numbers[k]) + "\">\n";
    body += "<text x=\"" + Num(kMargin) + "\" y=\"" + Num(top + 8) +
            "\" font-family=\"sans-serif\" font-size=\"4\" font-weight=\"bold\">Story " +
            std::to_string(numbers[k]) + ": " + Escaped(s->name) + " (level " + Num(s->level) + " m)</text>\n";
    const Writer w(box, top);
    for (const Shape& shape : shapes[k]) body += w.Shape(shape);
    body += ScaleBar(kMargin, top + panel - 10);
    body += "</g>\n";
  }
  const double height = panel * double(numbers.size());
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         Num(width) + "mm\" height=\"" + Num(height) + "mm\" viewBox=\"0 0 " + Num(width) + " " + Num(height) +
         "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n" + body + "</svg>\n";
}

}  // namespace planora
