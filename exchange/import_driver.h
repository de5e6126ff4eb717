// The import driver: reads an IFC 2x2 file into a new FI2File, checks its
// schema, reports its header block, reads it whole with swapping, reports
// the toolkit's counts and converts it; the file it reads becomes the
// current IFC file.
#pragma once

#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"

namespace exchange {

// What a conversion leaves of the file's instances: kept, or deleted as soon
// as the conversion reads them no more, before the IFC tree's last save,
// with the toolkit's pages they held given back to the system, for a caller
// that releases the file after the import anyway. That save holds the
// import's peak of memory. The file itself, its stream and the host calls
// stay as they are either way.
enum class ImportedInstances { Kept, Released };

// True when the file was opened and read (silent) or converted without a
// failure; the file it opened is current on return, whatever the answer.
bool ImportIfcFile(const FileNamePath& location, bool silent,
                   ImportedInstances instances = ImportedInstances::Kept);
// True when the header was read and the schema accepted; *file receives the
// new file (null when none could be made) and headerText the header block.
bool OpenIfcFile(const FileNamePath& location, FI2File** file, IFCXString* headerText, bool silent);
// Reads the instances and, unless silent, converts them.
bool ConvertIfcFile(FI2File& file, const FileNamePath& location, bool silent,
                    ImportedInstances instances = ImportedInstances::Kept);
// Closes the file's stream (its instances stay), empties the toolkit's
// message log and ends the report line.
bool CloseIfcFile(FI2File* file);

// The header block of a file: one line per header value, labels 21 wide,
// each list element on a line of its own indented as wide.
void FillHeaderBlock(const ifc::IfcFile& file, IFCXString& text);

}  // namespace exchange
