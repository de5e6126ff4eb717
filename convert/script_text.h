// Library-part script texts: pieces appended to a script of text chunks, a
// piece never split across chunks, chunks grown in steps of 3000.
#pragma once

#include "shapes/shapes.h"

namespace convert {

void AppendScriptText(shapes::ScriptText& script, const char* text);

}  // namespace convert
