/*
 * Turns the geometry of an IFC file into a text report with running totals. ReadUnitFactors
 * derives the length and angle factors from the file, and ListGeometry stores them in globals for
 * the shape readers before it walks the products. For each product with a representation it
 * appends the placement, the best representation, the outlines of the profiles that
 * CollectProfiles finds and, for two representation kinds, the extruded solid. The helpers append
 * to one string, the text of the Listing being filled, so the order of calls is the order of the
 * report.
 */
#include "tools/geomcheck/geometry_listing.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "addon/elements/elements.h"
#include "shapes/shapes.h"

namespace geomcheck {

using namespace ifc;

namespace {

// The file's list runs from the least recent instance to newer ones, an order that need not follow
// the instance numbers, hence the sort. Callers rely on it: products are reported by number, and
// ReadUnitFactors takes the front as the live assignment with the lowest number.
std::vector<IfcInstance*> InstancesOf(const IfcFile& file, int32_t entity) {
  std::vector<IfcInstance*> found;
  for (IfcInstance* i = file.LeastRecent(); i; i = IfcInstanceList::Newer(*i)) {
    if (IsLiveInstance(i) && i->HasEntity(entity)) found.push_back(i);
  }
  std::sort(found.begin(), found.end(), [](const IfcInstance* a, const IfcInstance* b) { return a->number < b->number; });
  return found;
}

// A null instance, a missing layout or a leaf index outside the name table gives "?", so callers
// can print the result unchecked.
const char* NameOf(const IfcInstance* i) {
  const IfcLayout* layout = i ? i->Layout() : nullptr;
  return layout && layout->leaf >= 0 && layout->leaf < kEntityCount ? EntityNameTexts[layout->leaf] : "?";
}

// The attribute lets the compiler check the arguments against the format. It needs this separate
// declaration because a function definition cannot carry it after the parameter list.
void Put(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// vsnprintf returns the length the full text would have had, so a text of 600 characters is cut to
// the 511 that fit before the terminator, and a negative result appends nothing. Lists of open
// length, such as points, therefore go out one element per call.
void Put(std::string& out, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n > 0) out.append(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)));
}

void PutVector(std::string& out, const P3Vector& v) { Put(out, "(%.9g %.9g %.9g)", v.x, v.y, v.z); }

// The first matching test decides, so rectangle goes before circle and circle before I-shape. The
// null arguments drop the measured sizes, as only the verdict counts here. The returned words also
// become the keys of extrusionShapes, so a new wording changes the totals line too.
const char* ShapeOf(const CurveEvaluator& c) {
  if (RectangleProfileFromPoints(c, nullptr, nullptr, nullptr, nullptr, nullptr)) return "rectangle";
  if (CircleProfileFromPoints(c, nullptr, nullptr, nullptr, nullptr) ||
      CircleProfileFromFit(c, nullptr, nullptr, nullptr)) {
    return "circle";
  }
  if (IShapeProfileFromPoints(c, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) return "I-shape";
  return "arbitrary";
}

void PutOutline(std::string& out, const char* what, const CurveEvaluator& c) {
  // A lone point would equal itself, so an outline needs at least two points to count as closed.
  const bool closed = c.points.size() > 1 && P3Vector::Equals(c.points.front(), c.points.back());
  Put(out, "    %s %zu points %zu arcs%s %s\n", what, c.points.size(), c.arcs.size(), closed ? " closed" : " open",
      ShapeOf(c));
  out += "      points";
  for (const P3Vector& p : c.points) Put(out, " (%.9g %.9g)", p.x, p.y);
  out += "\n";
  if (c.arcs.empty()) return;
  out += "      arcs";
  for (const PolyArc& a : c.arcs) Put(out, " %d-%d %.9g", a.first, a.last, a.angle);
  out += "\n";
}

// The profiles of the swept solids an item stands for: an extruded solid's
// own, the first operand's of a clipping, the mapped representation's items'.
void CollectProfiles(const IfcHandle& item, int32_t depth, std::vector<IfcInstance*>& profiles) {
  // Each clipping or mapping adds one to the depth, so deeply nested items, or items that refer
  // back to themselves, end the recursion once kMaxClippingDepth is passed. Dead items and items
  // of other types add nothing.
  if (depth > kMaxClippingDepth || !IsLiveInstance(item.instance)) return;
  if (item.instance->HasEntity(IfcSweptAreaSolid_Hnd::kEntityIndex)) {
    const IfcProfileDef_Hnd profile = IfcSweptAreaSolid_Hnd(item.instance).GetSweptArea();
    if (IsLiveInstance(profile.instance)) profiles.push_back(profile.instance);
  } else if (item.instance->HasEntity(IfcBooleanResult_Hnd::kEntityIndex)) {
    CollectProfiles(IfcHandle(IfcBooleanResult_Hnd(item.instance).GetFirstOperand().Instance()), depth + 1, profiles);
  } else if (item.instance->HasEntity(IfcMappedItem_Hnd::kEntityIndex)) {
    const IfcRepresentation_Hnd source =
        IfcRepresentationMap_Hnd(IfcMappedItem_Hnd(item.instance).GetMappingSource().instance).GetMappedRepresentation();
    if (!IsLiveInstance(source.instance)) return;
    const IfcSet<IfcRepresentationItem_Hnd> items = source.GetItems();
    for (const IfcAggrNode* n = items.First(); n; n = items.Next(n)) {
      CollectProfiles(IfcHandle(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n)), depth + 1, profiles);
    }
  }
}

