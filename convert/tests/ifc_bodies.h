// Where a product's swept body stands, read straight from a file's records
// with nothing of the add-on's geometry: its placement chain, its "Body"
// extrusion (the first operand of a clipping chain), the extrusion's
// position and its profile (a rectangle or a closed polyline) give the
// footprint's corners in world coordinates, the extrusion's depth and its
// world direction.
#pragma once

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "convert/tests/ifc_records.h"

namespace converttest {

using Vec3 = std::array<double, 3>;

// A rigid frame: its origin and its three unit axes.
struct Frame {
  Vec3 origin{0, 0, 0};
  Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  // Takes coordinates given in this frame to world ones, or to those of whatever frame the origin
  // and axes are given in. With origin (10, 0, 0), x = (0, 1, 0) and y = (-1, 0, 0), the point (2,
  // 0, 0) comes out as (10, 2, 0).
  Vec3 Point(const Vec3& p) const {
    return {origin[0] + x[0] * p[0] + y[0] * p[1] + z[0] * p[2], origin[1] + x[1] * p[0] + y[1] * p[1] + z[1] * p[2],
            origin[2] + x[2] * p[0] + y[2] * p[1] + z[2] * p[2]};
  }
  // Leaves the origin out, so that axes and sweeps are turned but not moved.
  Vec3 Direction(const Vec3& d) const {
    return {x[0] * d[0] + y[0] * d[1] + z[0] * d[2], x[1] * d[0] + y[1] * d[1] + z[1] * d[2],
            x[2] * d[0] + y[2] * d[1] + z[2] * d[2]};
  }
  // A world point in this frame.
  Vec3 Local(const Vec3& p) const {
    // Dot products with the axes undo Point only because the axes are of unit length and at right
    // angles to each other.
    const Vec3 d{p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
    return {d[0] * x[0] + d[1] * x[1] + d[2] * x[2], d[0] * y[0] + d[1] * y[1] + d[2] * y[2],
            d[0] * z[0] + d[1] * z[1] + d[2] * z[2]};
  }
  // The inner frame is given in this frame's coordinates, so a.Then(b).Point(p) is
  // a.Point(b.Point(p)); swapping the two gives another frame.
  Frame Then(const Frame& inner) const {
    return {Point(inner.origin), Direction(inner.x), Direction(inner.y), Direction(inner.z)};
  }
};

// Lengths stay in the file's units; UnitsPerMetre gives the divisor for metres.
struct SweptBody {
  std::vector<Vec3> footprint;  // world corners at the extrusion's start
  double depth = 0;
  Vec3 sweep{0, 0, 1};  // world direction
};

// The file's length units in a metre: 1000 for millimetres, 1 for metres.
inline double UnitsPerMetre(const std::map<int, Record>& records) {
  // The map runs by record number, so the lowest numbered length unit decides; a prefix other than
  // milli or centi counts as 1.
  for (const auto& [n, r] : records)
    if (r.keyword == "IFCSIUNIT" && r.Attribute(1) == ".LENGTHUNIT.")
      return r.Attribute(2) == ".MILLI." ? 1000.0 : r.Attribute(2) == ".CENTI." ? 100.0 : 1.0;
  return 1.0;
}

class BodyReader {
 public:
  // Keeps a reference to the map, which must outlive the reader.
  explicit BodyReader(const std::map<int, Record>& records) : r_(records) {}

  // The swept body of the product with that GlobalId, none when it has no
  // readable one.
  std::optional<SweptBody> Of(const std::string& globalId) const {
    for (const auto& [n, rec] : r_)
      if (rec.GlobalId() == globalId) return OfProduct(rec);
    return std::nullopt;
  }

  // The product's placement in the world.
  Frame Placement(const Record& product) const { return PlacementOf(Ref(product.Attribute(5))); }

