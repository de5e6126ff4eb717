// A wall whose body is no host wall becomes a library-part object that
// draws the body. The part names the openings that void the wall by their
// GlobalIds, so that its fillings can be found again.
#include <cmath>
#include <string>

#include "convert/openings/opening_records.h"
#include "convert/walls/wall_export.h"
#include "convert/walls/wall_item.h"
#include "convert/walls/wall_reports.h"
#include "shapes/shapes.h"

namespace convert {
namespace {

constexpr const char* kBadOpeningId = "The opening's GlobalId is no GlobalId: the wall part names it by a new one";

void Lock(std::string& text, const std::string& name) { text += "\nLOCK '" + name + "'"; }

}  // namespace

int32_t CXWallItem::CreateWallPart(ElemRecArray records, int32_t entry, P3Vector* position, P3Vector* direction,
                                   int32_t instanceNumber) {
  if (!position || !direction || !body.loaded) return 0;
  *position = placement.tran.Translation;
  *direction = placement.tran.TransformDirection(GlobalXAxis);
  const P3Vector z = placement.tran.TransformDirection(GlobalZAxis);
  if (P3Vector::Length(P3Vector::Subtract(z, GlobalZAxis)) > CoarseTolerance) {
    // Drawn upright, placed without a turn.
    LocalTran turn = placement.tran;
    turn.Translation = GlobalOrigin;
    (void)body.TransformPoints(turn);
    *direction = GlobalXAxis;
  }
  P3Vector lo, hi;
  if (!body.Bounds(&lo, &hi)) return 0;
  const P3Vector extent = P3Vector::Subtract(hi, lo);
  const auto atLeast = [](double d) { return d < CoarseTolerance ? 1.0 : d; };
  const P3Vector size(atLeast(extent.x), atLeast(extent.y), atLeast(extent.z));
  shapes::CXParamList parameters;
  parameters.emplace_back("IFC2x_ownuid", "Own PLUID", "-1", shapes::kParamInteger, false, false);
  std::string locks;
  Lock(locks, "IFC2x_ownuid");
  // The openings' heads are written in the object's frame.
  LocalTranEx frame;
  frame.SetAxes(*position, GlobalZAxis, *direction);
  shapes::ScriptText heads, cutEnds;
  int32_t n = 0;
  const auto name = [&](const CXOpening& o) {
    ++n;
    if (o.guid.empty()) return;
    shapes::ScriptText head, cutEnd;
    CXOpening named(o);
    // The GlobalId goes into the part's script as a text: only one of its
    // own alphabet is quoted.
    if (!IsGlobalIdText(named.guid)) named.guid = CXString::NewGlobalId().GetText();
    if (!named.WriteOpeningHead(frame.tran, size, head, cutEnd)) return;
    if (named.guid != o.guid) ReportWallWarningText(kBadOpeningId, instanceNumber);
    for (int32_t k = 0; k < head.Count(); ++k) shapes::AppendScriptText(heads, head.Get(k)->GetText());
    for (int32_t k = 0; k < cutEnd.Count(); ++k) shapes::AppendScriptText(cutEnds, cutEnd.Get(k)->GetText());
    const std::string guid = "IFC2x_opguid_" + std::to_string(n), fill = "IFC2x_opfillidx_" + std::to_string(n);
    parameters.emplace_back(guid.c_str(), ("IfcOpening's GUID " + std::to_string(n)).c_str(), named.guid.c_str(),
                            shapes::kParamText, false, false);
    parameters.emplace_back(fill.c_str(), ("Filling Object Index " + std::to_string(n)).c_str(), "-1",
                            shapes::kParamInteger, false, false);
    Lock(locks, guid);
    Lock(locks, fill);
  };
  for (const CXOpening& o : doors) name(o);
  for (const CXOpening& o : windows) name(o);
  if (!shapes::WriteWallPartScripts(body, records, entry, shapes::kLibPartObject, kWallPartKind, "VS", parameters,
                                    locks.c_str(), heads, cutEnds, size))
    return 0;
  return ElemRec_GetLibIndex(records, entry);
}

}  // namespace convert
