// The reading context under the tokenizer: the instance and attribute
// numbers that attribute-level messages quote, the text-decoding hooks, and
// the reporting operations of the value readers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "step/engine/file_io.h"
#include "step/engine/instance.h"
#include "step/engine/list_shares.h"
#include "step/engine/message_codes.h"
#include "step/engine/step_record.h"

namespace ifc {

class IfcReadFileBase : public virtual IfcFileIO {
 public:
  IfcReadFileBase() = default;
  ~IfcReadFileBase() override;

  // Decoding hooks: each appends the decoded character(s) to text and
  // answers true, or answers false to have a blank put in instead.
  virtual bool DecodeSChar(std::string& text, unsigned char c, int32_t page);
  virtual bool DecodeWide(std::string& text, unsigned char o1, unsigned char o2, unsigned char o3,
                          unsigned char o4);
  virtual bool DecodeCodePage(std::string& text, unsigned char high, unsigned char low);
  // The instance that a reference #n names: the file object's instance or
  // placeholder. Without a file object there is none.
  virtual IfcInstance* ReferenceInstance(uint32_t number);

  void BeginRead();
  void EndRead();
  void ResetContext();
  bool ReadActive() const { return readActive_; }

  // The reading context; builders set it before each record.
  void SetContext(uint32_t instanceNumber, int32_t attributeNumber, const char* partialName) {
    instanceNumber_ = instanceNumber;
    attributeNumber_ = attributeNumber;
    partialName_ = partialName;
  }
  uint32_t ContextInstance() const { return instanceNumber_; }
  int32_t ContextAttribute() const { return attributeNumber_; }
  const char* ContextPartial() const { return partialName_; }
  void NextAttribute() { ++attributeNumber_; }
  void SetAttribute(int32_t n) { attributeNumber_ = n; }

  // A value that cannot be held (an integer out of range) makes the whole
  // record an error: readers mark it and the builder drops the record.
  void MarkRecordFailed() { recordFailed_ = true; }
  bool RecordFailed() const { return recordFailed_; }
  void ClearRecordFailed() { recordFailed_ = false; }

  void ReportAttribute(IfcMsg code, std::string_view text) const;
  void ReportUnexpected(IfcMsg code, const StepParam* param, std::string_view what) const;
  // ReportUnexpected with the table text of the code.
  void ReportUnexpected(IfcMsg code, const StepParam* param) const;
  void ReportSurplusParameters(const StepParam* param) const;
  void ReportSurplusPartialParameters(const StepParam* param) const;
  void ReportExpectedReference(const StepParam* param) const;
  void ReportExpectedReferenceOrTyped(const StepParam* param) const;
  void ReportExpectedTyped(const StepParam* param) const;
  void ReportExpectedDerived(const StepParam* param) const;
  void ReportMissingAttribute() const;
  void ReportComplexInClass2(uint32_t instanceNumber) const;

  // 1-based position of the enumeration among the upper-case names; 0 for
  // "$" (silently) and for anything else (reported).
  int32_t ReadEnumeration(const StepParam* param, const char* const* names, int32_t count) const;

  // A counted buffer of the text for one more holder (shared_text.h). A
  // model repeats its short texts (names, types, tags) many thousand times:
  // while a file is read (BeginRead to EndRead), a short text met lately is
  // shared instead of copied.
  char* SharedTextBuffer(std::string_view text);
  // The same for a text without a zero byte whose ShortBytesHash is known
  // (StepParam::TextHash).
  char* SharedTextBuffer(std::string_view text, uint64_t hash);
  void ForgetSharedTexts();
  // The same for short lists of plain values (list_shares.h), while a file
  // is read; null otherwise.
  IfcListShares* ListShares() { return readActive_ ? &sharedLists_ : nullptr; }

 private:
  // The buffers of short texts met lately, by a hash of their text, each
  // with a share of its own.
  // A slot knows the hash and length of its text, so that another text
  // never reads the buffer, which is seldom in the cache.
  struct SharedTextSlot {
    char* buffer = nullptr;
    uint64_t hash = 0;
    // The text that last missed the slot: a text takes a slot in use only
    // when it misses twice in a row.
    uint64_t missed = 0;
    size_t size = 0;
  };
  // A short text without a zero byte, by its hash: a shared buffer or a
  // fresh one.
  char* ShareText(std::string_view text, uint64_t hash);
  std::unique_ptr<SharedTextSlot[]> sharedTexts_;
  IfcListShares sharedLists_;
  uint32_t instanceNumber_ = 0;
  int32_t attributeNumber_ = 0;
  const char* partialName_ = nullptr;
  bool readActive_ = false;
  bool recordFailed_ = false;
};

// Appends the Part 21 text of a parameter, as messages show it.
void DescribeParameter(const StepParam* param, std::string& out);

}  // namespace ifc
