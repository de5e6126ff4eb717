/*
 * Makes a grid axis out of two elements, a line or arc and a marker object, and reads an axis's
 * name back from a marker. AddGridAxis fills copies of the default records and creates the line or
 * arc first, then the marker, for which GridMarkerPart finds or adds the library part. The name
 * travels as a text parameter called mark: TextParam builds it for the marker's memo, and GridMark
 * looks there for the same type and name.
 */
#include "platform/project/grid_markers.h"

#include <cmath>
#include <cstring>

#include "platform/project/project.h"
#include "platform/project/record_bytes.h"

namespace planora {

const char* const kGridMarkerSubtype =
    "{7B07EBC6-801C-449E-86BB-F746ABD87CB9}-{7C61C707-5CE6-4AFC-A331-71150AE2FA97}";

namespace {

const char* const kMarkerPartGuid = "{3F0C9A52-6E1B-4D7A-B2C8-5D4E7F1A9C03}-{00000000-0000-0000-0000-000000000000}";
const char* const kMarkerPartName = "Grid Marker";

// Line and arc fields; an object's part and place.
constexpr size_t kLineBeginX = 144, kLineEndX = 160;
constexpr size_t kArcCentreX = 144, kArcRadius = 160, kArcBeginAngle = 184, kArcEndAngle = 192;
constexpr size_t kObjectPart = 208, kObjectX = 216, kObjectY = 224;

PlParamEntry TextParam(const char* name, const std::string& text) {
  PlParamEntry e{};
  e.type = 12;
  SetTextField(e.name, 0, sizeof e.name, name);
  SetTextField(e.value, 0, sizeof e.value, text);
  return e;
}

}  // namespace

int32_t GridMarkerPart(Project& project) {
  // The own GUID is the test, so a part added by an earlier call is found again and no second one
  // is added.
  for (const LibPart& p : project.library.All())
    if (p.ownGuid == kMarkerPartGuid) return p.index;
  LibPart part;
  part.type = 4;
  part.fileName = kMarkerPartName;
  part.ownGuid = kMarkerPartGuid;
  part.parentGuid = kGridMarkerSubtype;
  part.params.Append(TextParam("mark", ""));
  return project.library.Add(std::move(part));
}

PlErr AddGridAxis(Project& project, const GridAxis& axis) {
  Element line;
  line.bytes = project.elements.Default(axis.arc ? 21 : 19).bytes;
  uint8_t* l = line.bytes.data();
  SetField<int16_t>(l, PlElem_Story, axis.story);
  SetField<int32_t>(l, kHeadWord5, axis.axisGroup);
  if (axis.arc) {
    SetField<double>(l, kArcCentreX, axis.centre[0]);
    SetField<double>(l, kArcCentreX + 8, axis.centre[1]);
    SetField<double>(l, kArcRadius, axis.radius);
    SetField<double>(l, kArcBeginAngle, axis.beginAngle);
    SetField<double>(l, kArcEndAngle, axis.endAngle);
  } else {
    SetField<double>(l, kLineBeginX, axis.begin[0]);
    SetField<double>(l, kLineBeginX + 8, axis.begin[1]);
    SetField<double>(l, kLineEndX, axis.end[0]);
    SetField<double>(l, kLineEndX + 8, axis.end[1]);
  }
  // A refused line or arc ends the call here, before the library gains a marker part or a marker
  // is made.
  if (const PlErr e = project.Create(line)) return e;
  Element marker;
  marker.bytes = project.elements.Default(6).bytes;
  uint8_t* m = marker.bytes.data();
  SetField<int16_t>(m, PlElem_Story, axis.story);
  SetField<int32_t>(m, kHeadWord5, axis.axisGroup);
  SetField<int32_t>(m, kHeadWord6, axis.gridGroup);
  SetField<int32_t>(m, kObjectPart, GridMarkerPart(project));
  // An arc is given without a begin point, so it is worked out: centre (2, 3), radius 5 and begin
  // angle 0 put the marker at (7, 3).
  const PlanPoint at = axis.arc ? PlanPoint{axis.centre[0] + axis.radius * std::cos(axis.beginAngle),
                                            axis.centre[1] + axis.radius * std::sin(axis.beginAngle)}
                                : axis.begin;
  SetField<double>(m, kObjectX, at[0]);
  SetField<double>(m, kObjectY, at[1]);
  // Without this flag GridMark answers empty, whatever the parameters hold.
  marker.memo.hasParams = true;
  marker.memo.params.Append(TextParam("mark", axis.mark));
  return project.Create(marker);
}

std::string GridMark(const Project& project, const Element& e) {
  if (e.Type() != 6 || !e.memo.hasParams) return {};
  const LibPart* part = nullptr;
  for (const LibPart& p : project.library.All())
    if (p.index == Field<int32_t>(e.bytes.data(), kObjectPart)) part = &p;
  // The parent GUID decides, not the own one, so markers of other parts under this subtype are
  // read as well.
  if (!part || part->parentGuid != kGridMarkerSubtype) return {};
  for (int32_t k = 0; k < e.memo.params.Count(); ++k) {
    const PlParamEntry entry = e.memo.params.Entry(k);
    // Comparing at most the field's size keeps the read inside the name when it fills the field
    // without a terminating zero.
    if (entry.type == 12 && std::strncmp(entry.name, "mark", sizeof entry.name) == 0)
      return TextField(reinterpret_cast<const uint8_t*>(entry.value), 0, sizeof entry.value);
  }
  return {};
}

}  // namespace planora
