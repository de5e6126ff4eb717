/*
 * Builds message texts, routes them and keeps them as numbered lines. Reports pass through
 * IfcReport, which hands them to the capture of the calling thread if there is one, and otherwise
 * to the installed log. The log formats the line, counts it by severity and passes it to the hook;
 * a capture holds code and raw text until Replay sends them through IfcReport again. Hook and
 * installed log are shared by all threads, the capture pointer is per thread.
 */
#include "step/engine/message_log.h"

#include <cstdio>
#include <new>

#include "step/engine/number_text.h"

namespace ifc {

namespace detail {
constinit thread_local IfcMessageCapture* t_messageCapture = nullptr;
}  // namespace detail

namespace {

IfcMessageHook g_hook = &PrintMessageLine;
// Null until this initializer has run, which IfcReport takes as no log.
IfcMessageLog* g_installed = &IfcGlobalMessageLog();

// The four columns are equally wide, so that the codes start at the same place in each line.
std::string_view SeverityColumn(int32_t code) {
  switch (MessageSeverity(code)) {
    case 0: return "          ";
    case 1: return "Warning   ";
    case 2: return "Error     ";
    case 3: return "Failure   ";
    default: return "";
  }
}

std::string_view BoundWord(IfcBoundText bound) {
  switch (bound) {
    case IfcBoundText::Exactly: return "exactly ";
    case IfcBoundText::AtLeast: return "at least ";
    case IfcBoundText::AtMost: return "at most ";
  }
  return "";
}

}  // namespace

void PrintMessageLine(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
}

// The old hook is returned so that a caller can put it back. With a null hook, lines are still
// stored and counted but not passed on.
IfcMessageHook IfcSetMessageHook(IfcMessageHook hook) {
  IfcMessageHook old = g_hook;
  g_hook = hook;
  return old;
}

IfcMessageHook IfcGetMessageHook() { return g_hook; }

IfcMessageLog& IfcGlobalMessageLog() {
  // Never destroyed: static objects torn down at exit may still report. It
  // lives in static storage rather than on the heap, so that a module that
  // links the toolkit leaves nothing behind when it is unloaded once
  // IfcExitToolkit has emptied it.
  alignas(IfcMessageLog) static unsigned char storage[sizeof(IfcMessageLog)];
  static IfcMessageLog* log = new (storage) IfcMessageLog();
  return *log;
}

// The log is not owned here: it must outlive its time as the installed one. Null drops the
// messages that no capture takes.
IfcMessageLog* IfcSetMessageLog(IfcMessageLog* log) {
  IfcMessageLog* old = g_installed;
  g_installed = log;
  return old;
}

IfcMessageLog* IfcGetMessageLog() { return g_installed; }

// Lines lie end to end in text_, each closed by a zero byte whose position goes into ends_. Code
// 20013 with text "x" gives 18 characters, so ends_ gets 18 and the next line starts at 19.
void IfcMessageLog::Add(int32_t code, std::string_view text) {
  size_t start = text_.size();
  switch (MessageSeverity(code)) {
    case 0: ++notes_; break;
    case 1: ++warnings_; break;
    case 2: ++errors_; break;
    default: break;
  }
  text_.append(SeverityColumn(code));
  text_.append(DecText(code).View());
  text_.append(": ");
  text_.append(text);
  text_.push_back('\0');
  ends_.push_back(text_.size() - 1);
  // The pointer leads into text_ and holds only until the log next grows or is reset, so a hook
  // that keeps the line must copy it.
  if (g_hook) g_hook(text_.c_str() + start);
}

// The index must be below the number of lines. The extra 1 steps over the zero byte of the line
// before.
std::string_view IfcMessageLog::Line(size_t i) const {
  size_t start = i == 0 ? 0 : ends_[i - 1] + 1;
  return std::string_view(text_).substr(start, ends_[i] - start);
}

void IfcMessageLog::Reset() {
  // Swapping with an empty string gives the memory back, which clear() would not; the global log
  // is never destroyed, so nothing else would free it.
  std::string().swap(text_);
  std::vector<size_t>().swap(ends_);
  notes_ = warnings_ = errors_ = 0;
}

void IfcReport(int32_t code, std::string_view text) {
  if (IfcMessageCapture* capture = detail::t_messageCapture) {
    capture->Add(code, text);
    return;
  }
  if (g_installed) g_installed->Add(code, text);
}

// No zero byte here, unlike the log: "ab" and then "cde" give ends 2 and 5, and the second text
// runs from 2 up to 5.
void IfcMessageCapture::Add(int32_t code, std::string_view text) {
  codes_.push_back(code);
  text_.append(text);
  ends_.push_back(text_.size());
}

// This capture must no longer be the current one of the thread, or IfcReport would append the
// messages to it again. A range past the end is cut off at the last message.
void IfcMessageCapture::Replay(size_t from, size_t to) const {
  for (size_t i = from; i < to && i < codes_.size(); ++i) {
    const size_t start = i == 0 ? 0 : ends_[i - 1];
    IfcReport(codes_[i], std::string_view(text_).substr(start, ends_[i] - start));
  }
}

void IfcMessageCapture::Clear() {
  codes_.clear();
  text_.clear();
  ends_.clear();
}

// Pieces go in by order and are not searched for marks themselves. A mark without a piece
// vanishes, so "{} of {}" with only "3" gives "3 of "; surplus pieces are ignored.
std::string FillTemplate(std::string_view tmpl, std::initializer_list<std::string_view> pieces) {
  std::string out;
  out.reserve(tmpl.size() + 32);
  const std::string_view* piece = pieces.begin();
  for (size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == '{' && i + 1 < tmpl.size() && tmpl[i + 1] == '}') {
      if (piece != pieces.end()) out.append(*piece++);
      ++i;
    } else {
      out.push_back(tmpl[i]);
    }
  }
  return out;
}

