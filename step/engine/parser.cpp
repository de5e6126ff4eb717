#include "step/engine/parser.h"

#include <string_view>

#include "step/engine/header_entities.h"
#include "step/engine/message_log.h"

namespace ifc {

IfcParser::~IfcParser() { CloseState(); }

void IfcParser::CloseState() {
  if (!open_) return;
  pool_.Free();
  header_ = data_ = open_ = gaveUp_ = false;
  head_ = tail_ = nullptr;
}

bool IfcParser::OpenFile(const char* path) {
  CloseState();
  bool ok = OpenTokens(path) && Expect(StepTokenKind::IsoStart);
  if (ok) {
    NextToken();
    ok = Expect(StepTokenKind::Header);
  }
  open_ = true;
  if (!ok) return false;
  NextToken();
  header_ = true;
  ReadHeader();
  return true;
}

void IfcParser::CloseFile() {
  CloseState();
  EndReading();
}

StepParam* IfcParser::NewParam(StepParamKind kind) {
  StepParam* p = pool_.New<StepParam>();
  p->kind = kind;
  return p;
}

void IfcParser::Enqueue(StepRecord* record) {
  record->next = nullptr;
  if (tail_) {
    tail_->next = record;
  } else {
    head_ = record;
  }
  tail_ = record;
}

StepRecord* IfcParser::Dequeue() {
  StepRecord* r = head_;
  if (r) {
    head_ = r->next;
    if (!head_) tail_ = nullptr;
    r->next = nullptr;
  }
  return r;
}

void IfcParser::DropQueue() { head_ = tail_ = nullptr; }

StepParam* IfcParser::SkipTooDeep() {
  ReportAtToken(IfcMsg::NestingTooDeep, IfcMessageText(IfcMsg::NestingTooDeep));
  MarkRecordFailed();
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
  return NewParam(StepParamKind::Unset);
}

StepParam* IfcParser::ReadParameter(int depth) {
  const StepToken& t = Token();
  StepParam* p = nullptr;
  switch (t.kind) {
    case StepTokenKind::LParen: {
      if (depth >= kMaxNesting) return SkipTooDeep();
      NextToken();
      StepParam* first = ReadParameterList(depth + 1);
      if (!Expect(StepTokenKind::RParen)) return nullptr;
      NextToken();
      p = NewParam(StepParamKind::List);
      p->first = first;
      return p;
    }
    case StepTokenKind::Unset: p = NewParam(StepParamKind::Unset); break;
    case StepTokenKind::Derived: p = NewParam(StepParamKind::Derived); break;
    case StepTokenKind::Integer:
      if (t.outOfRange) MarkRecordFailed();
      p = NewParam(StepParamKind::Integer);
      p->integer = t.integer;
      break;
    case StepTokenKind::Real:
      if (t.outOfRange) MarkRecordFailed();
      p = NewParam(StepParamKind::Real);
      p->real = t.real;
      break;
    case StepTokenKind::InstanceName:
      if (t.outOfRange) MarkRecordFailed();
      p = NewParam(StepParamKind::Reference);
      p->reference = t.instance;
      break;
    case StepTokenKind::String:
    case StepTokenKind::Enumeration:
    case StepTokenKind::Binary: {
      StepParamKind kind = t.kind == StepTokenKind::String        ? StepParamKind::String
                           : t.kind == StepTokenKind::Enumeration ? StepParamKind::Enumeration
                                                                  : StepParamKind::Binary;
      p = NewParam(kind);
      p->text.ptr = pool_.DupString(t.text);
      p->text.len = t.text.size();
      break;
    }
    case StepTokenKind::Keyword: {
      if (depth >= kMaxNesting) return SkipTooDeep();
      const char* keyword = pool_.DupString(t.text);
      bool userDefined = t.userDefined;
      NextToken();
      if (!Expect(StepTokenKind::LParen)) return nullptr;
      NextToken();
      StepParam* inner = ReadParameter(depth + 1);
      if (!inner || !Expect(StepTokenKind::RParen)) return nullptr;
      NextToken();
      p = NewParam(StepParamKind::Typed);
      p->userDefined = userDefined;
      p->typed.inner = inner;
      p->typed.keyword = keyword;
      return p;
    }
    default:
      return nullptr;
  }
  NextToken();
  return p;
}

StepParam* IfcParser::ReadParameterList(int depth) {
  StepParam* first = ReadParameter(depth);
  if (!first) return nullptr;
  StepParam* tail = first;
  while (Token().kind == StepTokenKind::Comma) {
    NextToken();
    if (StepParam* p = ReadParameter(depth)) {
      tail->next = p;
      tail = p;
    }
  }
  return first;
}

StepPartial* IfcParser::ReadPartial() {
  if (!Expect(StepTokenKind::Keyword)) return nullptr;
  StepPartial* partial = pool_.New<StepPartial>();
  partial->keyword = pool_.DupString(Token().text);
  partial->userDefined = Token().userDefined;
  NextToken();
  if (!Expect(StepTokenKind::LParen)) return nullptr;
  NextToken();
  partial->first = ReadParameterList(1);
  if (!Expect(StepTokenKind::RParen)) return nullptr;
  NextToken();
  return partial;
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
    if (!AbortFlag() && IsAborted()) SetAbortFlag(true);
    if (AbortFlag() || Token().kind != StepTokenKind::InstanceName) break;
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

bool IfcParser::ReadComplexPartials(StepRecord* record) {
  NextToken();
  record->first = ReadPartial();
  if (!record->first) return false;
  StepPartial* tail = record->first;
  while (Token().kind == StepTokenKind::Keyword) {
    if (StepPartial* p = ReadPartial()) {
      tail->next = p;
      tail = p;
    }
  }
  if (!Expect(StepTokenKind::RParen)) return false;
  NextToken();
  record->complex = true;
  return true;
}

bool IfcParser::ReadRecord(int depth) {
  StepRecord* record = pool_.New<StepRecord>();
  if (header_ && Token().kind != StepTokenKind::LParen) {
    record->first = ReadPartial();
    if (!record->first) return false;
  } else if (header_) {
    // A header record in the form of external mapping is read whole, so
    // that it can be reported and ignored instead of ending the header.
    if (!ReadComplexPartials(record)) return false;
  } else {
    uint32_t number = Token().instance;
    if (StepPartial* fast = ScanSimpleRecord(pool_, kMaxNesting)) {
      record->number = number;
      record->first = fast;
      Enqueue(record);
      return true;
    }
    if (!Expect(StepTokenKind::InstanceName)) return false;
    record->number = Token().instance;
    if (Token().outOfRange) MarkRecordFailed();
    NextToken();
    if (!Expect(StepTokenKind::Equal)) return false;
    NextToken();
    if (Token().kind == StepTokenKind::Scope && !ReadScope(depth)) return false;
    if (Token().kind == StepTokenKind::Keyword) {
      record->first = ReadPartial();
      if (!record->first) return false;
    } else if (Token().kind == StepTokenKind::LParen) {
      if (!ReadComplexPartials(record)) return false;
    } else {
      ReportAt(IfcMsg::ExpectedRecordForm, IfcMessageText(IfcMsg::ExpectedRecordForm, {TokenName()}));
      return false;
    }
  }
  if (!Expect(StepTokenKind::Semicolon)) return false;
  NextToken();
  Enqueue(record);
  return true;
}

StepRecord* IfcParser::NextRecord() {
  if (StepRecord* queued = Dequeue()) return queued;
  for (;;) {
    pool_.Reset();
    DropQueue();
    if (data_ && Token().kind == StepTokenKind::InstanceName) {
      // The common case first: a simple record read in one pass.
      uint32_t number = Token().instance;
      if (StepPartial* fast = ScanSimpleRecord(pool_, kMaxNesting)) {
        StepRecord* record = pool_.New<StepRecord>();
        record->number = number;
        record->first = fast;
        return record;
      }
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
    StepRecord* record = nullptr;
    bool dropped = false;
    for (int recoveries = 0;;) {
      ClearRecordFailed();
      if (ReadRecord(0)) {
        if (RecordFailed()) {
          // Complete but holding a value that cannot be kept: dropped with
          // its message, and reading goes on with the next record.
          ClearRecordFailed();
          DropQueue();
          dropped = true;
          break;
        }
        record = Dequeue();
        break;
      }
      ClearRecordFailed();
      DropQueue();
      header_ = false;
      if (recoveries < 3 && Recover()) {
        ++recoveries;
        continue;
      }
      gaveUp_ = recoveries == 3;
      break;
    }
    if (dropped && header_ == wasHeader) continue;
    if (wasHeader && !header_) {
      if (record) {
        record->next = head_;
        head_ = record;
        if (!tail_) tail_ = record;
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
    StepRecord* r = NextRecord();
    if (!r) break;
    if (r->complex) {
      IfcReportPlain(IfcMsg::HeaderExternalMapping);
      continue;
    }
    const StepPartial* p = r->first;
    std::string_view keyword(p->keyword);
    if (p->userDefined) {
      IfcReportPlain(IfcMsg::HeaderUserDefined, {keyword});
      continue;
    }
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
      name.ReadStep(p->first, *this);
    } else if (seen == &seenDescription) {
      description.ReadStep(p->first, *this);
    } else {
      schema.ReadStep(p->first, *this);
    }
  }
  if (!seenName) IfcReportPlain(IfcMsg::HeaderEntityMissing, {"FILE_NAME"});
  if (!seenDescription) IfcReportPlain(IfcMsg::HeaderEntityMissing, {"FILE_DESCRIPTION"});
  if (!seenSchema) IfcReportPlain(IfcMsg::HeaderEntityMissing, {"FILE_SCHEMA"});
  SetHeaderRecords(name, description, schema.schemaIdentifiers);
}

}  // namespace ifc
