// Least forms of the library-part services the shape writers and readers
// call through shapes' table: the scanner of script texts, the parts'
// creation and names, their IFC parameters, and the materials of elements.
// RegisterLibPartServices installs them with the script texts; the module
// does at start-up.
#pragma once

#include <cstdint>
#include <vector>

#include "shapes/shapes.h"

namespace convert {

// The library-part services of this layer, into the table the shape
// writers and readers below it call through.
void RegisterLibPartServices(shapes::LibPartServices& services);

// The scanner over a zero-terminated script and a position it advances.
// Blanks are spaces, tabs, line ends and comments ("!" to the line's end).
bool ScriptSkipBlanks(const char* text, int32_t* pos);
// Blanks, exactly one comma, blanks; false without the comma.
bool ScriptSkipComma(const char* text, int32_t* pos);
// A letter and then letters and digits, upper-cased.
bool ScriptReadWord(const char* text, int32_t* pos, CXString* word);
// An optional "-", digits and at most one decimal point, ended by a blank,
// a line end, "!", ")", "+", ",", "-", "=" or the text's end.
bool ScriptReadReal(const char* text, int32_t* pos, double* value);
// The same for an integer, "]" also ending it.
bool ScriptReadInt(const char* text, int32_t* pos, int32_t* value);
// Up to the next comma or line end; blanks and tabs dropped when asked.
bool ScriptReadField(const char* text, int32_t* pos, CXString* field, bool dropBlanks);

// The collection of the parts the add-on made, by type and content hash.
class CXLibNameCollection {
 public:
  static CXLibNameCollection& Instance();
  bool GetName(ElemRecArray records, int32_t i, int32_t libType, CXString* name, const char* script2D,
               const char* script3D, const char* typeName, const shapes::CXParamList& parameters,
               const char* valueList, shapes::LibNameRecord* record);
  void Record(const shapes::LibNameRecord& record, int32_t libIndex);
  void Clear() { parts_.clear(); }

 private:
  struct Part {
    shapes::LibNameRecord record;
    int32_t libIndex = 0;
  };
  std::vector<Part> parts_;
};

}  // namespace convert
