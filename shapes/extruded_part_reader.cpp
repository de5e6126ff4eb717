/*
 * Rebuilds an extruded solid from a placed library part by parsing its script text and reading its
 * parameters. ReadExtrudedFromLibraryPart drives it: the part's IFC section tells the profile
 * kind, the parameters give placement and sweep, and one reader per script section supplies cut
 * planes, outline and cut polygons. The script readers share a position that moves forward through
 * the text, so tokens must be asked for in exactly the order they were written. Numbers of the
 * standard profiles come from parameters, while the script only confirms the expected form.
 * Results gather in locals and go into the solid once the script has been read.
 */
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "shapes/extruded_parts.h"

namespace shapes {
namespace {

// Ignores letter case. The loop stops at the shorter text, so the last comparison also requires
// both to end together: "ab" against "abc" compares the terminator with 'c' and fails. The casts
// to unsigned char are needed because tolower is undefined for negative values other than EOF.
bool SameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const auto x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return *a == *b;
}

// The position just past the first occurrence of the marker; -1 without it.
int32_t After(const char* script, const char* marker) {
  const char* at = std::strstr(script, marker);
  return at ? static_cast<int32_t>(at - script) + static_cast<int32_t>(std::strlen(marker)) : -1;
}

// The word is read before it is compared, so a caller that wants to go on after a mismatch must
// save the position itself and put it back, as ReadCutPolygonsScript does.
bool Word(const char* s, int32_t* pos, const char* want) {
  CXString word;
  return ScriptReadWord(s, pos, &word) && SameText(word.GetText(), want);
}

// Unlike Word, this compares letter case exactly: "D/2" does not pass for "d/2".
bool Field(const char* s, int32_t* pos, const char* want) {
  CXString field;
  return ScriptReadField(s, pos, &field, true) && std::strcmp(field.GetText(), want) == 0;
}

bool Int(const char* s, int32_t* pos, int32_t want) {
  int32_t v = 0;
  return ScriptReadInt(s, pos, &v) && v == want;
}

// "EXTRUDE", an integer, "exx," "exy," "exz," and the field of the mask.
bool ExtrudeHead(const char* s, int32_t* pos) {
  // The integer after EXTRUDE has to be there, but its value is not tested.
  int32_t any = 0;
  return Word(s, pos, "EXTRUDE") && ScriptReadInt(s, pos, &any) && ScriptSkipComma(s, pos) && Word(s, pos, "exx") &&
         ScriptSkipComma(s, pos) && Word(s, pos, "exy") && ScriptSkipComma(s, pos) && Word(s, pos, "exz") &&
         ScriptSkipComma(s, pos) && Field(s, pos, "1+2+4+16+32");
}

// A parameter by name (any letter case) and type among the first 1000.
bool Param(ElemRecArray records, int32_t entry, const char* name, int32_t type, double* value) {
  for (int32_t k = 0; k < kMaxLibPartParameters; ++k) {
    char n[32] = {};
    int32_t kind = 0, t = 0;
    double v[32] = {};
    // The first index the host cannot answer ends the search; the value is then left as the caller
    // set it.
    if (!ElemRec_GetParam(records, entry, k, n, &kind, v, &t)) return false;
    if (kind == 1 && t == type && SameText(n, name)) {
      *value = v[0];
      return true;
    }
  }
  return false;
}

// A contour closed (its first point again when the last lies apart), as an
// area outline of the current factor.
CurveEvaluator Contour(std::vector<P3Vector> points, std::vector<PolyArc> arcs) {
  // The points must not be empty, since front and back are read at once; both callers pass at
  // least three. An open triangle of 3 points comes out with 4, while one that already ends on its
  // first point keeps its count.
  CurveEvaluator c(kCurveArea, GeomLengthFactor);
  if (P3Vector::Length(P3Vector::Subtract(points.back(), points.front())) > CoarseTolerance)
    points.push_back(points.front());
  c.points = std::move(points);
  c.arcs = std::move(arcs);
  return c;
}

// The arc of a centre entry: "0", the angle in degrees and the end status,
// read after the centre; the arc's end appended.
bool ArcEnd(const char* s, int32_t* pos, const P3Vector& centre, int32_t lowStatus, int32_t highStatus,
            std::vector<P3Vector>& points, std::vector<PolyArc>& arcs) {
  int32_t zero = -1, status = 0;
  double degrees = 0;
  // An arc begins at the last point read, so a centre entry with no point before it is refused.
  // The permitted end status is a range because the two callers accept different ones.
  if (points.empty() || !ScriptSkipComma(s, pos) || !ScriptReadInt(s, pos, &zero) || zero != 0 ||
      !ScriptSkipComma(s, pos) || !ScriptReadReal(s, pos, &degrees) || !ScriptSkipComma(s, pos) ||
      !ScriptReadInt(s, pos, &status) || status < lowStatus || status > highStatus)
    return false;
  const double angle = degrees * kRadiansPerDegree;
  P3Vector end;
  (void)RotateVector2D(points.back(), centre, angle, end);
  end.z = 0;
  // The indices are taken before the end point is appended: with two points stored, the arc runs
  // from index 1 to index 2, and the push below fills index 2.
  arcs.emplace_back(static_cast<int32_t>(points.size()) - 1, static_cast<int32_t>(points.size()), angle);
  points.push_back(end);
  return true;
}

// One entry "x, y, status" after its comma.
bool Entry(const char* s, int32_t* pos, double* x, double* y, int32_t* status) {
  // The comma comes first, so whatever was read before an entry must leave its trailing comma
  // unread.
  return ScriptSkipComma(s, pos) && ScriptReadReal(s, pos, x) && ScriptSkipComma(s, pos) &&
         ScriptReadReal(s, pos, y) && ScriptSkipComma(s, pos) && ScriptReadInt(s, pos, status);
}

// A parameter to look for, by name and type, and the variable that receives its value. The pointer
// is borrowed, so a row must not outlive the variable it points to.
struct ParameterRow {
  const char* name;
  int32_t type;
  double* value;
};

}  // namespace

