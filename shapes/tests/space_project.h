// Host projects for the space-boundary tests: stories, zones, straight and
// curved walls with their windows and doors, columns and slabs, each with
// the 3D body the host would show for it, in world coordinates (the host's
// 3D model stands at the stories' levels). A wall's body lies to the right
// of its reference line, from the reference offset on for its thickness,
// and has a hole for each of its openings when it is straight; a curved
// wall is faceted, without holes.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "geometry/geometry.h"
#include "platform/harness/harness.h"

namespace spacetest {

using planora::Body;
using planora::PutField;
using V3 = std::array<double, 3>;

struct Opening {
  double centre = 0;  // along the wall
  double width = 0, height = 0, sill = 0;
  bool door = false;
  // The hole's shape in the wall's body: 0 the rectangle, n > 0 a regular
  // n-gon in the circle of the width, n < 0 the half disc of that circle
  // over its diameter in -n steps.
  int shape = 0;
};

// The hole's outline in the wall's plane: (along, up) about the opening's
// bottom centre, counter-clockwise.
inline std::vector<std::array<double, 2>> HoleOutline(const Opening& o) {
  const double r = o.width / 2;
  if (o.shape == 0) return {{-r, 0}, {r, 0}, {r, o.height}, {-r, o.height}};
  std::vector<std::array<double, 2>> out;
  if (o.shape > 0) {
    for (int k = 0; k < o.shape; ++k) {
      const double a = kTwoPi * k / o.shape - kHalfPi;
      out.push_back({r * std::cos(a), r + r * std::sin(a)});
    }
  } else {
    for (int k = 0; k <= -o.shape; ++k) {
      const double a = kPi * k / -o.shape;
      out.push_back({r * std::cos(a), r * std::sin(a)});
    }
  }
  return out;
}

struct WallSpec {
  int16_t story = 0;
  P3Vector begin, end;  // plan
  double thickness = 0.3;
  double referenceOffset = 0;
  double baseOffset = 0;  // above the story's level
  double height = 3;
  double arcAngle = 0;
  std::vector<Opening> openings;
};

// Faces by outward direction: a loop reversed when its normal disagrees.
class FaceBuilder {
 public:
  int32_t Vertex(const P3Vector& p) {
    vertices_.push_back({p.x, p.y, p.z});
    return int32_t(vertices_.size());
  }
  // One face over the vertices (from 1) facing `outward`, with holes.
  void Face(std::vector<int32_t> outer, const P3Vector& outward, std::vector<std::vector<int32_t>> holes = {}) {
    if (P3Vector::Dot(Normal(outer), outward) < 0) std::reverse(outer.begin(), outer.end());
    planora::BodyFace face{outer};
    for (std::vector<int32_t>& hole : holes) {
      if (P3Vector::Dot(Normal(hole), outward) > 0) std::reverse(hole.begin(), hole.end());
      face.push_back(hole);
    }
    faces_.push_back(face);
  }
  Body Make() const { return planora::MakeBodyFromFaces(vertices_, faces_, 1); }

