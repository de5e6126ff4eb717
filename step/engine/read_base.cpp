/*
 * Serves the value readers in two ways: it hands out counted text buffers, sharing repeated short
 * texts through a hash table, and it builds messages from the instance, partial and attribute set
 * as context. BeginRead turns the sharing on. ResetContext turns it off again, and EndRead also
 * gives up the table's shares and closes the stream. Outside a read every text gets a buffer of
 * its own.
 */
#include "step/engine/read_base.h"

#include <cstring>

#include "step/engine/message_log.h"
#include "step/engine/number_text.h"
#include "step/engine/same_bytes.h"
#include "step/engine/shared_text.h"
#include "step/engine/step_tree_format.h"

namespace ifc {
namespace {

// Texts up to this length are shared; longer ones are seldom repeated, and
// comparing them would cost more than it saves.
constexpr size_t kSharedTextLength = step_tree::kShortText;
// Must stay a power of two: ShareText picks the slot by masking the hash with this number less
// one.
constexpr size_t kSharedTextSlots = 4096;
// A buffer takes 255 holders besides its first.
constexpr unsigned char kMostShares = 255;

}  // namespace

// Gives up the table's shares when a read was never ended.
IfcReadFileBase::~IfcReadFileBase() { ForgetSharedTexts(); }

char* IfcReadFileBase::SharedTextBuffer(std::string_view text) {
  // The buffer ends the text at a zero byte, as MakeCountedString does.
  if (const void* nul = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size())) {
    // The cut comes before the length test and the hash, so both describe the bytes the buffer
    // will hold: "AB", a zero byte and "CD" are shared as "AB".
    text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
  }
  if (!readActive_ || text.size() > kSharedTextLength) return MakeCountedString(text);
  return ShareText(text, ShortBytesHash(text));
}

char* IfcReadFileBase::SharedTextBuffer(std::string_view text, uint64_t hash) {
  if (!readActive_ || text.size() > kSharedTextLength) return MakeCountedString(text);
  return ShareText(text, hash);
}

// Each hash has one slot, with no probing. If the slot holds A and B arrives, B's first miss only
// notes its hash and returns a private copy; if B is also the next text to miss there, it replaces
// A.
char* IfcReadFileBase::ShareText(std::string_view text, uint64_t hash) {
  if (!sharedTexts_) sharedTexts_ = std::make_unique<SharedTextSlot[]>(kSharedTextSlots);
  SharedTextSlot& slot = sharedTexts_[static_cast<size_t>(hash) & (kSharedTextSlots - 1)];
  // Equal hashes do not prove equal texts, so the bytes are compared too, last because that reads
  // the buffer.
  if (slot.buffer && slot.hash == hash && slot.size == text.size() &&
      SameShortBytes(CountedText(slot.buffer), text.data(), text.size())) {
    // The share is taken here: the count is below the most a buffer takes.
    auto* shares = reinterpret_cast<unsigned char*>(slot.buffer);
    // One more share on a count of 255 would wrap it to 0. A full buffer therefore falls through
    // to the replacement below, and its other holders keep it.
    if (*shares < kMostShares) {
      ++*shares;
      return slot.buffer;
    }
  } else if (slot.buffer && slot.missed != hash) {
    // Texts met once (GlobalIds) leave the ones that repeat in their slots.
    slot.missed = hash;
    return MakeCountedString(text);
  }
  char* fresh = MakeCountedString(text);
  ReleaseCountedString(slot.buffer);
  // The slot holds a share besides the caller's, so the text can still be matched after the caller
  // releases it.
  slot.buffer = ShareCountedString(fresh);
  slot.hash = hash;
  slot.size = text.size();
  slot.missed = 0;
  return fresh;
}

// Buffers with other holders outlive the table, which ShareText allocates again when next needed.
void IfcReadFileBase::ForgetSharedTexts() {
  if (!sharedTexts_) return;
  for (size_t i = 0; i < kSharedTextSlots; ++i) ReleaseCountedString(sharedTexts_[i].buffer);
  sharedTexts_.reset();
}

bool IfcReadFileBase::DecodeSChar(std::string&, unsigned char, int32_t) { return false; }
bool IfcReadFileBase::DecodeWide(std::string&, unsigned char, unsigned char, unsigned char, unsigned char) {
  return false;
}
bool IfcReadFileBase::DecodeCodePage(std::string&, unsigned char, unsigned char) { return false; }
IfcInstance* IfcReadFileBase::ReferenceInstance(uint32_t) { return nullptr; }

