// Extruded library parts: a generated part whose scripts rebuild an
// extrusion (its element's and extrusion's local systems, its cut planes,
// its cut polygons and its profile), with a parameter list that carries
// every number the scripts use and a descriptor that names the profile's
// kind. Written on import for a body no host element kind takes, read back
// on export from a part placed in the model. Script numbers are written
// "%*.*f" (1, 15), parameters "%f".
#pragma once

#include <cstdint>

#include "shapes/extruded.h"
#include "shapes/lib_part_services.h"

namespace shapes {

// What ProfileKindOf answers; the descriptor's words.
inline constexpr int32_t kProfileRectangle = 1;
inline constexpr int32_t kProfileCircle = 2;
inline constexpr int32_t kProfileIShape = 3;
inline constexpr int32_t kProfileArbitrary = 4;

// The part of entry `entry` from the extrusion (read on import: its
// profile in world coordinates): its scripts and parameters, created unless
// an equal part exists; true, without a part, when the entry's type has no
// library-part type. object, when given, adds its IFC parameters.
bool WriteExtrudedLibraryPartScripts(const CXExtruded& e, ElemRecArray records, int32_t entry,
                                     const char* typeName, const char* code, const ifc::IfcObject_Hnd* object);
// The 2D script of a part of that type name.
std::string ExtrudedPart2DScript(const char* typeName);

bool WriteObjectLocalSystemScript(const CXExtruded& e, ScriptText* script, CXParamList* parameters);
bool WriteExtrusionLocalSystemScript(const CXExtruded& e, ScriptText* script, CXParamList* parameters);
bool WriteCutPlanesScript(const CXExtruded& e, ScriptText* script);
bool WriteExtrusionVectorParameters(const CXExtruded& e, CXParamList* parameters);
bool WriteCutPolygonsScript(const CXExtruded& e, ScriptText* script);
bool WriteProfilePlacementScript(const CXExtruded& e, ScriptText* script, CXParamList* parameters);
bool WriteRectangleProfileScript(const CXExtruded& e, ScriptText* script, CXParamList* parameters);
bool WriteCircleProfileScript(const CXExtruded& e, ScriptText* script, CXParamList* parameters);
bool WriteIShapeProfileScript(const CXExtruded& e, ScriptText* script, CXParamList* parameters);
bool WriteArbitraryProfileScript(const CXExtruded& e, ScriptText* script, bool holes);
bool WriteOpeningCutEnds(const CXExtruded& e, ScriptText* script);
bool WriteCutPlaneCutEnds(const CXExtruded& e, ScriptText* script);
int32_t ProfileKindOf(const CXExtruded& e);
// ZYX rotations (rz, ry, rx) of a system with x axis X and z axis Zs.
void SystemRotations(const P3Vector& x, const P3Vector& zs, double* rz, double* ry, double* rx);

// Reading the part of a placed object back into an extrusion (export: its
// profile in the extrusion's local system, its placement the object's with
// the part's rotations).
bool ReadExtrudedFromLibraryPart(CXExtruded& e, ElemRecArray records, int32_t entry);
bool ReadCutPlanesScript(const char* script, CXCutParams* cuts);
bool ReadRectangleProfileScript(ElemRecArray records, int32_t entry, const char* script, CurveEvaluator* profile);
bool ReadCircleProfileScript(ElemRecArray records, int32_t entry, const char* script, CurveEvaluator* profile);
bool ReadIShapeProfileScript(ElemRecArray records, int32_t entry, const char* script, CurveEvaluator* profile);
bool ReadArbitraryProfileScript(const char* script, CurveEvaluator* profile, CurveList* holes);
bool ReadCutPolygonsScript(const char* script, CurveList* holes, VectorList* directions);

}  // namespace shapes
