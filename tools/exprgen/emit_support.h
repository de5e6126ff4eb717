#pragma once
// What every emitter uses: the emit context, file builders that fill
// templates with named slots, and the sharding of per-entity families.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "schema_model.h"

namespace exprgen {

struct GeneratedFile {
  std::string area;    // "step/model"
  std::string name;    // "descriptors.cpp", relative to <area>/generated
  std::string family;
  std::string text;    // body without the banner
  bool compiled = false;  // listed in the area's sources.cmake
  bool testsOnly = false; // listed apart, for the area's tests alone
};

struct EmitContext {
  const SchemaModel& model;
  std::string inputName;  // base name of the schema file
  std::string inputSha256;
  bool trace = false;     // stamp each filled template with the emitter's file and line
  std::vector<GeneratedFile> files;
};

using Slots = std::initializer_list<std::pair<std::string_view, std::string>>;

// Replaces every "{{name}}" of the template by its slot's text. A slot that the
// template uses but the call does not give is a fault of the emitter.
std::string Fill(std::string_view text, Slots slots);

class FileBuilder {
 public:
  FileBuilder(EmitContext& context, std::string family, std::string area, std::string name,
              bool compiled);
  void MarkTestsOnly() { file_.testsOnly = true; }
  FileBuilder(const FileBuilder&) = delete;
  FileBuilder& operator=(const FileBuilder&) = delete;
  ~FileBuilder();

  void Add(std::string_view text, Slots slots = {},
           const char* callerFile = __builtin_FILE(), int callerLine = __builtin_LINE());
  // The comment at the head of an entity's rows: its upper-case name.
  void Landmark(const EntityInfo& entity);

 private:
  EmitContext& context_;
  GeneratedFile file_;
};

// Per-entity families come in shards of this many entity indices.
inline constexpr int kShardSize = 128;

struct Shard {
  int first = 0;
  int last = 0;  // inclusive
  std::string suffix;  // "000_127"
};
std::vector<Shard> ShardsOf(int count);

// Items joined by ", ", broken into lines of at most 100 columns that start
// with the given indentation; the first line continues the caller's text.
std::string WrapItems(const std::vector<std::string>& items, std::size_t firstColumn,
                      std::size_t indent);

std::string Quote(std::string_view text);   // a C++ string literal
std::string Upper(std::string text);        // ASCII letters in upper case
std::string Hex32(std::uint32_t value);     // "0x0ED21204"
std::string Int(std::int64_t value);
// The field kind of the entity model's field tables that holds a value of the
// kind: "kFieldString".
const char* FieldKindName(ValueKind kind);

}  // namespace exprgen
