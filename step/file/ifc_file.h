// One whole Part 21 file of the IFC 2x2 schema in memory: the parser, the
// writer and the instance factory on one byte stream, with the table that
// resolves instance numbers while a file is read.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "step/file/instance_file.h"
#include "step/file/number_table.h"
#include "step/engine/engine.h"
#include "step/model/model.h"

namespace ifc {

class IfcFile;
struct IfcEntityDescriptor;

// The Part 21 readers and writers of the attribute blocks, by entity index,
// which the entity readers fill. A reader consumes one parameter per
// attribute from the cursor and answers the heap bytes it read; a writer
// writes the block's attributes as parameters. An empty entry serves an
// entity without attributes of its own; for any other entity it means its
// blocks cannot be read or written yet.
using IfcBlockReader = size_t (*)(void* block, const StepParam*& cursor, const IfcLayout& layout,
                                  IfcFile& file);
using IfcBlockWriter = void (*)(const void* block, IfcWriteFileBase& writer, const IfcLayout& layout);
extern std::array<IfcBlockReader, kEntityOffsetCount> BlockReaders;
extern std::array<IfcBlockWriter, kEntityOffsetCount> BlockWriters;

// One block of a simple record's supertype chain that has attributes of its
// own, with its constructor.
struct IfcChainBlock {
  int32_t entity;
  IfcBlockConstructor construct;
};
// Reads the blocks of a simple record's chain, root first, into the body at
// the layout's offsets: each block in the layout default-constructed and
// read from the cursor as its entry of BlockReaders reads it; answers the
// heap bytes read. The readers install one that reads the blocks of their
// own entries without a call each; until then the record builder calls
// each block's entry.
using IfcChainReader = size_t (*)(const IfcChainBlock* blocks, int32_t count, char* body,
                                  const StepParam*& cursor, const IfcLayout& layout, IfcFile& file);
extern IfcChainReader ChainReader;

// The entities of the keywords met lately, by a quick mix of the keyword's
// length and end bytes: a file names few entity types, and most records find
// theirs here without hashing the keyword and walking the name tables.
class IfcKeywordCache {
 public:
  // The descriptor the keyword names; null, after 20016 with the number,
  // where it names none.
  const IfcEntityDescriptor* Find(std::string_view keyword, uint32_t number);
  // The same without the report.
  const IfcEntityDescriptor* FindQuietly(std::string_view keyword);

 private:
  struct Entry {
    std::string_view keyword;
    const IfcEntityDescriptor* descriptor = nullptr;
  };
  Entry& EntryOf(std::string_view keyword);

  std::array<Entry, 256> entries_{};
};

class IfcFile : public IfcParser, public IfcWriteFileBase, public IfcInstanceFactory {
 public:
  IfcFile(const char* swapPath, uint64_t lowerLimit, uint64_t upperLimit);
  ~IfcFile() override;

  // Discards the instances of a former read or export, opens the file for
  // reading and reads its header.
  [[nodiscard]] bool OpenRead(const char* path);
  // Frees the instance-number table and closes the parser.
  void CloseRead();
  // Reads the whole file, resolves its references and validates it; true
  // when the file was read to its end and every instance and the header
  // passed validation. With headerOnly, true when the header was read.
  [[nodiscard]] bool ReadFile(const char* path, bool headerOnly);
  // Writes every live instance as a Part 21 file; true when every byte was
  // written, the file closed without error and, with validate, the model
  // passed validation.
  [[nodiscard]] bool WriteFile(const char* path, int32_t level, const IfcHeaderName& fileName,
                               const IfcHeaderDescription& fileDescription, bool pretty, bool validate);
  // Validates every live instance and the header.
  [[nodiscard]] bool ValidateAll();
  void BeginWrite(int32_t level, const IfcHeaderName& fileName, const IfcHeaderDescription& fileDescription,
                  bool pretty);
  void EndWrite();
  // True when FILE_SCHEMA names exactly "IFC2X2_FINAL" first.
  bool IsIfc2x2Schema() const;

  // While a file is read: the record of a number (the newest), or null.
  IfcInstance* FindInstance(uint32_t number) const { return RecordAt(numbers_.Find(number)); }
  // The record that a DATA record of this number fills, with a new data
  // block for the layout: the placeholder of the number, or a new record
  // (after 20014 when the number is defined already).
  IfcInstance* DefineInstance(const IfcLayout& layout, uint32_t number);
  // The record that "#n" stands for: the number's record, or a new
  // placeholder.
  IfcInstance* ReferenceInstance(uint32_t number) override;
  // The descriptor that a record's keyword names, or null after 20016.
  const IfcEntityDescriptor* EntityByName(std::string_view keyword, uint32_t number) const;
  // Defines instance n with the layout of user-defined instances.
  IfcInstance* DefineUserDefinedInstance(uint32_t number);

