/*
 * Builds a transform from a chain of frames, combines transforms and inverts them on demand.
 * Changes to the matrix go through a premultiplication that marks the inverse stale;
 * ComputeInverse refreshes it when an inverse is next asked for. Three flags steer this: Valid
 * says whether the source could be used, InverseCurrent whether the stored inverse matches, and
 * Singular that an inversion has already failed. Failed compositions still fill their output, so
 * callers must look at Valid.
 */
#include "geometry/local_tran.h"

#include <cmath>

#include "geometry/gauss_jordan.h"

namespace {

bool NonZero(const P3Vector& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) > FineTolerance; }

// Rows of a 3x3 product k * m, k and m given by rows.
void Premultiply(const P3Vector k[3], P3Vector m[3]) {
  // Collected in r first, because m is both an operand and the result.
  P3Vector r[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = P3Vector(k[i].x * m[0].x + k[i].y * m[1].x + k[i].z * m[2].x,
                    k[i].x * m[0].y + k[i].y * m[1].y + k[i].z * m[2].y,
                    k[i].x * m[0].z + k[i].y * m[1].z + k[i].z * m[2].z);
  }
  for (int i = 0; i < 3; ++i) m[i] = r[i];
}

P3Vector Apply(const P3Vector rows[3], const P3Vector& v) {
  return {P3Vector::Dot(rows[0], v), P3Vector::Dot(rows[1], v), P3Vector::Dot(rows[2], v)};
}

bool Close(double a, double b) { return a + FineTolerance > b && a < b + FineTolerance; }
bool Close(const P3Vector& a, const P3Vector& b) { return Close(a.x, b.x) && Close(a.y, b.y) && Close(a.z, b.z); }

}  // namespace

// The part of the reference direction along z vanishes in the cross product, so it need not be
// perpendicular. With a vertical axis and reference (3, 0, 4), w = (0, 3, 0), giving y = (0, 1, 0)
// and x = (1, 0, 0).
void PlaceFrameAxes(const LocalPlace& place, P3Vector& x, P3Vector& y, P3Vector& z) {
  x = GlobalXAxis;
  y = GlobalYAxis;
  z = GlobalZAxis;
  if (NonZero(place.Axis)) z = P3Vector::Normalized(place.Axis);
  P3Vector w = P3Vector::Cross(z, place.RefDirection);
  if (NonZero(w)) y = P3Vector::Normalized(w);
  w = P3Vector::Cross(y, z);
  if (NonZero(w)) x = P3Vector::Normalized(w);
  // Y is rebuilt because, when the reference direction gave no usable w, it is still the global Y
  // and may not be perpendicular to z.
  w = P3Vector::Cross(z, x);
  if (NonZero(w)) y = P3Vector::Normalized(w);
}

LocalTran::LocalTran() { SetIdentity(); }

LocalTran::LocalTran(const P3Vector& r0, const P3Vector& r1, const P3Vector& r2, const P3Vector& t) {
  SetIdentity();
  Rows[0] = r0;
  Rows[1] = r1;
  Rows[2] = r2;
  Translation = t;
  InverseCurrent = false;
}

LocalTran::LocalTran(const LocalPlace* chain) {
  SetIdentity();
  InverseCurrent = false;
  Valid = false;
  (void)SetFromLocalPlace(chain);
}

LocalTran LocalTran::ComposedWith(const LocalTran& parent, const LocalPlace* chain) {
  LocalTran result;
  result.InverseCurrent = false;
  result.Valid = false;
  if (result.SetFromLocalPlace(chain)) {
    LocalTran composed;
    parent.Compose(composed, result);
    return composed;
  }
  return result;
}

void LocalTran::SetIdentity() {
  Rows[0] = InverseRows[0] = GlobalXAxis;
  Rows[1] = InverseRows[1] = GlobalYAxis;
  Rows[2] = InverseRows[2] = GlobalZAxis;
  Translation = InverseTranslation = GlobalOrigin;
}

bool LocalTran::SetFromLocalPlace(const LocalPlace* chain) {
  SetIdentity();
  Singular = false;
  InverseCurrent = true;
  Valid = true;
  int32_t frames = 0;
  for (const LocalPlace* frame = chain; frame; frame = frame->Next) {
    // The limit also ends the walk if the frames are linked in a loop.
    if (++frames > kMaxPlacementFrames) {
      SetIdentity();
      Singular = true;
      InverseCurrent = false;
      Valid = false;
      return false;
    }
    // The frame must turn the translation gathered so far before its own location is added. A head
    // at (1, 0, 0) inside a frame at (10, 0, 0) turned 90 degrees about Z gives (0, 1, 0) + (10,
    // 0, 0) = (10, 1, 0).
    ApplyPlaceFrame(*frame);
    Translation.AddInPlace(frame->Location);
  }
  return Valid;
}

// Unlike ApplyPlaceFrame, this leaves Translation alone.
void LocalTran::ApplyAxes(const P3Vector& u, const P3Vector& v, const P3Vector& w) {
  const P3Vector k[3] = {u, v, w};
  Premultiply(k, Rows);
  ForwardChanged();
}