bool ReadCutPlanesScript(const char* script, CXCutParams* cuts) {
  if (!script || !cuts) return false;
  int32_t pos = After(script, "!CUTPLANES");
  if (pos < 0) return true;
  // Planes are collected here first because Allocate needs their number; with none found, the
  // caller's array is not touched.
  std::vector<CutParams> read;
  for (;;) {
    const int32_t start = pos;
    CXString word;
    if (!ScriptReadWord(script, &pos, &word) || !SameText(word.GetText(), "ADD")) break;
    double x = 0, y = 0, z = 0, az = 0, ay = 0;
    int32_t three = 0;
    // DEL 3 takes back the ADD, ROTZ and ROTY of the block, so every block starts from the same
    // system and can be read without regard to the ones before. A block that departs from this
    // sequence ends the list, and the planes already read are kept.
    if (!ScriptReadReal(script, &pos, &x) || !ScriptSkipComma(script, &pos) || !ScriptReadReal(script, &pos, &y) ||
        !ScriptSkipComma(script, &pos) || !ScriptReadReal(script, &pos, &z) || !Word(script, &pos, "ROTZ") ||
        !ScriptReadReal(script, &pos, &az) || !Word(script, &pos, "ROTY") || !ScriptReadReal(script, &pos, &ay) ||
        !Word(script, &pos, "CUTPLANE") || !Word(script, &pos, "DEL") || !ScriptReadInt(script, &pos, &three) ||
        three != 3) {
      pos = start;
      break;
    }
    az *= kRadiansPerDegree;
    ay *= kRadiansPerDegree;
    CutParams cut;
    // This is the z axis turned by ay about y and then by az about z; the offset is the normal's
    // dot product with the ADD point. For ADD 2, 0, 5 with ROTZ 0 and ROTY 90 the normal is (1, 0,
    // 0) and the offset 2, the plane x = 2.
    cut.normal = {std::sin(ay) * std::cos(az), std::sin(ay) * std::sin(az), std::cos(ay)};
    cut.offset = P3Vector::Dot(cut.normal, {x, y, z});
    read.push_back(cut);
  }
  if (read.empty()) return true;
  (void)cuts->Allocate(static_cast<int32_t>(read.size()));
  for (const CutParams& cut : read) {
    if (cuts->Append(cut) == 0) return false;
  }
  return true;
}

