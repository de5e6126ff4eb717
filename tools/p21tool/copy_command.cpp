/*
 * Runs one copy from target to report. WriteCopy has CopyOutput choose the path to write, lets the
 * ToolFile write itself there, and hands the outcome back to Finish, which must come after the
 * write and before success is reported.
 */
#include "tools/p21tool/copy_command.h"

#include <chrono>
#include <cstdio>

#include "tools/p21tool/copy_output.h"

namespace p21tool {

namespace {

using Clock = std::chrono::steady_clock;

// Only the exact text "2;2" selects that level; other values, an unset one included, are written
// as 2;1.
int32_t LevelOf(const ifc::IfcHeaderDescription& description) {
  return description.implementationLevel.View() == "2;2" ? ifc::kLevel22 : ifc::kLevel21;
}

// The schema a copy names in place of the one it was read with, or empty
// when it is the same.
std::string RelabelledSchema(const ifc::IfcFile& file) {
  // Only the first schema name counts. A missing, unset or empty one is reported as "(none)", so
  // the result is empty only for IFC2X2_FINAL.
  const ifc::IfcStringList schema = file.FileSchema();
  const ifc::IfcString* first = schema.IsSet() && schema.Count() > 0 ? schema.At(0) : nullptr;
  const std::string name = first && first->IsSet() ? std::string(first->View()) : std::string();
  return name == "IFC2X2_FINAL" ? std::string() : name.empty() ? std::string("(none)") : name;
}

}  // namespace

void ErrorLine(const std::string& text) { std::fprintf(stderr, "p21tool: error: %s\n", text.c_str()); }

CopyResult WriteCopy(ToolFile& file, const std::string& output) {
  CopyResult r;
  CopyOutput target;
  std::string error;
  if (!target.Prepare(output, error)) {
    ErrorLine(error);
    return r;
  }
  const std::string was = RelabelledSchema(file);
  const auto start = Clock::now();
  const bool complete = file.WriteFile(target.WritePath().c_str(), LevelOf(file.FileDescription()),
                                       file.FileName(), file.FileDescription(), false, false) &&
                        !file.IsAborted();
  // Covers the write alone, not the sync and rename in Finish, and is set for a failed write too.
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Called for an incomplete copy as well, since this removes the temporary file.
  if (!target.Finish(complete, error)) {
    ErrorLine(error);
    return r;
  }
  if (!complete) {
    // An abort returns without a message here; r.written stays false.
    if (!file.IsAborted())
      ErrorLine("the copy " + output + " could not be written" + (target.Direct() ? "" : "; the file is as it was"));
    return r;
  }
  r.written = true;
  if (!was.empty()) {
    std::fprintf(stderr, "p21tool: warning: the file names the schema %s, the copy %s names IFC2X2_FINAL\n",
                 was.c_str(), output.c_str());
    r.relabelled = true;
  }
  return r;
}

}  // namespace p21tool
