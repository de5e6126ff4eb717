/*
 * Turns IFC polylines, trimmed lines and circles, and composite curves into a CurveEvaluator's
 * point list, where an arc is a pair of point indices with a signed angle, and writes such
 * outlines back as IFC curves. Reading goes from a composite through its segments to their parent
 * curves, each appending to the same curve, so the curve's last point is the joint that the next
 * segment starts from. A segment against the composite's direction is read into a curve of its
 * own, reversed and then joined. Depth is handed down this path to bound the recursion. Writing
 * welds equal points first, so that neighbouring segments refer to one shared point instance.
 */
#include "shapes/ifc_curves.h"

#include <algorithm>
#include <cmath>

#include "addon/elements/elements.h"
#include "shapes/ifc_placements.h"
#include "shapes/instance_access.h"

namespace shapes {

using namespace ifc;
using detail::As;
using detail::Holds;
using detail::IsRead;
using detail::IsUsableFactor;

namespace {

// Serves both ways: when reading, it lets an end be taken from its point, and both curve writers
// state it as their master representation.
constexpr int32_t kTrimCartesian = 1;

// One trim: its point (when it names a live cartesian point) and parameter.
struct Trim {
  P3Vector point;
  bool hasPoint = false;
  double parameter = 0;
  // False when the last parameter met was unset or not finite. That fails the trim only if this
  // end is taken by parameter; an end taken from its point ignores it.
  bool parameterRead = true;
};

// A trim may hold a point, a parameter or both, in any order, so all members are walked; of two
// members of the same sort the later one wins.
Trim ReadTrim(const IfcSet<IfcTrimmingSelect>& members, double f) {
  Trim t;
  for (const IfcAggrNode* n = members.First(); n; n = members.Next(n)) {
    const IfcSelectBox* member = IfcSet<IfcTrimmingSelect>::ValueOf(n);
    if (!member) continue;
    if (member->tag == 0) {
      if (const auto point = As<IfcCartesianPoint_Hnd>(member->value.ref); point.instance) {
        t.point = P3Vector::Divide(ReadCartesianPoint(point), f);
        t.hasPoint = true;
      }
    } else if (member->tag == 1) {
      // Kept as it stands in the file, unlike the point, because its unit depends on the basis
      // curve: TrimLine divides it by the length factor, TrimCircle by the angle factor.
      t.parameter = member->value.real;
      t.parameterRead = std::isfinite(t.parameter) && t.parameter != IfcReal::kUnset;
    }
  }
  return t;
}

// Overwrites only the ends taken by parameter; the caller has already put the trim points into s
// and e. The parameter counts in multiples of the vector's magnitude along the normalized
// direction: with f = 1000, m = 2 and parameter 1500, the end lies 1500 / 1000 * 2 = 3 from the
// line's point.
bool TrimLine(const IfcLine_Hnd& line, double f, const Trim& t1, const Trim& t2, bool byParameter1,
              bool byParameter2, P3Vector* s, P3Vector* e) {
  const P3Vector p = P3Vector::Divide(ReadCartesianPoint(line.GetPnt()), f);
  P3Vector d;
  double m = 0;
  ReadVector(line.GetDir(), &d, &m);
  d = P3Vector::Normalized(d);
  // The magnitude matters only to a parameter, so a line trimmed by two points is still read
  // without one.
  if ((byParameter1 || byParameter2) && !IsRead(IfcReal(m))) return false;
  if (byParameter1) {
    if (!t1.parameterRead) return false;
    *s = P3Vector::Add(p, P3Vector::ScaleBy(d, t1.parameter / f * m));
  }
  if (byParameter2) {
    if (!t2.parameterRead) return false;
    *e = P3Vector::Add(p, P3Vector::ScaleBy(d, t2.parameter / f * m));
  }
  return true;
}

// As in TrimLine, s and e come in holding the trim points and only ends taken by parameter are
// replaced. The sweep is then worked out from the final ends, however each was obtained. An
// unreadable radius fails the trim even when both ends are points.
bool TrimCircle(const IfcCircle_Hnd& circle, double f, const Trim& t1, const Trim& t2, bool byParameter1,
                bool byParameter2, bool sense, P3Vector* s, P3Vector* e, double* sweep, P3Vector* centre) {
  const IfcReal radius = circle.GetRadius();
  if (!IsRead(radius)) return false;
  const double r = radius.Value() / f;
  P3Vector location, axis, ref;
  ReadAxis2Placement(circle.GetPosition(), &location, &axis, &ref, nullptr);
  // The placement is read in file units, so it has to be scaled before the frame is built; r is
  // already scaled, and the two must agree.
  location = P3Vector::Divide(location, f);
  const LocalPlace frame(location, axis, ref);
  LocalTran k(&frame);
  if ((byParameter1 || byParameter2) && !IsUsableFactor(AngleUnitFactor)) return false;
  if (byParameter1) {
    if (!t1.parameterRead) return false;
    // Radians from the file's angle unit: with a factor of 180 / pi, a parameter of 90 becomes pi
    // / 2 and the end lies on the circle's local Y axis.
    const double p1 = t1.parameter / AngleUnitFactor;
    *s = k.TransformPoint(P3Vector(r * std::cos(p1), r * std::sin(p1), 0));
  }
  if (byParameter2) {
    if (!t2.parameterRead) return false;
    const double p2 = t2.parameter / AngleUnitFactor;
    *e = k.TransformPoint(P3Vector(r * std::cos(p2), r * std::sin(p2), 0));
  }
  // The sweep in the circle's own frame, which the circle's parameter and
  // the sense refer to; seen from +Z it turns the other way when the
  // circle's axis points down.
  double a;
  // Must be tested before measuring angles: for ends that coincide the difference of angles is
  // about 0 or, by rounding alone, about 2 pi, so a whole circle could vanish.
  if (P3Vector::Length(P3Vector::Subtract(*e, *s)) < CoarseTolerance) {
    a = sense ? kTwoPi : -kTwoPi;
  } else {
    // From the angles of the ends about the centre: the angle between the
    // two radii by its cosine would lose eight digits near a half turn.
    P3Vector sl, el;
    (void)k.InverseTransformPoint(*s, &sl);
    (void)k.InverseTransformPoint(*e, &el);
    // Only the directions from the centre count, so trim points slightly off the circle still give
    // a sweep.
    a = std::atan2(el.y, el.x) - std::atan2(sl.y, sl.x);
    // Brings the difference into 0 to 2 pi, the counter-clockwise way; taking 2 pi off then gives
    // the clockwise way between the same ends. From 170 to -170 degrees the difference is -340,
    // which becomes 20 with the sense and -340 against it.
    if (a < 0) a += kTwoPi;
    if (!sense) a -= kTwoPi;
  }
  if (k.TransformDirection(GlobalZAxis).z < 0) a = -a;
  *sweep = a;
  if (centre) *centre = location;
  return true;
}

// The set takes its own share of the member's box.
void AddTrim(IfcSet<IfcTrimmingSelect>& trims, const IfcTrimmingSelect& member) { trims.Add(member.Box()); }

// The tolerance here is in radians. Such a sweep has ends that practically coincide, so it cannot
// be stored as a single arc over a chord.
bool IsFullTurn(double sweep) { return std::fabs(sweep) > kTwoPi - CoarseTolerance; }

// The curve's points and arcs from its last point back to its first.
void Reverse(CurveEvaluator& curve) {
  // Point i moves to n - 1 - i, so an arc's last point becomes its first and its angle changes
  // sign. With four points, an arc from 0 to 1 of pi / 2 becomes one from 2 to 3 of -pi / 2.
  // Walking the arcs backwards keeps them in the order of the points.
  const auto n = static_cast<int32_t>(curve.points.size());
  std::reverse(curve.points.begin(), curve.points.end());
  std::vector<PolyArc> arcs;
  for (auto it = curve.arcs.rbegin(); it != curve.arcs.rend(); ++it) {
    arcs.emplace_back(n - 1 - it->last, n - 1 - it->first, -it->angle);
  }
  curve.arcs = arcs;
}

// Appends a reversed segment. Its start is the curve's last point: dropped
// when the segment is a trimmed curve, which is taken to start where the
// curve ends, or when it equals that point.
void AppendSegment(CurveEvaluator& curve, const CurveEvaluator& segment, bool startJoins) {
  // The test below calls front(), which needs at least one point.
  if (segment.points.empty()) return;
  const bool drop = !curve.points.empty() && (startJoins || curve.points.back().Equals(segment.points.front()));
  // Shifts the segment's arc indices to their place in the joined list. With three points in the
  // curve and the start dropped, the offset is 2: index 0 falls on the curve's last point and
  // index 1 on the first point added.
  const auto offset = static_cast<int32_t>(curve.points.size()) - (drop ? 1 : 0);
  curve.points.insert(curve.points.end(), segment.points.begin() + (drop ? 1 : 0), segment.points.end());
  for (const PolyArc& arc : segment.arcs) curve.arcs.emplace_back(arc.first + offset, arc.last + offset, arc.angle);
}

// The parent curve of a segment read in its own direction.
void ReadParentCurve(CurveEvaluator& curve, const IfcCurve_Hnd& parent, int32_t depth) {
  if (const auto polyline = As<IfcPolyline_Hnd>(parent); polyline.instance) {
    ReadPolyline(curve, polyline);
  } else if (const auto composite = As<IfcCompositeCurve_Hnd>(parent); composite.instance) {
    ReadCompositeCurve(curve, composite, depth);
  } else if (const auto trimmed = As<IfcTrimmedCurve_Hnd>(parent); trimmed.instance) {
    ReadTrimmedCurve(curve, trimmed, depth);
  }
}

}  // namespace

// Depth starts at 0 and grows by one for each composite entered, so a composite that contains
// itself, directly or through others, comes to an end.
bool CurveNestingTooDeep(int32_t depth) { return depth >= kMaxCurveNesting; }

void ReadPolyline(CurveEvaluator& curve, const IfcPolyline_Hnd& polyline) {
  const auto live = As<IfcPolyline_Hnd>(polyline);
  if (!live.instance || !curve.TakesPoints() || !IsUsableFactor(curve.lengthFactor)) return;
  const IfcList<IfcCartesianPoint_Hnd> points = live.GetPoints();
  bool first = true;
  for (const IfcAggrNode* n = points.First(); n; n = points.Next(n)) {
    const IfcCartesianPoint_Hnd point(IfcList<IfcCartesianPoint_Hnd>::ValueOf(n));
    // Skipped without clearing `first`, so the joint is tested against the first point that can be
    // read, not merely the first entry.
    if (!Holds<IfcCartesianPoint_Hnd>(point)) continue;
    const P3Vector p = P3Vector::Divide(ReadCartesianPoint(point), curve.lengthFactor);
    // Only the joint is tested; equal neighbours further along the polyline are kept.
    if (first && !curve.points.empty() && curve.points.back().Equals(p)) {
      first = false;
      continue;
    }
    first = false;
    curve.points.push_back(p);
  }
}

// The outputs are written only on success, so a caller's values survive a false return. centre
// stays untouched for a line, whose sweep is 0.
bool TrimCurve(const IfcTrimmedCurve_Hnd& trimmed, double f, P3Vector* start, P3Vector* end, double* sweep,
               P3Vector* centre) {
  const auto live = As<IfcTrimmedCurve_Hnd>(trimmed);
  if (!start || !end || !sweep || !live.instance || !IsUsableFactor(f)) return false;
  const int32_t preference = live.GetMasterRepresentation().Value();
  const Trim t1 = ReadTrim(live.GetTrim1(), f), t2 = ReadTrim(live.GetTrim2(), f);
  // PARAMETER and UNSPECIFIED prefer the parameter; so does a trim without
  // a point.
  const bool prefersParameter = preference != 0 && preference != kTrimCartesian;
  // Each end is decided on its own: under a cartesian preference, a first trim with a point and a
  // second without one give one end by point and the other by parameter.
  const bool byParameter1 = !t1.hasPoint || prefersParameter;
  const bool byParameter2 = !t2.hasPoint || prefersParameter;
  P3Vector s = t1.point, e = t2.point;
  double a = 0;
  if (const auto line = As<IfcLine_Hnd>(live.GetBasisCurve()); line.instance) {
    if (!TrimLine(line, f, t1, t2, byParameter1, byParameter2, &s, &e)) return false;
  } else if (const auto circle = As<IfcCircle_Hnd>(live.GetBasisCurve()); circle.instance) {
    const bool sense = live.GetSenseAgreement().Value() == IfcBool::kTrue;
    if (!TrimCircle(circle, f, t1, t2, byParameter1, byParameter2, sense, &s, &e, &a, centre)) return false;
  } else {
    return false;
  }
  *start = s;
  *end = e;
  *sweep = a;
  return true;
}

void ReadTrimmedCurve(CurveEvaluator& curve, const IfcTrimmedCurve_Hnd& trimmed, int32_t depth) {
  if (CurveNestingTooDeep(depth)) return;
  P3Vector s, e, centre;
  double a = 0;
  if (!TrimCurve(trimmed, curve.lengthFactor, &s, &e, &a, &centre) || !curve.TakesPoints()) return;
  // In a curve that already has points the trimmed start is not added, and the line or arc runs
  // from the curve's last point instead. After this line n - 1 is the index of the starting point
  // in either case.
  if (curve.points.empty()) curve.points.push_back(s);
  const auto n = static_cast<int32_t>(curve.points.size());
  if (IsFullTurn(a)) {
    // A full turn has no chord to carry it: two half arcs through the point
    // opposite the start.
    curve.points.push_back(P3Vector::Subtract(P3Vector::ScaleBy(centre, 2), s));
    curve.arcs.emplace_back(n - 1, n, a / 2);
    curve.points.push_back(e);
    curve.arcs.emplace_back(n, n + 1, a / 2);
  } else if (std::fabs(a) >= CoarseTolerance) {
    curve.points.push_back(e);
    curve.arcs.emplace_back(n - 1, n, a);
  } else {
    curve.points.push_back(e);
  }
}

void ReadCompositeCurve(CurveEvaluator& curve, const IfcCompositeCurve_Hnd& composite, int32_t depth) {
  const auto live = As<IfcCompositeCurve_Hnd>(composite);
  if (CurveNestingTooDeep(depth) || !live.instance) return;
  const IfcList<IfcCompositeCurveSegment_Hnd> segments = live.GetSegments();
  for (const IfcAggrNode* n = segments.First(); n; n = segments.Next(n)) {
    // A segment that is null or of another type is rejected by the callee, and the remaining
    // segments are still read.
    ReadCompositeCurveSegment(curve, IfcCompositeCurveSegment_Hnd(IfcList<IfcCompositeCurveSegment_Hnd>::ValueOf(n)),
                              depth + 1);
  }
}

void ReadCompositeCurveSegment(CurveEvaluator& curve, const IfcCompositeCurveSegment_Hnd& segment, int32_t depth) {
  const auto live = As<IfcCompositeCurveSegment_Hnd>(segment);
  if (!live.instance) return;
  const IfcCurve_Hnd parent = live.GetParentCurve();
  // A conic or line counts only as the basis of a trimmed curve, which gives it ends.
  if (!Holds<IfcCurve_Hnd>(parent) || Holds<IfcConic_Hnd>(parent) || Holds<IfcLine_Hnd>(parent)) return;
  // Only an explicit false reverses the segment; an unset sense is read as agreeing.
  if (live.GetSameSense().Value() != IfcBool::kFalse) {
    ReadParentCurve(curve, parent, depth);
    return;
  }
  // Against the composite's direction: read on its own, turned round, joined.
  CurveEvaluator reversed(curve.kind, curve.lengthFactor);
  // Because this curve starts empty, ReadTrimmedCurve stores the start point too; once reversed,
  // that point is the end the joined curve needs.
  ReadParentCurve(reversed, parent, depth);
  Reverse(reversed);
  AppendSegment(curve, reversed, Holds<IfcTrimmedCurve_Hnd>(parent));
}

void ReadBoundedCurve(CurveEvaluator& curve, const IfcCurve_Hnd& bounded) {
  if (const auto polyline = As<IfcPolyline_Hnd>(bounded); polyline.instance) {
    ReadPolyline(curve, polyline);
  } else if (const auto composite = As<IfcCompositeCurve_Hnd>(bounded); composite.instance) {
    ReadCompositeCurve(curve, composite, 0);
  }
}

IfcTrimmedCurve_Hnd CircleToTrimmedCurve(exchange::ExportContext& context, const P3Vector& a, const P3Vector& b,
                                         double sweep, const IfcCartesianPoint_Hnd& ha,
                                         const IfcCartesianPoint_Hnd& hb) {
  // The null handle tells ExportBoundedCurve to write the chord instead; so small a sweep would
  // put the centre extremely far away.
  if (std::fabs(sweep) < CoarseTolerance) return IfcTrimmedCurve_Hnd();
  P3Vector centre;
  (void)ArcCenterFromChordLoose(a, b, sweep, centre);
  const double r = P3Vector::Length(P3Vector::Subtract(a, centre));
  // The circle's own X axis points at a, which is what makes a lie at parameter 0.
  const P3Vector x = P3Vector::Normalized(P3Vector::Subtract(a, centre));
  const double location[2] = {centre.x, centre.y}, direction[2] = {x.x, x.y};
  const IfcCircle_Hnd circle =
      CreateIfcCircle(context.Factory(), IfcAxis2Placement(context.NewAxis2Placement2D(location, direction)), r);
  // A clockwise arc runs against the circle's parameter from 0 to where b
  // lies on it, 2 pi - |sweep|; |sweep| there would name the other arc.
  const double end = sweep >= 0 ? sweep : kTwoPi + sweep;
  IfcSet<IfcTrimmingSelect> trim1, trim2;
  AddTrim(trim1, IfcTrimmingSelect(ha));
  AddTrim(trim1, IfcTrimmingSelect(IfcParameterValue(0.0)));
  AddTrim(trim2, IfcTrimmingSelect(hb));
  AddTrim(trim2, IfcTrimmingSelect(IfcParameterValue(end * AngleUnitFactor)));
  return CreateIfcTrimmedCurve(context.Factory(), circle, trim1, trim2, IfcBool::Of(sweep >= 0),
                               IfcTrimmingPreference(kTrimCartesian));
}

namespace {

IfcTrimmedCurve_Hnd TrimmedLine(exchange::ExportContext& context, const P3Vector& a, const P3Vector& b,
                                const IfcCartesianPoint_Hnd& ha, const IfcCartesianPoint_Hnd& hb) {
  const IfcDirection_Hnd direction = context.NewDirection2DXY(b.x - a.x, b.y - a.y);
  // With a magnitude of 1 the line's parameter is the plain distance from a, so b's parameter is
  // the chord's length: 5 for a chord from (0, 0) to (3, 4).
  const IfcVector_Hnd vector = CreateIfcVector(context.Factory(), direction, 1.0);
  const IfcLine_Hnd line = CreateIfcLine(context.Factory(), ha, vector);
  IfcSet<IfcTrimmingSelect> trim1, trim2;
  AddTrim(trim1, IfcTrimmingSelect(IfcParameterValue(0.0)));
  AddTrim(trim1, IfcTrimmingSelect(ha));
  AddTrim(trim2, IfcTrimmingSelect(IfcParameterValue(P3Vector::Length(P3Vector::Subtract(b, a)))));
  AddTrim(trim2, IfcTrimmingSelect(hb));
  return CreateIfcTrimmedCurve(context.Factory(), line, trim1, trim2, IfcBool::Of(true),
                               IfcTrimmingPreference(kTrimCartesian));
}

}  // namespace

bool ExportBoundedCurve(const CurveEvaluator& curve, exchange::ExportContext& context, IfcCurve_Hnd* out) {
  // Fewer than two points make no curve the schema allows.
  if (!out || curve.points.size() < 2) return false;
  const double f = curve.lengthFactor;
  CXHash<P3Vector> hash;
  std::vector<P3Vector> unique;
  std::vector<IfcCartesianPoint_Hnd> handles;
  std::vector<int32_t> index;
  for (const P3Vector& p : curve.points) {
    const auto before = unique.size();
    const int32_t u = hash.Weld(p, unique);
    // handles runs parallel to unique: an instance is made only when welding added a point. An
    // outline A, B, C, A gets the indices 0, 1, 2, 0 and three instances, its last point being the
    // first one's instance.
    if (unique.size() != before) handles.push_back(context.NewCartesianPoint2D(p.x * f, p.y * f));
    index.push_back(u);
  }
  auto handleOf = [&](size_t i) { return handles[static_cast<size_t>(index[i])]; };
  if (curve.arcs.empty()) {
    IfcList<IfcCartesianPoint_Hnd> points;
    for (size_t i = 0; i < curve.points.size(); ++i) points.Add(handleOf(i).instance);
    *out = CreateIfcPolyline(context.Factory(), points);
    return true;
  }
  const size_t n = curve.points.size();
  // Decides only the last segment's transition code. An open kind of curve whose ends meet is
  // continuous throughout, yet is still written as an IfcCompositeCurve, since that choice further
  // down goes by the kind alone.
  const bool open = curve.kind == kCurveOpen &&
                    P3Vector::Length(P3Vector::Subtract(curve.points[n - 1], curve.points[0])) > CoarseTolerance;
  IfcList<IfcCompositeCurveSegment_Hnd> segments;
  for (size_t i = 0; i + 1 < n; ++i) {
    const PolyArc* arc = nullptr;
    for (const PolyArc& r : curve.arcs) {
      // An arc is matched only if it joins two neighbouring points in the direction of the list;
      // each pair without a match becomes a straight segment.
      if (r.first == static_cast<int32_t>(i) && r.last == static_cast<int32_t>(i + 1)) {
        arc = &r;
        break;
      }
    }
    const IfcTransitionCode transition(open && i + 2 == n ? kTransitionDiscontinuous : kTransitionContinuous);
    // Scaled to file units before the arc is built, so that the circle's centre and radius fit the
    // point instances, which were scaled in the same way.
    const P3Vector a = P3Vector::ScaleBy(curve.points[i], f), b = P3Vector::ScaleBy(curve.points[i + 1], f);
    IfcTrimmedCurve_Hnd parent;
    if (arc) parent = CircleToTrimmedCurve(context, a, b, arc->angle, handleOf(i), handleOf(i + 1));
    // An arc too small to carry a circle is written as its chord rather
    // than as a segment without a curve.
    if (!parent.instance) parent = TrimmedLine(context, a, b, handleOf(i), handleOf(i + 1));
    segments.Add(CreateIfcCompositeCurveSegment(context.Factory(), transition, IfcBool::Of(true), parent).instance);
  }
  if (curve.kind == kCurveOpen) {
    *out = CreateIfcCompositeCurve(context.Factory(), segments, IfcLogic::Of(false));
  } else {
    *out = CreateIfcD2CompositeCurve(context.Factory(), segments, IfcLogic::Of(false));
  }
  return true;
}

bool ExportPolyline2D(const CurveEvaluator& curve, exchange::ExportContext& context, IfcPolyline_Hnd* out) {
  if (!out || curve.kind != kCurveOpen || !curve.arcs.empty() || curve.points.size() < 2) return false;
  IfcList<IfcCartesianPoint_Hnd> points;
  const double f = curve.lengthFactor;
  // Each point gets an instance of its own, repeated ones included, in contrast to the welded
  // points of ExportBoundedCurve.
  for (const P3Vector& p : curve.points) points.Add(context.NewCartesianPoint2D(p.x * f, p.y * f).instance);
  *out = CreateIfcPolyline(context.Factory(), points);
  return true;
}

}  // namespace shapes