bool ReadRectangleProfileScript(ElemRecArray records, int32_t entry, const char* script, CurveEvaluator* profile) {
  if (!script || !profile) return false;
  int32_t pos = After(script, "!PROFILE SHAPE");
  if (pos < 0 || !ExtrudeHead(script, &pos)) return false;
  // The twelve fields are tested only for being one of the five known expressions, not for their
  // order. Any other expression means the script is not the plain rectangle that w and d can
  // rebuild.
  for (int32_t k = 0; k < 12; ++k) {
    CXString field;
    if (!ScriptSkipComma(script, &pos) || !ScriptReadField(script, &pos, &field, true)) return false;
    const char* f = field.GetText();
    if (std::strcmp(f, "-w/2") && std::strcmp(f, "w/2") && std::strcmp(f, "-d/2") && std::strcmp(f, "d/2") &&
        std::strcmp(f, "0"))
      return false;
  }
  double w = 0, d = 0;
  if (!Param(records, entry, "w", kParamLength, &w) || !Param(records, entry, "d", kParamLength, &d)) return false;
  RectangleProfilePoints(*profile, w, d);
  return true;
}

bool ReadCircleProfileScript(ElemRecArray records, int32_t entry, const char* script, CurveEvaluator* profile) {
  if (!script || !profile) return false;
  int32_t pos = After(script, "!PROFILE SHAPE");
  if (pos < 0 || !ExtrudeHead(script, &pos)) return false;
  // The values must match one by one: 0, 0, 900, d/2, 360, 4000. The script holds the radius as an
  // expression, so the size itself comes from parameter d, passed on undivided.
  if (!ScriptSkipComma(script, &pos) || !Int(script, &pos, 0) || !ScriptSkipComma(script, &pos) ||
      !Int(script, &pos, 0) || !ScriptSkipComma(script, &pos) || !Int(script, &pos, 900) ||
      !ScriptSkipComma(script, &pos) || !Field(script, &pos, "d/2") || !ScriptSkipComma(script, &pos) ||
      !Int(script, &pos, 360) || !ScriptSkipComma(script, &pos) || !Int(script, &pos, 4000))
    return false;
  double d = 0;
  if (!Param(records, entry, "d", kParamLength, &d)) return false;
  CircleProfilePoints(*profile, d);
  return true;
}

bool ReadIShapeProfileScript(ElemRecArray records, int32_t entry, const char* script, CurveEvaluator* profile) {
  // Only the marker is required here; the outline is built from the five parameters and the
  // script's own vertices are not read.
  if (!script || !profile || After(script, "!PROFILE SHAPE") < 0) return false;
  double w = 0, d = 0, web = 0, flange = 0, r = 0;
  if (!Param(records, entry, "w", kParamLength, &w) || !Param(records, entry, "d", kParamLength, &d) ||
      !Param(records, entry, "web", kParamLength, &web) || !Param(records, entry, "flng", kParamLength, &flange) ||
      !Param(records, entry, "r", kParamLength, &r))
    return false;
  // Cleared only after every parameter was found, so a failed call leaves the profile as it was.
  profile->points.clear();
  profile->arcs.clear();
  IShapeProfilePoints(*profile, w, d, web, flange, r);
  return true;
}

