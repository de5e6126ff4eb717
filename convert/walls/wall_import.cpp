// The import converter of walls: the wall item's host wall and the doors
// and windows in it, created, kept in place when the host moves the wall's
// begin, and linked to their instances.
#include "convert/walls/wall_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "convert/element_nodes.h"
#include "convert/object_property_sets.h"
#include "convert/walls/ifc_access.h"
#include "convert/walls/wall_compare.h"
#include "convert/walls/wall_item.h"
#include "convert/walls/wall_reports.h"
#include "properties/properties.h"

namespace convert {

using namespace ifc;

namespace {

constexpr const char* kLibraryPartWall = "The wall becomes a library part that draws its body";
constexpr const char* kFillingObjectNotMade =
    "The door or window of an opening of the wall part could not be made: the opening stays empty";
constexpr const char* kBodyNotRead = "The body of the wall cannot be read: it is not imported";
constexpr const char* kAxisFromBody = "The wall has no axis: it runs along the middle of its rectangular body";
constexpr const char* kRecordsNotMade = "The records of the wall could not be made: it is not imported";

LocalTran HorizontalFrame(const P3Vector& origin, const P3Vector& towards) {
  P3Vector x = P3Vector::Subtract(towards, origin);
  x.z = 0;
  const LocalPlace place(P3Vector(origin.x, origin.y, 0), GlobalZAxis, x);
  return LocalTran(&place);
}

// How far the doors and windows move along the wall when the host moved its
// begin from ib to ab.
double BeginShift(const P3Vector& ib, const P3Vector& ie, double plannedAngle, const P3Vector& ab, const P3Vector& ae,
                  double actualAngle) {
  const P3Vector b(ab.x, ab.y, 0), e(ae.x, ae.y, 0), pb(ib.x, ib.y, 0), pe(ie.x, ie.y, 0);
  if (plannedAngle >= CoarseTolerance) {
    P3Vector m;
    (void)ArcCenterFromChord(b, e, actualAngle, &m);
    const P3Vector u = P3Vector::Normalized(P3Vector::Subtract(b, m));
    const P3Vector v = P3Vector::Normalized(P3Vector::Subtract(pb, m));
    const double z = P3Vector::Cross(u, v).z;
    const double angle = Atan2Guarded(z, P3Vector::Dot(u, v));
    const double shift = P3Vector::Length(P3Vector::Subtract(b, m)) * std::fabs(angle);
    return z < 0 ? -shift : shift;
  }
  return P3Vector::Dot(P3Vector::Normalized(P3Vector::Subtract(pb, pe)), P3Vector::Subtract(b, pb));
}

double FlatLength(const P3Vector& a, const P3Vector& b) { return std::hypot(b.x - a.x, b.y - a.y); }

std::string GlobalIdOf(const IfcHandle& h) {
  return ifcaccess::TextOf(IfcRoot_Hnd(h.instance).GetGlobalId());
}

}  // namespace

bool CXWallItem::CreateElements(ElemRecArray* records, int32_t* count) {
  if (!valid || !records || !count) return false;
  const int32_t n = static_cast<int32_t>(doors.size() + windows.size()) + 1;
  *count = n;
  ElemRecArray array = ElemRec_NewArray(n);
  if (!array) return false;
  *records = array;
  if (params.kind == kWallLibraryPart) {
    if (!ElemRec_LoadDefaults(array, 0, ElemType_Object, true)) return false;
    P3Vector position, direction;
    const int32_t lib = CreateWallPart(array, 0, &position, &direction, partInstance);
    if (lib < 1 || !ElemRec_PlaceObject(array, 0, lib, position, direction)) return false;
    int32_t i = 1;
    const auto fill = [&](const CXOpening& o) {
      if (!o.CreateFillingElement(array, i)) ReportWallWarningText(kFillingObjectNotMade, partInstance);
      ++i;
    };
    for (const CXOpening& o : doors) fill(o);
    for (const CXOpening& o : windows) fill(o);
    return true;
  }
  if (!ElemRec_LoadDefaults(array, 0, ElemType_Wall, true)) return false;
  PLElemRecord* r = ElemRec_PrepareWall(array, 0, 1.0, 1.0);
  if (!r) return false;
  WallConv& w = r->wall;
  w.beginX = params.axisBegin.x;
  w.beginY = params.axisBegin.y;
  w.endX = params.axisEnd.x;
  w.endY = params.axisEnd.y;
  w.arcAngle = params.arcAngle;
  const double z = placement.tran.Translation.z;
  w.bottomElevation = heightKnown ? params.bottom + z : z;
  const LocalTran wallLine = HorizontalFrame(P3Vector(params.axisBegin.x, params.axisBegin.y, z), params.axisEnd);
  LocalTran lineFrame = wallLine;
  lineFrame.Translation.z = z;
  if (heightKnown) w.field96 = params.height;
  if (thicknessKnown) {
    w.thickness = params.thickness;
    w.secondThickness = params.endThickness;
  }
  if (offsetKnown) w.referenceOffset = params.referenceOffset;
  if (params.fillIndex != 0) {
    w.fill = params.fillIndex;
    w.thickness = params.thickness;
    w.secondThickness = params.endThickness;
    // The host counts the offset to the wall's upper face, negated; the
    // layer set from its first layer, which lies at the lower face when the
    // layers run the positive way.
    w.referenceOffset = -params.referenceOffset - (params.positiveSense ? params.thickness : 0.0);
    // A trapezoid's far face at its end lies its end thickness away.
    const double endThickness = params.kind == kWallTrapezoid ? params.endThickness : params.thickness;
    w.secondOffset = -params.referenceOffset - (params.positiveSense ? endThickness : 0.0);
    w.referenceLocation = params.positiveSense ? 0 : 1;
  }
  if (params.kind == kWallTrapezoid) {
    w.geometryCode = 4;
  } else if (params.kind == kWallPolygonal) {
    w.geometryCode = 5;
    const int32_t points = static_cast<int32_t>(outline.points.size());
    ElemRec_InitPolyLine(array, 0, params.height, points);
    for (int32_t k = 0; k < points; ++k)
      (void)ElemRec_SetPolyPoint(array, 0, k, outline.points[size_t(k)].x, outline.points[size_t(k)].y);
  } else {
    w.geometryCode = IsCurved() ? 2 : 1;
  }
  if (!ElemRec_StoreWall(array, 0)) return false;
  if (cuts.HasEntries() && !shapes::ToHostCuts(cuts, array, 0, lineFrame)) return false;
  int32_t i = 1;
  for (const CXOpening& o : doors) (void)o.CreateHostFilling(array, i++);
  for (const CXOpening& o : windows) (void)o.CreateHostFilling(array, i++);
  return true;
}

namespace {

// Cubic metres to three decimals, as the report shows a volume.
std::string VolumeText(double volume) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f m3", volume);
  return text;
}

// The volume the faces enclose, by the divergence theorem over their
// loops. A surface model's faces need not run one way round, nor share
// their points: the points are welded within 0.00001 and each face turned
// to run its shared edges against its neighbour's before the sum.
bool EnclosedVolume(const shapes::CXBrep& body, double* volume) {
  std::map<std::array<long long, 3>, int32_t> ids;
  std::vector<P3Vector> welded;
  std::vector<std::vector<int32_t>> loops;
  std::vector<P3Vector> points;
  std::vector<int32_t> indices;
  for (int32_t f = 0; f < body.FaceCount(); ++f) {
    if (!body.GetFacePolygon(f, points, indices)) continue;
    std::vector<int32_t> loop;
    for (const int32_t k : indices) {
      if (k >= 0) {
        const P3Vector& p = points[size_t(k)];
        const std::array<long long, 3> key{std::llround(p.x / CoarseTolerance), std::llround(p.y / CoarseTolerance),
                                           std::llround(p.z / CoarseTolerance)};
        const auto at = ids.emplace(key, int32_t(welded.size()));
        if (at.second) welded.push_back(p);
        if (loop.empty() || loop.back() != at.first->second) loop.push_back(at.first->second);
        continue;
      }
      if (loop.size() > 1 && loop.front() == loop.back()) loop.pop_back();
      if (loop.size() >= 3) loops.push_back(loop);
      loop.clear();
    }
  }
  // Each undirected edge with the loops that run it, and which way.
  std::map<std::pair<int32_t, int32_t>, std::vector<std::pair<size_t, bool>>> edges;
  for (size_t l = 0; l < loops.size(); ++l)
    for (size_t j = 0; j < loops[l].size(); ++j) {
      const int32_t a = loops[l][j], b = loops[l][(j + 1) % loops[l].size()];
      edges[{std::min(a, b), std::max(a, b)}].emplace_back(l, a < b);
    }
  std::vector<int> turn(loops.size(), 0);
  double sum = 0;
  for (size_t start = 0; start < loops.size(); ++start) {
    if (turn[start] != 0) continue;
    turn[start] = 1;
    std::vector<size_t> todo{start};
    double part = 0;
    while (!todo.empty()) {
      const size_t l = todo.back();
      todo.pop_back();
      const std::vector<int32_t>& loop = loops[l];
      for (size_t j = 0; j < loop.size(); ++j) {
        const int32_t a = loop[j], b = loop[(j + 1) % loop.size()];
        const bool forward = (a < b) == (turn[l] > 0);
        for (const auto& [other, upward] : edges[{std::min(a, b), std::max(a, b)}]) {
          if (other == l || turn[other] != 0) continue;
          // A neighbour runs the shared edge the other way.
          turn[other] = upward == forward ? -1 : 1;
          todo.push_back(other);
        }
      }
      double v = 0;
      for (size_t j = 1; j + 1 < loop.size(); ++j)
        v += P3Vector::Dot(welded[size_t(loop[0])],
                           P3Vector::Cross(welded[size_t(loop[j])], welded[size_t(loop[j + 1])])) / 6;
      part += turn[l] * v;
    }
    sum += std::fabs(part);
  }
  *volume = sum;
  return sum > CoarseTolerance;
}

std::vector<int32_t>& Imported() {
  static std::vector<int32_t> walls;
  return walls;
}

}  // namespace

