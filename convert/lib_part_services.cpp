#include "convert/lib_part_services.h"
#include "convert/body_script.h"
#include "convert/script_text.h"

namespace convert {

char* GetLibPartScript(ElemRecArray records, int32_t i, int32_t elemType);
int32_t LibObjectFromCStr(ElemRecArray records, int32_t i, int32_t libType, const char* name, const char* script2D,
                          const char* script3D, const char* documentName, int32_t createFlag,
                          const shapes::CXParamList& parameters, const char* valueList);
void WriteIfcParameters(const ifc::IfcObject_Hnd& object, const char* typeName, shapes::CXParamList* parameters,
                        CXString* valueList);
ifc::IfcMaterial_Hnd GetIfcMaterialForIndex(exchange::ExportContext& context, int16_t material);
ifc::IfcMaterialLayerSetUsage_Hnd CreateMaterialLayerSetUsage(exchange::ExportContext& context, int16_t material,
                                                              double thickness, double offset, int32_t direction,
                                                              int32_t sense, double lengthFactor);

namespace {

bool GetName(ElemRecArray records, int32_t i, int32_t libType, CXString* name, const char* script2D,
             const char* script3D, const char* typeName, const shapes::CXParamList& parameters,
             const char* valueList, shapes::LibNameRecord* record) {
  return CXLibNameCollection::Instance().GetName(records, i, libType, name, script2D, script3D, typeName,
                                                 parameters, valueList, record);
}

void Record(const shapes::LibNameRecord& record, int32_t libIndex) {
  CXLibNameCollection::Instance().Record(record, libIndex);
}

}  // namespace

void RegisterLibPartServices(shapes::LibPartServices& s) {
  s.appendScriptText = AppendScriptText;
  s.writeBodyScript = WriteBodyScript;
  s.getLibPartScript = GetLibPartScript;
  s.scriptSkipBlanks = ScriptSkipBlanks;
  s.scriptSkipComma = ScriptSkipComma;
  s.scriptReadWord = ScriptReadWord;
  s.scriptReadReal = ScriptReadReal;
  s.scriptReadInt = ScriptReadInt;
  s.scriptReadField = ScriptReadField;
  s.libObjectFromCStr = LibObjectFromCStr;
  s.libNameGetName = GetName;
  s.libNameRecord = Record;
  s.writeIfcParameters = WriteIfcParameters;
  s.createMaterialLayerSetUsage = CreateMaterialLayerSetUsage;
  s.getIfcMaterialForIndex = GetIfcMaterialForIndex;
}

}  // namespace convert