std::string IfcMessageText(IfcMsg code, std::initializer_list<std::string_view> pieces) {
  const IfcMsgRow* row = FindMessageRow(code);
  return row ? FillTemplate(row->text, pieces) : std::string();
}

void IfcReportPlain(IfcMsg code, std::initializer_list<std::string_view> pieces) {
  IfcReport(code, IfcMessageText(code, pieces));
}

// Attribute number 0 means the instance as a whole and leaves that part out: 12 and 3 begin
// "Instance #12, attribute 3: ", 12 and 0 just "Instance #12: ".
void ReportAttributeError(IfcMsg code, uint32_t instanceNumber, int32_t attributeNumber,
                          const char* redeclaringEntity, std::string_view text) {
  std::string line = "Instance #";
  line.append(UDecText(instanceNumber).View());
  if (attributeNumber != 0) {
    line.append(", attribute ");
    line.append(DecText(attributeNumber).View());
  }
  line.append(": ");
  line.append(text);
  if (redeclaringEntity && *redeclaringEntity) {
    line.append(" (according to the redeclaration of the attribute in entity <");
    line.append(redeclaringEntity);
    line.append(">)");
  }
  IfcReport(code, line);
}

void ReportHeaderError(IfcMsg code, std::string_view entity, std::string_view attribute, std::string_view text) {
  std::string line = "Header entity <";
  line.append(entity);
  line.append(">, attribute <");
  line.append(attribute);
  line.append(">: ");
  line.append(text);
  IfcReport(code, line);
}

void IfcAttributeContext::Report(IfcMsg code, std::string_view text) const {
  ReportAttributeError(code, instanceNumber, attributeNumber, redeclaringEntity, text);
}

void IfcAttributeContext::ReportWrongReferenceType(std::string_view typeName, uint32_t referencedNumber) const {
  // Number 0 stands for no referenced instance and is shown as an unset value.
  std::string ref = referencedNumber == 0 ? std::string("$") : "#" + std::string(UDecText(referencedNumber).View());
  Report(IfcMsg::WrongReferenceType, IfcMessageText(IfcMsg::WrongReferenceType, {typeName, ref}));
}

void IfcAttributeContext::ReportUnsetTypedParameter() const {
  Report(IfcMsg::UnsetTypedInSelect, IfcMessageText(IfcMsg::UnsetTypedInSelect));
}

void IfcAttributeContext::ReportOptionalElement() const {
  Report(IfcMsg::OptionalElement, IfcMessageText(IfcMsg::OptionalElement));
}

void IfcAttributeContext::ReportAggregateSize(IfcBoundText bound, uint64_t actual, uint64_t required) const {
  Report(IfcMsg::AggregateSize,
         IfcMessageText(IfcMsg::AggregateSize, {BoundWord(bound), UDecText(required), required == 1 ? "" : "s",
                                                UDecText(actual)}));
}

void IfcAttributeContext::ReportStringLength(IfcBoundText bound, uint64_t actual, uint64_t required) const {
  Report(IfcMsg::StringLength,
         IfcMessageText(IfcMsg::StringLength, {BoundWord(bound), UDecText(required), required == 1 ? "" : "s",
                                               UDecText(actual)}));
}

}  // namespace ifc