const std::vector<int32_t>& ImportedWalls() { return Imported(); }
void ForgetImportedWalls() { Imported().clear(); }

void KeepImportedWallFacts() {
  ElemRecArray records = ElemRec_NewArray(1);
  if (!records) return;
  ElemRec_SetType(records, 0, ElemType_Wall);
  for (const int32_t index : Imported()) {
    ElemRec_SetIndex(records, 0, index);
    if (!ElemRec_Load(records, 0)) continue;
    if (ElemRec_HasMemoData(records, 0)) (void)ElemRec_LoadMemo(records, 0);
    CXWallItem item;
    if (item.ReadHostWall(records, 0)) (void)WriteImportedWallFacts(index, FactsOfHostWall(item));
    ElemRec_FreeMemo(records, 0);
  }
  ElemRec_FreeArray(&records);
}

int32_t BuildWallElements(const IfcWall_Hnd& wall, int32_t* count, ElemRecArray* records,
                          std::vector<OpeningIdentity>* openings) {
  if (!count || !records) return -1;
  if (openings) openings->clear();
  *count = 0;
  *records = 0;
  CXWallItem item;
  const int32_t number = static_cast<int32_t>(wall.instance->number);
  // A wall whose body cannot be read would vanish without a word.
  if (!item.ReadIfcWall(wall)) {
    ReportWallWarningText(kBodyNotRead, number);
    return -1;
  }
  if (item.axisFromBody) ReportWallWarningText(kAxisFromBody, number);
  if (item.params.kind == kWallLibraryPart) {
    double volume = 0;
    std::string text = std::string(kLibraryPartWall) + " (" + (item.libraryPartReason ? item.libraryPartReason : "") + ")";
    if (EnclosedVolume(item.body, &volume)) text += ", of volume " + VolumeText(volume);
    ReportWallWarningText(text.c_str(), number);
  }
  item.partInstance = number;
  int32_t made = 0;
  if (!item.CreateElements(records, &made)) {
    // A wall whose records were not all made is no success.
    ReportWallWarningText(kRecordsNotMade, number);
    if (*records) ElemRec_FreeArray(records);
    return -1;
  }
  *count = made;
  if (openings) {
    const auto identify = [&](const CXOpening& o) {
      OpeningIdentity identity;
      if (IsLiveInstance(o.openingInstance.instance)) identity.globalId = GlobalIdOf(o.openingInstance);
      identity.filled = IsLiveInstance(o.fillingInstance.instance);
      openings->push_back(identity);
    };
    for (const CXOpening& o : item.doors) identify(o);
    for (const CXOpening& o : item.windows) identify(o);
  }
  return 0;
}

