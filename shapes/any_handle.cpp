/*
 * Both constructors overwrite the three shared factors with the current unit factors, so making or
 * copying one holder changes what all existing holders read.
 */
#include "shapes/any_handle.h"

#include "addon/elements/elements.h"

namespace shapes {

double GeomLengthFactor = 1000.0;
double GeomAreaFactor = 1.0;
double GeomVolumeFactor = 1.0;

namespace {

void RefreshGeomFactors() {
  GeomLengthFactor = LengthUnitFactor;
  GeomAreaFactor = AreaUnitFactor;
  GeomVolumeFactor = VolumeUnitFactor;
}

}  // namespace

CXAnyHandle::CXAnyHandle() { RefreshGeomFactors(); }
CXAnyHandle::CXAnyHandle(const CXAnyHandle&) { RefreshGeomFactors(); }
CXAnyHandle::~CXAnyHandle() = default;

}  // namespace shapes