void LocalTran::ApplyPlaceFrame(const LocalPlace& place) {
  P3Vector x, y, z;
  PlaceFrameAxes(place, x, y, z);
  // F has the axes as its columns.
  const P3Vector f[3] = {{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}};
  Premultiply(f, Rows);
  Translation = Apply(f, Translation);
  ForwardChanged();
}

LocalTran& LocalTran::Assign(const LocalTran& other) {
  if (this == &other) return *this;
  for (int i = 0; i < 3; ++i) {
    Rows[i] = other.Rows[i];
    InverseRows[i] = other.InverseRows[i];
  }
  Translation = other.Translation;
  InverseTranslation = other.InverseTranslation;
  Singular = other.Singular;
  InverseCurrent = other.InverseCurrent;
  Valid = other.Valid;
  return *this;
}

void LocalTran::Compose(LocalTran& out, const LocalTran& other) const {
  if (!other.Valid) {
    out.Assign(*this);
    return;
  }
  // Built in a local so that out may be the same object as this or other. The result applies other
  // first, then this: its translation is other's carried through this transform.
  LocalTran result;
  result.Translation = TransformPoint(other.Translation);
  for (int i = 0; i < 3; ++i) result.Rows[i] = other.Rows[i];
  Premultiply(Rows, result.Rows);
  result.ForwardChanged();
  result.Valid = Valid;
  out.Assign(result);
}

void LocalTran::InvalidCopy(LocalTran& out) const {
  out.Assign(*this);
  out.Valid = false;
}

void LocalTran::FromLocalPlaceUnder(LocalTran& out, const LocalPlace* chain) const {
  LocalTran place;
  if (!place.SetFromLocalPlace(chain)) return InvalidCopy(out);
  Compose(out, place);
}

void LocalTran::ComposeInverse(LocalTran& out, const LocalTran& other) const {
  // Works on a copy, since computing the inverse writes to the object and other is const.
  LocalTran inverse(other);
  if (!inverse.Valid || !inverse.ComputeInverse()) return InvalidCopy(out);
  // The inverse becomes the forward part of a new transform, so that Compose can be used as it is.
  const LocalTran reversed(inverse.InverseRows[0], inverse.InverseRows[1], inverse.InverseRows[2],
                           inverse.InverseTranslation);
  Compose(out, reversed);
}

void LocalTran::ComposeInversePlace(LocalTran& out, const LocalPlace* chain) const {
  LocalTran place;
  if (!place.SetFromLocalPlace(chain)) return InvalidCopy(out);
  ComposeInverse(out, place);
}

P3Vector LocalTran::TransformPoint(const P3Vector& p) const { return P3Vector::Add(Apply(Rows, p), Translation); }

P3Vector LocalTran::TransformDirection(const P3Vector& v) const { return Apply(Rows, v); }

bool LocalTran::ComputeInverse() {
  // This flag alone decides whether the stored inverse is reused, so code that writes Rows or
  // Translation directly must clear it.
  if (InverseCurrent) return true;
  if (Singular) return false;
  double m[3][3], inverse[3][3];
  for (int i = 0; i < 3; ++i) {
    m[i][0] = Rows[i].x;
    m[i][1] = Rows[i].y;
    m[i][2] = Rows[i].z;
  }
  if (!InvertRows3(m, inverse)) {
    Singular = true;
    InverseRows[0] = InverseRows[1] = InverseRows[2] = InverseTranslation = GlobalOrigin;
    return false;
  }
  for (int i = 0; i < 3; ++i) InverseRows[i] = P3Vector(inverse[i][0], inverse[i][1], inverse[i][2]);
  // Solving p = M q + t for q gives M^-1 p - M^-1 t. For a scale of 2 and t = (10, 0, 0) the
  // inverse translation is (-5, 0, 0).
  InverseTranslation = P3Vector::ScaleBy(Apply(InverseRows, Translation), -1.0);
  InverseCurrent = true;
  return true;
}

bool LocalTran::InverseTransformPoint(const P3Vector& p, P3Vector* out) {
  if (!Valid || !out) return false;
  (void)ComputeInverse();
  *out = P3Vector::Add(Apply(InverseRows, p), InverseTranslation);
  return InverseCurrent;
}

// No translation is applied, as a direction has no position; length changes if M scales.
bool LocalTran::InverseTransformDirection(const P3Vector& v, P3Vector* out) {
  if (!Valid || !out) return false;
  (void)ComputeInverse();
  *out = Apply(InverseRows, v);
  return InverseCurrent;
}

bool LocalTran::ToLocalPlace(LocalPlace& place) const {
  // Set also destroys any chain behind place, and it runs even for an invalid transform.
  // PlaceFrameAxes makes orthonormal, right-handed axes, so scaling or mirroring in M is not
  // recovered from the frame.
  place.Set(Translation, TransformDirection(GlobalZAxis), TransformDirection(GlobalXAxis));
  return Valid;
}

bool LocalTran::operator==(const LocalTran& other) const {
  if (Valid != other.Valid || !Close(Translation, other.Translation)) return false;
  for (int i = 0; i < 3; ++i) {
    if (!Close(Rows[i], other.Rows[i])) return false;
  }
  return true;
}
