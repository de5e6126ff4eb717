/*
 * Hands out the tokens of a file through a window that slides over it. OpenTokens allocates the
 * window and reads the first token; from then on NextToken tries the scan loop and falls back to
 * reading by character through Get, which calls Refill when the window runs out. Refill moves
 * bytes, so positions that must outlast it are kept as absolute file offsets. After an error,
 * Recover searches for the next place where a record can start.
 */
#include "step/engine/tokenizer.h"

#include <cstdlib>
#include <cstring>

#include "step/engine/char_classes.h"
#include "step/engine/fresh_memory.h"
#include "step/engine/message_log.h"
#include "step/engine/number_text.h"

namespace ifc {
namespace {

// The window holds several read chunks, so a refill costs one move of the
// unfinished token and a few reads.
constexpr size_t kWindowChunks = 8;
constexpr size_t kWindowPadding = IfcTokenizer::kWindowPaddingBytes;
// Files from this size on are read with fresh memory faulted in ahead.
constexpr int64_t kHelpedFileBytes = int64_t{16} << 20;

}  // namespace

IfcTokenizer::~IfcTokenizer() {
  // A tokenizer dropped while its file is open ends its share of the helper.
  if (opened_ && size_ >= kHelpedFileBytes) EndFreshMemory();
  std::free(buf_);
}

bool IfcTokenizer::OpenTokens(const char* path) {
  if (!CloseTokens()) return false;
  // Cleared here and not in CloseTokens, so ReadIncomplete still answers for the last file after
  // it was closed.
  readIncomplete_ = false;
  BeginRead();
  if (!Open(path, false)) {
    ReportAt(IfcMsg::CannotOpen, IfcMessageText(IfcMsg::CannotOpen));
    // A failed open counts as started, with opened_ still false: CloseTokens then resets the state
    // without calling Close, and NextToken answers Eof because there is no buffer.
    started_ = true;
    return false;
  }
  size_ = Size();
  remaining_ = size_;
  // A large file's instances take fresh memory faster than the reading
  // thread can fault it in: a helper does so ahead of them.
  if (size_ >= kHelpedFileBytes) BeginFreshMemory();
  // 8 chunks of 32767 bytes make a window of 262136 bytes, with the padding on top.
  cap_ = static_cast<size_t>(kReadChunk) * kWindowChunks;
  // Zeroed once, so that the block reads of the scan loops past the end of
  // the data only ever see initialised bytes.
  buf_ = static_cast<char*>(std::calloc(cap_ + kWindowPadding, 1));
  if (!buf_) std::abort();
  buf_[0] = '\0';
  opened_ = true;
  started_ = true;
  NextToken();
  return true;
}

bool IfcTokenizer::CloseTokens() {
  if (!started_) return true;
  bool ok = opened_ ? Close() : true;
  // Must come before size_ and opened_ are reset below, as they tell whether OpenTokens called
  // BeginFreshMemory.
  if (opened_ && size_ >= kHelpedFileBytes) EndFreshMemory();
  std::free(buf_);
  buf_ = nullptr;
  cap_ = len_ = pos_ = 0;
  base_ = keep_ = remaining_ = size_ = consumed_ = lineStart_ = 0;
  line_ = 1;
  pendingEqual_ = opened_ = started_ = false;
  progressNotes_ = nullptr;
  chunkSource_ = nullptr;
  token_ = StepToken();
  return ok;
}

void IfcTokenizer::EndReading() {
  (void)CloseTokens();
  EndRead();
}

// Answers true when bytes were added. The window may be moved or reallocated, so pointers and
// indexes into it taken earlier no longer hold, while values from Mark do.
bool IfcTokenizer::Refill() {
  if (remaining_ <= 0 || !buf_) return false;
  // With base_ 1000, keep_ 1200, pos_ 250 and len_ 300, the first 200 bytes are dropped: base_
  // becomes 1200, pos_ 50 and len_ 100.
  size_t keepIdx = keep_ > base_ ? static_cast<size_t>(keep_ - base_) : 0;
  // Unread bytes are never dropped; otherwise pos_ would wrap below zero.
  if (keepIdx > pos_) keepIdx = pos_;
  if (keepIdx > 0) {
    std::memmove(buf_, buf_ + keepIdx, len_ - keepIdx);
    len_ -= keepIdx;
    pos_ -= keepIdx;
    base_ += static_cast<int64_t>(keepIdx);
  }
  if (cap_ - len_ < static_cast<size_t>(kReadChunk)) {
    size_t cap = cap_ * 2;
    char* grown = static_cast<char*>(std::realloc(buf_, cap + kWindowPadding));
    if (!grown) std::abort();
    // realloc leaves the added bytes undefined, and the block reads rely on zeroed ones.
    std::memset(grown + cap_ + kWindowPadding, 0, cap - cap_);
    buf_ = grown;
    cap_ = cap;
  }
  bool any = false;
  while (remaining_ > 0 && cap_ - len_ >= static_cast<size_t>(kReadChunk)) {
    int32_t want = remaining_ < kReadChunk ? static_cast<int32_t>(remaining_) : kReadChunk;
    int32_t got = chunkSource_ ? chunkSource_->ReadChunk(buf_ + len_, want) : Read(buf_ + len_, want);
    // Zero is a failure too, since remaining_ says bytes are still due. Clearing remaining_ stops
    // further refills, so this is reported once, and the bytes already in the window can still be
    // read.
    if (got <= 0) {
      readIncomplete_ = true;
      const auto read = static_cast<uint64_t>(base_) + len_;
      IfcReportPlain(IfcMsg::ReadFailed,
                     {Path() ? Path() : "", UDecText(read).View(), UDecText(static_cast<uint64_t>(size_)).View()});
      remaining_ = 0;
      break;
    }
    remaining_ -= got;
    len_ += static_cast<size_t>(got);
    any = true;
  }
  // The scan loops stop at this zero byte. The padding has room for it even when len_ equals cap_.
  buf_[len_] = '\0';
  return any;
}

void IfcTokenizer::CountNewLine(int64_t abs) {
  ++line_;
  lineStart_ = abs + 1;
  if (progressNotes_) {
    progressNotes_->push_back(abs + 1);
  } else {
    Progress(abs + 1, size_, kProgressReading);
  }
}

int IfcTokenizer::Get(bool raw) {
  for (;;) {
    if (pos_ >= len_ && !Refill()) return -1;
    auto c = static_cast<unsigned char>(buf_[pos_++]);
    int64_t abs = base_ + static_cast<int64_t>(pos_) - 1;
    if (abs >= consumed_) {
      consumed_ = abs + 1;
      if (c == '\n') CountNewLine(abs);
    }
    if (c == '\n' || c == '\r' || c == 26) continue;
    return raw ? c : UpperChar(c);
  }
}

void IfcTokenizer::StartToken() {
  token_.decimal = false;
  token_.line = line_;
  // The column counts the bytes consumed on the line: with lineStart_ 100 and byte 104 the last
  // one read, it is 5.
  token_.column = CurrentColumn();
  token_.userDefined = false;
  token_.outOfRange = false;
  token_.text = {};
}

void IfcTokenizer::NextToken() {
  // Recover has already read past the "=", so it is handed out here without touching the window.
  // Line and column stay those of the instance name.
  if (pendingEqual_) {
    pendingEqual_ = false;
    token_.kind = StepTokenKind::Equal;
    token_.text = {};
    return;
  }
  keep_ = Mark();
  if (!started_ || !buf_) {
    token_.kind = StepTokenKind::Eof;
    return;
  }
  // When FastToken answers false it leaves pos_ at the token's first byte, so SlowToken reads that
  // token from its start.
  if (!FastToken()) SlowToken();
}

bool IfcTokenizer::Expect(StepTokenKind kind) {
  if (token_.kind == kind) return true;
  ReportAtToken(IfcMsg::ExpectedToken, IfcMessageText(IfcMsg::ExpectedToken, {ExpectText(kind), TokenName()}));
  return false;
}

void IfcTokenizer::ReportAt(IfcMsg code, std::string_view text) const {
  std::string line = "<";
  if (Path()) line.append(Path());
  line.append(">, line ");
  line.append(DecText(line_).View());
  line.append(", column ");
  line.append(DecText(CurrentColumn()).View());
  line.append(": ");
  line.append(text);
  IfcReport(code, line);
}

// Gives the place where the current token begins, whereas ReportAt gives how far reading has got.
void IfcTokenizer::ReportAtToken(IfcMsg code, std::string_view text) const {
  std::string line = "<";
  if (Path()) line.append(Path());
  line.append(">, line ");
  line.append(DecText(token_.line).View());
  line.append(", column ");
  line.append(DecText(token_.column).View());
  line.append(": ");
  line.append(text);
  IfcReport(code, line);
}

bool IfcTokenizer::Recover() {
  pendingEqual_ = false;
  // The current token may itself start a record, so names are tried first: in "#5 #12 =" the loop
  // passes #5 and resumes at #12.
  while (token_.kind == StepTokenKind::InstanceName) {
    uint32_t number = token_.instance;
    StepToken kept = token_;
    NextToken();
    if (token_.kind == StepTokenKind::Equal) {
      token_ = kept;
      token_.instance = number;
      pendingEqual_ = true;
      ReportAt(IfcMsg::SkippingToResync, IfcMessageText(IfcMsg::SkippingToResync));
      return true;
    }
  }
  if (!buf_) return false;
  for (;;) {
    // Moving keep_ along lets Refill drop what the search has passed, while the marks for the
    // Rewind calls below stay inside the window.
    keep_ = Mark();
    int c = Get(false);
    if (c < 0) return false;
    if (c != '#') continue;
    int64_t line = line_, column = CurrentColumn();
    int d = Get(false);
    if (d < 0) return false;
    if (!IsDigitChar(static_cast<unsigned char>(d))) continue;
    uint64_t number = static_cast<uint64_t>(d - '0');
    for (;;) {
      int64_t m = Mark();
      int e = Get(false);
      if (e < 0 || !IsDigitChar(static_cast<unsigned char>(e))) {
        Rewind(m);
        break;
      }
      // Digits are no longer added once the value exceeds 32 bits, so a long run cannot overflow:
      // 4294967296 stays as it is and is refused below.
      if (number <= 0xFFFFFFFFu) number = number * 10 + static_cast<uint64_t>(e - '0');
    }
    SkipSpaceAndComments();
    int64_t m = Mark();
    int e = Get(false);
    // A number that does not fit is no place to resume at, nor "#0", which
    // names no instance (a record of number 0 would be written as a header
    // record).
    if (e == '=' && number != 0 && number <= 0xFFFFFFFFu) {
      token_ = StepToken();
      token_.kind = StepTokenKind::InstanceName;
      token_.instance = static_cast<uint32_t>(number);
      token_.line = line;
      token_.column = column;
      pendingEqual_ = true;
      ReportAt(IfcMsg::SkippingToResync, IfcMessageText(IfcMsg::SkippingToResync));
      return true;
    }
    // The character read may be the "#" of the next name, as in "#5 #6 =", so it is given back to
    // the search.
    Rewind(m);
  }
}

}  // namespace ifc