 private:
  P3Vector At(int32_t v) const {
    const V3& p = vertices_[size_t(v - 1)];
    return {p[0], p[1], p[2]};
  }
  P3Vector Normal(const std::vector<int32_t>& loop) const {
    P3Vector n;
    for (size_t i = 0; i < loop.size(); ++i)
      n.AddInPlace(P3Vector::Cross(At(loop[i]), At(loop[(i + 1) % loop.size()])));
    return n;
  }
  std::vector<V3> vertices_;
  std::vector<planora::BodyFace> faces_;
};

// The body of a straight wall with a hole per opening (sills above the base).
inline Body StraightWallBody(const WallSpec& w, double level) {
  const P3Vector chord = P3Vector::Subtract(w.end, w.begin);
  const double length = P3Vector::Length(chord);
  const P3Vector u = P3Vector::ScaleBy(chord, 1 / length), v = P3Vector::Cross(GlobalZAxis, u);
  const double z0 = level + w.baseOffset;
  // Wall coordinates: s along, t across to the right, z up.
  const auto at = [&](double s, double t, double z) {
    P3Vector p = P3Vector::Add(w.begin, P3Vector::ScaleBy(u, s));
    p = P3Vector::Add(p, P3Vector::ScaleBy(v, -(w.referenceOffset + t)));
    return P3Vector(p.x, p.y, z0 + z);
  };
  FaceBuilder b;
  const double e = w.thickness, h = w.height;
  std::array<int32_t, 8> c{};
  for (int k = 0; k < 8; ++k) c[size_t(k)] = b.Vertex(at(k & 1 ? length : 0, k & 2 ? e : 0, k & 4 ? h : 0));
  std::vector<std::vector<int32_t>> front, back;
  for (const Opening& o : w.openings) {
    const std::vector<std::array<double, 2>> outline = HoleOutline(o);
    std::vector<int32_t> f, k;
    for (const auto& q : outline) {
      f.push_back(b.Vertex(at(o.centre + q[0], 0, o.sill + q[1])));
      k.push_back(b.Vertex(at(o.centre + q[0], e, o.sill + q[1])));
    }
    front.push_back(f);
    back.push_back(k);
    // The reveals face into the hole: left of the outline's way.
    for (size_t i = 0; i < outline.size(); ++i) {
      const size_t j = (i + 1) % outline.size();
      const double ds = outline[j][0] - outline[i][0], dz = outline[j][1] - outline[i][1];
      b.Face({f[i], f[j], k[j], k[i]}, P3Vector::Add(P3Vector::ScaleBy(u, -dz), P3Vector(0, 0, ds)));
    }
  }
  b.Face({c[0], c[1], c[5], c[4]}, v, front);
  b.Face({c[2], c[3], c[7], c[6]}, P3Vector::ScaleBy(v, -1), back);
  b.Face({c[0], c[1], c[3], c[2]}, P3Vector::ScaleBy(GlobalZAxis, -1));
  b.Face({c[4], c[5], c[7], c[6]}, GlobalZAxis);
  b.Face({c[0], c[2], c[6], c[4]}, P3Vector::ScaleBy(u, -1));
  b.Face({c[1], c[3], c[7], c[5]}, u);
  return b.Make();
}

// The radii a curved wall's body lies between, its centre and start angle.
struct ArcBand {
  P3Vector centre;
  double radius = 0, inner = 0, outer = 0, start = 0;
};
inline ArcBand BandOf(const WallSpec& w) {
  ArcBand a;
  (void)ArcCenterFromChord(w.begin, w.end, w.arcAngle, &a.centre);
  a.radius = P3Vector::Length(P3Vector::Subtract(w.begin, a.centre));
  a.start = std::atan2(w.begin.y - a.centre.y, w.begin.x - a.centre.x);
  // Right of the way along the arc: away from the centre when it turns
  // counter-clockwise, towards it otherwise.
  if (w.arcAngle > 0) {
    a.inner = a.radius + w.referenceOffset;
    a.outer = a.inner + w.thickness;
  } else {
    a.outer = a.radius - w.referenceOffset;
    a.inner = a.outer - w.thickness;
  }
  return a;
}
inline P3Vector OnArc(const ArcBand& a, double radius, double angle, double z) {
  return {a.centre.x + radius * std::cos(angle), a.centre.y + radius * std::sin(angle), z};
}

// A curved wall in `facets` flat pieces, without holes.
inline Body CurvedWallBody(const WallSpec& w, double level, int facets) {
  const ArcBand a = BandOf(w);
  const double z0 = level + w.baseOffset, z1 = z0 + w.height;
  FaceBuilder b;
  std::vector<std::array<int32_t, 4>> ring;  // inner low, outer low, inner high, outer high
  for (int k = 0; k <= facets; ++k) {
    const double t = a.start + w.arcAngle * k / facets;
    ring.push_back({b.Vertex(OnArc(a, a.inner, t, z0)), b.Vertex(OnArc(a, a.outer, t, z0)),
                    b.Vertex(OnArc(a, a.inner, t, z1)), b.Vertex(OnArc(a, a.outer, t, z1))});
  }
  for (int k = 0; k < facets; ++k) {
    const auto& p = ring[size_t(k)];
    const auto& q = ring[size_t(k + 1)];
    const double mid = a.start + w.arcAngle * (k + 0.5) / facets;
    const P3Vector radial{std::cos(mid), std::sin(mid), 0};
    b.Face({p[0], q[0], q[2], p[2]}, P3Vector::ScaleBy(radial, -1));
    b.Face({p[1], q[1], q[3], p[3]}, radial);
    b.Face({p[0], q[0], q[1], p[1]}, P3Vector::ScaleBy(GlobalZAxis, -1));
    b.Face({p[2], q[2], q[3], p[3]}, GlobalZAxis);
  }
  const auto end = [&](const std::array<int32_t, 4>& r, double angle, double sign) {
    const P3Vector tangent{-std::sin(angle), std::cos(angle), 0};
    b.Face({r[0], r[1], r[3], r[2]}, P3Vector::ScaleBy(tangent, sign * (w.arcAngle > 0 ? 1 : -1)));
  };
  end(ring.front(), a.start, -1);
  end(ring.back(), a.start + w.arcAngle, 1);
  return b.Make();
}

// A zone whose body is a prism over the plan polygon (counter-clockwise).
inline Body ZoneBody(const std::vector<P3Vector>& plan, double z0, double z1) {
  FaceBuilder b;
  std::vector<int32_t> low, high;
  for (const P3Vector& p : plan) low.push_back(b.Vertex({p.x, p.y, z0}));
  for (const P3Vector& p : plan) high.push_back(b.Vertex({p.x, p.y, z1}));
  b.Face(low, P3Vector::ScaleBy(GlobalZAxis, -1));
  b.Face(high, GlobalZAxis);
  for (size_t k = 0; k < plan.size(); ++k) {
    const size_t j = (k + 1) % plan.size();
    const P3Vector edge = P3Vector::Subtract(plan[j], plan[k]);
    b.Face({low[k], low[j], high[j], high[k]}, P3Vector(edge.y, -edge.x, 0));
  }
  return b.Make();
}

// Builds the project in the harness.
class SpaceProject {
 public:
  explicit SpaceProject(planora::Harness& h) : h_(h) {}

