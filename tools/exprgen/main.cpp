// exprgen --schema <file> --family <name>|all --out <root> [--check] [--trace]

// GCC 12 reports a null dereference inside CLI11's string splitting that
// cannot happen (a false positive of its inliner); it is silenced for the
// library's code only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "express_parser.h"
#include "families.h"
#include "output_writer.h"
#include "sha256.h"

namespace {

// Returns 0 on success, 1 when the schema is faulty or a check finds differences, and 2 when files
// cannot be read or written or the family is unknown.
int Run(const std::string& schemaPath, const std::string& familyName, const std::string& root,
        bool check, bool trace) {
  using namespace exprgen;
  // Binary mode keeps the bytes as they are on disk, so the digest below does not vary with a
  // platform's line-end translation.
  std::ifstream in(schemaPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "exprgen: cannot read %s\n", schemaPath.c_str());
    return 2;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  // Messages and the emitter context get the bare file name, so they do not depend on the folder
  // the schema was given in.
  const std::string shown = std::filesystem::path(schemaPath).filename().string();
  const ParseResult parsed = ParseExpress(text);
  if (parsed.error) {
    std::fprintf(stderr, "%s:%d:%d: error: %s\n", shown.c_str(), parsed.error->pos.line,
                 parsed.error->pos.column, parsed.error->message.c_str());
    return 1;
  }
  const ModelResult built = BuildSchemaModel(*parsed.schema);
  if (built.error) {
    std::fprintf(stderr, "%s:%d:%d: error: %s\n", shown.c_str(), built.error->pos.line,
                 built.error->pos.column, built.error->message.c_str());
    return 1;
  }
  // Safe to dereference the model here, as a build error has already returned.
  EmitContext context{*built.model, shown, Sha256Hex(text), trace, {}};
  bool found = false;
  for (const Family& family : Families()) {
    if (familyName == "all" || familyName == family.name) {
      family.emit(context);
      found = true;
    }
  }
  if (!found) {
    std::fprintf(stderr, "exprgen: unknown family \"%s\"\n", familyName.c_str());
    return 2;
  }
  // Manifests need the files of all families, so they are added after the loop and before
  // WriteOutputs, and left out when a single family was asked for.
  const bool all = familyName == "all";
  if (all) AddManifests(context);
  const WriteReport report = WriteOutputs(context, WriteOptions{root, check, all});
  for (const std::string& line : report.errors) std::fprintf(stderr, "exprgen: %s\n", line.c_str());
  for (const std::string& line : report.differing) {
    std::fprintf(stderr, "exprgen: %s\n", line.c_str());
  }
  for (const std::string& line : report.stale) {
    std::fprintf(stderr, "exprgen: %s %s\n", line.c_str(),
                 check ? "is not made by any family" : "removed");
  }
  // Errors outrank differences: a run with both ends with 2. The messages for both have been
  // printed by then.
  if (!report.errors.empty()) return 2;
  // Differing or stale files fail the run in check mode alone; otherwise they are no reason for a
  // failure code.
  if (check && (!report.differing.empty() || !report.stale.empty())) {
    std::fprintf(stderr, "exprgen: generated sources are out of date; run exprgen and commit\n");
    return 1;
  }
  if (!check) std::fprintf(stderr, "exprgen: %zu files written\n", report.written.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Generates the schema binding from an EXPRESS schema"};
  std::string schema;
  std::string family = "all";
  std::string root;
  bool check = false;
  bool trace = false;
  app.add_option("--schema", schema, "EXPRESS schema file")->required();
  app.add_option("--family", family, "family to emit, or all");
  app.add_option("--out", root, "project root that holds the areas")->required();
  app.add_flag("--check", check, "compare with the files on disk instead of writing");
  app.add_flag("--trace", trace, "stamp each template with the emitter's file and line");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "exprgen: %s\n", e.what());
    return 2;
  }
  if (trace && check) {
    std::fprintf(stderr, "exprgen: --trace output is never committed, so it cannot be checked\n");
    return 2;
  }
  return Run(schema, family, root, check, trace);
}
