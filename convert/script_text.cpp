#include "convert/script_text.h"

#include <cstring>

namespace convert {

namespace {
constexpr int32_t kChunkStep = 3000;
}  // namespace

void AppendScriptText(shapes::ScriptText& script, const char* text) {
  if (!text) return;
  const auto length = int32_t(std::strlen(text));
  CXString* last = script.Count() ? script.Get(script.Count() - 1) : nullptr;
  if (!last || length > last->GetCapacity() - last->GetLength()) {
    last = script.Append(CXString());
    // The copy that went into the list keeps the list's own growth step.
    last->SetGrowStep(kChunkStep);
  }
  last->Append(text);
}

}  // namespace convert