// The extruded solid the representation reads as, under the product's
// placement, with the bodies of the openings that void the product.
void PutExtrusion(std::string& out, Listing& listing, const IfcProduct_Hnd& product,
                  const IfcShapeRepresentation_Hnd& best, const LocalTran& placement) {
  shapes::CXExtruded e;
  // The counters below change only after a successful read, so extrusions leaves out solids
  // reported as not read.
  if (!e.ReadRepresentationItem(IfcRepresentation_Hnd(best.instance), placement)) {
    out += "  extrusion not read\n";
    return;
  }
  // Taken before ReadOpeningBodies runs, so it holds what the representation read alone found. The
  // later difference gives what that call added: 2 openings before and 5 after print as 3 opening
  // bodies.
  const int32_t voids = e.openings.Count();
  const char* shape = ShapeOf(e.profile);
  ++listing.extrusions;
  ++listing.extrusionShapes[shape];
  if (voids > 0) ++listing.withVoids;
  if (e.cuts.HasEntries()) ++listing.clipped;
  listing.cuts += e.cuts.used;
  Put(out, "  extrusion %s depth %.9g direction ", shape, e.depth);
  PutVector(out, e.extrusionDirection);
  Put(out, " voids %d cuts %d", voids, e.cuts.used);
  if (product.instance->HasEntity(IfcElement_Hnd::kEntityIndex)) {
    const int32_t before = e.openings.Count();
    const bool read = e.ReadOpeningBodies(IfcElement_Hnd(product.instance));
    Put(out, " opening bodies %d%s", e.openings.Count() - before, read ? "" : " (not all read)");
  }
  out += "\n";
  for (const CutParams& c : e.cuts.items) {
    out += "    cut normal ";
    PutVector(out, c.normal);
    Put(out, " offset %.9g", c.offset);
    if (c.HasStrip())
      Put(out, " strip %.9g to %.9g across (%.9g %.9g)", c.rangeLow, c.rangeHigh, c.direction[0], c.direction[1]);
    Put(out, " polygon %zu points\n", c.polygon.points.size());
  }
}

// An empty select or a measure of another kind gives 0, which ReadUnitFactors takes as no usable
// factor. The real member may be read only when the select holds one of these measures.
double RealOf(const IfcValue& value) {
  const IfcSelectBox* box = value.Box();
  const bool real = value.IsRatioMeasure() || value.IsPositiveRatioMeasure() || value.IsPlaneAngleMeasure() ||
                    value.IsPositivePlaneAngleMeasure() || value.IsLengthMeasure() || value.IsPositiveLengthMeasure();
  return box && real ? box->value.real : 0;
}

// 10^-3 for MILLI and so on: the factor of a prefix to the unit.
double PrefixScale(const char* prefix) {
  static const std::map<std::string, double> kScales = {
      {"EXA", 1e18}, {"PETA", 1e15}, {"TERA", 1e12}, {"GIGA", 1e9}, {"MEGA", 1e6}, {"KILO", 1e3},
      {"HECTO", 1e2}, {"DECA", 1e1}, {"DECI", 1e-1}, {"CENTI", 1e-2}, {"MILLI", 1e-3}, {"MICRO", 1e-6},
      {"NANO", 1e-9}, {"PICO", 1e-12}, {"FEMTO", 1e-15}, {"ATTO", 1e-18}};
  // A null prefix, as on a plain metre, and an unknown one both leave the unit unscaled.
  const auto it = prefix ? kScales.find(prefix) : kScales.end();
  return it == kScales.end() ? 1.0 : it->second;
}

}  // namespace

UnitFactors ReadUnitFactors(const IfcFile& file) {
  // Starts from the default factors, which stay for whatever the file does not settle.
  UnitFactors units;
  const std::vector<IfcInstance*> assignments = InstancesOf(file, IfcUnitAssignment_Hnd::kEntityIndex);
  if (assignments.empty()) return units;
  const IfcSet<IfcUnit> set = IfcUnitAssignment_Hnd(assignments.front()).GetUnits();
  for (const IfcAggrNode* n = set.First(); n; n = set.Next(n)) {
    const IfcSelectBox* box = IfcSet<IfcUnit>::ValueOf(n);
    // The reference is read only under tag 0; under another tag the select holds something else,
    // and the entry is skipped.
    IfcInstance* unit = box && box->tag == 0 ? box->value.ref : nullptr;
    if (!IsLiveInstance(unit) || !unit->HasEntity(IfcNamedUnit_Hnd::kEntityIndex)) continue;
    const char* type = IfcNamedUnit_Hnd(unit).GetUnitType().Name();
    if (!type) continue;
    // Zero stands for no known factor, and such a unit is skipped below. A millimetre gives 1 /
    // 0.001 = 1000, and a degree with the conversion value 0.0174533 gives about 57.2958.
    double perSi = 0;  // units of this one per SI unit
    if (unit->HasEntity(IfcSIUnit_Hnd::kEntityIndex)) {
      perSi = 1 / PrefixScale(IfcSIUnit_Hnd(unit).GetPrefix().Name());
    } else if (unit->HasEntity(IfcConversionBasedUnit_Hnd::kEntityIndex)) {
      const IfcMeasureWithUnit_Hnd measure = IfcConversionBasedUnit_Hnd(unit).GetConversionFactor();
      const double si = IsLiveInstance(measure.instance) ? RealOf(measure.GetValueComponent()) : 0;
      if (si > 0) perSi = 1 / si;
    }
    if (perSi <= 0) continue;
    // Other unit types are ignored, and of two units with the same type the one visited later
    // wins.
    if (std::strcmp(type, "LENGTHUNIT") == 0) units.length = perSi;
    if (std::strcmp(type, "PLANEANGLEUNIT") == 0) units.angle = perSi;
  }
  return units;
}

