// What decides whether a wall the file holds is kept, moved or written
// anew: the facts of a wall in the host's terms (its axis below its story,
// sizes, offset, material, gables and openings), read from the host, from
// an IFC wall, or from what the import left of the host wall in the wall's
// user data.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/geometry.h"

namespace convert {

class CXWallItem;

struct OpeningFacts {
  int32_t type = 0;
  double width = 0, height = 0, along = 0, sill = 0;
};

struct WallFacts {
  int32_t kind = 0;
  P3Vector begin, end;
  double arcAngle = 0, height = 0, thickness = 0, endThickness = 0, referenceOffset = 0, bottom = 0;
  int32_t fillIndex = 0;
  int32_t positiveSense = 0;
  int32_t cuts = 0;
  std::vector<OpeningFacts> openings;
};

enum : int32_t { kWallSame = 1, kWallMoved = 2, kWallChanged = 3 };

WallFacts FactsOfHostWall(const CXWallItem& host);
// An item read from IFC: its offset counted as the host counts it, its
// heights from the story's level.
WallFacts FactsOfIfcWall(const CXWallItem& item, double storyLevel);
// Same, moved (with the motion from the first wall's axis frame onto the
// second's) or changed.
int32_t CompareWallFacts(const WallFacts& was, const WallFacts& now, LocalTran* motion);

// What decides it for a wall part: where the object stands and which way
// it looks, below its story, and how many openings it cuts.
struct WallPartPlace {
  P3Vector position;
  P3Vector direction;
  size_t openings = 0;
};

// The object the import places for an IfcWall read as a wall part: a
// tilted wall is drawn upright and placed without a turn. Only the openings
// that the part can name by a head count.
WallPartPlace PlaceOfIfcWallPart(const CXWallItem& item, double storyLevel);
WallPartPlace PlaceOfHostWallPart(const CXWallItem& host);
// Same, moved (with the motion from the first place onto the second) or
// changed when the openings differ.
int32_t CompareWallPartPlaces(const WallPartPlace& was, const WallPartPlace& now, LocalTran* motion);

// The host wall as the import left it, kept with the wall: after the joins
// moved its ends, the file's wall is still the one the host holds.
bool WriteImportedWallFacts(int32_t wallIndex, const WallFacts& facts);
bool ReadImportedWallFacts(int32_t wallIndex, WallFacts* facts);

}  // namespace convert
