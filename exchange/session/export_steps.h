// The steps of an export that later parts of the add-on provide, as the
// export counts what reached those that are not built.
#pragma once

#include <cstddef>
#include <cstdint>

namespace exchange {

// The steps an export may find not built, each reported once with what
// reached it.
enum class ExportStep : uint8_t {
  Wall,
  Column,
  Beam,
  LibPartObject,        // objects and lamps
  LibPartObjectByType,  // meshes
  Slab,
  Roof,
  Zone,
  Grids,
  Coverings,
  SpaceBoundaries,
  PropertySets,
  RootConversion,
  Count,
};
inline constexpr int32_t kExportStepCount = static_cast<int32_t>(ExportStep::Count);
inline constexpr int32_t kElementExporterCount = static_cast<int32_t>(ExportStep::Zone) + 1;

// What reached the steps that are not built, counted per save and reported
// at its end: "Warning: The export of walls is not built yet: 3 not
// exported." (a step that runs once says only that it is not built).
class NotBuiltCounts {
 public:
  void Count(ExportStep step, int32_t n = 1);
  int32_t Of(ExportStep step) const { return counts_[static_cast<size_t>(step)]; }
  void Report() const;
  void Clear();

 private:
  int32_t counts_[kExportStepCount] = {};
};

}  // namespace exchange