Listing ListGeometry(const IfcFile& file, const UnitFactors& units) {
  // Both globals keep their values after the call, and they have to be set before the first reader
  // below runs.
  LengthUnitFactor = units.length;
  AngleUnitFactor = units.angle;
  Listing listing;
  std::string& out = listing.text;
  // Seventeen significant digits are enough to tell any two doubles apart, so the factors can be
  // read back exactly.
  Put(out, "units: length %.17g, angle %.17g\n", units.length, units.angle);
  std::map<int32_t, int32_t> kinds;
  for (IfcInstance* p : InstancesOf(file, IfcProduct_Hnd::kEntityIndex)) {
    const shapes::CXProduct product{IfcProduct_Hnd(p)};
    if (!IsLiveInstance(product.Product().GetRepresentation().instance)) continue;
    ++listing.products;
    Put(out, "#%" PRIu32 " %s placement ", p->number, NameOf(p));
    LocalTran t;
    const bool placed = product.GetLocalTran(&t);
    if (placed) {
      PutVector(out, t.Translation);
      out += " z ";
      PutVector(out, t.TransformDirection(GlobalZAxis));
      out += " x ";
      PutVector(out, t.TransformDirection(GlobalXAxis));
    } else {
      out += "none";
    }
    out += "\n";
    // The product is counted and its placement printed by now, so one without a shape
    // representation appears in the products total but under no kind.
    IfcShapeRepresentation_Hnd best;
    if (!product.FindBestRepresentation(&best)) {
      out += "  no shape representation\n";
      continue;
    }
    const int32_t kind = shapes::RepresentationKind(best);
    ++kinds[kind];
    const IfcSet<IfcRepresentationItem_Hnd> items = best.GetItems();
    Put(out, "  representation #%" PRIu32 " '%.*s' kind %d items %" PRIu32 ":", best.instance->number,
        static_cast<int>(best.GetRepresentationIdentifier().View().size()),
        best.GetRepresentationIdentifier().View().data(), kind, items.Count());
    // Gathered while the item line is still being written and printed after it. A profile used by
    // two items is listed and counted twice.
    std::vector<IfcInstance*> profiles;
    for (const IfcAggrNode* n = items.First(); n; n = items.Next(n)) {
      IfcInstance* item = IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n);
      Put(out, " #%" PRIu32 " %s", item ? item->number : 0, NameOf(item));
      CollectProfiles(IfcHandle(item), 0, profiles);
    }
    out += "\n";
    for (IfcInstance* profile : profiles) {
      // Counted before the outline is read, so the total includes profiles reported as not read.
      ++listing.profiles;
      Put(out, "  profile #%" PRIu32 " %s\n", profile->number, NameOf(profile));
      CurveEvaluator outer(kCurveArea, units.length);
      std::vector<CurveEvaluator> inner;
      if (!shapes::ReadProfileOutline(outer, &inner, IfcProfileDef_Hnd(profile))) {
        out += "    not read\n";
        continue;
      }
      PutOutline(out, "outline", outer);
      for (const CurveEvaluator& hole : inner) PutOutline(out, "hole", hole);
    }
    // Without a placement the solid is read under a default LocalTran, because t holds a result
    // only when GetLocalTran succeeded.
    if (kind == shapes::kKindExtrusion || kind == shapes::kKindClipping)
      PutExtrusion(out, listing, product.Product(), best, placed ? t : LocalTran());
  }
  Put(out, "products %d, profiles %d, kinds", listing.products, listing.profiles);
  // The maps iterate in key order, so the kinds here and the shapes below come out sorted.
  for (const auto& [kind, count] : kinds) Put(out, " %d:%d", kind, count);
  out += "\n";
  Put(out, "extrusions %d:", listing.extrusions);
  for (const auto& [shape, count] : listing.extrusionShapes) Put(out, " %s %d", shape.c_str(), count);
  Put(out, ", with voids %d, clipped %d, cuts %d\n", listing.withVoids, listing.clipped, listing.cuts);
  return listing;
}

}  // namespace geomcheck
