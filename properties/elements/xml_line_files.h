// The add-on's own XML texts (the property-set configuration and the
// project's property data) are read a line at a time and cut into tokens by
// a small scanner, never by an XML parser: no declaration or entity of the
// text is acted on. Writers append whole texts to the file object.
//
// The configuration keeps the scanner's fixed limits (a read hands out at
// most 1022 characters, a token at most 198). The property data reads whole
// lines and tokens of any length, decodes the character references of
// quoted texts and tells quoted tokens from words, so that no value can be
// taken for a keyword.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addon/foundation/foundation.h"

class CXPsetConfig;

class CXBaseFileXML {
 public:
  static constexpr int32_t kLineRoom = 1023;    // a read: 1022 characters and the terminator
  static constexpr int32_t kTokenLimit = 199;   // the character at which a scan fails

  // The file object is not owned.
  CXBaseFileXML(CXBaseFile* file, bool wholeLines);
  virtual ~CXBaseFileXML();
  CXBaseFileXML(const CXBaseFileXML&) = delete;
  CXBaseFileXML& operator=(const CXBaseFileXML&) = delete;

  virtual bool Prepare(int32_t flag) = 0;
  virtual bool Load(const char* name) = 0;
  virtual bool Save(const char* name) = 0;
  virtual void Close();

  // The next line into the line buffer; false when none could be read.
  bool ReadNextLine();
  // Empties the string and copies the next line into it; true also when no
  // line could be read (callers bound their reading by the file position).
  bool ReadLineInto(CXString* line);
  // The next token of the current line from the position, which is left
  // after the last character consumed; false when there is none. Quoted
  // tells whether it came from between double quotes.
  bool NextToken(int32_t* position, CXString* token, bool* quoted = nullptr);
  // "=" and an integer, "=" and True or False (any case), "=" and a
  // non-empty token.
  bool ReadIntValue(int32_t* position, int32_t* value);
  bool ReadBoolValue(int32_t* position, uint8_t* flag);
  bool ReadTextValue(int32_t* position, CXString* value);

  const char* Line() const { return line_.c_str(); }
  int32_t LineLength() const { return lineLength_; }
  CXBaseFile* File() const { return file_; }
  const CXString& FileName() const { return fileName_; }
  // Appends the text to the file object.
  bool Write(const char* text) { return file_ && file_->WriteLine(text); }
  // The file position, and a move to a position (the line buffer is kept).
  int32_t Tell() const { return file_ ? file_->Tell() : 0; }
  void Seek(int32_t position) {
    if (file_) (void)file_->Seek(position);
  }

 protected:
  void SetFileName(const char* name) { fileName_.Assign(name ? name : ""); }

 private:
  CXBaseFile* file_;
  std::string line_;
  int32_t lineLength_ = 0;
  int32_t unused_ = 0;
  CXString fileName_;
  bool wholeLines_;
};

// Over a disk file: the add-on's XML folder and the path of a file.
class CXFileXML : public CXBaseFileXML {
 public:
  CXFileXML();
  ~CXFileXML() override;

  bool Prepare(int32_t) override { return true; }
  bool Load(const char*) override { return true; }
  bool Save(const char*) override { return true; }
  void Close() override {}

  // The host's special folder 2, with the subfolder "XML_IFC_WP" when it is
  // there or can be made; the path then ends with a separator.
  bool SetDefaultFolder();
  // The default folder and the name less a final ".ifc" (any case), with
  // ".xml".
  bool SetFileName(const char* name);
  // False without a path or without a name after the last separator.
  bool SetPath(const char* path);
  const CXString& Path() const { return path_; }
  // Opens the file of the path for reading.
  bool OpenRead();
  CXFile& DiskFile() { return disk_; }

  // Reads the property-set configuration from the start of the file; true
  // when at least one section reported success.
  bool ReadPsetConfig(CXPsetConfig& config);

  uint8_t enabled = 0;