void CorrectWallGables(ElemRecArray records, int32_t i, const P3Vector& plannedBegin, const P3Vector& plannedEnd,
                       const char* globalId, int32_t instanceNumber) {
  if (!ElemRec_LoadMemo(records, i)) return;
  // Without a profile to bound it the reader drops a gable's strip, and the
  // gable would cut the whole wall: the wall's line in its planned frame
  // keeps it.
  CurveEvaluator line(kCurveArea, 1.0);
  line.points = {P3Vector(), P3Vector(FlatLength(plannedBegin, plannedEnd), 0, 0)};
  CXCutParams gables;
  if (!shapes::FromHostCuts(records, i, &gables, &line) || !gables.HasEntries()) return;
  P3Vector ab, ae;
  double angle = 0;
  if (!ElemRec_GetWallLine(records, i, &ab, &ae, &angle)) {
    ReportWallErrorAt(kGableCorrectionError, instanceNumber);
    return;
  }
  const LocalTran planned = HorizontalFrame(plannedBegin, plannedEnd);
  const LocalTran actual = HorizontalFrame(ab, ae);
  gables.Transform(planned);
  if (!shapes::ToHostCuts(gables, records, i, actual)) ReportWallErrorAt(kGableCorrectionError, instanceNumber);
  const int32_t first = ElemRec_GetIndex(records, i);
  if (ElemRec_WriteUserData(records, i, globalId, instanceNumber) != PlErr_None) {
    ReportWallErrorAt(kGableCorrectionError, instanceNumber);
    return;
  }
  ElemRecArray old = ElemRec_NewArray(1);
  if (old) {
    ElemRec_SetType(old, 0, ElemType_Wall);
    ElemRec_SetIndex(old, 0, first);
    (void)ElemRec_Delete(old, 0);
    ElemRec_FreeArray(&old);
  }
}

