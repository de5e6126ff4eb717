#include "step/file/ifc_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "step/file/instance_writer.h"
#include "step/file/layout_check.h"
#include "step/engine/engine.h"
#include "step/model/model.h"

namespace ifc {
namespace {

void ReportWriteFailure(const char* what, const char* path) {
  IfcReportPlain(IfcMsg::WriteFailed, {what, path ? path : ""});
}

const int32_t* InverseOwnerIndex() {
  static const std::array<int32_t, kInverseKeyCount> owners = [] {
    std::array<int32_t, kInverseKeyCount> table{};
    for (int32_t k = 0; k < kInverseKeyCount; ++k) table[static_cast<size_t>(k)] = InverseRules[k].holder;
    return table;
  }();
  return owners.data();
}

// On the parse thread: the entity that a simple record's keyword names, from
// a cache of its own, so that the building thread looks up only the keywords
// that name none (and reports them). It lies among the reading thread's
// locals, on cache lines of its own.
class alignas(64) EntityPreparer final : public IfcRecordPreparer {
 public:
  const void* Prepare(const StepRecord& record) override {
    if (record.Complex()) return nullptr;
    const StepPartial& partial = *record.First();
    return partial.UserDefined() ? nullptr : keywords_.FindQuietly(partial.Keyword());
  }