  void Story(int16_t number, double level, const char* name) {
    h_.project().addStory(number, level, name);
    levels_.resize(size_t(number + 1));
    levels_[size_t(number)] = level;
  }
  double Level(int16_t story) const { return levels_[size_t(story)]; }

  // A zone of that plan, from the story's level up by the height.
  int32_t Zone(int16_t story, const std::vector<P3Vector>& plan, double height) {
    if (!stamp_) {
      h_.project().addLibPart(planora::MakeLibPart(6, "Stamp"));
      stamp_ = h_.project().last();
    }
    planora::ElementBytes e = planora::DefaultElement(ElemType_Zone);
    PutField<int16_t>(e.data(), PlElem_Story, story);
    PutField<int32_t>(e.data(), PlElem_ZoneLibPart, stamp_);
    const int32_t index = h_.project().addElement(e).last();
    h_.project().element(ElemType_Zone, index).bodies = {ZoneBody(plan, Level(story), Level(story) + height)};
    return index;
  }
  int32_t Box(int32_t type, int16_t story, const P3Vector& lo, const P3Vector& hi) {
    planora::ElementBytes e = planora::DefaultElement(type);
    PutField<int16_t>(e.data(), PlElem_Story, story);
    const int32_t index = h_.project().addElement(e).last();
    h_.project().element(type, index).bodies = {planora::MakeBox({lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}, 1)};
    return index;
  }
  // The wall with its openings chained to it; the wall's index.
  int32_t Wall(const WallSpec& w, int facets = 24) {
    planora::ElementBytes e = planora::DefaultElement(ElemType_Wall);
    uint8_t* b = e.data();
    PutField<int16_t>(b, PlElem_Story, w.story);
    PutField<int32_t>(b, 88, 0);
    PutField<int32_t>(b, 92, 0);
    PutField<double>(b, 104, w.baseOffset);
    PutField<double>(b, 96, w.height);
    PutField<double>(b, 112, w.thickness);
    PutField<double>(b, 120, w.thickness);
    PutField<double>(b, 128, w.referenceOffset);
    PutField<double>(b, 136, w.referenceOffset);
    PutField<double>(b, 208, w.begin.x);
    PutField<double>(b, 216, w.begin.y);
    PutField<double>(b, 224, w.end.x);
    PutField<double>(b, 232, w.end.y);
    PutField<double>(b, 280, w.arcAngle);
    const int32_t wall = h_.project().addElement(e).last();
    h_.project().element(ElemType_Wall, wall).bodies = {
        w.arcAngle == 0 ? StraightWallBody(w, Level(w.story)) : CurvedWallBody(w, Level(w.story), facets)};
    int32_t last[2] = {0, 0};
    for (const Opening& o : w.openings) {
      const int32_t type = o.door ? ElemType_Door : ElemType_Window;
      const int32_t index = OpeningOf(type, w.story, wall, o);
      const int k = o.door ? 1 : 0;
      uint8_t* wallBytes = h_.project().element(ElemType_Wall, wall).bytes.data();
      if (last[k] == 0) PutField<int32_t>(wallBytes, o.door ? 296 : 292, index);
      else PutField<int32_t>(h_.project().element(type, last[k]).bytes.data(), 232, index);
      last[k] = index;
    }
    return wall;
  }

 private:
  int32_t OpeningOf(int32_t type, int16_t story, int32_t wall, const Opening& o) {
    int32_t& part = type == ElemType_Door ? doorPart_ : windowPart_;
    if (!part) {
      h_.project().addLibPart(planora::MakeLibPart(type == ElemType_Door ? 3 : 2, type == ElemType_Door ? "Door" : "Window"));
      part = h_.project().last();
    }
    planora::ElementBytes e = planora::DefaultElement(type);
    uint8_t* b = e.data();
    PutField<int16_t>(b, PlElem_Story, story);
    PutField<int32_t>(b, PlElem_LibPart, part);
    PutField<double>(b, 88, o.width);
    PutField<double>(b, 96, o.sill);
    PutField<double>(b, 104, o.height);
    PutField<double>(b, 216, o.centre);
    PutField<int32_t>(b, 224, wall);
    PutField<int32_t>(b, 232, 0);
    return h_.project().addElement(e).last();
  }

  planora::Harness& h_;
  std::vector<double> levels_;
  int32_t stamp_ = 0, windowPart_ = 0, doorPart_ = 0;
};

}  // namespace spacetest