bool ReadArbitraryProfileScript(const char* script, CurveEvaluator* profile, CurveList* holes) {
  if (!script || !profile || !holes) return false;
  int32_t pos = After(script, "!PROFILE SHAPE");
  if (pos < 0 || !ExtrudeHead(script, &pos)) return false;
  const auto length = static_cast<int32_t>(std::strlen(script));
  std::vector<P3Vector> points;
  std::vector<PolyArc> arcs;
  bool first = true;
  // Stores the contour ended by status 700 (ended) or by an entry that could
  // not be read; answers whether the reading may go on, and in `result` the
  // outcome when it may not.
  const auto store = [&](bool byStatus, bool* result) {
    // Too few points after status 700 is a broken contour and fails. After an unreadable entry it
    // is the normal end, since the last 700 has just emptied the list. That also answers true when
    // no contour was read at all, which the caller catches by counting the outline's points.
    if (points.size() < 3) {
      *result = !byStatus;
      return false;
    }
    const CurveEvaluator c = Contour(points, arcs);
    // The first contour is the outer outline and each later one a hole, so the order in the script
    // decides the role.
    if (first) profile->Assign(c);
    else holes->Append(c);
    first = false;
    points.clear();
    arcs.clear();
    return true;
  };
  for (;;) {
    // A closed triangle is the smallest outline accepted: its 3 vertices become 4 points in
    // Contour. Three points whose last repeats the first stay at 3 and are refused.
    if (length - pos <= 1) return profile->points.size() > 3;
    double x = 0, y = 0;
    int32_t status = 0;
    const int32_t start = pos;
    if (!Entry(script, &pos, &x, &y, &status)) {
      pos = start;
      bool result = false;
      if (!store(false, &result)) return result;
      return profile->points.size() > 3;
    }
    if (status == 900) {
      // The x and y of a 900 entry are the arc's centre, not a vertex; ArcEnd works out the vertex
      // from the angle that follows.
      if (!ArcEnd(script, &pos, {x, y, 0}, 4000, 4000, points, arcs)) return false;
    } else if (status == 700) {
      bool result = false;
      if (!store(true, &result)) return result;
    } else {
      points.push_back({x, y, 0});
    }
  }
}

bool ReadCutPolygonsScript(const char* script, CurveList* holes, VectorList* directions) {
  if (!script || !holes || !directions) return false;
  int32_t pos = After(script, "!CUTPOLYGONS");
  if (pos < 0) return true;
  for (;;) {
    const int32_t start = pos;
    CXString word;
    if (!ScriptReadWord(script, &pos, &word) || !SameText(word.GetText(), "CUTPOLYA")) {
      pos = start;
      return true;
    }
    // The second and third values are read to move past them, and their contents are not tested.
    int32_t n = 0, one = 0;
    double zero = 0;
    if (!ScriptReadInt(script, &pos, &n) || !ScriptSkipComma(script, &pos) || !ScriptReadInt(script, &pos, &one) ||
        !ScriptSkipComma(script, &pos) || !ScriptReadReal(script, &pos, &zero))
      return false;
    std::vector<P3Vector> points;
    std::vector<PolyArc> arcs;
    for (int32_t k = 0; k < n; ++k) {
      double x = 0, y = 0;
      int32_t status = 0;
      if (!Entry(script, &pos, &x, &y, &status)) return false;
      if (status >= 900 && status <= 979) {
        if (!ArcEnd(script, &pos, {x, y, 0}, 4000, 4079, points, arcs)) return false;
        // An arc takes two of the n entries, its centre and its end, so the counter moves once
        // more. With n = 5 and one arc, three plain entries and the arc give 4 points.
        ++k;
      } else {
        points.push_back({x, y, 0});
      }
    }
    // The direction is read even for a polygon about to be dropped, so that the position stands at
    // the next CUTPOLYA.
    P3Vector d;
    if (!ScriptSkipComma(script, &pos) || !ScriptReadReal(script, &pos, &d.x) || !ScriptSkipComma(script, &pos) ||
        !ScriptReadReal(script, &pos, &d.y) || !ScriptSkipComma(script, &pos) || !ScriptReadReal(script, &pos, &d.z))
      return false;
    // A polygon of fewer than three points is dropped together with its direction, which keeps
    // holes and directions paired.
    if (points.size() > 2) {
      holes->Append(Contour(points, arcs));
      if (P3Vector::Length(d) < CoarseTolerance) return false;
      directions->Append(P3Vector::Normalized(d));
    }
  }
}

