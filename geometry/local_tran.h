// LocalTran: the affine transform of a LocalPlace chain, a 3x3 part M (rows)
// and a translation t, with an inverse computed on first use and kept until
// the forward part changes. M need not be orthonormal: mirrored and scaled
// matrices pass through composition and inversion unchanged.
#pragma once

#include "geometry/local_place.h"

class LocalTran {
 public:
  // The identity, its inverse current, valid.
  LocalTran();
  // The given rows and translation; the inverse not yet current.
  LocalTran(const P3Vector& r0, const P3Vector& r1, const P3Vector& r2, const P3Vector& t);
  // The transform of the chain (SetFromLocalPlace); an invalid identity when
  // the chain is too long.
  explicit LocalTran(const LocalPlace* chain);
  LocalTran(const LocalTran& other) { Assign(other); }
  LocalTran& operator=(const LocalTran& other) { return Assign(other); }
  virtual ~LocalTran() = default;

  // Replaces the transform by that of the chain: each frame from the head
  // outward premultiplies its orthonormal frame and adds its location. At
  // most 10000 frames: a longer chain resets to the identity, singular and
  // invalid, and answers false. A null chain is the identity.
  bool SetFromLocalPlace(const LocalPlace* chain);
  // out = this composed with the chain; a copy of this, invalid, when the
  // chain fails.
  void FromLocalPlaceUnder(LocalTran& out, const LocalPlace* chain) const;
  // out = this composed with other; an unchanged copy of this when other is
  // invalid.
  void Compose(LocalTran& out, const LocalTran& other) const;
  // out = this composed with the inverse of the chain's transform; a copy of
  // this, invalid, when that inverse does not exist.
  void ComposeInversePlace(LocalTran& out, const LocalPlace* chain) const;
  // out = this composed with other's inverse; a copy of this, invalid, when
  // other has no inverse.
  void ComposeInverse(LocalTran& out, const LocalTran& other) const;
  LocalTran& Assign(const LocalTran& other);
  // parent composed with the chain's transform; the invalid identity when the
  // chain fails.
  static LocalTran ComposedWith(const LocalTran& parent, const LocalPlace* chain);

  P3Vector TransformPoint(const P3Vector& p) const;
  P3Vector TransformDirection(const P3Vector& v) const;
  // M^-1 (p - t) into out, computing the inverse when needed; false with out
  // untouched for an invalid transform or a null out; false with the zero
  // vector written for a singular M.
  bool InverseTransformPoint(const P3Vector& p, P3Vector* out);
  bool InverseTransformDirection(const P3Vector& v, P3Vector* out);
  // True when the inverse is current or could be computed. A singular M sets
  // Singular, zeroes the inverse and is not examined again until M changes.
  bool ComputeInverse();

  // Premultiplies M by the matrix whose rows are u, v, w.
  void ApplyAxes(const P3Vector& u, const P3Vector& v, const P3Vector& w);
  // Premultiplies M and t by the orthonormal frame of one LocalPlace.
  void ApplyPlaceFrame(const LocalPlace& place);
  // The frame of the transform: location t, axis M Z, reference direction M X.
  bool ToLocalPlace(LocalPlace& place) const;
  // Identity rows, zero translation and the identity inverse; flags kept.
  void SetIdentity();

  // Valid flags equal and the translation and rows within 1e-12, strictly;
  // the inverses are not compared.
  bool operator==(const LocalTran& other) const;
  bool operator!=(const LocalTran& other) const { return !(*this == other); }

  P3Vector Rows[3];
  P3Vector Translation;
  P3Vector InverseRows[3];
  P3Vector InverseTranslation;
  bool Singular = false;
  bool InverseCurrent = true;
  bool Valid = true;

 private:
  // A copy of this with Valid cleared: the answer of a failed composition.
  void InvalidCopy(LocalTran& out) const;
  void ForwardChanged() {
    Singular = false;
    InverseCurrent = false;
  }
};

// The orthonormal axes X, Y, Z of one frame: Z from the axis, X and Y from the
// reference direction made perpendicular; a zero axis keeps Z vertical and a
// reference direction parallel to the axis keeps the previous Y.
void PlaceFrameAxes(const LocalPlace& place, P3Vector& x, P3Vector& y, P3Vector& z);