  // The common steps of every entity reader: the entity's layout (checked
  // on first use), the definition, each block default-constructed and read
  // root first through BlockReaders, surplus parameters reported, the
  // memory size, the append and the swap accounting.
  IfcInstance* ReadSimpleInstance(int32_t entityIndex, uint32_t number, const StepParam* first);
  // The end of a simple record whose blocks an entity's own record reader
  // read up to the cursor, as ReadSimpleInstance ends one: surplus
  // parameters reported, then the memory size of the layout and the heap
  // bytes, the append and the swap accounting. Answers the record, or null
  // when it failed.
  IfcInstance* FinishSimpleRecord(IfcInstance& instance, const IfcLayout& layout, const StepParam* cursor,
                                  size_t heap);

  // How many threads read the DATA records of a file: 1, or 2, where a
  // thread of its own scans and parses them ahead of the one that builds
  // them; 0, the default, takes 2 for a file of 16 MiB or more in a process
  // that has a second core. Messages, their order, the instances and their
  // numbers are the same either way.
  void SetReadThreads(int32_t threads) { readThreads_ = threads; }

  // The latest read opened its file and read the header.
  bool HeaderWasRead() const { return headerRead_; }
  // DATA records handed to the builders by the latest read.
  int64_t RecordCount() const { return records_; }
  // Buckets of the instance-number table while a file is read.
  uint64_t BucketCount() const { return numbers_.Slots(); }

 private:
  // The entity, where the parse thread found it already, spares the
  // building thread the keyword's lookup.
  void DispatchRecord(const StepRecord& record, const IfcEntityDescriptor* entity);
  void BuildSimpleInstance(const StepRecord& record, const IfcEntityDescriptor* entity);
  void BuildComplexInstance(const StepRecord& record);
  void BuildUserDefinedInstance(const StepRecord& record);
  void BuildUserDefinedComplex(const StepRecord& record);
  // The end of every record build: the memory size, the append and the
  // swap accounting; a record holding a value that cannot be kept is
  // dropped instead and its number stays unresolved. Inline, and defined
  // beside its callers in the record builder, the one file that calls it.
  inline void FinishRecord(IfcInstance& instance, const IfcLayout& layout, uint64_t heapBytes);
  void DropRecord(IfcInstance& instance);
  // The back-references that the blocks of a record being dropped
  // registered: they would name an instance that is a placeholder again.
  void ForgetBackReferencesOf(IfcInstance& instance);

  // Enters the record as the one its number names.
  void InsertIntoTable(IfcInstance& instance);
  // The record that a reference to a number not yet in the table stands
  // for: a new placeholder, or null once the table is closed.
  IfcInstance* NewPlaceholder(uint32_t number);
  void FreeTable();
  void ReportUnresolved();
  void RenumberDuplicates();
  bool ReadRecords();
  bool ReadsAhead();
  // Asked once a record and once an instance validated: inline, so that the
  // common answer costs no call of its own.
  bool CheckAbort() {
    if (!AbortFlag() && IsAborted()) SetAbortFlag(true);
    return AbortFlag();
  }
  // ValidateAll; at the end of a read, with finishEarlyChecks, the
  // attribute checks that ran while the records were read are finished
  // instead of run again. Every mark of an early check is cleared.
  bool ValidateInstances(bool finishEarlyChecks);
  // Drops what the early checks kept, and their marks after a read the user
  // stopped.
  void ForgetEarlyChecks();

  mutable IfcKeywordCache keywords_;

  IfcNumberTable numbers_;
  // What the table held for the number of the record defined last, before
  // that record: a record that is dropped gives its number back to it.
  uint32_t replacedInTable_ = 0;
  uint32_t highestSeen_ = 0;
  int64_t records_ = 0;
  int32_t readThreads_ = 0;
  bool headerRead_ = false;
  // Placeholders in the order their numbers were first referenced, and the
  // later records of numbers defined more than once.
  std::vector<IfcInstance*> placeholders_;
  std::vector<IfcInstance*> duplicates_;
  // The placeholder that the latest definition filled, if it filled one.
  IfcInstance* filledPlaceholder_ = nullptr;
  // The record being built refers to an instance whose record has not come
  // yet: its type is not known, so the record is validated at the end.
  bool referredToPlaceholder_ = false;
  IfcReadValidation readValidation_;
};

// The entity reader of an entity whose blocks the block readers read: what
// the reader table holds for it.
template <int32_t E>
IfcInstance* ReadInstanceOf(IfcFile& file, uint32_t number, const StepParam* first) {
  return file.ReadSimpleInstance(E, number, first);
}

// The module's current file, empty at load; ReleaseCurrentFile deletes it.
extern IfcFile* CurrentFile;
void ReleaseCurrentFile();

}  // namespace ifc
