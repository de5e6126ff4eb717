// The library-part services the shape writers and readers use but the
// converters own: script texts and their scanner, the 3D script of an
// entry's part, the creation of parts and the collection of their names,
// the IFC parameters of generated parts, and the materials of elements.
// convert/ fills the table at start-up; an empty entry answers what the
// service answers when it cannot work (nothing written, not found, false).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addon/elements/elements.h"
#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/lib_params.h"
#include "step/typed/typed.h"

namespace shapes {

// A library-part script in chunks; the whole script is the chunks in order.
using ScriptText = CXPagedArray<CXString>;

// What the name collection keeps of a part it has seen.
struct LibNameRecord {
  int32_t libType = 0;
  uint32_t hash = 0;
  std::string name;
  std::string script2D;
  std::string script3D;
};

struct LibPartServices {
  void (*appendScriptText)(ScriptText& script, const char* text) = nullptr;
  // A copy (new[]) of the 3D script of entry i's part; null when the
  // entry's type differs or the script is empty.
  char* (*getLibPartScript)(ElemRecArray records, int32_t i, int32_t elemType) = nullptr;
  bool (*scriptSkipBlanks)(const char* text, int32_t* pos) = nullptr;
  bool (*scriptSkipComma)(const char* text, int32_t* pos) = nullptr;
  bool (*scriptReadWord)(const char* text, int32_t* pos, CXString* word) = nullptr;
  bool (*scriptReadReal)(const char* text, int32_t* pos, double* value) = nullptr;
  bool (*scriptReadInt)(const char* text, int32_t* pos, int32_t* value) = nullptr;
  bool (*scriptReadField)(const char* text, int32_t* pos, CXString* field, bool dropBlanks) = nullptr;
  int32_t (*libObjectFromCStr)(ElemRecArray records, int32_t i, int32_t libType, const char* name,
                               const char* script2D, const char* script3D, const char* documentName,
                               int32_t createFlag, const CXParamList& parameters, const char* valueList) = nullptr;
  bool (*libNameGetName)(ElemRecArray records, int32_t i, int32_t libType, CXString* name, const char* script2D,
                         const char* script3D, const char* typeName, const CXParamList& parameters,
                         const char* valueList, LibNameRecord* record) = nullptr;
  void (*libNameRecord)(const LibNameRecord& record, int32_t libIndex) = nullptr;
  void (*writeIfcParameters)(const ifc::IfcObject_Hnd& object, const char* typeName, CXParamList* parameters,
                             CXString* valueList) = nullptr;
  ifc::IfcMaterialLayerSetUsage_Hnd (*createMaterialLayerSetUsage)(exchange::ExportContext& context,
                                                                   int16_t material, double thickness,
                                                                   double offset, int32_t direction,
                                                                   int32_t sense, double lengthFactor) = nullptr;
  ifc::IfcMaterial_Hnd (*getIfcMaterialForIndex)(exchange::ExportContext& context, int16_t material) = nullptr;
  int32_t (*writeBodyScript)(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                             const std::vector<int32_t>& faceStarts, ScriptText& script3D) = nullptr;
  // Whether entry i's part has "Ifc2xRootType" among its first 1000
  // parameters with the object's root type as its value (without case).
  bool (*readRootTypeParam)(const ifc::IfcObject_Hnd& object, ElemRecArray records, int32_t i) = nullptr;
  // The values of the IFC parameters of the object's root type set on
  // entry i by name, the object's own where it has them; refusals ignored.
  bool (*writeRootTypeValues)(const ifc::IfcObject_Hnd& object, const char* typeName, ElemRecArray records,
                              int32_t i) = nullptr;
};

// The one table, which the converters fill.
LibPartServices& TheLibPartServices();

// The services under their own names, through the table; nothing when
// none is installed.
void AppendScriptText(ScriptText& script, const char* text);
// One body's VERT, VECT, EDGE, PGON and BODY lines from welded points and a
// face list with its face starts; 0, and nothing written when no writer is
// installed.
int32_t WriteBodyScript(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                        const std::vector<int32_t>& faceStarts, ScriptText& script3D);
// The chunks of a script as one text.
std::string ScriptTextOf(const ScriptText& script);
char* GetLibPartScript(ElemRecArray records, int32_t i, int32_t elemType);
bool ScriptSkipBlanks(const char* text, int32_t* pos);
bool ScriptSkipComma(const char* text, int32_t* pos);
bool ScriptReadWord(const char* text, int32_t* pos, CXString* word);
bool ScriptReadReal(const char* text, int32_t* pos, double* value);
bool ScriptReadInt(const char* text, int32_t* pos, int32_t* value);
bool ScriptReadField(const char* text, int32_t* pos, CXString* field, bool dropBlanks);
// 0 when the part was made and given to entry i; else a negative code.
int32_t Do_LibObjectFromCStr(ElemRecArray records, int32_t i, int32_t libType, const char* name,
                             const char* script2D, const char* script3D, const char* documentName,
                             int32_t createFlag, const CXParamList& parameters, const char* valueList);
// The name made unique by the content's hash; true when an equal part
// exists and entry i was given it.
bool LibNameCollectionGetName(ElemRecArray records, int32_t i, int32_t libType, CXString* name,
                              const char* script2D, const char* script3D, const char* typeName,
                              const CXParamList& parameters, const char* valueList, LibNameRecord* record);
void LibNameCollectionRecord(const LibNameRecord& record, int32_t libIndex);
void WriteIfcParameters(const ifc::IfcObject_Hnd& object, const char* typeName, CXParamList* parameters,
                        CXString* valueList);
// False, and nothing set, when no service is installed.
bool ReadRootTypeParam(const ifc::IfcObject_Hnd& object, ElemRecArray records, int32_t i);
bool WriteRootTypeValues(const ifc::IfcObject_Hnd& object, const char* typeName, ElemRecArray records, int32_t i);
ifc::IfcMaterialLayerSetUsage_Hnd CreateMaterialLayerSetUsage(exchange::ExportContext& context, int16_t material,
                                                              double thickness, double offset, int32_t direction,
                                                              int32_t sense, double lengthFactor);
ifc::IfcMaterial_Hnd GetIfcMaterialForIndex(exchange::ExportContext& context, int16_t material);

}  // namespace shapes
