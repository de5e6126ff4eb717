#include <cstring>

#include "addon/hostapi/hostapi.h"
#include "convert/lib_part_services.h"

namespace convert {
namespace {

PlErr WriteSection(PlErr (*begin)(ElemRecArray, int32_t), ElemRecArray records, int32_t i, const char* text) {
  PlErr e = begin(records, i);
  if (e != PlErr_None) return e;
  e = WriteSectionText(text ? text : "");
  const PlErr ended = HostApi_LibPartEndSection();
  return e != PlErr_None ? e : ended;
}

int32_t Failed(int32_t code, const char* text) {
  ReportStream().Put(text);
  return code;
}

}  // namespace

char* GetLibPartScript(ElemRecArray records, int32_t i, int32_t elemType) {
  if (!records || ElemRec_GetType(records, i) != elemType) return nullptr;
  CXString text;
  if (!ElemRec_ReadLibPart3DScriptString(records, i, &text) || text.GetLength() == 0) return nullptr;
  char* copy = new (std::nothrow) char[size_t(text.GetLength()) + 1];
  if (copy) std::memcpy(copy, text.GetText(), size_t(text.GetLength()) + 1);
  return copy;
}

int32_t LibObjectFromCStr(ElemRecArray records, int32_t i, int32_t libType, const char* name, const char* script2D,
                          const char* script3D, const char* documentName, int32_t createFlag,
                          const shapes::CXParamList& parameters, const char* valueList) {
  if (libType < 2 || libType > 6) return Failed(-4, "\nERROR: (Do_LibObjectFromCStr) Illegal LibTypeID");
  const int32_t created = ElemRec_CreateLibPart(records, i, libType, name, false, nullptr);
  if (created == -2) return Failed(-2, "\nERROR: (Do_LibObjectFromCStr) err = tmplib99");
  if (created != 0) return Failed(-3, "\nERROR: (Do_LibObjectFromCStr) err = APIERR_NOLIB");
  (void)WriteSection(ElemRec_BeginSection2D, records, i, script2D);
  (void)WriteSection(ElemRec_BeginSection3D, records, i, script3D);
  if (valueList && *valueList) (void)WriteSection(ElemRec_BeginSectionVL, records, i, valueList);
  (void)WriteSection(ElemRec_BeginSectionIfc, records, i, documentName);
  const shapes::LibPartParameters defined = shapes::DefineLibPartParameters(parameters);
  (void)ElemRec_NewParams(records, i, static_cast<int32_t>(defined.parameters.size()));
  for (size_t k = 0; k < defined.parameters.size(); ++k) {
    const shapes::LibPartParameter& p = defined.parameters[k];
    (void)ElemRec_DefineParam(records, i, static_cast<int32_t>(k), p.name.c_str(), p.type, p.description.c_str(),
                              p.text.c_str(), p.number, (p.flags & 1) != 0, (p.flags & 2) != 0);
  }
  if (ElemRec_WriteParamSection(records, i, defined.a, defined.b) != PlErr_None ||
      ElemRec_SaveLibPart(records, i) != PlErr_None)
    return Failed(-3, "\nERROR: (Do_LibObjectFromCStr) err = APIERR_NOLIB");
  // The part as the host keeps it now: its index goes to the entry.
  PlLibPartRecord& part = ElemRec_At(records, i)->libPart;
  part.creating = 0;
  if (HostApi_LibPartSearch(&part, createFlag) != PlErr_None || part.index < 1)
    return Failed(-3, "\nERROR: (Do_LibObjectFromCStr) err = APIERR_NOLIB");
  (void)ElemRec_SetLibIndex(records, i, part.index);
  (void)ElemRec_LoadLibParams(records, i, part.index);
  return 0;
}

}  // namespace convert