void IfcReadFileBase::ResetContext() {
  instanceNumber_ = 0;
  attributeNumber_ = 0;
  partialName_ = nullptr;
  readActive_ = false;
  recordFailed_ = false;
}

void IfcReadFileBase::BeginRead() {
  // A read left open is reset first. The reset clears readActive_, so the flag is set only
  // afterwards.
  if (readActive_) ResetContext();
  BeginUse();
  readActive_ = true;
}

void IfcReadFileBase::EndRead() {
  if (readActive_) ResetContext();
  ForgetSharedTexts();
  sharedLists_.Forget();
  CloseStream();
}

// With instance 12, partial X and attribute 3 the line starts "Instance #12, partial entity X,
// attribute 3: "; the partial is left out when its name is null.
void IfcReadFileBase::ReportAttribute(IfcMsg code, std::string_view text) const {
  std::string line = "Instance #";
  line.append(UDecText(instanceNumber_).View());
  line.append(", ");
  if (partialName_) {
    line.append("partial entity ");
    line.append(partialName_);
    line.append(", ");
  }
  line.append("attribute ");
  line.append(DecText(attributeNumber_).View());
  line.append(": ");
  line.append(text);
  IfcReport(code, line);
}

void IfcReadFileBase::ReportUnexpected(IfcMsg code, const StepParam* param, std::string_view what) const {
  std::string text = "Expecting ";
  text.append(what);
  text.append(", but found <");
  DescribeParameter(param, text);
  text.append(">!");
  ReportAttribute(code, text);
}

void IfcReadFileBase::ReportUnexpected(IfcMsg code, const StepParam* param) const {
  ReportUnexpected(code, param, IfcMessageText(code));
}

void IfcReadFileBase::ReportSurplusParameters(const StepParam* p) const {
  ReportUnexpected(IfcMsg::SurplusParameters, p);
}
void IfcReadFileBase::ReportSurplusPartialParameters(const StepParam* p) const {
  ReportUnexpected(IfcMsg::SurplusPartialParameters, p);
}
void IfcReadFileBase::ReportExpectedReference(const StepParam* p) const {
  ReportUnexpected(IfcMsg::ExpectedReference, p);
}
void IfcReadFileBase::ReportExpectedReferenceOrTyped(const StepParam* p) const {
  ReportUnexpected(IfcMsg::ExpectedReferenceOrTyped, p);
}
void IfcReadFileBase::ReportExpectedTyped(const StepParam* p) const { ReportUnexpected(IfcMsg::ExpectedTyped, p); }
void IfcReadFileBase::ReportExpectedDerived(const StepParam* p) const {
  ReportUnexpected(IfcMsg::ExpectedDerived, p);
}

void IfcReadFileBase::ReportMissingAttribute() const {
  ReportAttribute(IfcMsg::MissingAttribute, IfcMessageText(IfcMsg::MissingAttribute));
}

// Takes the number as an argument and leaves the context alone, so the message names no attribute.
void IfcReadFileBase::ReportComplexInClass2(uint32_t instanceNumber) const {
  std::string text = "Instance #";
  text.append(UDecText(instanceNumber).View());
  text.append(IfcMessageText(IfcMsg::ComplexInClass2));
  IfcReport(IfcMsg::ComplexInClass2, text);
}

int32_t IfcReadFileBase::ReadEnumeration(const StepParam* param, const char* const* names, int32_t count) const {
  if (param->Kind() == StepParamKind::Unset) return 0;
  if (param->Kind() != StepParamKind::Enumeration) {
    ReportUnexpected(IfcMsg::ExpectedEnumeration, param);
    return 0;
  }
  std::string_view name = param->Text();
  for (int32_t i = 0; i < count; ++i) {
    // The match is exact, case included. With names A and B, ".B." gives 2, which leaves 0 free to
    // mean no value.
    if (name == names[i]) return i + 1;
  }
  // The list of permitted names is built only once the search has failed, so a valid value costs
  // no allocation here.
  std::string joined;
  for (int32_t i = 0; i < count; ++i) {
    if (i) joined.append(", ");
    joined.append(names[i]);
  }
  ReportUnexpected(IfcMsg::NotOneOfValues, param, IfcMessageText(IfcMsg::NotOneOfValues, {joined}));
  return 0;
}

}  // namespace ifc
