#include "convert/grids/grid_axes.h"

#include <cmath>

#include "addon/elements/elements.h"

namespace convert {

namespace {

constexpr const char* kGridMarkerSubtype =
    "{7B07EBC6-801C-449E-86BB-F746ABD87CB9}-{7C61C707-5CE6-4AFC-A331-71150AE2FA97}";
constexpr double kTolerance = 0.00001;
constexpr double kPi = 3.14159265358979323846;

// Warnings of string list 132.
constexpr int16_t kEmptyGridAxis = 120;

// The mark of the object when it is a grid marker of the story.
bool ReadMarker(int32_t index, int16_t story, GridAxisEntry* entry) {
  CXAPIElement element(ElemType_Object, index);
  if (!element.Load() || element.GetStory() != story || !element.LoadMemo() || !element.LoadLibPart()) return false;
  char guid[256] = {};
  if (!element.GetLibPartText(guid) || FindGuidNamedAttribute(guid, kGridMarkerSubtype) != PlErr_None) return false;
  char mark[256] = {};
  if (!element.GetTextParam("mark", mark)) return false;
  entry->mark = mark;
  entry->marker = index;
  entry->axisGroup = element.GetHeadWord5();
  entry->gridGroup = element.GetHeadWord6();
  return true;
}

GridAxisEntry* FirstOfAxisGroup(GridAxisList& entries, int32_t axisGroup) {
  for (GridAxisEntry& e : entries)
    if (e.axisGroup == axisGroup) return &e;
  return nullptr;
}

// The counter-clockwise sweep from the begin angle to the end angle, in
// [0, 2 pi]: ends a whole turn or more apart make a full circle.
double CcwSweep(double beginAngle, double endAngle) {
  const double d = endAngle - beginAngle;
  if (d >= 2 * kPi - kTolerance) return 2 * kPi;
  double sweep = std::fmod(d, 2 * kPi);
  if (sweep < 0) sweep += 2 * kPi;
  if (sweep > 2 * kPi - kTolerance) sweep = 2 * kPi;
  return sweep;
}

// Calls give(element, entry) for each element of the type on the story
// whose head word 5 is the axis group of an entry, with the first such
// entry; false when the host cannot count the type's elements.
template <class Give>
bool GiveAxisGeometry(exchange::ExportContext& context, int32_t type, int16_t story, GridAxisList& entries,
                      Give give) {
  const std::vector<int32_t>* elements = nullptr;
  if (!context.StoryElements().Of(type, story, &elements)) return false;
  for (const int32_t index : *elements) {
    CXAPIElement element(type, index);
    if (!element.Load() || element.GetStory() != story) continue;
    if (GridAxisEntry* e = FirstOfAxisGroup(entries, element.GetHeadWord5())) give(element, *e);
  }
  return true;
}

void TakeLine(const CXAPIElement& line, GridAxisEntry& e) {
  e.begin = line.GetLineBegin();
  e.end = line.GetLineEnd();
  e.kind = std::fabs(e.end.x - e.begin.x) >= std::fabs(e.end.y - e.begin.y) ? kAxisAlongX : kAxisAlongY;
  e.sweep = 0;
  e.placed = true;
}

void TakeArc(const CXAPIElement& arc, GridAxisEntry& e) {
  const P3Vector c = arc.GetArcCenter();
  const double r = arc.GetArcRadius(), a0 = arc.GetArcBeginAngle(), a1 = arc.GetArcEndAngle();
  e.begin = P3Vector(c.x + r * std::cos(a0), c.y + r * std::sin(a0), e.begin.z);
  e.end = P3Vector(c.x + r * std::cos(a1), c.y + r * std::sin(a1), e.end.z);
  e.centre = c;
  e.sweep = CcwSweep(a0, a1);
  e.kind = kAxisArc;
  e.placed = true;
}

double AxisLength(const GridAxisEntry& e) {
  if (e.kind != kAxisArc) return P3Vector::Length(P3Vector::Subtract(e.end, e.begin));
  // A circle cannot be trimmed to a sweep below the tolerance.
  if (e.sweep < kTolerance) return 0;
  return e.sweep * P3Vector::Length(P3Vector::Subtract(e.begin, e.centre));
}

// Arcs of more than a half turn become a half turn from their begin to the
// point opposite it and the rest of their sweep from there.
void AppendSplit(const GridAxisEntry& e, GridAxisList& out) {
  if (e.kind != kAxisArc || e.sweep <= kPi + kTolerance) {
    out.push_back(e);
    return;
  }
  const P3Vector opposite = P3Vector::Subtract(P3Vector::Scale(2, e.centre), e.begin);
  GridAxisEntry first = e, rest = e;
  first.end = opposite;
  first.sweep = kPi;
  rest.begin = opposite;
  rest.sweep = e.sweep - kPi;
  out.push_back(first);
  out.push_back(rest);
}

// In a grid that has arcs every straight axis runs along X, so that the
// grid's axes are of two kinds.
void OneStraightKindBesideArcs(GridAxisList& entries) {
  for (const int32_t group : GridGroupsOf(entries)) {
    bool arcs = false;
    for (const GridAxisEntry& e : entries) arcs = arcs || (e.gridGroup == group && e.kind == kAxisArc);
    if (!arcs) continue;
    for (GridAxisEntry& e : entries)
      if (e.gridGroup == group && e.kind != kAxisArc) e.kind = kAxisAlongX;
  }
}

}  // namespace

bool CollectGridAxes(exchange::ExportContext& context, int16_t story, GridAxisList* found) {
  found->clear();
  const std::vector<int32_t>* objects = nullptr;
  if (!context.StoryElements().Of(ElemType_Object, story, &objects)) return false;
  for (const int32_t index : *objects) {
    GridAxisEntry entry;
    if (ReadMarker(index, story, &entry)) found->push_back(std::move(entry));
  }
  // Arcs are taken after the lines: an arc replaces a line of its group.
  if (!GiveAxisGeometry(context, ElemType_Line, story, *found, TakeLine) || found->empty()) return false;
  return GiveAxisGeometry(context, ElemType_Arc, story, *found, TakeArc);
}

GridAxisList WrittenGridAxes(const GridAxisList& found) {
  GridAxisList out;
  for (const GridAxisEntry& e : found) {
    if (!e.placed || AxisLength(e) < kTolerance) {
      exchange::ReportWarningItem(kEmptyGridAxis, {e.mark.c_str(), e.gridGroup});
      continue;
    }
    AppendSplit(e, out);
  }
  OneStraightKindBesideArcs(out);
  return out;
}

std::vector<int32_t> GridGroupsOf(const GridAxisList& entries) {
  std::vector<int32_t> groups;
  for (const GridAxisEntry& e : entries) {
    bool known = false;
    for (const int32_t g : groups) known = known || g == e.gridGroup;
    if (!known) groups.push_back(e.gridGroup);
  }
  return groups;
}

}  // namespace convert
