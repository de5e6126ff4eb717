// P3Vector: a point or vector of three doubles, the element of the point lists
// that polygons, profiles and curves keep. It stays a plain value of three
// doubles (no base, no virtual table, no lazy state), so that lists of them
// copy word for word.
#pragma once

#include "geometry/constants.h"

class P3Vector {
 public:
  constexpr P3Vector() = default;
  constexpr P3Vector(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  void Set(double ax, double ay, double az) {
    x = ax;
    y = ay;
    z = az;
  }
  P3Vector& AddInPlace(const P3Vector& w) {
    x += w.x;
    y += w.y;
    z += w.z;
    return *this;
  }
  P3Vector& ScaleInPlace(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }

  // Equal within 1e-12 per coordinate, both bounds strict.
  bool Equals(const P3Vector& other) const { return Equals(*this, other); }

  static P3Vector Add(const P3Vector& a, const P3Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  static P3Vector Subtract(const P3Vector& a, const P3Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  static P3Vector Cross(const P3Vector& a, const P3Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static P3Vector ScaleBy(const P3Vector& v, double s) { return {s * v.x, s * v.y, s * v.z}; }
  static P3Vector Scale(double s, const P3Vector& v) { return {s * v.x, s * v.y, s * v.z}; }
  // v / d; a divisor of at most 1e-12 in magnitude becomes +1e-12 (zero
  // included) or -1e-12, so the result is large but finite.
  static P3Vector Divide(const P3Vector& v, double d);
  static double Dot(const P3Vector& a, const P3Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static double Length(const P3Vector& v);
  // The unit vector; the X axis when the length is at most 1e-12.
  static P3Vector Normalized(const P3Vector& v);
  // The unit vector when the length exceeds tol and tol is positive; else
  // the X axis.
  static P3Vector NormalizedAbove(const P3Vector& v, double tol);
  static bool Equals(const P3Vector& a, const P3Vector& b) {
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
  }
  // The unsigned angle (0 to pi) by the law of cosines, so that nearly
  // parallel vectors never give a NaN; 0 when either is shorter than 1e-12.
  static double AngleTo(const P3Vector& a, const P3Vector& b);
  // AngleTo, negative for a clockwise turn when both lie in the XY plane
  // (|z| below 0.00001); parallel and opposite plan vectors give -0 and -pi.
  static double SignedAngleXY(const P3Vector& a, const P3Vector& b);
  // The angle from a to b around the normal n, 0 to 2 pi.
  static double AngleAround(const P3Vector& a, const P3Vector& b, const P3Vector& n);

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

 private:
  // By the difference, so that a coordinate far from the origin, where
  // adding the tolerance changes nothing, still equals itself.
  static bool Near(double a, double b) {
    const double d = a - b;
    return d < FineTolerance && d > -FineTolerance;
  }
};

inline constexpr P3Vector GlobalOrigin{0, 0, 0};
inline constexpr P3Vector GlobalXAxis{1, 0, 0};
inline constexpr P3Vector GlobalYAxis{0, 1, 0};
inline constexpr P3Vector GlobalZAxis{0, 0, 1};

// p turned about centre in the plan by the angle (counter-clockwise when
// positive); the result lies at the centre's height whatever p's is.
bool RotateVector2D(const P3Vector& p, const P3Vector& centre, double angle, P3Vector& out);
// atan2(y, x) in -pi to pi; 0 when both are at most 0.00001 in magnitude.
double Atan2Guarded(double y, double x);
