#include "convert/element_guids.h"

namespace convert {

std::string GetKeptGuid(exchange::ExportContext& context, const std::string& kept) {
  // Two elements may claim one stored GlobalId (a copy keeps its source's),
  // and the instance an element came from may stay beside the new one: a
  // GlobalId is written once.
  std::string id;
  if (exchange::GetKeepGlobalIdsOption() && !kept.empty() && !context.GlobalIdTaken(kept.c_str())) id = kept;
  else id = CXString::NewGlobalId().GetText();
  context.ClaimGlobalId(id.c_str());
  return id;
}

std::string GetKeptElementGuid(exchange::ExportContext& context, ElemRecArray records, int32_t entry) {
  char kept[23] = {};
  int32_t number = 0;
  if (!ElemRec_ReadUserData(records, entry, kept, &number)) kept[0] = 0;
  return GetKeptGuid(context, kept);
}

std::string GetElementGuidText(exchange::ExportContext& context, int32_t type, int32_t index) {
  CXAPIElement element(type, index);
  if (!element.Load()) return GetKeptGuid(context, std::string());
  return GetKeptElementGuid(context, element.Record(), 0);
}

}  // namespace convert
