// The items of the error list (131) that the shape readers report.
#pragma once

#include <cstdint>

namespace shapes {

inline constexpr int16_t kNullVectorParameter = 5;
inline constexpr int16_t kAllocationFailed = 14;
inline constexpr int16_t kPlacementTooDeep = 44;
inline constexpr int16_t kPlacementChainFailed = 65;

}  // namespace shapes
