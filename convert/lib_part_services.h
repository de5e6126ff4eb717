// The library-part services the shape writers and readers call through
// shapes' table: the script texts and their scanner, the parts' creation
// and names, their IFC parameters, and the materials of elements.
// RegisterLibPartServices installs them; the module does at start-up.
#pragma once

#include <cstdint>

#include "shapes/shapes.h"

namespace convert {

// The library-part services of this layer, into the table the shape
// writers and readers below it call through.
void RegisterLibPartServices(shapes::LibPartServices& services);

// The scanner over a zero-terminated script and a position it advances.
// Blanks are spaces, tabs, line ends and comments ("!" to the line's end).
bool ScriptSkipBlanks(const char* text, int32_t* pos);
// Blanks, exactly one comma, blanks; false without the comma or when
// nothing follows it.
bool ScriptSkipComma(const char* text, int32_t* pos);
// A letter and then letters and digits, upper-cased, into the word
// (emptied first when asked).
bool ScriptReadWord(const char* text, int32_t* pos, CXString* word, bool clear = true);
// An optional "-", digits and at most one decimal point, ended by a blank,
// a line end, "!", ")", "+", ",", "-", "=" or the text's end; 0 when the
// read fails.
bool ScriptReadReal(const char* text, int32_t* pos, double* value);
// The same for an integer, "]" also ending it.
bool ScriptReadInt(const char* text, int32_t* pos, int32_t* value);
// A text in double quotes appended to the string; a line feed inside it
// empties the string and fails.
bool ScriptReadString(const char* text, int32_t* pos, CXString* string);
// Consumes one character, answering whether it was the one expected.
bool ScriptExpectChar(const char* text, int32_t* pos, char expected);
// Appends up to the next comma or line end; blanks and tabs dropped when
// asked. False only when the text is exhausted.
bool ScriptReadField(const char* text, int32_t* pos, CXString* field, bool dropBlanks);
bool ScriptIsDigit(const char* c);

}  // namespace convert
