// Reads the text sources of an add-on's resources (*.rsrc):
//   # comment
//   STRS 131                    localised string list (STRF: fixed list)
//   14 "text\r\n" "more"        item number and adjacent texts, joined
//   END
//   TEXT 1000 "text"            TEXT and DATA get a little-endian length word
//   TEXT 1342 @NAME             the bytes of the file defined as NAME
//   DATA 151 empty
//   RAW MDID 32500 u32 0x4B762F64 0x751E6F7E      stored as written
//   DLGX 32530 modeless 300 120 "title"           dialog layout
//   1 progress 10 10 280 14 ["text"]
//   END
// Texts are ASCII in double quotes with \r \n \t \" \\ \xHH.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rescomp {

struct Resource {
  uint32_t type = 0;
  int32_t id = 0;
  std::vector<uint8_t> bytes;
  std::string origin; // "file:line", for messages
};

struct ParseResult {
  std::vector<Resource> resources;
  std::vector<std::string> notes;  // placeholders filled into gaps
  std::string error;               // "file:line: message"; empty when fine
};

class RsrcParser {
 public:
  // NAME -> path of a file whose bytes @NAME stands for.
  explicit RsrcParser(std::map<std::string, std::string> defines = {})
      : defines_(std::move(defines)) {}
  void Parse(const std::string& text, const std::string& fileName, ParseResult& out) const;

 private:
  std::map<std::string, std::string> defines_;
};

uint32_t FourCC(const std::string& s);
// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

} // namespace rescomp
