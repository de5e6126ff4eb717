// The message log: every numbered message is formatted, counted, kept and
// handed to the installed hook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "step/engine/message_codes.h"

namespace ifc {

using IfcMessageHook = void (*)(const char* line);

// The initial hook: writes the line and a line end to standard output.
void PrintMessageLine(const char* line);
// Installs a hook (null means no call) and returns the previous one.
IfcMessageHook IfcSetMessageHook(IfcMessageHook hook);
IfcMessageHook IfcGetMessageHook();

class IfcMessageLog {
 public:
  void Add(int32_t code, std::string_view text);
  void Reset();

  // Lines are kept back to back in one text, so a long report costs one
  // growing block rather than a heap object per line.
  size_t LineCount() const { return ends_.size(); }
  std::string_view Line(size_t i) const;
  int32_t Notes() const { return notes_; }
  int32_t Warnings() const { return warnings_; }
  int32_t Errors() const { return errors_; }

 private:
  std::string text_;
  std::vector<size_t> ends_;
  int32_t notes_ = 0;
  int32_t warnings_ = 0;
  int32_t errors_ = 0;
};

IfcMessageLog& IfcGlobalMessageLog();
// Installs a log (null uninstalls) and returns the previous one.
IfcMessageLog* IfcSetMessageLog(IfcMessageLog* log);
IfcMessageLog* IfcGetMessageLog();

void IfcReport(int32_t code, std::string_view text);
inline void IfcReport(IfcMsg code, std::string_view text) { IfcReport(CodeOf(code), text); }

// Messages held back to be reported later, in their order: while a capture
// is installed on a thread, what that thread reports goes into it instead of
// the log, and Replay reports it then, counted and handed to the hook as if
// it came at that moment.
class IfcMessageCapture {
 public:
  void Add(int32_t code, std::string_view text);
  size_t Count() const { return codes_.size(); }
  // Reports messages [from, to) in order.
  void Replay(size_t from, size_t to) const;
  void Clear();

 private:
  std::vector<int32_t> codes_;
  std::string text_;
  std::vector<size_t> ends_;
};

namespace detail {
// The calling thread's capture, or null. The add-on that holds the toolkit
// is loaded by dlopen: static TLS, not a block __tls_get_addr allocates per
// thread, which the sanitizers' runtime of GCC 12 can misread so that the
// leak check at exit dies. Hidden, so that a module with a toolkit of its
// own keeps its own.
[[gnu::tls_model("initial-exec"), gnu::visibility("hidden")]] extern constinit thread_local IfcMessageCapture*
    t_messageCapture;
}  // namespace detail

// Installs a capture for the calling thread (null reports again) and
// returns the previous one. The early checks install theirs around every
// record: a load and a store here, without a call.
inline IfcMessageCapture* IfcSetMessageCapture(IfcMessageCapture* capture) {
  IfcMessageCapture* old = detail::t_messageCapture;
  detail::t_messageCapture = capture;
  return old;
}

// The table text of a code with the given pieces put in place of its "{}"
// marks, in order. Pieces are never read as formats.
std::string IfcMessageText(IfcMsg code, std::initializer_list<std::string_view> pieces = {});
// Puts pieces into a template the same way.
std::string FillTemplate(std::string_view tmpl, std::initializer_list<std::string_view> pieces);
// Reports the table text of a code of the plain form.
void IfcReportPlain(IfcMsg code, std::initializer_list<std::string_view> pieces = {});

// "Instance #n[, attribute a]: text[ (according to the redeclaration ...)]".
void ReportAttributeError(IfcMsg code, uint32_t instanceNumber, int32_t attributeNumber,
                          const char* redeclaringEntity, std::string_view text);
// "Header entity <e>, attribute <a>: text".
void ReportHeaderError(IfcMsg code, std::string_view entity, std::string_view attribute, std::string_view text);

enum class IfcBoundText : uint8_t { Exactly, AtLeast, AtMost };

// The position a validation message refers to.
struct IfcAttributeContext {
  // Schema record of what is validated: an attribute descriptor, the bounds
  // of an aggregate, or an element descriptor; each reader knows its type.
  const void* descriptor = nullptr;
  uint32_t instanceNumber = 0;
  int32_t attributeNumber = 0;
  const char* redeclaringEntity = nullptr;

  void Report(IfcMsg code, std::string_view text) const;
  void ReportWrongReferenceType(std::string_view typeName, uint32_t referencedNumber) const;
  void ReportUnsetTypedParameter() const;
  void ReportOptionalElement() const;
  void ReportAggregateSize(IfcBoundText bound, uint64_t actual, uint64_t required) const;
  void ReportStringLength(IfcBoundText bound, uint64_t actual, uint64_t required) const;
};

}  // namespace ifc
