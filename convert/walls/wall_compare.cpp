// The facts are compared within 0.00001. A clockwise arc is taken from its
// end, as reading it from IFC gives it; the openings match one to one by
// kind, size and place in the wall, in any order.
#include "convert/walls/wall_compare.h"

#include <cmath>
#include <utility>

#include "addon/elements/elements.h"
#include "convert/walls/wall_item.h"

namespace convert {
namespace {

// Reduces a wall to plain facts and grades two sets of them as same, moved or changed. The facts
// come from a host item, from an IFC item brought to the host's terms, or from the block kept in
// the wall's user data. Properties that do not depend on place are tested first, so a motion is
// computed just for a wall that differs in position alone. Wall parts take a shorter path through
// place, direction and number of openings. The writer and the reader of the block share one field
// order, id and version, and have to change together.
constexpr int32_t kFactsBlockId = PlFourCC("IFWF");
constexpr int16_t kFactsBlockVersion = 1;
constexpr double kTolerance = CoarseTolerance;

// The limit itself still counts as equal, and a NaN on either side compares as different.
bool Near(double a, double b) { return std::fabs(a - b) <= kTolerance; }
bool NearPoint(const P3Vector& a, const P3Vector& b) { return P3Vector::Length(P3Vector::Subtract(a, b)) <= kTolerance; }
double AxisLength(const WallFacts& f) { return P3Vector::Length(P3Vector::Subtract(f.end, f.begin)); }

// The frame at the begin of the axis with X along it.
LocalTran AxisFrame(const P3Vector& begin, const P3Vector& end) {
  P3Vector d = P3Vector::Subtract(end, begin);
  d.z = 0;
  // An axis that is vertical or has no length leaves nothing after flattening, so the global X
  // axis stands in to give the frame a usable direction.
  if (P3Vector::Length(d) < kTolerance) d = GlobalXAxis;
  const LocalPlace place(begin, GlobalZAxis, d);
  return LocalTran(&place);
}

// Works on its own copy. An arc from (0,0) to (4,0) with angle -1.2 comes back as (4,0) to (0,0)
// with 1.2, the same curve; swapping the ends without the sign would bend it to the other side.
WallFacts CounterClockwise(WallFacts f) {
  if (f.arcAngle < 0) {
    std::swap(f.begin, f.end);
    f.arcAngle = -f.arcAngle;
  }
  return f;
}

// With equal counts, a partner for each opening of the first list uses up the second list too. Two
// equal doors against one such door and a window fail, because the second door finds its match
// taken.
bool SameOpenings(const std::vector<OpeningFacts>& a, const std::vector<OpeningFacts>& b) {
  if (a.size() != b.size()) return false;
  std::vector<bool> taken(b.size(), false);
  for (const OpeningFacts& o : a) {
    bool found = false;
    for (size_t k = 0; k < b.size() && !found; ++k) {
      const OpeningFacts& p = b[k];
      if (taken[k] || o.type != p.type || !Near(o.width, p.width) || !Near(o.height, p.height) ||
          !Near(o.along, p.along) || !Near(o.sill, p.sill))
        continue;
      taken[k] = found = true;
    }
    if (!found) return false;
  }
  return true;
}

void AddOpenings(WallFacts& f, const std::vector<CXOpening>& openings, int32_t type) {
  for (const CXOpening& o : openings)
    f.openings.push_back({type, o.params.width, o.params.height, o.params.location.x, o.params.location.z});
}

WallFacts Common(const CXWallItem& item) {
  const WallItemParams& p = item.params;
  WallFacts f;
  f.kind = p.kind;
  f.begin = p.axisBegin;
  f.end = p.axisEnd;
  f.arcAngle = p.arcAngle;
  f.height = p.height;
  f.thickness = p.thickness;
  f.endThickness = p.endThickness;
  f.referenceOffset = p.referenceOffset;
  f.bottom = p.bottom;
  f.fillIndex = p.fillIndex;
  f.positiveSense = p.positiveSense;
  // Cuts enter the facts as a number alone, not by their shape.
  f.cuts = item.cuts.count;
  AddOpenings(f, item.doors, ElemType_Door);
  AddOpenings(f, item.windows, ElemType_Window);
  return f;
}

void PutDouble(CDataStream& s, double v) { (void)s.Write(&v, int32_t(sizeof v)); }
bool GetDouble(CDataStream& s, double* v) { return s.Read(v, int32_t(sizeof *v)); }
bool GetInt(CDataStream& s, int32_t* v) { return s.Read(v, int32_t(sizeof *v)); }
void PutPoint(CDataStream& s, const P3Vector& p) {
  PutDouble(s, p.x);
  PutDouble(s, p.y);
  PutDouble(s, p.z);
}
// Reads in the order PutPoint writes and stops at the first coordinate that fails.
bool GetPoint(CDataStream& s, P3Vector* p) { return GetDouble(s, &p->x) && GetDouble(s, &p->y) && GetDouble(s, &p->z); }

}  // namespace

WallFacts FactsOfHostWall(const CXWallItem& host) { return Common(host); }

// With a fill, offset 0.1 and thickness 0.3 become -0.1 - 0.3 = -0.4 in the positive sense and
// -0.1 otherwise; without a fill the offset stays as read.
WallFacts FactsOfIfcWall(const CXWallItem& item, double storyLevel) {
  WallFacts f = Common(item);
  // An axis at 3.2 on a story at 3.0 is compared at 0.2.
  f.begin.z -= storyLevel;
  f.end.z -= storyLevel;
  // The import writes a layer set's offset so.
  if (f.fillIndex != 0) f.referenceOffset = -f.referenceOffset - (f.positiveSense ? f.thickness : 0.0);
  return f;
}

int32_t CompareWallFacts(const WallFacts& wasGiven, const WallFacts& nowGiven, LocalTran* motion) {
  const WallFacts was = CounterClockwise(wasGiven), now = CounterClockwise(nowGiven);
  // None of these depends on where the wall stands, so one difference means changed even if the
  // wall moved as well. Equal chord length and equal arc angle together fix the shape of the axis.
  if (!Near(was.height, now.height) || !Near(was.thickness, now.thickness) ||
      !Near(was.endThickness, now.endThickness) || !Near(was.arcAngle, now.arcAngle) ||
      was.positiveSense != now.positiveSense || !Near(AxisLength(was), AxisLength(now)))
    return kWallChanged;
  // What the axis alone would miss: the reference line's offset, the
  // material, the gables and the openings.
  if (!Near(was.referenceOffset, now.referenceOffset) || was.fillIndex != now.fillIndex || was.cuts != now.cuts ||
      !SameOpenings(was.openings, now.openings))
    return kWallChanged;
  if (NearPoint(was.begin, now.begin) && NearPoint(was.end, now.end) && Near(was.bottom, now.bottom)) return kWallSame;
  // Motion is written for this outcome alone and may be null. An axis along X whose begin goes
  // from (0,0) to (2,0) gives a shift of 2 in X.
  if (motion) AxisFrame(now.begin, now.end).ComposeInverse(*motion, AxisFrame(was.begin, was.end));
  return kWallMoved;
}

namespace {

// The upright frame at the place, X along the direction.
LocalTran PlaceFrame(const WallPartPlace& p) {
  P3Vector d = p.direction;
  d.z = 0;
  if (P3Vector::Length(d) < kTolerance) d = GlobalXAxis;
  const LocalPlace place(p.position, GlobalZAxis, d);
  return LocalTran(&place);
}

size_t NamedOpenings(const std::vector<CXOpening>& openings) {
  size_t n = 0;
  for (const CXOpening& o : openings)
    if (!o.guid.empty() && o.outline.size() >= 3) ++n;
  return n;
}

}  // namespace

WallPartPlace PlaceOfIfcWallPart(const CXWallItem& item, double storyLevel) {
  const LocalTran& tran = item.placement.tran;
  WallPartPlace p;
  p.position = tran.Translation;
  p.position.z -= storyLevel;
  const P3Vector z = tran.TransformDirection(GlobalZAxis);
  // An upright wall keeps its own X direction. One lying on its side has a Z axis far from the
  // global one and gets the global X axis.
  p.direction = P3Vector::Length(P3Vector::Subtract(z, GlobalZAxis)) > kTolerance ? GlobalXAxis
                                                                                   : tran.TransformDirection(GlobalXAxis);
  p.openings = NamedOpenings(item.doors) + NamedOpenings(item.windows);
  return p;
}

WallPartPlace PlaceOfHostWallPart(const CXWallItem& host) {
  const LocalTran& tran = host.placement.tran;
  return {tran.Translation, tran.TransformDirection(GlobalXAxis), host.doors.size() + host.windows.size()};
}

int32_t CompareWallPartPlaces(const WallPartPlace& was, const WallPartPlace& now, LocalTran* motion) {
  if (was.openings != now.openings) return kWallChanged;
  const LocalTran a = PlaceFrame(was), b = PlaceFrame(now);
  // Directions are compared after PlaceFrame has flattened them, so a difference in their z alone
  // does not count as a turn.
  if (NearPoint(was.position, now.position) &&
      NearPoint(a.TransformDirection(GlobalXAxis), b.TransformDirection(GlobalXAxis)))
    return kWallSame;
  if (motion) b.ComposeInverse(*motion, a);
  return kWallMoved;
}

bool WriteImportedWallFacts(int32_t wallIndex, const WallFacts& f) {
  CDataStream s;
  (void)s.WriteInt(f.kind);
  PutPoint(s, f.begin);
  PutPoint(s, f.end);
  for (const double v : {f.arcAngle, f.height, f.thickness, f.endThickness, f.referenceOffset, f.bottom}) PutDouble(s, v);
  (void)s.WriteInt(f.fillIndex).WriteInt(f.positiveSense).WriteInt(f.cuts).WriteInt(int32_t(f.openings.size()));
  for (const OpeningFacts& o : f.openings) {
    (void)s.WriteInt(o.type);
    for (const double v : {o.width, o.height, o.along, o.sill}) PutDouble(s, v);
  }
  CXUserData data(ElemType_Wall, 0, wallIndex);
  return data.WriteBlock(s, kFactsBlockId, kFactsBlockVersion);
}

// The caller's facts are replaced only after the whole block has been read; on failure they stay
// untouched.
bool ReadImportedWallFacts(int32_t wallIndex, WallFacts* out) {
  if (!out) return false;
  CXUserData data(ElemType_Wall, 0, wallIndex);
  CDataStream s;
  UserDataBlockHeader header{};
  header.id = kFactsBlockId;
  // Fields are read by position, so a block of another version cannot be read with this layout.
  if (!data.ReadBlock(s, header) || header.version != kFactsBlockVersion) return false;
  WallFacts f;
  int32_t count = 0;
  if (!GetInt(s, &f.kind) || !GetPoint(s, &f.begin) || !GetPoint(s, &f.end)) return false;
  for (double* v : {&f.arcAngle, &f.height, &f.thickness, &f.endThickness, &f.referenceOffset, &f.bottom})
    if (!GetDouble(s, v)) return false;
  if (!GetInt(s, &f.fillIndex) || !GetInt(s, &f.positiveSense) || !GetInt(s, &f.cuts) || !GetInt(s, &count) ||
      count < 0 || count > 100000)
    return false;
  for (int32_t k = 0; k < count; ++k) {
    OpeningFacts o;
    if (!GetInt(s, &o.type) || !GetDouble(s, &o.width) || !GetDouble(s, &o.height) || !GetDouble(s, &o.along) ||
        !GetDouble(s, &o.sill))
      return false;
    f.openings.push_back(o);
  }
  *out = f;
  return true;
}

}  // namespace convert
