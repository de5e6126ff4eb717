// The one entry of an export: the host's save (mode 4, flag false) and save
// with a flag (mode 5, flag true). It chooses the file that receives the
// instances (the current IFC file, the project's IFC file read again, or a
// new one), sets the units, the tables, the export context and the IFC
// tree up, writes the project with everything below it, fills the header
// and writes the file, which then is the current IFC file.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"

namespace tree {
class CXIfcTree;
}

namespace exchange {

// While an export chooses its file, the options dialog hands over the tree
// it has loaded from the project's records, so that the export works on it
// rather than reading the records again; true when the export takes it
// (and owns it), false at any other time (the caller keeps it).
bool KeepLoadedTreeForExport(tree::CXIfcTree* tree);

// 0 when the file was written; -1 when the user stopped it, no file object
// or tree could be had, or the write failed (with its report line).
int16_t ExportIfcFile(const FileNamePath& file, int32_t flag);

}  // namespace exchange