 private:
  // The levels of the configuration, each reading lines up to its closing
  // tag (whose line the enclosing level reads again) or the end.
  bool ReadPsetConfigSections(CXPsetConfig& config);
  bool ReadPsetGroups(CXPsetConfig& config);
  bool ReadPsetGroupEntries(CXPsetConfig& config, const CXString& groupName);
  bool ReadPsetLink(CXPsetConfig& config);
  bool ReadPsetMapping(CXPsetConfig& config);
  bool ReadPsetCommand(CXPsetConfig& config, int32_t command);
  bool ReadPsetMappingGroup(CXPsetConfig& config, int32_t command, int32_t group);
  bool ReadPsetRows(CXPsetConfig& config, const CXString& setName, int32_t command, int32_t group, bool link);
  bool ReadPsetUsage(CXPsetConfig& config);

  // What a level does after a token: scan on, skip the rest of the line, or
  // end (moving back to the start of the line, which the enclosing level
  // then reads again).
  enum class Step : uint8_t { kScan, kSkipLine, kLeave };
  // Scans lines from the current one, handing each token and the position
  // after it to `onToken`, until it answers kLeave or the file ends.
  template <typename OnToken>
  void WalkLevel(OnToken onToken);
  // The word after a "/"; empty when the line ends there.
  CXString ClosingTag(int32_t* at);

  CXFile disk_;
  CXString path_;
};

// Lines appended into blocks of one size that never move: a long text
// grows without the copies that one block's growth makes, each of which
// holds the old block and the new one at once. The text is not read back;
// it goes whole into a stream.
class CXBlockText : public CXBaseFile {
 public:
  static constexpr int32_t kBlockSize = 1 << 20;

  // The text may grow to room bytes.
  explicit CXBlockText(int64_t room, int32_t blockSize = kBlockSize);
  ~CXBlockText() override;

  // False from the first line that finds no memory or would take the text
  // past its room; the text stays as it was before that line.
  bool WriteLine(const char* text) override;
  bool ReadLine(char*, int32_t) override { return false; }
  bool Seek(int32_t) override { return false; }
  int32_t Tell() override { return int32_t(length_); }

  int64_t Length() const { return length_; }
  bool Failed() const { return failed_; }
  // The whole text, in order, written into the stream.
  void WriteTo(CXStream& stream) const;

 private:
  int64_t room_;
  int32_t blockSize_;
  int64_t length_ = 0;
  bool failed_ = false;
  std::vector<std::unique_ptr<char[]>> blocks_;
};

// The block text of a CXBlockTextXML, in a base listed before the XML
// writer's, so that it is made before the writer keeps its address.
struct CXBlockTextHolder {
  CXBlockTextHolder(int64_t room, int32_t blockSize) : text_(room, blockSize) {}
  CXBlockText text_;
};

// Writes XML lines into a block text of its own.
class CXBlockTextXML : private CXBlockTextHolder, public CXBaseFileXML {
 public:
  explicit CXBlockTextXML(int64_t room, int32_t blockSize = CXBlockText::kBlockSize);
  ~CXBlockTextXML() override;

  bool Prepare(int32_t) override { return true; }
  bool Load(const char*) override { return false; }
  bool Save(const char*) override { return true; }
  void Close() override {}

  const CXBlockText& Text() const { return text_; }
};

// Over a memory file whose text is the project's record 'XMLD'.
class CXMDFileXML : public CXBaseFileXML {
 public:
  static constexpr uint32_t kRecordId = 0x584D4C44;  // 'XMLD'
  static constexpr int32_t kRecordVersion = 1;

  // The memory file is not owned.
  explicit CXMDFileXML(CXMDFile* file);
  ~CXMDFileXML() override;

  bool Prepare(int32_t) override { return true; }
  // Keeps the name; when the project has no record, a file of that name in
  // the import folder becomes the record (an alert says so). Always empties
  // the memory file at the end.
  bool Load(const char* name) override;
  bool Save(const char*) override { return true; }
  void Close() override;

  // The record into the memory file; with the flag a missing record also
  // counts as opened (empty, positioned for writing).
  bool OpenXmlFromProjectData(bool acceptMissing);
  // The whole text as the record; false when it is empty or refused.
  bool StoreXmlProjectData();
  // The whole text with the block text after it as the record, written
  // straight into the host's block; false when both are empty, the block
  // text failed or the record is refused.
  bool StoreXmlProjectData(const CXBlockText& appended);
  CXMDFile* MemoryFile() const { return memory_; }

 private:
  CXMDFile* memory_;
};

// The buffer into which the IFC tree rewrites the property data.
class CXMDFileTempXML : public CXMDFileXML {
 public:
  using CXMDFileXML::CXMDFileXML;
};