namespace {

// A door's or window's standard sets for the property data, the
// configured Update rows of its part from the IFC object it was made of,
// and its node in the IFC tree with that object's attributes and sets.
void ImportFillingProperties(exchange::ImportContext& context, ElemRecArray records, int32_t i) {
  const char* globalId = ElemRec_ConvFields(records, i);
  IfcInstance* found = context.RootIndex().Find(globalId);
  if (!IsLiveInstance(found) || !found->HasEntity(IfcObject_Hnd::kEntityIndex)) return;
  const IfcObject_Hnd filling(found);
  const int32_t type = ElemRec_GetType(records, i);
  (void)ReadObjectPropertySets(records, i, filling);
  (void)ApplyConfiguredPsetsOnImport(type, ElemRec_GetUniqueId(records, i), filling, true);
  // A wall part's filling is an object: its node is the door's or window's
  // it stands for.
  const bool door = type == ElemType_Door || (type == ElemType_Object && found->HasEntity(IfcDoor_Hnd::kEntityIndex));
  (void)AddImportedElement(context, type, door ? kDoorNode : kWindowNode, records, i, filling, globalId);
}

}  // namespace

void ImportWall(exchange::ImportContext& context, const IfcObject_Hnd& object) {
  const IfcWall_Hnd wall(object.instance);
  const int32_t number = static_cast<int32_t>(object.instance->number);
  (void)exchange::AttachElementUserData(object, RecType_IfcWall, number);
  int32_t count = 0;
  ElemRecArray records = 0;
  std::vector<OpeningIdentity> openings;
  if (BuildWallElements(wall, &count, &records, &openings) != 0 || count < 1) {
    if (records) ElemRec_FreeArray(&records);
    return;
  }
  double shift = 0;
  int32_t owner = 0;
  int16_t layer = 0;
  P3Vector plannedBegin, plannedEnd;
  double plannedAngle = 0;
  bool planned = false;
  const std::string wallId = GlobalIdOf(object);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t type = ElemRec_GetType(records, i);
    if (type == ElemType_Wall) planned = ElemRec_GetWallLine(records, i, &plannedBegin, &plannedEnd, &plannedAngle);
    if (type == ElemType_Window || type == ElemType_Door) {
      if (layer != 0) ElemRec_SetLayer(records, i, layer);
      ElemRec_SetField976(records, i, owner);
      if (shift != 0) (void)ElemRec_OffsetOpeningHeight(records, i, shift);
    }
    // A wall part is record 0, an object; the objects after it are its
    // doors and windows.
    const bool isWall = type == ElemType_Wall || (i == 0 && type == ElemType_Object);
    const bool isFillingObject = i > 0 && type == ElemType_Object && ElemRec_GetType(records, 0) == ElemType_Object;
    if (!isWall && !isFillingObject && type != ElemType_Window && type != ElemType_Door) continue;
    const std::string id = isWall ? wallId : std::string(ElemRec_ConvFields(records, i));
    const int32_t instance = isWall ? number : ElemRec_GetConvKind(records, i);
    if (ElemRec_WriteUserData(records, i, id.c_str(), instance) != PlErr_None) {
      ReportWallErrorAt(kWallCreationError, instance);
      continue;
    }
    if (isWall && planned) {
      P3Vector ab, ae;
      double angle = 0;
      if (ElemRec_GetWallLine(records, i, &ab, &ae, &angle) &&
          std::hypot(ab.x - plannedBegin.x, ab.y - plannedBegin.y) > CoarseTolerance) {
        shift = BeginShift(plannedBegin, plannedEnd, plannedAngle, ab, ae, angle);
        CorrectWallGables(records, i, plannedBegin, plannedEnd, id.c_str(), instance);
      }
    }
    if (isWall && type == ElemType_Object) {
      // The part knows its own object, for the export to find it again.
      const double own = ElemRec_GetUniqueId(records, i);
      if (!ElemRec_SetParam(records, i, "IFC2x_ownuid", 1, &own) || !ElemRec_Store(records, i))
        ReportWallErrorAt(kWallCreationError, instance);
    }
    if (isFillingObject) {
      // The part names each filling object by the number of its opening.
      const double fillingId = ElemRec_GetUniqueId(records, i);
      const std::string slot = "IFC2x_opfillidx_" + std::to_string(i);
      if (fillingId == 0 || !ElemRec_SetParam(records, 0, slot.c_str(), 1, &fillingId) || !ElemRec_Store(records, 0))
        ReportWallErrorAt(kWallCreationError, number);
    }
    if (isWall) {
      exchange::LinkElementToInstance(records, i, object);
      owner = ElemRec_GetIndex(records, i);
      layer = ElemRec_GetLayer(records, i);
      (void)ReadObjectPropertySets(records, i, object);
      // A wall part's node stands for the object, which is what it is.
      (void)AddImportedElement(context, type, kWallNode, records, i, object, id.c_str());
    } else {
      exchange::RegisterImportedElement(context.RootIndex(), records, i);
      // The opening a door or window fills keeps its GlobalId through a
      // save only by what the filling's element holds of it; a wall part
      // holds its openings' GlobalIds itself.
      const size_t k = size_t(i - 1);
      if (!isFillingObject && k < openings.size() && IsGlobalIdText(openings[k].globalId))
        (void)WriteOpeningIdentity(type, ElemRec_GetIndex(records, i), openings[k]);
      ImportFillingProperties(context, records, i);
    }
  }
  if (owner > 0 && ElemRec_GetType(records, 0) == ElemType_Wall) Imported().push_back(owner);
  for (int32_t i = 0; i < count; ++i) ElemRec_FreeMemo(records, i);
  ElemRec_FreeArray(&records);
}

void ImportWallStandardCase(exchange::ImportContext& context, const IfcObject_Hnd& object) {
  ImportWall(context, object);
}

}  // namespace convert
