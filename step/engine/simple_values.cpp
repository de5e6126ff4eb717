/*
 * Gives the simple values their Part 21 form, their comparison and their swap form. Reading
 * switches on the kind of the parameter: a fitting kind is stored, a near one is converted and
 * reported, and an unset or unfitting one leaves the value as it was. Writing puts "$" for an
 * unset value, so the parameter keeps its place in the record. Comparison answers kIfcUnknown as
 * soon as one side is unset. NUMBER values are written through IfcReal, and strings take their
 * buffers from the reader so that equal texts can be shared.
 */
#include "step/engine/simple_values.h"

#include <cmath>
#include <cstring>

#include "step/engine/message_log.h"
#include "step/engine/number_text.h"
#include "step/engine/read_base.h"
#include "step/engine/swap_stream.h"
#include "step/engine/write_base.h"

namespace ifc {
namespace {

// Values are matched with == and no tolerance, so two reals that differ only in the last bit give
// kIfcFalse.
template <class T>
int CompareSet(const T& a, const T& b) {
  if (!a.IsSet() || !b.IsSet()) return kIfcUnknown;
  return a.Value() == b.Value() ? kIfcTrue : kIfcFalse;
}

// The name is matched without its dots and in exact case: "T" stands for what the writers put as
// ".T.".
bool IsEnumeration(const StepParam* p, std::string_view name) {
  return p->Kind() == StepParamKind::Enumeration && p->Text() == name;
}

// The room FormatReal writes a text into.
constexpr size_t kRealTextRoom = 32;

}  // namespace

void IfcInt::WriteStep(IfcWriteFileBase& writer) const {
  writer.WriteSeparator();
  if (!IsSet()) {
    writer.PutPlainChar('$');
    return;
  }
  writer.PutPlain(DecText(v_));
}

void IfcInt::ReadStep(const StepParam* param, IfcReadFileBase& reader) {
  switch (param->Kind()) {
    case StepParamKind::Integer:
      v_ = param->Integer();
      return;
    case StepParamKind::Real: {
      // Truncation goes toward zero, so 2.9 gives 2 and -2.9 gives -2. It comes before the range
      // check, so 2147483647.5 still fits while 2147483648.0 does not. The negated condition also
      // refuses a NaN, for which both comparisons are false.
      double t = std::trunc(param->Real());
      // A real outside the integer range cannot be held: the record is an
      // error instead of an undefined conversion.
      if (!(t >= -2147483648.0 && t <= 2147483647.0)) {
        reader.ReportUnexpected(IfcMsg::ExpectedInteger, param);
        reader.MarkRecordFailed();
        return;
      }
      // A real within range is reported but still stored, and the record is not marked as failed
      // here.
      reader.ReportAttribute(IfcMsg::RealForInteger, IfcMessageText(IfcMsg::RealForInteger));
      v_ = static_cast<int32_t>(t);
      return;
    }
    case StepParamKind::Unset:
      return;
    default:
      reader.ReportUnexpected(IfcMsg::ExpectedInteger, param);
  }
}

int IfcInt::Compare(IfcInt a, IfcInt b) { return CompareSet(a, b); }
bool IfcInt::SwapOut(IfcSwapStream& s) const { return s.PutI32(v_); }
bool IfcInt::SwapIn(IfcSwapStream& s) { return s.GetI32(&v_); }

void IfcReal::WriteStep(IfcWriteFileBase& writer) const {
  if (!IsSet()) {
    writer.WriteSeparator();
    writer.PutPlainChar('$');
    return;
  }
  // The separator and the text go into the stream's window at once where
  // the separator and the longest text fit, as their puts would put them.
  char* window = writer.WindowFor(2 + kRealTextRoom);
  // Used only when the stream offers no window; the text is then formatted here and put
  // afterwards.
  char own[kRealTextRoom];
  char* text = own;
  if (window) {
    text = writer.WriteSeparatorAt(window);
  } else {
    writer.WriteSeparator();
  }
  const size_t n = FormatReal(v_, text);
  if (window) {
    // This runs even when n is 0, because the separator already stands in the window and would
    // otherwise be lost. The "$" below then follows it.
    writer.FilledTo(text + n);
  } else if (n > 0) {
    writer.PutPlain(std::string_view(text, n));
  }
  // No text came of the value, so "$" takes its place and the parameters after it keep their
  // positions.
  if (n == 0) {
    IfcReportPlain(IfcMsg::RealNotFinite, {G16Text(v_)});
    writer.PutPlainChar('$');
  }
}

void IfcReal::ReadStep(const StepParam* param, IfcReadFileBase& reader) {
  switch (param->Kind()) {
    case StepParamKind::Real:
      v_ = param->Real();
      return;
    case StepParamKind::Integer:
      // An integer is accepted for a real, but reported: 5 is stored as 5.0.
      reader.ReportAttribute(IfcMsg::RealWithoutPoint, IfcMessageText(IfcMsg::RealWithoutPoint));
      v_ = param->Integer();
      return;
    case StepParamKind::Unset:
      return;
    default:
      reader.ReportUnexpected(IfcMsg::ExpectedReal, param);
  }
}

int IfcReal::Compare(IfcReal a, IfcReal b) { return CompareSet(a, b); }
bool IfcReal::SwapOut(IfcSwapStream& s) const { return s.Put(&v_, sizeof v_); }
bool IfcReal::SwapIn(IfcSwapStream& s) { return s.Get(&v_, sizeof v_); }

IfcNumber IfcNumber::FromReal(double v) {
  IfcNumber n;
  n.real_ = v;
  n.kind_ = kReal;
  return n;
}

IfcNumber IfcNumber::FromInteger(int32_t v) {
  IfcNumber n;
  n.integer_ = v;
  n.kind_ = kInteger;
  return n;
}

void IfcNumber::WriteStep(IfcWriteFileBase& writer) const {
  switch (kind_) {
    // IfcReal puts the separator and handles a value without a text, so only the default branch
    // writes a separator of its own. The conversion of a 32-bit integer to double is exact.
    case kReal: IfcReal(real_).WriteStep(writer); return;
    // Files hold NUMBER values as reals always, so an integer gets its point.
    case kInteger: IfcReal(static_cast<double>(integer_)).WriteStep(writer); return;
    default:
      writer.WriteSeparator();
      writer.PutPlainChar('$');
  }
}

void IfcNumber::ReadStep(const StepParam* param, IfcReadFileBase& reader) {
  switch (param->Kind()) {
    case StepParamKind::Real:
      *this = FromReal(param->Real());
      return;
    case StepParamKind::Integer:
      // The value keeps its integer kind although WriteStep will write it as a real, so a 3 that
      // was read does not come back out in the same form.
      reader.ReportAttribute(IfcMsg::NumberWithoutPoint, IfcMessageText(IfcMsg::NumberWithoutPoint));
      *this = FromInteger(param->Integer());
      return;
    case StepParamKind::Unset:
      return;
    default:
      reader.ReportUnexpected(IfcMsg::ExpectedNumber, param);
  }
}

int IfcNumber::Compare(const IfcNumber& a, const IfcNumber& b) {
  if (!a.IsSet() || !b.IsSet()) return kIfcUnknown;
  // Both kinds are compared as doubles, so the integer 3 equals the real 3.0.
  return a.AsDouble() == b.AsDouble() ? kIfcTrue : kIfcFalse;
}

bool IfcNumber::SwapOut(IfcSwapStream& s) const {
  int32_t kind = kind_;
  return s.Put(&real_, sizeof real_) && s.PutI32(kind);
}

bool IfcNumber::SwapIn(IfcSwapStream& s) {
  int32_t kind = kUnsetKind;
  if (!s.Get(&real_, sizeof real_) || !s.GetI32(&kind)) return false;
  // A kind word that is neither real nor integer makes the value unset instead of failing the
  // read.
  kind_ = (kind == kReal || kind == kInteger) ? static_cast<Kind>(kind) : kUnsetKind;
  return true;
}

void IfcBool::WriteStep(IfcWriteFileBase& writer) const {
  writer.WriteSeparator();
  writer.PutPlain(v_ == kUnset ? "$" : v_ == kTrue ? ".T." : ".F.");
}

void IfcBool::ReadStep(const StepParam* param, IfcReadFileBase& reader) {
  if (param->Kind() == StepParamKind::Unset) return;
  if (param->Kind() != StepParamKind::Enumeration) {
    reader.ReportUnexpected(IfcMsg::ExpectedBoolean, param);
  } else if (IsEnumeration(param, "T")) {
    v_ = kTrue;
  } else if (IsEnumeration(param, "F")) {
    v_ = kFalse;
  } else {
    // Another enumeration gets a message of its own, apart from that for a wrong kind of
    // parameter. A ".U." ends here, since BOOLEAN has no unknown value.
    reader.ReportUnexpected(IfcMsg::BooleanBadEnumeration, param);
  }
}

int IfcBool::Compare(IfcBool a, IfcBool b) { return CompareSet(a, b); }
// The word is stored as it is, kUnset included, so an unset value comes back unset without a
// separate flag.
bool IfcBool::SwapOut(IfcSwapStream& s) const { return s.PutI32(v_); }
bool IfcBool::SwapIn(IfcSwapStream& s) { return s.GetI32(&v_); }

void IfcLogic::WriteStep(IfcWriteFileBase& writer) const {
  writer.WriteSeparator();
  // Unknown and unset are different states: ".U." is a value that was given, "$" is none.
  writer.PutPlain(v_ == kUnset ? "$" : v_ == kFalse ? ".F." : v_ == kTrue ? ".T." : ".U.");
}

void IfcLogic::ReadStep(const StepParam* param, IfcReadFileBase& reader) {
  if (param->Kind() == StepParamKind::Unset) return;
  if (param->Kind() != StepParamKind::Enumeration) {
    reader.ReportUnexpected(IfcMsg::ExpectedLogical, param);
  } else if (IsEnumeration(param, "T")) {
    v_ = kTrue;
  } else if (IsEnumeration(param, "F")) {
    v_ = kFalse;
  } else if (IsEnumeration(param, "U")) {
    v_ = kUnknown;
  } else {
    reader.ReportUnexpected(IfcMsg::LogicalBadEnumeration, param);
  }
}

int IfcLogic::Compare(IfcLogic a, IfcLogic b) { return CompareSet(a, b); }
bool IfcLogic::SwapOut(IfcSwapStream& s) const { return s.PutI32(v_); }
bool IfcLogic::SwapIn(IfcSwapStream& s) { return s.GetI32(&v_); }

void IfcString::WriteStep(IfcWriteFileBase& writer) const {
  if (!IsSet()) {
    writer.WriteSeparator();
    writer.PutPlainChar('$');
    return;
  }
  writer.WriteString(View());
}

void IfcString::TakeText(const StepParam* param, std::string_view text, IfcReadFileBase& reader) {
  uint64_t hash = 0;
  // The buffer must come with a share counted for this value, because it goes into buf_ directly
  // and is released with it. It is fetched before the old one is released, so a buffer this value
  // already holds cannot be freed in between.
  char* shared = param->TextHash(&hash) ? reader.SharedTextBuffer(text, hash) : reader.SharedTextBuffer(text);
  ReleaseCountedString(buf_);
  buf_ = shared;
}

void IfcString::ReadStep(const StepParam* param, IfcReadFileBase& reader) {
  switch (param->Kind()) {
    case StepParamKind::String: TakeText(param, param->Text(), reader); return;
    case StepParamKind::Unset: return;
    default: reader.ReportUnexpected(IfcMsg::ExpectedString, param);
  }
}

const StepParam* IfcString::ReadStepToNext(const StepParam* param, IfcReadFileBase& reader) {
  if (param->Kind() == StepParamKind::String) {
    const std::string_view text = param->Text();
    TakeText(param, text, reader);
    return param->NextAfterString(text);
  }
  ReadStep(param, reader);
  return param->Next();
}

bool IfcString::CheckLength(const IfcStringWidth& width, const IfcAttributeContext& context) const {
  if (width.flags & IfcStringWidth::kNoWidth) return true;
  // An unset text counts as length 0: it passes an upper limit but fails a fixed width such as 22.
  // The length is counted in bytes of the buffer.
  size_t n = Length();
  if (width.flags & IfcStringWidth::kFixed) {
    if (n != width.width) {
      context.ReportStringLength(IfcBoundText::Exactly, n, width.width);
      return false;
    }
    return true;
  }
  if (n > width.width) {
    context.ReportStringLength(IfcBoundText::AtMost, n, width.width);
    return false;
  }
  return true;
}

int IfcString::Compare(const IfcString& a, const IfcString& b) {
  if (!a.IsSet() || !b.IsSet()) return kIfcUnknown;
  return a.View() == b.View() ? kIfcTrue : kIfcFalse;
}

void IfcBinary::WriteStep(IfcWriteFileBase& writer) const {
  writer.WriteSeparator();
  if (!IsSet()) {
    writer.PutPlainChar('$');
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string_view bits = View();
  // The leading digit tells how many zero bits pad the first hex digit. For "101101" head is 2, so
  // the digit is 2, the first two bits give 2 and the last four give D: "22D" between the quotes.
  // The outer remainder turns 4 into 0 when the bits fill whole digits, and an empty text gives a
  // lone 0.
  size_t head = bits.size() % 4;
  std::string out;
  out.reserve(bits.size() / 4 + 4);
  out.push_back('"');
  out.push_back(static_cast<char>('0' + (4 - head) % 4));
  size_t i = 0;
  auto digit = [&](size_t count) {
    unsigned v = 0;
    for (size_t k = 0; k < count; ++k) v = (v << 1) | (bits[i++] == '1' ? 1u : 0u);
    out.push_back(kHex[v]);
  };
  // The short group must come first, since both calls advance the same i and the rest is then a
  // multiple of 4.
  if (head != 0) digit(head);
  while (i < bits.size()) digit(4);
  out.push_back('"');
  writer.PutString(out);
}

void IfcBinary::ReadStep(const StepParam* param, IfcReadFileBase& reader) {
  switch (param->Kind()) {
    // The bits are copied into a buffer of this value's own, not taken from the reader's shared
    // texts as strings are.
    case StepParamKind::Binary: Assign(param->Bits()); return;
    case StepParamKind::Unset: return;
    default: reader.ReportUnexpected(IfcMsg::ExpectedString, param);
  }
}

int IfcBinary::Compare(const IfcBinary& a, const IfcBinary& b) {
  if (!a.IsSet() || !b.IsSet()) return kIfcUnknown;
  // Leading zeros count, so "01" and "1" are different.
  return a.View() == b.View() ? kIfcTrue : kIfcFalse;
}

}  // namespace ifc
