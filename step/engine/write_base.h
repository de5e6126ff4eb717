// The Part 21 writing conventions over the byte-stream layer: parameter
// separators, optional pretty spacing, record heads, text escaping with a
// character-encoding hook, and the header section.
#pragma once

#include <cstdint>
#include <string_view>

#include "step/engine/file_io.h"

namespace ifc {

class IfcWriteFileBase : public virtual IfcFileIO {
 public:
  IfcWriteFileBase() = default;
  ~IfcWriteFileBase() override;

  // The character-encoding hook: offered every byte of a text that is not
  // printable ASCII, with the position of that byte. Answering true means it
  // wrote the character itself and moved pos past the bytes it used.
  virtual bool EncodeChar(std::string_view text, size_t& pos);

  void Begin(int32_t level, const IfcHeaderName& fileName, const IfcHeaderDescription& fileDescription,
             bool pretty);
  void End();

  // Every value writer begins with it: nothing before the first parameter
  // of a list, ", " (pretty) or "," before the others.
  void WriteSeparator() {
    if (!separator_) {
      separator_ = true;
      return;
    }
    PutPlain(pretty_ ? std::string_view(", ", 2) : std::string_view(",", 1));
  }
  // The same separator written at out, which has room for two bytes;
  // answers the end of what was written.
  char* WriteSeparatorAt(char* out) {
    if (!separator_) {
      separator_ = true;
      return out;
    }
    *out++ = ',';
    if (pretty_) *out++ = ' ';
    return out;
  }
  void SetSeparatorFlag(bool set) { separator_ = set; }
  bool SeparatorFlag() const { return separator_; }
  bool Pretty() const { return pretty_; }
  void SetPretty(bool pretty) { pretty_ = pretty; }
  bool Active() const { return active_; }

  void BeginTypedParameter(std::string_view keyword);
  void EndTypedParameter();
  // With number 0 only the keyword and the parenthesis (header records).
  void WriteRecordStart(uint32_t number, std::string_view keyword);
  void WriteComplexStart(uint32_t number);
  void WriteInstanceNumber(uint32_t number);
  // The contents of a text string with Part 21 escaping; the apostrophes
  // around it are the string writer's.
  void WriteText(std::string_view text);
  // A string parameter: the separator and the text between apostrophes.
  void WriteString(std::string_view text);
  void WritePagedChar(unsigned char c, int32_t page);
  void WriteX2Char(unsigned char high, unsigned char low);
  void WriteX4Char(unsigned char o1, unsigned char o2, unsigned char o3, unsigned char o4);
  void WriteHeader(std::string_view schemaName, int64_t totalSteps);

 private:
  void ClearFlags() { separator_ = pretty_ = active_ = false; }

  bool separator_ = false;
  bool pretty_ = false;
  bool active_ = false;
};

}  // namespace ifc
