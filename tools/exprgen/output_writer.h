#pragma once
// Writes the generated files under the output root: the banner, LF line ends,
// files left untouched when their text is unchanged, and one sources.cmake
// per area. In check mode it compares instead of writing.

#include <string>
#include <vector>

#include "emit_support.h"

namespace exprgen {

struct WriteOptions {
  std::string root;          // the project's root folder
  bool check = false;
  bool writeManifests = false;  // only when every family ran
};

struct WriteReport {
  std::vector<std::string> written;    // files whose text changed
  std::vector<std::string> differing;  // check mode: files that differ or are missing
  std::vector<std::string> stale;      // files in generated/ that no family made
  std::vector<std::string> errors;     // lines too long, I/O failures
};

// The complete text of one file as it is committed.
std::string RenderFile(const GeneratedFile& file, const EmitContext& context);

// Adds the manifests of the areas that the files belong to.
void AddManifests(EmitContext& context);

WriteReport WriteOutputs(const EmitContext& context, const WriteOptions& options);

}  // namespace exprgen
