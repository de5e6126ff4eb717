#pragma once
// The inverse rule table: for every inverse key, the entity that declares the
// INVERSE attribute (the holder), the entity whose attribute it is FOR (the
// referrer), both attribute names and the bounds. Keys number the schema's
// inverses in the holders' entity-index order; the one inverse whose forward
// attribute is select-typed takes the last key.

#include <cstdint>

#include "step/model/schema_dictionary.h"

namespace ifc {

inline constexpr int32_t kInverseKeyCount = 92;
inline constexpr int32_t kInverseUnbounded = 0x7FFFFFFF;

enum IfcInverseCheck : uint8_t {
  kInverseUnchecked,  // SET [0:?], and the select-forwarded inverse
  kInverseSingle,     // exactly one referrer
  kInverseBounded,    // a SET with a lower bound above 0 or an upper bound
};

struct IfcInverseRule {
  int32_t holder;    // entity index
  int32_t referrer;  // entity index
  const char* holderName;    // mixed case, as the messages name them
  const char* referrerName;
  const char* inverse;
  const char* forward;
  int32_t lower;
  int32_t upper;     // kInverseUnbounded for "?"
  IfcInverseCheck check;
};

extern const IfcInverseRule InverseRules[kInverseKeyCount];

}  // namespace ifc
