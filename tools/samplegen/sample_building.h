#pragma once
// The project's own sample IFC 2x2 file: a small two-storey building with
// its project, owner history, units and context, site, building and two
// storeys, eight walls with their material layers, two openings filled by
// a door and a window, three slabs, a space on each storey, property sets
// and quantities; beams, a floor finish tied to each floor slab, chairs of
// one mapped body, a grid with a column on it, a stair with its flight and
// railing, a chimney proxy and a zone of the spaces. The same bytes every time, so that the committed sample
// can be checked.

#include <cstdint>
#include <cstdio>
#include <string>

namespace samplegen {

std::string TwoStoreyBuilding();

// How many products of each kind the sample's text holds, one "  KEYWORD N"
// line each under "written:", in the order of the building's parts; then
// under "imported:" the host elements its import makes, one "  kind N" line
// each as planora's summary lists them.
std::string CountsText(const std::string& text);

// The same building, without the sample's beams, coverings, chairs, grid,
// stair, chimney and zone, with as many storeys as make at least
// targetBytes, for benchmarks of large files.
struct BuildingFile {
  uint64_t bytes = 0;
  uint64_t records = 0;
};
BuildingFile WriteBuildingOfSize(std::FILE* out, uint64_t targetBytes);
// The same building with the given number of storeys (two at least), for
// benchmarks that count products.
BuildingFile WriteBuildingOfStoreys(std::FILE* out, int storeys);
// The products with a shape that a building of that many storeys holds:
// per storey a slab, four walls, an opening, its door or window and a
// space, and the roof slab.
int64_t ShapedProductsOfStoreys(int storeys);

// A site alone whose terrain is a geometric set of level lines: rows of
// points 1 m apart, each row one polyline at its own height, as many rows
// as make a square of at least `points` points. The whole file's text.
std::string SiteOfPoints(int points);

}  // namespace samplegen
