// The import driver: reads an IFC 2x2 file into a new FI2File, checks its
// schema, reports its header block, reads it whole with swapping, reports
// the toolkit's counts and converts it; the file it reads becomes the
// current IFC file.
#pragma once

#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"

namespace exchange {

// True when the file was opened and read (silent) or converted without a
// failure; the file it opened is current on return, whatever the answer.
bool ImportIfcFile(const FileNamePath& location, bool silent);
// True when the header was read and the schema accepted; *file receives the
// new file (null when none could be made) and headerText the header block.
bool OpenIfcFile(const FileNamePath& location, FI2File** file, IFCXString* headerText, bool silent);
// Reads the instances and, unless silent, converts them.
bool ConvertIfcFile(FI2File& file, const FileNamePath& location, bool silent);
// Closes the file's stream (its instances stay), empties the toolkit's
// message log and ends the report line.
bool CloseIfcFile(FI2File* file);

// The header block of a file: one line per header value, labels 21 wide,
// each list element on a line of its own indented as wide.
void FillHeaderBlock(const ifc::IfcFile& file, IFCXString& text);

}  // namespace exchange
