#pragma once
// The schema's blocks and simple layouts laid out with 4-byte pointers, the
// widths the toolkit's original figures are given in. Only tests link these
// tables; the running toolkit uses its native widths.

#include <cstdint>

#include "step/model/schema_dictionary.h"

namespace ifc {

// kind: I integer, R real, N number, B boolean, L logical, S string, X binary,
// E enumeration, F entity reference, T select, A aggregate.
// aggregate: L list, S set, B bag, A array, D a defined aggregate type, ' ' none.
struct ReferenceAttribute {
  const char* name;
  char kind;
  char aggregate;
  bool optional;
  int32_t number;  // 1-based over the supertype chain
  int32_t offset;  // in the 32-bit block
  int32_t select;  // index into ReferenceSelects, or -1
};

struct ReferenceEntity {
  int32_t blockSize;
  int32_t firstAttribute;  // into ReferenceAttributes
  int32_t attributeCount;
  int32_t dataSize;        // of the simple layout
  uint32_t layoutKey;      // of the simple layout
  int32_t firstOffset;     // into ReferenceLayoutOffsets, one per chain member
};

struct ReferenceSelect {
  const char* name;
  int32_t valueBytes;
  int32_t entityMembers;
  int32_t otherMembers;
};

extern const ReferenceAttribute ReferenceAttributes[];
extern const int32_t ReferenceAttributeCount;
extern const int32_t ReferenceLayoutOffsets[];
extern const ReferenceEntity ReferenceEntities[kUserDefinedEntity];
extern const ReferenceSelect ReferenceSelects[];
extern const int32_t ReferenceSelectCount;

}  // namespace ifc
