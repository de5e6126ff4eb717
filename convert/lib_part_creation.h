// The creation of generated library parts: sections, parameters and the
// part given to an element entry; and the 3D script of an entry's part.
#pragma once

#include <cstdint>

#include "shapes/shapes.h"

namespace convert {

struct LibPartSpec {
  // 2 window, 3 door, 4 object, 5 lamp.
  int32_t libType = 0;
  const char* fileName = nullptr;
  const shapes::ScriptText* script2D = nullptr;
  const shapes::ScriptText* script3D = nullptr;
  // The text of the part's 'IFCS' section; its first line is the kind name
  // that chooses the parent GUID pair.
  const char* kindName = nullptr;
  bool find = false;
  const shapes::CXParamList* parameters = nullptr;
  const CXString* valueList = nullptr;
};

// 0 when the part was made, saved and given to entry i; -2 or -3 when the
// host refused to create it; -4 for a type other than 2 to 5 (the part is
// saved nevertheless); else the OR of the host codes of the failed steps.
int32_t Do_LibObjectFromCStr(ElemRecArray records, int32_t i, const LibPartSpec& spec);

// The whole '3DSC' section of entry i's part as a new[] text, or null.
char* GetLibPartScript(ElemRecArray records, int32_t i, int32_t elemType);

}  // namespace convert
