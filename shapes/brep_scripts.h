// The scripts of library parts whose bodies are boundary representations:
// each shell one body of the 3D script between its size multiplication,
// its transformation and their DEL, the plan projection in the 2D script,
// and the headers that name the part's IFC type.
#pragma once

#include <cstdint>

#include "geometry/geometry.h"
#include "shapes/lib_part_services.h"

namespace shapes {

// Library-part types: windows and doors are scaled in plan only.
inline constexpr int32_t kLibPartWindow = 2;
inline constexpr int32_t kLibPartDoor = 3;
inline constexpr int32_t kLibPartObject = 4;
inline constexpr int32_t kLibPartLamp = 5;

// "\n!", the generator's line of the 2D or 3D script, "\n! DocName:", the
// document name, "\n!".
void WriteScriptHeader(ScriptText& script, bool threeD, const char* documentName);

// Each non-empty shell, its points scaled and welded within it and its
// spikes removed, as one numbered body: the mul line (a, b, 1.0 for windows
// and doors, else a, b, zzyzx), the XFORM block of T11 ... T34 when asked,
// the body lines, the DEL of what was pushed. Then, when a body was written,
// the PROJECT2 line of the 2D script. True when a body was written.
bool WriteBrepBodyScript(const CXBrepModel& brep, int32_t partType, ScriptText& script2D, ScriptText& script3D,
                         const P3Vector& scale, bool withTransform);

}  // namespace shapes
