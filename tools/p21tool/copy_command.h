// p21tool copy after the read: the file written to its target through a
// CopyOutput, and a warning when the copy names another schema than the
// file it was read from.
#pragma once

#include <string>

#include "tools/p21tool/tool_file.h"

namespace p21tool {

struct CopyResult {
  bool written = false;
  // The file named another schema, and the copy IFC2X2_FINAL.
  bool relabelled = false;
  double seconds = -1;
};

// Writes what the file holds to output; the target is left as it was when
// the write fails or is interrupted. Reasons go to stderr.
CopyResult WriteCopy(ToolFile& file, const std::string& output);

// "p21tool: error: ..." on stderr.
void ErrorLine(const std::string& text);

}  // namespace p21tool
