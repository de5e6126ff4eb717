/*
 * Forwards each library-part service to a function pointer in one shared table, so that shape code
 * can call services it does not implement. A wrapper tests its entry before calling it and
 * otherwise returns a neutral answer: false, null, zero, a null handle or a negative code. The
 * table must be filled before the first real use, because calls made earlier do nothing and report
 * nothing. ScriptTextOf alone works without the table.
 */
#include "shapes/lib_part_services.h"

namespace shapes {
// The table is built on the first call, so code that runs during static initialisation can fill it
// without depending on the order in which source files are initialised. The reference stays the
// same for the whole run.
LibPartServices& TheLibPartServices() {
  static LibPartServices services;
  return services;
}

// A null text is dropped here, so an installed writer is never handed one.
void AppendScriptText(ScriptText& script, const char* text) {
  if (TheLibPartServices().appendScriptText && text) TheLibPartServices().appendScriptText(script, text);
}

int32_t WriteBodyScript(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                        const std::vector<int32_t>& faceStarts, ScriptText& script3D) {
  const auto write = TheLibPartServices().writeBodyScript;
  return write ? write(points, faces, faceStarts, script3D) : 0;
}

std::string ScriptTextOf(const ScriptText& script) {
  std::string text;
  // Chunks are joined with no separator, so any line breaks must already be in the chunks
  // themselves.
  for (int32_t k = 0; k < script.Count(); ++k) text += script.Get(k)->GetText();
  return text;
}

// The result is a new[] copy that the caller owns and must release with delete[]; null means there
// is no script.
char* GetLibPartScript(ElemRecArray records, int32_t i, int32_t elemType) {
  return TheLibPartServices().getLibPartScript ? TheLibPartServices().getLibPartScript(records, i, elemType) : nullptr;
}
// Like the other scanner calls below, this returns false with pos untouched when no scanner is
// installed, so a caller sees the same answer as for text that does not match.
bool ScriptSkipBlanks(const char* text, int32_t* pos) {
  return TheLibPartServices().scriptSkipBlanks && TheLibPartServices().scriptSkipBlanks(text, pos);
}
bool ScriptSkipComma(const char* text, int32_t* pos) {
  return TheLibPartServices().scriptSkipComma && TheLibPartServices().scriptSkipComma(text, pos);
}
bool ScriptReadWord(const char* text, int32_t* pos, CXString* word) {
  return TheLibPartServices().scriptReadWord && TheLibPartServices().scriptReadWord(text, pos, word);
}
bool ScriptReadReal(const char* text, int32_t* pos, double* value) {
  return TheLibPartServices().scriptReadReal && TheLibPartServices().scriptReadReal(text, pos, value);
}
bool ScriptReadInt(const char* text, int32_t* pos, int32_t* value) {
  return TheLibPartServices().scriptReadInt && TheLibPartServices().scriptReadInt(text, pos, value);
}
bool ScriptReadField(const char* text, int32_t* pos, CXString* field, bool dropBlanks) {
  return TheLibPartServices().scriptReadField && TheLibPartServices().scriptReadField(text, pos, field, dropBlanks);
}

int32_t Do_LibObjectFromCStr(ElemRecArray records, int32_t i, int32_t libType, const char* name,
                             const char* script2D, const char* script3D, const char* documentName,
                             int32_t createFlag, const CXParamList& parameters, const char* valueList) {
  // Zero would mean that the part was made, so a missing service has to answer with a negative
  // code.
  if (!TheLibPartServices().libObjectFromCStr) return -3;
  return TheLibPartServices().libObjectFromCStr(records, i, libType, name, script2D, script3D, documentName, createFlag,
                                      parameters, valueList);
}

// False tells the caller that no equal part was assigned to entry i. Without a service, name and
// record keep what the caller put in them.
bool LibNameCollectionGetName(ElemRecArray records, int32_t i, int32_t libType, CXString* name,
                              const char* script2D, const char* script3D, const char* typeName,
                              const CXParamList& parameters, const char* valueList, LibNameRecord* record) {
  return TheLibPartServices().libNameGetName && TheLibPartServices().libNameGetName(records, i, libType, name, script2D, script3D,
                                                                typeName, parameters, valueList, record);
}

void LibNameCollectionRecord(const LibNameRecord& record, int32_t libIndex) {
  if (TheLibPartServices().libNameRecord) TheLibPartServices().libNameRecord(record, libIndex);
}

void WriteIfcParameters(const ifc::IfcObject_Hnd& object, const char* typeName, CXParamList* parameters,
                        CXString* valueList) {
  if (TheLibPartServices().writeIfcParameters) TheLibPartServices().writeIfcParameters(object, typeName, parameters, valueList);
}

bool ReadRootTypeParam(const ifc::IfcObject_Hnd& object, ElemRecArray records, int32_t i) {
  const auto read = TheLibPartServices().readRootTypeParam;
  return read && read(object, records, i);
}

bool WriteRootTypeValues(const ifc::IfcObject_Hnd& object, const char* typeName, ElemRecArray records, int32_t i) {
  const auto write = TheLibPartServices().writeRootTypeValues;
  return write && write(object, typeName, records, i);
}

ifc::IfcMaterialLayerSetUsage_Hnd CreateMaterialLayerSetUsage(exchange::ExportContext& context, int16_t material,
                                                              double thickness, double offset, int32_t direction,
                                                              int32_t sense, double lengthFactor) {
  // The caller gets a null handle when no service is installed, so it must test the instance
  // before attaching the usage to an element.
  if (!TheLibPartServices().createMaterialLayerSetUsage) return ifc::IfcMaterialLayerSetUsage_Hnd();
  return TheLibPartServices().createMaterialLayerSetUsage(context, material, thickness, offset, direction, sense,
                                                lengthFactor);
}

ifc::IfcMaterial_Hnd GetIfcMaterialForIndex(exchange::ExportContext& context, int16_t material) {
  return TheLibPartServices().getIfcMaterialForIndex ? TheLibPartServices().getIfcMaterialForIndex(context, material)
                                           : ifc::IfcMaterial_Hnd();
}

}  // namespace shapes