bool ReadExtrudedFromLibraryPart(CXExtruded& e, ElemRecArray records, int32_t entry) {
  if (!records || ElemRec_GetType(records, entry) != ElemType_Object) return false;
  // One byte longer than the size handed to the host and zeroed, so the text is still terminated
  // for strstr when the section fills the buffer.
  char descriptor[kIfcsSectionBytes + 1] = {};
  if (ElemRec_ReadLibPartIfcSection(records, entry, ElemType_Object, descriptor, kIfcsSectionBytes) <= 0 ||
      !std::strstr(descriptor, "SHAPE_EXTRUDED"))
    return false;
  int32_t kind = 0;
  if (std::strstr(descriptor, "PROFILE_RECTANGLE")) kind = kProfileRectangle;
  else if (std::strstr(descriptor, "PROFILE_CIRCLE")) kind = kProfileCircle;
  else if (std::strstr(descriptor, "PROFILE_ISHAPE")) kind = kProfileIShape;
  else if (std::strstr(descriptor, "PROFILE_ARBITRARY")) kind = kProfileArbitrary;
  else return false;
  P3Vector origin, axis, ref;
  if (!ElemRec_GetPlacement(records, entry, &origin, &axis, &ref)) return false;
  // The script arrives as an array to be released here; the owner frees it on each of the returns
  // below.
  const std::unique_ptr<char[]> owned(GetLibPartScript(records, entry, ElemType_Object));
  const char* script = owned.get();
  if (!script) return false;

  bool result = true;
  double rx = 0, ry = 0, expx = 0, expy = 0, expz = 0, exrz = 0, exry = 0, exrx = 0, prpx = 0, prpy = 0, prr = 0,
         exx = 0, exy = 0, exz = 0;
  const ParameterRow rows[] = {{"rx", kParamAngle, &rx},     {"ry", kParamAngle, &ry},     {"expx", kParamLength, &expx},
                               {"expy", kParamLength, &expy}, {"expz", kParamLength, &expz}, {"exrz", kParamAngle, &exrz},
                               {"exry", kParamAngle, &exry},  {"exrx", kParamAngle, &exrx},  {"prpx", kParamLength, &prpx},
                               {"prpy", kParamLength, &prpy}, {"prr", kParamAngle, &prr},    {"exx", kParamLength, &exx},
                               {"exy", kParamLength, &exy},   {"exz", kParamLength, &exz}};
  // The table has fourteen rows, but an arbitrary profile is content with eleven matches. Rows not
  // found keep 0, and with prpx, prpy and prr all 0 the profile placement below changes nothing.
  int32_t needed = kind == kProfileArbitrary ? 11 : 14;
  for (int32_t k = 0; needed > 0 && k < kMaxLibPartParameters; ++k) {
    char name[32] = {};
    int32_t valueKind = 0, type = 0;
    double value[32] = {};
    if (!ElemRec_GetParam(records, entry, k, name, &valueKind, value, &type)) break;
    if (valueKind != 1) continue;
    for (const ParameterRow& row : rows) {
      // Name and type must both agree, so a parameter of the right name but another type is not
      // counted.
      if (row.type == type && SameText(name, row.name)) {
        *row.value = value[0];
        --needed;
        break;
      }
    }
  }
  if (needed != 0) result = false;

  CXCutParams planes;
  if (result) result = ReadCutPlanesScript(script, &planes);
  CurveEvaluator outline(kCurveArea, GeomLengthFactor);
  CurveList holes;
  int32_t profileHoles = 0;
  if (result) {
    switch (kind) {
      case kProfileRectangle: result = ReadRectangleProfileScript(records, entry, script, &outline); break;
      case kProfileCircle: result = ReadCircleProfileScript(records, entry, script, &outline); break;
      case kProfileIShape: result = ReadIShapeProfileScript(records, entry, script, &outline); break;
      default:
        result = ReadArbitraryProfileScript(script, &outline, &holes);
        // Noted before the cut polygons are appended to the same list: these first holes follow
        // the sweep, while the later ones have directions of their own.
        profileHoles = holes.Count();
        break;
    }
  }
  // Catches an arbitrary profile script that read without error but held no contour.
  if (outline.points.size() < 2) result = false;
  VectorList polygonDirections;
  if (result) result = ReadCutPolygonsScript(script, &holes, &polygonDirections);
  CXCutParams recorded;
  (void)FromHostCuts(records, entry, &recorded, &outline);
  // Up to here only locals were filled, so a failure leaves the caller's solid unchanged.
  if (!result) return false;

  e.extrusionDirection = {exx, exy, exz};
  // The vector carries both direction and depth, so the length must be taken before it is
  // normalized below: (3, 0, 4) gives depth 5 and direction (0.6, 0, 0.8).
  e.depth = P3Vector::Length(e.extrusionDirection);
  if (e.depth < CoarseTolerance) return false;
  // A turn by a about y, given as the turned z and x axes: at 90 degrees z points along (1, 0, 0)
  // and x along (0, 0, -1). aboutX does the same about x, which leaves the x axis in place.
  const auto aboutY = [](double a) { return LocalPlace(GlobalOrigin, {std::sin(a), 0, std::cos(a)}, {std::cos(a), 0, -std::sin(a)}); };
  const auto aboutX = [](double a) { return LocalPlace(GlobalOrigin, {0, -std::sin(a), std::cos(a)}, GlobalXAxis); };
  // The x turn is placed under the frame already turned about y. Rotations do not commute, so
  // exchanging the two steps would tilt parts that have both angles.
  const auto rotated = [&](const LocalTran& base, double y, double x) {
    LocalTran once, twice;
    const LocalPlace py = aboutY(y), px = aboutX(x);
    base.FromLocalPlaceUnder(once, &py);
    once.FromLocalPlaceUnder(twice, &px);
    return twice;
  };
  const LocalPlace objectPlace(origin, axis, ref);
  e.placement = rotated(LocalTran(&objectPlace), ry, rx);
  const LocalPlace positionPlace({expx, expy, expz}, GlobalZAxis, {std::cos(exrz), std::sin(exrz), 0});
  const LocalTran position = rotated(LocalTran(&positionPlace), exry, exrx);
  e.extrusionDirection = P3Vector::Normalized(e.extrusionDirection);
  // Axis, reference direction and origin of the position stay relative to the placement, and the
  // extrusion direction stays in the position's own system; only the opening directions are taken
  // to world coordinates.
  e.positionAxis = position.TransformDirection(GlobalZAxis);
  e.positionRefDirection = position.TransformDirection(GlobalXAxis);
  e.positionOrigin = {expx, expy, expz};
  LocalTran world;
  e.placement.Compose(world, position);
  const P3Vector sweep = world.TransformDirection(e.extrusionDirection);
  e.openingDirections.Clear();
  // Same order as the hole list: profile holes first, then cut polygons, so direction k belongs to
  // opening k.
  for (int32_t k = 0; k < profileHoles; ++k) e.openingDirections.Append(sweep);
  for (const P3Vector& d : polygonDirections) e.openingDirections.Append(world.TransformDirection(d));
  if (e.openingDirections.Count() != holes.Count()) return false;

  const LocalPlace profilePlace({prpx, prpy, 0}, GlobalZAxis, {std::cos(prr), std::sin(prr), 0});
  const LocalTran profilePlacement(&profilePlace);
  e.profile.Assign(outline);
  e.profile.transform = profilePlacement;
  (void)PointList::Transform(e.profile, profilePlacement);
  e.openings.Clear();
  // Holes get the same placement as the outline; otherwise they would shift against it whenever
  // prpx, prpy or prr is not 0.
  for (CurveEvaluator& hole : holes) {
    (void)PointList::Transform(hole, profilePlacement);
    e.openings.Append(hole);
  }
  // The script's planes are given in the position's system and are moved out of it here; the
  // recorded cuts are appended as FromHostCuts delivered them.
  planes.Transform(position);
  e.cuts.Reset();
  if (planes.count + recorded.count > 0) {
    (void)e.cuts.Allocate(planes.count + recorded.count);
    for (int32_t k = 0; k < planes.used; ++k) (void)e.cuts.Append(planes.items[size_t(k)]);
    for (int32_t k = 0; k < recorded.used; ++k) (void)e.cuts.Append(recorded.items[size_t(k)]);
  }
  ExtrusionFrame frame;
  // The material is optional: without a placed profile the solid keeps its material index and the
  // reading still succeeds.
  if (ElemRec_PlaceProfileObject(records, entry, &frame)) e.materialIndex = frame.material;
  return true;
}

}  // namespace shapes
