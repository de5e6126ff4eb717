// Enumeration values. Each EXPRESS enumeration type is a value class over
// IfcEnumeration<E> that names its table of upper-case value names (kNames,
// kCount entries); the value is one 32-bit word, 0 unset and 1..kCount the
// names in declaration order. A value outside that range is refused where it
// would be set, so no writer ever indexes past the table.
#pragma once

#include <cstdint>

namespace ifc {

class IfcReadFileBase;
class IfcWriteFileBase;
class StepParam;

// The enumeration parameter ".NAME." of value 1..count, after the writer's
// separator; "$" for 0 and for any value outside the table.
void WriteEnumeration(int32_t value, const char* const* names, int32_t count, IfcWriteFileBase& writer);

template <class E>
class IfcEnumeration {
 public:
  constexpr IfcEnumeration() = default;
  // A value outside 0..kCount leaves the value unset.
  constexpr explicit IfcEnumeration(int32_t value) { (void)Set(value); }
  // A C++ bool is no enumeration value.
  explicit IfcEnumeration(bool) = delete;

  static constexpr int32_t Count() { return E::kCount; }
  static constexpr const char* const* Names() { return E::kNames; }

  constexpr int32_t Value() const { return value_; }
  constexpr bool IsSet() const { return value_ != 0; }
  // The name of a set value, null when unset.
  const char* Name() const { return value_ != 0 ? E::kNames[value_ - 1] : nullptr; }

  // Stores a value of 0..kCount; anything else is refused and the value
  // stays as it was.
  [[nodiscard]] constexpr bool Set(int32_t value) {
    if (value < 0 || value > E::kCount) return false;
    value_ = value;
    return true;
  }
  void Reset() { value_ = 0; }

  void WriteStep(IfcWriteFileBase& writer) const { WriteEnumeration(value_, E::kNames, E::kCount, writer); }
  // Reads one parameter: a name of the table gives its position and is
  // stored; "$" and anything reported give 0 and leave the value.
  int32_t ReadStep(const StepParam* param, IfcReadFileBase& reader);

  friend constexpr bool operator==(const IfcEnumeration& a, const IfcEnumeration& b) {
    return a.value_ == b.value_;
  }

 private:
  int32_t value_ = 0;
};

int32_t ReadEnumerationValue(const StepParam* param, const char* const* names, int32_t count,
                             IfcReadFileBase& reader);

template <class E>
int32_t IfcEnumeration<E>::ReadStep(const StepParam* param, IfcReadFileBase& reader) {
  const int32_t v = ReadEnumerationValue(param, E::kNames, E::kCount, reader);
  if (v != 0) value_ = v;
  return v;
}

}  // namespace ifc
