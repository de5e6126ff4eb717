/*
 * Parses a STEP file token by token into a tree of records and hands these out one at a time.
 * OpenFile checks the opening tokens and reads the whole header; after that NextRecord delivers
 * data records until it returns null. ReadRecord, ReadPartial and ReadParameter descend through
 * the grammar around one shared current token, and on success leave it just behind what they read.
 * On failure they return null or false and may leave nodes behind, which a caller removes by
 * rewinding the tree. A queue holds records that are read but not yet handed out, such as those of
 * a scope.
 */
#include "step/engine/parser.h"

#include <string_view>

#include "step/engine/header_entities.h"
#include "step/engine/message_log.h"
#include "step/engine/step_tree_format.h"

namespace ifc {

IfcParser::~IfcParser() { CloseState(); }

// Does nothing unless something was opened, so the destructor, OpenFile and CloseFile can all call
// it without knowing the state.
void IfcParser::CloseState() {
  if (!open_) return;
  pool_.Free();
  tree_.Reset();
  header_ = data_ = open_ = gaveUp_ = parseFailed_ = false;
  head_ = tail_ = nullptr;
}

bool IfcParser::OpenFile(const char* path) {
  CloseState();
  bool ok = OpenTokens(path) && Expect(StepTokenKind::IsoStart);
  if (ok) {
    NextToken();
    ok = Expect(StepTokenKind::Header);
  }
  // Set even when the opening tokens were wrong, so that the next CloseState does its work.
  open_ = true;
  if (!ok) return false;
  NextToken();
  // Must precede ReadHeader, because NextRecord and ReadRecord choose the header grammar by this
  // flag.
  header_ = true;
  ReadHeader();
  return true;
}

void IfcParser::CloseFile() {
  CloseState();
  EndReading();
}

namespace {

// The record after one in the tree.
const StepRecord* RecordAfter(const StepRecord* record) {
  // Records are not linked to each other: the next one is found from where this one ends in the
  // tree.
  return reinterpret_cast<const StepRecord*>(
      step_tree::Follow(step_tree::AfterNode(reinterpret_cast<const uint8_t*>(record))));
}

}  // namespace

// Only both ends are stored and RecordAfter finds what lies between, so records must be queued in
// tree order. If #1 holds a scope with #2 and #3, the queue runs #2, #3, #1.
void IfcParser::Enqueue(const StepRecord* record) {
  if (!head_) head_ = record;
  tail_ = record;
}

const StepRecord* IfcParser::Dequeue() {
  const StepRecord* r = head_;
  // The tail is tested first because no queued record follows it.
  if (r) head_ = r == tail_ ? nullptr : RecordAfter(r);
  if (!head_) tail_ = nullptr;
  return r;
}

void IfcParser::DropQueue() { head_ = tail_ = nullptr; }

// Steps over one parameter by counting parentheses instead of recursing, and returns an unset
// value so that the lists around it can still be read to their end. For "((1),2)" the count goes
// 1, 2, 1, 0 and the loop stops behind the last parenthesis.
StepParam* IfcParser::SkipTooDeep() {
  ReportAtToken(IfcMsg::NestingTooDeep, IfcMessageText(IfcMsg::NestingTooDeep));
  MarkParseFailed();
  // Without this step the count would still be 0 after the keyword and the loop would end before
  // the parentheses.
  if (Token().kind == StepTokenKind::Keyword) NextToken();
  int64_t open = 0;
  for (;;) {
    StepTokenKind k = Token().kind;
    if (k == StepTokenKind::Eof || k == StepTokenKind::Invalid || k == StepTokenKind::Semicolon) break;
    if (k == StepTokenKind::LParen) ++open;
    if (k == StepTokenKind::RParen) --open;
    NextToken();
    if (open == 0) break;
  }
  return tree_.Unset();
}

StepParam* IfcParser::ReadParameter(int depth) {
  const StepToken& t = Token();
  StepParam* p = nullptr;
  switch (t.kind) {
    case StepTokenKind::LParen: {
      // Lists and typed parameters each use up a level, which bounds the recursion on the call
      // stack.
      if (depth >= kMaxNesting) return SkipTooDeep();
      NextToken();
      p = tree_.List();
      const StepParam* last = ReadParameterList(depth + 1);
      if (!Expect(StepTokenKind::RParen)) return nullptr;
      NextToken();
      tree_.EndRow(p, last);
      return p;
    }
    case StepTokenKind::Unset: p = tree_.Unset(); break;
    case StepTokenKind::Derived: p = tree_.Derived(); break;
    case StepTokenKind::Integer:
      // The value is stored all the same, so that the rest of the record is parsed before
      // NextRecord drops it as a whole.
      if (t.outOfRange) MarkParseFailed();
      p = tree_.Integer(t.integer);
      break;
    case StepTokenKind::Real:
      if (t.outOfRange) MarkParseFailed();
      p = t.decimal ? tree_.Decimal(t.negative, t.mantissa, t.exponent) : tree_.Real(t.real);
      break;
    case StepTokenKind::InstanceName:
      if (t.outOfRange) MarkParseFailed();
      p = tree_.Reference(t.instance);
      break;
    case StepTokenKind::String: p = tree_.Text(StepParamKind::String, t.text); break;
    case StepTokenKind::Enumeration: p = tree_.Text(StepParamKind::Enumeration, t.text); break;
    case StepTokenKind::Binary: p = tree_.Text(StepParamKind::Binary, t.text); break;
    case StepTokenKind::Keyword: {
      if (depth >= kMaxNesting) return SkipTooDeep();
      p = tree_.Typed(t.text, t.userDefined);
      NextToken();
      if (!Expect(StepTokenKind::LParen)) return nullptr;
      NextToken();
      StepParam* inner = ReadParameter(depth + 1);
      if (!inner || !Expect(StepTokenKind::RParen)) return nullptr;
      tree_.EndTyped(inner);
      NextToken();
      return p;
    }
    default:
      return nullptr;
  }
  NextToken();
  return p;
}

// Null means an empty list or an unreadable first element; the caller tells them apart by
// expecting the closing parenthesis next.
const StepParam* IfcParser::ReadParameterList(int depth) {
  const StepParam* last = nullptr;
  for (bool first = true;; first = false) {
    if (!first) {
      if (Token().kind != StepTokenKind::Comma) break;
      NextToken();
    }
    // A parameter that cannot be read leaves nothing in the tree, so that
    // the elements around it stay a row.
    const StepTreeWriter::Mark before = tree_.Position();
    if (const StepParam* p = ReadParameter(depth)) {
      last = p;
    } else {
      tree_.Rewind(before);
      if (first) return nullptr;
    }
  }
  return last;
}

StepPartial* IfcParser::ReadPartial() {
  if (!Expect(StepTokenKind::Keyword)) return nullptr;
  StepPartial* partial = tree_.Partial(Token().text, Token().userDefined);
  NextToken();
  if (!Expect(StepTokenKind::LParen)) return nullptr;
  NextToken();
  const StepParam* last = ReadParameterList(1);
  if (!Expect(StepTokenKind::RParen)) return nullptr;
  NextToken();
  tree_.EndRow(partial, last);
  return partial;
}

// While reading ahead only the given flag is consulted and the abort flag is left alone. Relaxed
// order is enough for a plain stop signal.
bool IfcParser::ScopeStopped() {
  if (aheadStop_) return aheadStop_->load(std::memory_order_relaxed);
  if (!AbortFlag() && IsAborted()) SetAbortFlag(true);
  return AbortFlag();
}

void IfcParser::BeginAhead(const std::atomic<bool>& stop) {
  // Only the address is kept, so the flag must live until EndAhead.
  aheadStop_ = &stop;
}

void IfcParser::EndAhead() {
  aheadStop_ = nullptr;
  NoteProgressIn(nullptr);
  // The pools the trees went to are their reader's and go with it.
  pool_.Reset();
  tree_.Attach(pool_);
  // Queued records lie in the pools given up above, so their pointers must go too.
  DropQueue();
}

bool IfcParser::ReadScope(int depth) {
  if (!Expect(StepTokenKind::Scope)) return false;
  if (depth >= kMaxNesting) {
    SkipTooDeep();
    return false;
  }
  NextToken();
  if (!ReadRecord(depth + 1)) return false;
  for (;;) {
    // A stop with records still to come makes the check for the scope's end fail, and with it the
    // enclosing record.
    if (ScopeStopped() || Token().kind != StepTokenKind::InstanceName) break;
    if (!ReadRecord(depth + 1)) return false;
  }
  if (!Expect(StepTokenKind::EndScope)) return false;
  NextToken();
  if (Token().kind == StepTokenKind::Slash) {
    NextToken();
    while (Token().kind == StepTokenKind::InstanceName || Token().kind == StepTokenKind::Comma) NextToken();
    if (!Expect(StepTokenKind::Slash)) return false;
    NextToken();
  }
  return true;
}

bool IfcParser::ReadComplexPartials() {
  NextToken();
  const StepPartial* last = ReadPartial();
  if (!last) return false;
  while (Token().kind == StepTokenKind::Keyword) {
    const StepTreeWriter::Mark before = tree_.Position();
    if (const StepPartial* p = ReadPartial()) {
      last = p;
    } else {
      tree_.Rewind(before);
    }
  }
  if (!Expect(StepTokenKind::RParen)) return false;
  NextToken();
  tree_.EndPartials(last);
  return true;
}

bool IfcParser::ReadRecord(int depth) {
  const StepRecord* record = nullptr;
  if (header_) {
    // A header record in the form of external mapping is read whole, so
    // that it can be reported and ignored instead of ending the header.
    const bool complex = Token().kind == StepTokenKind::LParen;
    record = tree_.Record(0, complex);
    if (complex) {
      if (!ReadComplexPartials()) return false;
    } else {
      const StepPartial* partial = ReadPartial();
      if (!partial) return false;
      tree_.EndPartials(partial);
    }
  } else {
    // Taken now because the token has moved on when the record is created; the check below rejects
    // other tokens before the number is used.
    const uint32_t number = Token().instance;
    if (const StepRecord* fast = ScanSimpleRecord(tree_, kMaxNesting)) {
      Enqueue(fast);
      return true;
    }
    if (!Expect(StepTokenKind::InstanceName)) return false;
    if (Token().outOfRange) MarkParseFailed();
    NextToken();
    if (!Expect(StepTokenKind::Equal)) return false;
    NextToken();
    // The records of a scope come first in the tree, so that they are
    // handed out before the record that holds them.
    if (Token().kind == StepTokenKind::Scope && !ReadScope(depth)) return false;
    if (Token().kind == StepTokenKind::Keyword) {
      record = tree_.Record(number, false);
      const StepPartial* partial = ReadPartial();
      if (!partial) return false;
      tree_.EndPartials(partial);
    } else if (Token().kind == StepTokenKind::LParen) {
      record = tree_.Record(number, true);
      if (!ReadComplexPartials()) return false;
    } else {
      ReportAt(IfcMsg::ExpectedRecordForm, IfcMessageText(IfcMsg::ExpectedRecordForm, {TokenName()}));
      return false;
    }
  }
  if (!Expect(StepTokenKind::Semicolon)) return false;
  NextToken();
  // Queued only after the semicolon. Records of an inner scope may already be queued when the
  // outer one fails, which is why NextRecord drops the queue then.
  Enqueue(record);
  return true;
}

// Null ends a section as well as the file. Outside reading ahead, a refill resets the pool, so
// records returned earlier are no longer valid.
const StepRecord* IfcParser::NextRecord() {
  if (const StepRecord* queued = Dequeue()) return queued;
  for (;;) {
    if (!aheadStop_) {
      pool_.Reset();
      tree_.Reset();
    }
    DropQueue();
    if (data_ && Token().kind == StepTokenKind::InstanceName) {
      // The common case first: a simple record read in one pass.
      if (const StepRecord* fast = ScanSimpleRecord(tree_, kMaxNesting)) return fast;
    }
    switch (Token().kind) {
      case StepTokenKind::EndSec:
        NextToken();
        if (header_) {
          header_ = false;
          if (Expect(StepTokenKind::Data)) {
            data_ = true;
            NextToken();
          }
        } else if (Expect(StepTokenKind::IsoEnd)) {
          data_ = false;
          NextToken();
          if (Token().kind != StepTokenKind::Eof) {
            ReportAt(IfcMsg::DataAfterEnd, IfcMessageText(IfcMsg::DataAfterEnd));
          }
        }
        return nullptr;
      case StepTokenKind::Eof:
      case StepTokenKind::Invalid:
        if (header_ || data_) ReportAt(IfcMsg::UnexpectedEof, IfcMessageText(IfcMsg::UnexpectedEof));
        return nullptr;
      default:
        break;
    }
    bool wasHeader = header_;
    const StepRecord* record = nullptr;
    bool dropped = false;
    for (int recoveries = 0;;) {
      parseFailed_ = false;
      const StepTreeWriter::Mark start = tree_.Position();
      if (ReadRecord(0)) {
        if (parseFailed_) {
          // Complete but holding a value that cannot be kept: dropped with
          // its message, and reading goes on with the next record.
          parseFailed_ = false;
          DropQueue();
          tree_.Rewind(start);
          dropped = true;
          break;
        }
        record = Dequeue();
        break;
      }
      parseFailed_ = false;
      DropQueue();
      tree_.Rewind(start);
      header_ = false;
      // Three recoveries allow four attempts; when the fourth fails too, gaveUp_ is set. If
      // Recover itself fails sooner, it stays false.
      if (recoveries < 3 && Recover()) {
        ++recoveries;
        continue;
      }
      gaveUp_ = recoveries == 3;
      break;
    }
    // If recovery has ended the header meanwhile, control must go on to the return of null that
    // stops ReadHeader.
    if (dropped && header_ == wasHeader) continue;
    if (wasHeader && !header_) {
      // The record read after the header ended is handed out first.
      if (record) {
        // With an empty queue the tail must be set as well, or Dequeue would look for a record
        // behind this one.
        if (!head_) tail_ = record;
        head_ = record;
      }
      return nullptr;
    }
    return record;
  }
}

void IfcParser::ReadHeader() {
  IfcHeaderName name;
  IfcHeaderDescription description;
  IfcHeaderSchema schema;
  bool seenName = false, seenDescription = false, seenSchema = false;
  for (;;) {
    if (AbortFlag()) break;
    if (IsAborted()) {
      SetAbortFlag(true);
      break;
    }
    const StepRecord* r = NextRecord();
    if (!r) break;
    if (r->Complex()) {
      IfcReportPlain(IfcMsg::HeaderExternalMapping);
      continue;
    }
    const StepPartial* p = r->First();
    std::string_view keyword(p->Keyword());
    if (p->UserDefined()) {
      IfcReportPlain(IfcMsg::HeaderUserDefined, {keyword});
      continue;
    }
    // The pointer marks the kind of entity as well as its flag, and the dispatch below compares
    // it.
    bool* seen = keyword == "FILE_NAME"          ? &seenName
                 : keyword == "FILE_DESCRIPTION" ? &seenDescription
                 : keyword == "FILE_SCHEMA"      ? &seenSchema
                                                 : nullptr;
    if (!seen) {
      IfcReportPlain(IfcMsg::HeaderUnknownEntity, {keyword});
      continue;
    }
    if (*seen) {
      IfcReportPlain(IfcMsg::HeaderDuplicate, {keyword});
      continue;
    }
    *seen = true;
    if (seen == &seenName) {
      name.ReadStep(p->First(), *this);
    } else if (seen == &seenDescription) {
      description.ReadStep(p->First(), *this);
    } else {
      schema.ReadStep(p->First(), *this);
    }
  }
  if (!seenName) IfcReportPlain(IfcMsg::HeaderEntityMissing, {"FILE_NAME"});
  if (!seenDescription) IfcReportPlain(IfcMsg::HeaderEntityMissing, {"FILE_DESCRIPTION"});
  if (!seenSchema) IfcReportPlain(IfcMsg::HeaderEntityMissing, {"FILE_SCHEMA"});
  // Reached after an abort too; entities not read are passed on as they were constructed.
  SetHeaderRecords(name, description, schema.schemaIdentifiers);
}

}  // namespace ifc
