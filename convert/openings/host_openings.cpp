// Host doors and windows read into opening records for the export: where
// each sits in its wall, its size and sill, the filling's data, and the
// identity of the IFC opening it was imported from, kept in a tagged block
// of its element's user data.
#include <cstring>

#include "convert/openings/door_window_params.h"
#include "convert/openings/opening_records.h"
#include "convert/walls/wall_item.h"
#include "convert/walls/wall_reports.h"

namespace convert {
namespace {

// An opening is read in one pass: CXOpening::ReadFromHostElement takes place and size from the
// door or window record, lets the wall fit them to its arc, then has CXDWParam read the filling
// from the same records. The stored identity comes last because it can turn a plain hole back into
// a door or window. WriteOpeningIdentity and ReadOpeningIdentity share the block's id, version and
// field order, so a change to one needs the same change in the other.
constexpr int32_t kOpeningBlockId = PlFourCC("IFOP");
constexpr int16_t kOpeningBlockVersion = 1;
constexpr size_t kGlobalIdChars = 22;

// The frame at the origin with Z up and X along the direction.
LocalTranEx UprightFrame(const P3Vector& origin, const P3Vector& x) {
  LocalTranEx t;
  t.SetAxes(origin, GlobalZAxis, x);
  return t;
}

}  // namespace

bool WriteOpeningIdentity(int32_t type, int32_t index, const OpeningIdentity& identity) {
  // The block stores no length, and the reader takes exactly this many characters, so an id of
  // another length is refused before anything is written.
  if (identity.globalId.size() != kGlobalIdChars) return false;
  CDataStream stream;
  (void)stream.Write(identity.globalId.data(), int32_t(kGlobalIdChars));
  (void)stream.WriteInt(identity.filled ? 1 : 0);
  CXUserData data(type, 0, index);
  return data.WriteBlock(stream, kOpeningBlockId, kOpeningBlockVersion);
}

// The result counts only when true is returned: globalId is assigned before its text is checked,
// so a failed read can leave it changed.
bool ReadOpeningIdentity(int32_t type, int32_t index, OpeningIdentity* identity) {
  if (!identity) return false;
  CXUserData data(type, 0, index);
  CDataStream stream;
  UserDataBlockHeader header{};
  header.id = kOpeningBlockId;
  // The version must match exactly; a block of another version counts as no identity.
  if (!data.ReadBlock(stream, header) || header.version != kOpeningBlockVersion) return false;
  char text[kGlobalIdChars] = {};
  int32_t filled = 0;
  // A block cut short or not of this layout is no identity.
  if (!stream.Read(text, int32_t(kGlobalIdChars)) || !stream.Read(&filled, 4)) return false;
  identity->globalId.assign(text, kGlobalIdChars);
  if (!IsGlobalIdText(identity->globalId)) return false;
  identity->filled = filled != 0;
  return true;
}

bool CXOpening::ReadFromHostElement(int32_t type, int32_t index, const CXWallItem& wall, int32_t* next,
                                    const shapes::CXBrep* wallBody) {
  (void)wallBody;
  hostType = type;
  hostIndex = index;
  CXAPIElement element(type, index);
  if (!element.Load()) return false;
  (void)element.LoadMemo();
  ElemRecArray records = element.Record();
  // A type other than door or window gives no record, and the read fails below.
  const PLElemRecord* r = type == ElemType_Door ? ElemRec_PrepareDoor(records, 0, 1.0)
                          : type == ElemType_Window ? ElemRec_PrepareWindow(records, 0, 1.0)
                                                    : nullptr;
  if (!r) return false;
  const ConvOpeningBody& body = type == ElemType_Door ? r->door.opening : r->window.opening;
  params.width = body.width;
  params.height = body.height;
  params.depth = wall.params.thickness;
  // The location is the middle of the opening's width: start 2.0 and width 0.9 give x 2.45.
  // Reference offset 0.1 and thickness 0.3 give y -0.4.
  params.location = P3Vector(body.start + body.width * 0.5,
                             -(wall.params.referenceOffset + wall.params.thickness), body.field96);
  // Depth, base offset, location and direction can all be rewritten here, so this must run before
  // the placement is built from them.
  if (!wall.FitOpeningToArc(params.width, &params.depth, &params.baseOffset, &params.location, &params.refDirection))
    return false;
  const bool read = type == ElemType_Door ? filling.ReadDoorFromElement(records, 0, params, &wall)
                                          : filling.ReadWindowFromElement(records, 0, params, &wall);
  if (!read) return false;
  if (next) *next = element.GetField();
  (void)ReadIfcAttributeParams(filling, records, 0);
  placement = UprightFrame(params.location, params.refDirection);
  OpeningIdentity identity;
  // An element without an identity is still a good opening; only its guid is left as it was.
  if (ReadOpeningIdentity(type, index, &identity)) {
    guid = identity.globalId;
    // The import made a wall hole for a door or window whose body the
    // kernel could not write: it stays a door or a window.
    if (filling.kind == kFillingNone && identity.filled) {
      // The filling reader returns early for a hole, with sidePosition set but no
      // fillingPlacement, so the frame is built here. At width 1.0 a door starts at x -0.5 and
      // runs along +X, a window at 0.5 along -X.
      filling.kind = type == ElemType_Door ? kFillingDoor : kFillingWindow;
      const double w = params.width;
      filling.fillingPlacement = UprightFrame(P3Vector(type == ElemType_Door ? -w / 2 : w / 2, filling.sidePosition, 0),
                                              type == ElemType_Door ? GlobalXAxis : P3Vector(-1, 0, 0));
    }
  }
  isValid = 1;
  return true;
}

bool CXDWParam::ReadDoorFromElement(ElemRecArray records, int32_t i, const CXOpeningParams& size,
                                    const CXWallItem* wall, const LocalTran* partTransform) {
  // Without a wall the filling comes from an object placed by partTransform; with neither, the
  // read fails.
  if (!wall) return partTransform && ReadFromFillingObject(records, i, *partTransform, true);
  if (ElemRec_GetType(records, i) != ElemType_Door) return false;
  const PLElemRecord* r = ElemRec_PrepareDoor(records, i, 1.0);
  if (!r) return false;
  const DoorConv& d = r->door;
  const bool hingeAtStart = d.sidesEqual != 0, swingToInterior = d.side245Clear != 0, refSide = d.side246 != 0;
  bool hole = false;
  if (!IsWallHolePart(records, i, &hole)) {
    ReportWallErrorAt(kFillingParametersError, ElemRec_GetUniqueId(records, i));
    return false;
  }
  // Set when exactly one of the two flags holds; both or neither give 0.
  mirrored = swingToInterior != hingeAtStart ? 1 : 0;
  flip = swingToInterior ? 1 : 0;
  // Found before the hole check, since ReadFromHostElement needs it even for a hole.
  if (!wall->OpeningDepthInArc(size.width, refSide, d.opening.field112, &sidePosition)) sidePosition = 0;
  if (hole) {
    kind = kFillingNone;
    return true;
  }
  kind = kFillingDoorStyle;
  (void)ReadDoorParameters(door, records, i, true, mirrored != 0);
  char file[256] = {};
  // The buffer is zeroed and one byte is held back from the length passed, so the text stays
  // terminated.
  if (GetLibPartFile(3, ElemRec_GetLibIndex(records, i), "", file, int32_t(sizeof file) - 1)) libPartFile = file;
  double lining = 0;
  (void)door.GetLining(0, &lining);
  // The lining moves a door only when refSide and swingToInterior differ: position 0.10 and lining
  // 0.07 give 0.03 here, or 0.17 in the opposite case.
  if (refSide && !swingToInterior) sidePosition -= lining;
  if (!refSide && swingToInterior) sidePosition += lining;
  const double w = size.width;
  // Turning the X axis round also moves the origin to the other jamb, so both cases cover the same
  // width: for 0.9, from 0.45 to -0.45 when flipped.
  fillingPlacement.SetAxes(P3Vector(flip ? w / 2 : -w / 2, sidePosition, 0), GlobalZAxis,
                           flip ? P3Vector(-1, 0, 0) : GlobalXAxis);
  return true;
}

bool CXDWParam::ReadWindowFromElement(ElemRecArray records, int32_t i, const CXOpeningParams& size,
                                      const CXWallItem* wall, const LocalTran* partTransform) {
  if (!wall) return partTransform && ReadFromFillingObject(records, i, *partTransform, false);
  if (ElemRec_GetType(records, i) != ElemType_Window) return false;
  const PLElemRecord* r = ElemRec_PrepareWindow(records, i, 1.0);
  if (!r) return false;
  const WindowConv& c = r->window;
  const bool swingToInterior = c.side245Clear != 0, refSide = c.side246 != 0;
  bool hole = false;
  if (!IsWallHolePart(records, i, &hole)) {
    ReportWallErrorAt(kFillingParametersError, ElemRec_GetUniqueId(records, i));
    return false;
  }
  // Unlike a door, a window has this set whatever its swing.
  mirrored = 1;
  flip = swingToInterior ? 1 : 0;
  if (!wall->OpeningDepthInArc(size.width, refSide, c.opening.field112, &sidePosition)) sidePosition = 0;
  if (hole) {
    kind = kFillingNone;
    return true;
  }
  kind = kFillingWindowStyle;
  (void)ReadWindowParameters(window, records, i, true);
  char file[256] = {};
  if (GetLibPartFile(2, ElemRec_GetLibIndex(records, i), "", file, int32_t(sizeof file) - 1)) libPartFile = file;
  double lining = 0;
  (void)window.GetLining(0, &lining);
  // The reverse of the door's rule: the lining moves a window only when refSide and
  // swingToInterior agree.
  if (refSide && swingToInterior) sidePosition -= lining;
  if (!refSide && !swingToInterior) sidePosition += lining;
  const double w = size.width;
  // The ends are swapped against the door's: an unflipped window starts at w / 2 and runs along
  // -X.
  fillingPlacement.SetAxes(P3Vector(flip ? -w / 2 : w / 2, sidePosition, 0), GlobalZAxis,
                           flip ? GlobalXAxis : P3Vector(-1, 0, 0));
  return true;
}

}  // namespace convert