 private:
  // "#12" gives 12, while an unset "$" gives 0, which callers take as no reference.
  static int Ref(const std::string& attribute) {
    return attribute.size() > 1 && attribute[0] == '#' ? std::atoi(attribute.c_str() + 1) : 0;
  }
  static std::vector<int> Refs(const std::string& attribute) {
    std::vector<int> out;
    for (size_t h = attribute.find('#'); h != std::string::npos; h = attribute.find('#', h + 1))
      out.push_back(std::atoi(attribute.c_str() + h + 1));
    return out;
  }
  static std::vector<double> Numbers(const std::string& attribute) {
    std::vector<double> out;
    const char* p = attribute.c_str();
    while (*p) {
      if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
        char* end = nullptr;
        out.push_back(std::strtod(p, &end));
        // When strtod converts nothing, end stays at p; stepping one character on keeps the loop
        // from standing still.
        p = end > p ? end : p + 1;
      } else {
        ++p;
      }
    }
    return out;
  }
  const Record* At(int n) const {
    const auto it = r_.find(n);
    return it == r_.end() ? nullptr : &it->second;
  }
  Vec3 Coordinates(int n) const {
    Vec3 v{0, 0, 0};
    if (const Record* p = At(n)) {
      const std::vector<double> c = Numbers(p->Attribute(0));
      // A point of two coordinates keeps z at 0, so flat profile points can go through the same
      // frames as solid ones.
      for (size_t k = 0; k < c.size() && k < 3; ++k) v[k] = c[k];
    }
    return v;
  }
  static Vec3 Unit(Vec3 v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector of no length is returned as it is instead of being divided by zero.
    if (l > 0)
      for (double& c : v) c /= l;
    return v;
  }
  static Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  }
  // An IfcAxis2Placement3D or 2D as a frame.
  Frame AxisPlacement(int n) const {
    Frame f;
    const Record* p = At(n);
    if (!p) return f;
    f.origin = Coordinates(Ref(p->Attribute(0)));
    const bool flat = p->keyword == "IFCAXIS2PLACEMENT2D";
    // The 2D placement has no axis attribute, so its reference direction stands one place earlier
    // and its z stays upright.
    const int axis = flat ? 0 : Ref(p->Attribute(1)), ref = Ref(p->Attribute(flat ? 1 : 2));
    f.z = axis ? Unit(Coordinates(axis)) : Vec3{0, 0, 1};
    Vec3 x = ref ? Coordinates(ref) : Vec3{1, 0, 0};
    // The reference direction need not be square to the axis, so its part along z is taken off
    // first: with z = (0, 0, 1) and (3, 0, 4), along is 4 and x becomes (3, 0, 0), then (1, 0, 0).
    const double along = x[0] * f.z[0] + x[1] * f.z[1] + x[2] * f.z[2];
    for (size_t k = 0; k < 3; ++k) x[k] -= along * f.z[k];
    f.x = Unit(x);
    f.y = Cross(f.z, f.x);
    return f;
  }
  Frame PlacementOf(int n) const {
    const Record* p = At(n);
    if (!p || p->keyword != "IFCLOCALPLACEMENT") return {};
    const Frame relative = AxisPlacement(Ref(p->Attribute(1)));
    const int to = Ref(p->Attribute(0));
    // Recurses up to the placement without a parent, then applies each relative frame inside its
    // parent's on the way back.
    return to ? PlacementOf(to).Then(relative) : relative;
  }
  std::vector<Vec3> Profile(int n) const {
    std::vector<Vec3> out;
    const Record* p = At(n);
    if (!p) return out;
    if (p->keyword == "IFCRECTANGLEPROFILEDEF") {
      const Frame at = AxisPlacement(Ref(p->Attribute(2)));
      // Halved because the rectangle is centred on its position: 0.4 by 0.3 has corners at 0.2 and
      // 0.15 either side.
      const double dx = std::strtod(p->Attribute(3).c_str(), nullptr) / 2,
                   dy = std::strtod(p->Attribute(4).c_str(), nullptr) / 2;
      for (const auto& [sx, sy] : std::vector<std::pair<double, double>>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        out.push_back(at.Point({sx * dx, sy * dy, 0}));
    } else if (p->keyword == "IFCARBITRARYCLOSEDPROFILEDEF") {
      const Record* curve = At(Ref(p->Attribute(2)));
      if (!curve || curve->keyword != "IFCPOLYLINE") return out;
      for (const int point : Refs(curve->Attribute(0))) out.push_back(Coordinates(point));
      // A polyline closes by repeating its first point; dropping the repeat leaves four corners
      // for a square written with five points.
      if (out.size() > 1 && out.front() == out.back()) out.pop_back();
    }
    return out;
  }
  std::optional<SweptBody> Extrusion(int n, const Frame& product) const {
    const Record* item = At(n);
    while (item && item->keyword == "IFCBOOLEANCLIPPINGRESULT") item = At(Ref(item->Attribute(1)));
    if (!item || item->keyword != "IFCEXTRUDEDAREASOLID") return std::nullopt;
    const Frame at = product.Then(AxisPlacement(Ref(item->Attribute(1))));
    SweptBody body;
    for (const Vec3& p : Profile(Ref(item->Attribute(0)))) body.footprint.push_back(at.Point(p));
    // Also catches profiles of other kinds, for which Profile returns no corners.
    if (body.footprint.size() < 3) return std::nullopt;
    body.depth = std::strtod(item->Attribute(3).c_str(), nullptr);
    // The direction is given in the extrusion's own position, not in the product's, so it is
    // turned by the combined frame.
    body.sweep = Unit(at.Direction(Coordinates(Ref(item->Attribute(2)))));
    return body;
  }
  std::optional<SweptBody> OfProduct(const Record& product) const {
    const Frame place = Placement(product);
    const Record* shape = At(Ref(product.Attribute(6)));
    if (!shape) return std::nullopt;
    for (const int n : Refs(shape->Attribute(2))) {
      const Record* representation = At(n);
      // The quotes are part of the attribute's text as it is compared here.
      if (!representation || representation->Attribute(1) != "'Body'") continue;
      const std::vector<int> items = Refs(representation->Attribute(3));
      // A body of several items is passed over and the search goes on, but a single item settles
      // the answer even when Extrusion can't read it.
      if (items.size() == 1) return Extrusion(items.front(), place);
    }
    return std::nullopt;
  }

  const std::map<int, Record>& r_;
};

}  // namespace converttest
