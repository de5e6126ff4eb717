#include "shapes/lib_part_services.h"

namespace shapes {

LibPartServices& TheLibPartServices() {
  static LibPartServices services;
  return services;
}

void AppendScriptText(ScriptText& script, const char* text) {
  if (TheLibPartServices().appendScriptText && text) TheLibPartServices().appendScriptText(script, text);
}

std::string ScriptTextOf(const ScriptText& script) {
  std::string text;
  for (int32_t k = 0; k < script.Count(); ++k) text += script.Get(k)->GetText();
  return text;
}

}  // namespace shapes
