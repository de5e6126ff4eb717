// P3Vector: a point or vector of three doubles, the element of the point lists
// that polygons, profiles and curves keep in paged arrays.
#pragma once

class P3Vector {
 public:
  P3Vector() = default;
  P3Vector(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  // Equal within 1e-12 per coordinate, both bounds strict.
  bool Equals(const P3Vector& other) const {
    return Near(x, other.x) && Near(y, other.y) && Near(z, other.z);
  }

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

 private:
  static bool Near(double a, double b) { return a - 1e-12 < b && b < a + 1e-12; }
};
