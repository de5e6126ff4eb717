/*
 * Writes an enumeration value as a name between dots and passes reading on to the reader, which
 * lets the class template do with forward declarations of both file classes.
 */
#include "step/engine/enumerations.h"

#include "step/engine/read_base.h"
#include "step/engine/write_base.h"

namespace ifc {

void WriteEnumeration(int32_t value, const char* const* names, int32_t count, IfcWriteFileBase& writer) {
  writer.WriteSeparator();
  if (value <= 0 || value > count) {
    writer.PutPlainChar('$');
    return;
  }
  writer.PutPlainChar('.');
  // Values count from 1 and the table from 0, so value 1 takes names[0].
  writer.PutPlain(names[value - 1]);
  writer.PutPlainChar('.');
}

int32_t ReadEnumerationValue(const StepParam* param, const char* const* names, int32_t count,
                             IfcReadFileBase& reader) {
  return reader.ReadEnumeration(param, names, count);
}

}  // namespace ifc
