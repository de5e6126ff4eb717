// ElemRef: a host element named by its type and index, the element of the
// lists of elements related to a host element and of space-boundary partners.
#pragma once

#include <cstdint>

struct ElemRef {
  int32_t elemType = 0;
  int32_t elemIndex = 0;
  int32_t spare = 0;
};