 private:
  IfcKeywordCache keywords_;
};

}  // namespace

constinit std::array<IfcBlockReader, kEntityOffsetCount> BlockReaders = {};
constinit std::array<IfcBlockWriter, kEntityOffsetCount> BlockWriters = {};

constinit IfcFile* CurrentFile = nullptr;

void ReleaseCurrentFile() {
  delete CurrentFile;
  CurrentFile = nullptr;
}

IfcFile::IfcFile(const char* swapPath, uint64_t lowerLimit, uint64_t upperLimit)
    : IfcInstanceFactory(swapPath, lowerLimit, upperLimit) {}

IfcFile::~IfcFile() {
  EndWrite();
  CloseRead();
}

void IfcFile::CloseRead() {
  FreeTable();
  CloseFile();
}

bool IfcFile::OpenRead(const char* path) {
  CloseRead();
  OpenSwapFile();
  SetLastInstanceMade(nullptr);
  Recency().Set(false);
  Recency().ResetStack();
  records_ = 0;
  readValidation_.Clear();
  highestSeen_ = 0;
  placeholders_.clear();
  duplicates_.clear();
  headerRead_ = OpenFile(path);
  if (!headerRead_) return false;
  const IfcString& level = FileDescription().implementationLevel;
  const std::string_view text = level.View();
  if (text == "2;1") {
    SetImplementationLevel(kLevel21);
  } else if (text == "2;2") {
    SetImplementationLevel(kLevel22);
  } else {
    SetImplementationLevel(kLevelUnknown);
    IfcReportPlain(IfcMsg::UnknownImplementationLevel, {text});
  }
  numbers_.Open(Size());
  return true;
}

void IfcFile::FreeTable() { numbers_.Close(); }

void IfcFile::InsertIntoTable(IfcInstance& instance) {
  replacedInTable_ = numbers_.Set(instance.number, RecordNumber(instance));
  if (instance.number > highestSeen_) highestSeen_ = instance.number;
}

IfcInstance* IfcFile::DefineInstance(const IfcLayout& layout, uint32_t number) {
  IfcInstance* record = FindInstance(number);
  filledPlaceholder_ = record && record->IsPlaceholder() ? record : nullptr;
  if (filledPlaceholder_) {
    record->SetLayout(&layout);
    record->AllocateBody(layout, KeepsBodyHeads());
    record->flags &= static_cast<uint8_t>(~kInstancePlaceholder);
    SetLastInstanceMade(record);
    return record;
  }
  if (record) {
    std::string text = "Instance #";
    text.append(UDecText(number).View());
    text.append(IfcMessageText(IfcMsg::DuplicateInstance));
    IfcReport(IfcMsg::DuplicateInstance, text);
  }
  IfcInstance* fresh = NewRecord();
  fresh->Init(&layout, number, this, 0);
  if (numbers_.IsOpen()) InsertIntoTable(*fresh);
  if (record) duplicates_.push_back(fresh);
  SetLastInstanceMade(fresh);
  return fresh;
}

IfcInstance* IfcFile::ReferenceInstance(uint32_t number) {
  IfcInstance* known = FindInstance(number);
  if (!known) return NewPlaceholder(number);
  if (known->IsPlaceholder()) referredToPlaceholder_ = true;
  return known;
}

IfcInstance* IfcFile::NewPlaceholder(uint32_t number) {
  if (!numbers_.IsOpen()) return nullptr;
  referredToPlaceholder_ = true;
  // A placeholder has no data block: nothing reads one, and one whose
  // record never comes is never appended, so it could not be freed.
  IfcInstance* placeholder = NewRecord();
  placeholder->SetLayout(&PlaceholderLayout());
  placeholder->number = number;
  placeholder->flags = kInstancePlaceholder;
  InsertIntoTable(*placeholder);
  placeholders_.push_back(placeholder);
  return placeholder;
}

IfcKeywordCache::Entry& IfcKeywordCache::EntryOf(std::string_view keyword) {
  uint64_t head = 0, tail = 0;
  std::memcpy(&head, keyword.data(), std::min<size_t>(keyword.size(), 8));
  if (keyword.size() > 8) std::memcpy(&tail, keyword.data() + keyword.size() - 8, 8);
  const uint64_t mix = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ keyword.size();
  return entries_[(mix >> 56) & 0xFF];
}

const IfcEntityDescriptor* IfcKeywordCache::Find(std::string_view keyword, uint32_t number) {
  if (const IfcEntityDescriptor* found = FindQuietly(keyword)) return found;
  // A keyword that names no entity is not kept: it is looked up again, and
  // reported, at each record that uses it.
  return ifc::EntityByName(keyword, number);
}

const IfcEntityDescriptor* IfcKeywordCache::FindQuietly(std::string_view keyword) {
  Entry& entry = EntryOf(keyword);
  if (entry.descriptor && entry.keyword == keyword) return entry.descriptor;
  const IfcEntityDescriptor* found = FindEntityByName(keyword);
  // The cache keeps the descriptor's own text: the keyword's lives only as
  // long as its record.
  if (found && keyword == found->name) entry = {found->name, found};
  return found;
}

const IfcEntityDescriptor* IfcFile::EntityByName(std::string_view keyword, uint32_t number) const {
  return keywords_.Find(keyword, number);
}

IfcInstance* IfcFile::DefineUserDefinedInstance(uint32_t number) {
  return DefineInstance(*UserDefinedLayout(), number);
}

bool IfcFile::IsIfc2x2Schema() const {
  const IfcStringList schema = FileSchema();
  const IfcString* first = schema.At(0);
  return first && first->IsSet() && first->View() == "IFC2X2_FINAL";
}

bool IfcFile::ReadsAhead() {
  if (readThreads_ == 1 || !InData() || !NothingQueued()) return false;
  if (readThreads_ >= 2) return true;
  // A small file is read before a second thread would have gained anything.
  constexpr int64_t kAheadFileBytes = int64_t{16} << 20;
  return FileBytes() >= kAheadFileBytes && IfcRecordsAhead::SecondCoreAvailable();
}

bool IfcFile::ReadRecords() {
  IfcSwitchOffScope scope(Recency());
  {
    EntityPreparer preparer;
    std::optional<IfcRecordsAhead> ahead;
    if (ReadsAhead()) {
      ahead.emplace(*this, &preparer);
      if (!ahead->Started()) ahead.reset();
    }
    while (!CheckAbort()) {
      const StepRecord* record = ahead ? ahead->Next() : NextRecord();
      if (!record) break;
      ++records_;
      DispatchRecord(*record, ahead ? static_cast<const IfcEntityDescriptor*>(ahead->Prepared()) : nullptr);
    }
  }
  // The parse thread has ended: what it left in the parser is read here.
  return !GaveUp();
}

void IfcFile::RenumberDuplicates() {
  // A number defined twice names the first record in the written file; each
  // later record takes a number above every number the file used, so that
  // no two records share a number and every reference keeps its target.
  uint32_t next = highestSeen_;
  for (IfcInstance* d : duplicates_) {
    if (d->IsPlaceholder()) continue;
    if (next == 0xFFFFFFFFu) {
      Renumber();
      return;
    }
    SetNumber(*d, ++next);
  }
}

void IfcFile::ReportUnresolved() {
  for (IfcInstance* p : placeholders_) {
    if (AbortFlag()) return;
    if (!p->IsPlaceholder()) continue;
    std::string text = "Instance #";
    text.append(UDecText(p->number).View());
    text.append(IfcMessageText(IfcMsg::ReferencedMissing));
    IfcReport(IfcMsg::ReferencedMissing, text);
  }
}

bool IfcFile::ReadFile(const char* path, bool headerOnly) {
  bool result = OpenRead(path);
  if (result && !headerOnly) {
    if (!ReadRecords()) {
      IfcReportPlain(IfcMsg::ReadStoppedEarly);
      result = false;
    }
    SetLastInstanceMade(nullptr);
    ReportUnresolved();
    // Renumbered records would be named by their old numbers in the
    // messages their checks kept.
    const bool early = duplicates_.empty();
    RenumberDuplicates();
    placeholders_.clear();
    duplicates_.clear();
    FreeTable();
    if (!AbortFlag()) {
      IfcSwitchOffScope scope(Recency());
      PurgeInverses(MostRecent(), InverseOwnerIndex(), kInverseKeyCount);
    }
    if (!AbortFlag()) result = ValidateInstances(early) && result;
    ForgetEarlyChecks();
  }
  // A read the user stopped, or one whose stream gave out, holds only part
  // of the file.
  const bool aborted = AbortFlag();
  const bool incomplete = ReadIncomplete();
  ReportIfAborted();
  CloseRead();
  return result && !aborted && !incomplete;
}

bool IfcFile::ValidateAll() { return ValidateInstances(false); }

bool IfcFile::ValidateInstances(bool finishEarlyChecks) {
  IfcSwitchOffScope scope(Recency());
  bool result = true;
  const int64_t count = Count();
  int64_t i = 1;
  for (IfcInstance* instance = MostRecent(); instance; instance = Older(*instance), ++i) {
    if (CheckAbort()) break;
    if ((instance->flags & (kInstancePlaceholder | kInstanceDeleted | kInstanceInternal)) == 0) {
      bool ok;
      if (finishEarlyChecks && IfcReadValidation::IsCheckedEarly(*instance)) {
        ok = readValidation_.Finish(*instance);
      } else {
        const int32_t leaf = instance->Layout()->leaf;
        ok = leaf >= 0 ? ValidateTable[leaf](*instance) : ValidateComplex(*instance);
      }
      result = ok && result;
    }
    instance->state &= static_cast<uint8_t>(~kStateFieldsChecked);
    Progress(i, count, kProgressChecking);
  }
  return CheckHeader() && result;
}

void IfcFile::ForgetEarlyChecks() {
  readValidation_.Clear();
  // A validation that ran to its end cleared every mark.
  if (!AbortFlag()) return;
  for (IfcInstance* i = MostRecent(); i; i = Older(*i)) i->state &= static_cast<uint8_t>(~kStateFieldsChecked);
}

void IfcFile::BeginWrite(int32_t level, const IfcHeaderName& fileName, const IfcHeaderDescription& fileDescription,
                         bool pretty) {
  EndWrite();
  Begin(level, fileName, fileDescription, pretty);
}

void IfcFile::EndWrite() { End(); }

bool IfcFile::WriteFile(const char* path, int32_t level, const IfcHeaderName& fileName,
                        const IfcHeaderDescription& fileDescription, bool pretty, bool validate) {
  BeginWrite(level, fileName, fileDescription, pretty);
  bool complete = true;
  if (!Open(path, true)) {
    ReportWriteFailure("opening", path);
    return false;
  }
  const int64_t total = Count() + 3;
  int64_t done = 4;
  if (!HasError()) PutString("ISO-10303-21;\n");
  if (!HasError()) WriteHeader("IFC2X2_FINAL", total);
  if (!HasError()) PutString("DATA;\n");
  {
    IfcSwitchOffScope scope(Recency());
    for (IfcInstance* i = LeastRecent(); i; i = Newer(*i), ++done) {
      if (CheckAbort() || HasError()) break;
      if ((i->flags & (kInstanceDeleted | kInstanceInternal)) == 0) complete = WriteInstance(*i, *this) && complete;
      Progress(done, total, kProgressWriting);
    }
  }
  if (!HasError()) {
    PutString("ENDSEC;\n");
    PutString("END-ISO-10303-21;\n");
  }
  // The last bytes reach the file only when it is closed, so a full disk
  // may show only there: both the stream and the close must succeed.
  const bool streamOk = !HasError();
  const bool closed = Close();
  if (!streamOk) {
    ReportWriteFailure("writing", path);
  } else if (!closed) {
    ReportWriteFailure("closing", path);
  }
  bool result = streamOk && closed && complete;
  if (!AbortFlag() && validate) result = ValidateAll() && result;
  ReportIfAborted();
  // A write the user stopped leaves a file without the remaining records.
  return result && !AbortFlag();
}

}  // namespace ifc
