// CXAnyHandle: the base of every geometry holder. Making one refreshes the
// geometry's copies of the unit factors from those of the current import or
// export, so that every holder of one conversion reads with the same ones.
// A length read from IFC is divided by GeomLengthFactor; a host length
// written to IFC is multiplied by it.
#pragma once

namespace shapes {

// 1000, 1 and 1 at load, as the factors they copy.
extern double GeomLengthFactor;
extern double GeomAreaFactor;
extern double GeomVolumeFactor;

class CXAnyHandle {
 public:
  CXAnyHandle();
  CXAnyHandle(const CXAnyHandle&);
  CXAnyHandle& operator=(const CXAnyHandle&) = default;
  virtual ~CXAnyHandle();
};

}  // namespace shapes
