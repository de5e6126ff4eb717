// The geometry of every product of a file as the shape readers see it: its
// placement, its best representation with its kind and items, the profiles
// of the swept solids in it with their outlines, and the extruded solid it
// reads as (profile kind, depth, direction, openings, cuts). Units come from
// the file's unit assignment, the report lines from the one report.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "step/file/file.h"

namespace geomcheck {

struct UnitFactors {
  double length = 1000;
  double angle = 57.29577951308232;
};
// The length and plane-angle factors of the file's first unit assignment:
// SI prefixes of lengths, and plane-angle units converted to radians.
UnitFactors ReadUnitFactors(const ifc::IfcFile& file);

struct Listing {
  std::string text;
  int32_t products = 0;
  int32_t profiles = 0;
  // Extruded solids read from best representations of kind 4 or 5: by the
  // shape of their profile, with voids, with cuts.
  int32_t extrusions = 0;
  std::map<std::string, int32_t> extrusionShapes;
  int32_t withVoids = 0;
  int32_t clipped = 0;
  int32_t cuts = 0;
};
// Lists every live product of the file with a shape, in instance-number
// order, with the factors set for the readers.
Listing ListGeometry(const ifc::IfcFile& file, const UnitFactors& units);

}  // namespace geomcheck
