// p21tool's commands over a model scan: `check`, the findings that make a
// written file unfit for a reader (GlobalIds held twice among the roots not
// marked deleted, unset mandatory values, unset aggregate members,
// aggregates of the wrong size, elements contained twice), and `ids`, the
// entity and GlobalId of every root, sorted.
#pragma once

#include <string>
#include <vector>

#include "tools/p21tool/model_scan.h"

namespace p21tool {

// Every finding of the scanned file, by code and then by instance number.
std::vector<Finding> CheckModel(const ModelScan& scan);

// "Finding <code>: <text>".
std::string FindingLine(const Finding& finding);

// "<ENTITY> <GlobalId>" per root, " DELETED" after one whose owner history
// says so, "$" for an unset GlobalId; sorted.
std::vector<std::string> IdLines(const ModelScan& scan);

// The commands as the tool runs them: lines on stdout, the exit status
// (0 clean, 1 with findings, 2 when the file could not be read).
int RunCheck(const std::string& path);
int RunIds(const std::string& path);

}  // namespace p21tool
