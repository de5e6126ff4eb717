// The scripts of library parts whose bodies are boundary representations:
// each shell one body of the 3D script between its size multiplication,
// its transformation and their DEL, the plan projection in the 2D script,
// and the headers that name the part's IFC type.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "geometry/geometry.h"
#include "shapes/lib_part_services.h"
#include "step/typed/typed.h"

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

// The part "IFC2X" + nameCode with those scripts for entry `entry`: an
// equal part the name collection knows is given to the entry, else a new
// part is made and recorded. True when the entry has the part.
bool MakeOrReuseLibraryPart(ElemRecArray records, int32_t entry, int32_t partType, const char* nameCode,
                            const ScriptText& script2D, const ScriptText& script3D, const char* documentName,
                            const CXParamList& parameters, const char* valueList);

// The extent of all points along x, y and z, each component below 0.00001
// taken as 1.0; (1, 1, 1) without points.
P3Vector BrepBodySize(const std::vector<P3Vector>& points);
// The factors that bring a body of that size into the part's unit box:
// objects and lamps on every axis, windows and doors in plan only, other
// parts not at all. An axis whose size is below 0.00001 keeps the factor 1.
P3Vector BrepPartScale(int32_t partType, const P3Vector& size);

// The library part of a body for entry `entry`: headers, the hole outline's
// WALLHOLE commands, the bodies with their transformation, the parameters
// "Tans" and T11 ... T34 and, for an IFC object, its IFC parameters and
// value list; an equal part made before is given to the entry instead of a
// new one. The body's size goes to sizeOut (false, nothing written, without
// it). True when a part was made or reused.
bool WriteBrepLibraryPartScripts(const CXBrepModel& brep, ElemRecArray records, int32_t entry, int32_t partType,
                                 const char* documentName, const char* nameCode,
                                 const std::vector<P3Vector>* holePoints, const std::vector<int32_t>* holeIndices,
                                 P3Vector* sizeOut, const ifc::IfcObject_Hnd* ifcObject,
                                 const P3Vector* givenSize);

// The part of a wall with openings: the texts before and after the body
// each shown only while openings are not hidden, the body scaled into the
// unit box, and the parameters "ifc2x_hideop", "A", "B" and "ZZYZX" of the
// size appended to `parameters`; an equal part made before is given to the
// entry instead of a new one. True when a part was made or reused.
bool WriteWallPartScripts(const CXBrepModel& brep, ElemRecArray records, int32_t entry, int32_t partType,
                          const char* documentName, const char* nameCode, CXParamList& parameters,
                          const char* valueList, const ScriptText& textBeforeBody, const ScriptText& textAfterBody,
                          const P3Vector& size);

}  // namespace shapes
