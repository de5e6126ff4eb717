/*
 * Turns templates with named slots into the text of generated files and formats the values that go
 * into them. A FileBuilder collects one file: each Add runs its template through Fill and appends
 * the result, and the destructor moves the finished file into the EmitContext it shares with other
 * builders. The context must therefore outlive the builder, and its file list lacks a file until
 * that file's builder is gone. The remaining functions split entity indices into shards, wrap
 * lists and spell values as C++ source text.
 */
#include "emit_support.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace exprgen {

std::string Fill(std::string_view text, Slots slots) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find("{{", i);
    if (open == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, open - i));
    // "{{{name}}" is a literal brace followed by a slot.
    std::size_t start = open;
    // In "{{{name}}" the third brace is copied out and start moves by one, so the name is read
    // from offset 3 on. A double brace thus cannot stand in a template as plain text.
    while (start + 2 < text.size() && text[start + 2] == '{') {
      out.push_back('{');
      ++start;
    }
    const std::size_t close = text.find("}}", start + 2);
    if (close == std::string_view::npos) throw std::logic_error("unclosed slot in a template");
    const std::string_view name = text.substr(start + 2, close - start - 2);
    bool found = false;
    // The first slot of that name wins, and slots the template does not use are ignored. Values
    // are not scanned again, so braces inside them stay as they are.
    for (const auto& [slot, value] : slots) {
      if (slot == name) {
        out += value;
        found = true;
        break;
      }
    }
    if (!found) throw std::logic_error("template slot {{" + std::string(name) + "}} has no value");
    i = close + 2;
  }
  return out;
}

FileBuilder::FileBuilder(EmitContext& context, std::string family, std::string area,
                         std::string name, bool compiled)
    : context_(context) {
  file_.family = std::move(family);
  file_.area = std::move(area);
  file_.name = std::move(name);
  file_.compiled = compiled;
}

FileBuilder::~FileBuilder() { context_.files.push_back(std::move(file_)); }

void FileBuilder::Add(std::string_view text, Slots slots, const char* callerFile, int callerLine) {
  // The default arguments are evaluated at the call, so the stamp names the emitter's line. It is
  // a whole line of its own, so a template has to begin at the start of a line.
  if (context_.trace) {
    std::string file = callerFile;
    const std::size_t slash = file.find_last_of('/');
    if (slash != std::string::npos) file = file.substr(slash + 1);
    file_.text += "// exprgen: " + file + ":" + std::to_string(callerLine) + "\n";
  }
  file_.text += Fill(text, slots);
}

void FileBuilder::Landmark(const EntityInfo& entity) {
  file_.text += "// " + entity.upperName + "\n";
}

std::vector<Shard> ShardsOf(int count) {
  std::vector<Shard> shards;
  // A count of 300 gives 0 to 127, 128 to 255 and 256 to 299; a count of 0 gives no shard.
  for (int first = 0; first < count; first += kShardSize) {
    Shard shard;
    shard.first = first;
    shard.last = std::min(first + kShardSize, count) - 1;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%03d_%03d", shard.first, shard.last);
    shard.suffix = suffix;
    shards.push_back(shard);
  }
  return shards;
}

std::string WrapItems(const std::vector<std::string>& items, std::size_t firstColumn,
                      std::size_t indent) {
  constexpr std::size_t kWidth = 100;
  std::string out;
  std::size_t column = firstColumn;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string piece = items[i] + (i + 1 < items.size() ? "," : "");
    if (i > 0) {
      // Counts the joining space, the piece with its comma and 4 spare columns: at column 90 a
      // piece of 5 still fits, one of 6 moves down. The first item is never moved.
      if (column + 1 + piece.size() + 4 > kWidth) {
        out += "\n" + std::string(indent, ' ');
        column = indent;
      } else {
        out += " ";
        ++column;
      }
    }
    out += piece;
    column += piece.size();
  }
  return out;
}

std::string Upper(std::string text) {
  // The cast matters because toupper is undefined for negative char values.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Only quotes and backslashes are escaped; a line break in the text would go into the literal
    // raw.
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string Hex32(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string Int(std::int64_t value) { return std::to_string(value); }

const char* FieldKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Integer: return "kFieldInteger";
    case ValueKind::Real: return "kFieldReal";
    case ValueKind::Number: return "kFieldNumber";
    case ValueKind::Boolean: return "kFieldBoolean";
    case ValueKind::Logical: return "kFieldLogical";
    case ValueKind::String: return "kFieldString";
    case ValueKind::Binary: return "kFieldBinary";
    case ValueKind::Enumeration: return "kFieldEnumeration";
    case ValueKind::Entity: return "kFieldReference";
    case ValueKind::Select: return "kFieldSelect";
    case ValueKind::Aggregate: return "kFieldAggregate";
  }
  return "kFieldInteger";
}

}  // namespace exprgen
