// The EXPRESS simple types as attribute values. Each default-constructs to
// its unset value, which is written as "$". Readers never fail: a parameter
// of the wrong kind is reported and leaves the value as it was, "$" leaves it
// without a message.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "step/engine/shared_text.h"

namespace ifc {

class IfcReadFileBase;
class IfcWriteFileBase;
class IfcSwapStream;
class StepParam;

// Comparisons answer as EXPRESS LOGICAL values.
enum IfcLogical3 : int { kIfcFalse = 0, kIfcUnknown = 1, kIfcTrue = 2 };

class IfcInt {
 public:
  static constexpr int32_t kUnset = 0x7FFFFFFF;
  constexpr IfcInt() = default;
  constexpr IfcInt(int32_t v) : v_(v) {}  // NOLINT: values convert freely
  constexpr int32_t Value() const { return v_; }
  constexpr bool IsSet() const { return v_ != kUnset; }
  void Set(int32_t v) { v_ = v; }
  void WriteStep(IfcWriteFileBase& writer) const;
  void ReadStep(const StepParam* param, IfcReadFileBase& reader);
  static int Compare(IfcInt a, IfcInt b);
  [[nodiscard]] bool SwapOut(IfcSwapStream& stream) const;
  [[nodiscard]] bool SwapIn(IfcSwapStream& stream);

 private:
  int32_t v_ = kUnset;
};

class IfcReal {
 public:
  static constexpr double kUnset = DBL_MAX;
  constexpr IfcReal() = default;
  constexpr IfcReal(double v) : v_(v) {}  // NOLINT: values convert freely
  constexpr double Value() const { return v_; }
  constexpr bool IsSet() const { return v_ != kUnset; }
  void Set(double v) { v_ = v; }
  // The shortest text that reads back to the same double; a value that is
  // not finite is reported and written as "$".
  void WriteStep(IfcWriteFileBase& writer) const;
  void ReadStep(const StepParam* param, IfcReadFileBase& reader);
  static int Compare(IfcReal a, IfcReal b);
  [[nodiscard]] bool SwapOut(IfcSwapStream& stream) const;
  [[nodiscard]] bool SwapIn(IfcSwapStream& stream);

 private:
  double v_ = kUnset;
};

class IfcNumber {
 public:
  enum Kind : int32_t { kReal = 0, kInteger = 1, kUnsetKind = 2 };
  constexpr IfcNumber() : real_(0.0) {}
  constexpr explicit IfcNumber(double v) : real_(v), kind_(kReal) {}
  static IfcNumber FromReal(double v);
  static IfcNumber FromInteger(int32_t v);
  Kind GetKind() const { return kind_; }
  bool IsSet() const { return kind_ != kUnsetKind; }
  double Real() const { return real_; }
  int32_t Integer() const { return integer_; }
  // The value as a double whichever kind it holds.
  double AsDouble() const { return kind_ == kInteger ? integer_ : real_; }
  void WriteStep(IfcWriteFileBase& writer) const;
  void ReadStep(const StepParam* param, IfcReadFileBase& reader);
  static int Compare(const IfcNumber& a, const IfcNumber& b);
  [[nodiscard]] bool SwapOut(IfcSwapStream& stream) const;
  [[nodiscard]] bool SwapIn(IfcSwapStream& stream);

 private:
  union {
    double real_;
    int32_t integer_;
  };
  Kind kind_ = kUnsetKind;
};

class IfcBool {
 public:
  static constexpr int32_t kUnset = -1, kFalse = 0, kTrue = 2;
  constexpr IfcBool() = default;
  constexpr IfcBool(int32_t v) : v_(v) {}  // NOLINT: values convert freely
  // A C++ true is 1, which a BOOLEAN writes as .F.: bools go through Of.
  IfcBool(bool) = delete;
  static constexpr IfcBool Of(bool b) { return IfcBool(b ? kTrue : kFalse); }
  constexpr int32_t Value() const { return v_; }
  constexpr bool IsSet() const { return v_ != kUnset; }
  void WriteStep(IfcWriteFileBase& writer) const;
  void ReadStep(const StepParam* param, IfcReadFileBase& reader);
  static int Compare(IfcBool a, IfcBool b);
  [[nodiscard]] bool SwapOut(IfcSwapStream& stream) const;
  [[nodiscard]] bool SwapIn(IfcSwapStream& stream);

 private:
  int32_t v_ = kUnset;
};

class IfcLogic {
 public:
  static constexpr int32_t kUnset = -1, kFalse = 0, kUnknown = 1, kTrue = 2;
  constexpr IfcLogic() = default;
  constexpr IfcLogic(int32_t v) : v_(v) {}  // NOLINT: values convert freely
  // A C++ true is 1, which a LOGICAL writes as .U.: bools go through Of.
  IfcLogic(bool) = delete;
  static constexpr IfcLogic Of(bool b) { return IfcLogic(b ? kTrue : kFalse); }
  constexpr int32_t Value() const { return v_; }
  constexpr bool IsSet() const { return v_ != kUnset; }
  void WriteStep(IfcWriteFileBase& writer) const;
  void ReadStep(const StepParam* param, IfcReadFileBase& reader);
  static int Compare(IfcLogic a, IfcLogic b);
  [[nodiscard]] bool SwapOut(IfcSwapStream& stream) const;
  [[nodiscard]] bool SwapIn(IfcSwapStream& stream);

 private:
  int32_t v_ = kUnset;
};

// Part 21 text of a finite double: the shortest digits that read back to the
// same value, always with a decimal point ("2.", "0.5", "1.E+20"). Returns
// the length written into out (at least 32 bytes); 0 for a value that is not
// finite.
size_t FormatReal(double v, char* out);

}  // namespace ifc
