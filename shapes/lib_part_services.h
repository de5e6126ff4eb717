// The services of the library-part machinery that the script writers here
// use: the converters' layer, above this one, fills the table at start-up
// (convert::RegisterLibPartServices) and this layer calls through it.
#pragma once

#include "addon/foundation/foundation.h"

namespace shapes {

// A library-part script: text chunks, the whole text the chunks in order.
using ScriptText = CXPagedArray<CXString>;

struct LibPartServices {
  void (*appendScriptText)(ScriptText& script, const char* text) = nullptr;
};

LibPartServices& TheLibPartServices();

// Appends through the installed service; nothing when none is installed.
void AppendScriptText(ScriptText& script, const char* text);
// The script's text, its chunks in order.
std::string ScriptTextOf(const ScriptText& script);

}  // namespace shapes
