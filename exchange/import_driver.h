// The import driver: reads an IFC 2x2 file into a new FI2File, checks its
// schema, reports its header block, reads it whole with swapping, reports
// the toolkit's counts and converts it; and the one current IFC file of the
// process, which the import makes and the later exports write into.
#pragma once

#include "addon/foundation/foundation.h"
#include "exchange/host_ifc_file.h"

namespace exchange {

// The current IFC file. Setting it never releases the one before; only
// ReleaseCurrentIfcFile deletes a file.
FI2File* GetCurrentIfcFile();
void SetCurrentIfcFile(FI2File* file);
void ReleaseCurrentIfcFile();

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
