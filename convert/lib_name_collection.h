// The names of generated library parts: "IFC2X", the converter's kind code
// and "H%08XH" of a hash of the part's content. A part whose content equals
// one made before, in this import or in an earlier one, is not made again:
// the element is given the existing part with its own parameter values.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "convert/root_conversion.h"

namespace convert {

// The hash of a text: its characters "!" to "z" rotated by their running
// count and mixed with their positions; blanks count only as positions.
uint32_t HashLibPartText(const char* text);
// The XOR of the hashes of the chunks, each from position 0.
uint32_t HashLibPartScript(const shapes::ScriptText& script);

// A script as the collection reads it, chunk by chunk where it stands: the
// chunks of a script list, or one whole text as the list of its one chunk
// (no chunk when it is empty). Absent when made of no list and no text.
class ScriptChunks {
 public:
  struct Chunk {
    const char* text;
    size_t length;
  };
  ScriptChunks() = default;
  // Implicit: a script list is read as it is.
  ScriptChunks(const shapes::ScriptText* script) : script_(script) {}  // NOLINT(google-explicit-constructor)
  static ScriptChunks Whole(const char* text);

  bool Present() const { return script_ || whole_; }
  int32_t Count() const;
  Chunk Get(int32_t k) const;

 private:
  const shapes::ScriptText* script_ = nullptr;
  bool whole_ = false;
  Chunk text_{"", 0};
};

// What a part is to make it one that may be reused.
struct LibPartContent {
  ScriptChunks script2D;
  ScriptChunks script3D;
  const CXRootTypeAttributes* attributes = nullptr;
  const CXString* valueList = nullptr;
  const shapes::CXParamList* parameters = nullptr;
};

class CXLibNameCollection {
 public:
  struct Record {
    int32_t libType = 0;
    uint32_t hash = 0;
    int32_t libIndex = 0;
  };

  // The collection of the running import, made on first use.
  static CXLibNameCollection& Instance();
  // Deletes it; the next use scans the library again.
  static void Free();

  virtual ~CXLibNameCollection() = default;

  // Appends the hash's suffix to the prefix in name. True when an existing
  // part of that type and content was given to entry i with the values of
  // the parameters; false otherwise, with type and hash in *out.
  bool GetName(ElemRecArray records, int32_t i, int32_t libType, CXString* name, const LibPartContent& content,
               Record* out);
  // Records the part just made for entry i; false when its index, hash or
  // type is missing.
  bool ScanLibrary(ElemRecArray records, int32_t i, Record* record);
  bool ScanLibrary(int32_t libIndex, Record* record);
  // The generated parts of the host library, by their names.
  void CollectExistingParts();
  void Clear();

  const std::vector<Record>& Records() const { return records_; }
  bool Scanned() const { return scanned_; }
  // How often this collection walked the library.
  int32_t Scans() const { return scans_; }

 private:
  // What a part of the library holds as far as reuse compares it: its
  // scripts and value list without their blanks, its parameters' names and
  // types. Read from the library once per part and import.
  struct StoredContent {
    bool readable = false;
    std::string script3D, script2D, valueList;
    std::vector<std::pair<std::string, int>> parameters;
  };
  const StoredContent& ContentOf(int32_t libIndex) const;
  bool SameContent(int32_t libIndex, const LibPartContent& content) const;
  bool TakePart(ElemRecArray records, int32_t i, int32_t libIndex, const shapes::CXParamList* parameters) const;

  // What was answered for a content of the same bytes in every input of its
  // hash and its comparison: the hash, and the first recorded part of equal
  // content (0 while none was found). Doors and windows of one outline make
  // the same scripts again and again. Exact while no record before the part
  // changes: records are only appended, and a stored content read anew or a
  // cleared collection forgets every answer.
  struct Answer {
    uint32_t hash = 0;
    int32_t libIndex = 0;
  };
  void ForgetAnswers() { answers_.clear(); }

  std::vector<Record> records_;
  mutable std::unordered_map<int32_t, StoredContent> stored_;
  std::unordered_map<std::string, Answer> answers_;
  bool scanned_ = false;
  int32_t scans_ = 0;
};

}  // namespace convert
