// User-defined entities: a DATA record whose keyword is written "!NAME" is
// kept as the record's name and its untyped parameter tree, so that it is
// written back and survives the swap file.
#pragma once

#include <cstdint>

#include "step/engine/aggregates.h"

namespace ifc {

struct IfcUDParam;
struct IfcUDRecord;
class StepPartial;

enum class IfcUDKind : int32_t {
  Typed = 0,        // keyword and nested parameter
  Enumeration = 1,  // upper-case name
  Integer = 2,
  Real = 3,
  String = 4,
  Binary = 5,
  List = 6,
  Reference = 7,
  Unset = 8,
  Derived = 9,
};

// One parameter of a user-defined record: a value holding what its kind
// needs. Copies are deep, except that texts and lists are shared through
// their share counts; names (typed keywords, enumeration values, record
// names) are kept once for the run and only referred to.
struct IfcUDParam {
  IfcUDParam() : keyword(nullptr) {}
  IfcUDParam(const IfcUDParam& other) : IfcUDParam() { CopyFrom(other); }
  IfcUDParam(IfcUDParam&& other) noexcept;
  IfcUDParam& operator=(const IfcUDParam& other);
  IfcUDParam& operator=(IfcUDParam&& other) noexcept;
  ~IfcUDParam() { Release(); }

  IfcUDKind Kind() const { return kind_; }
  // Builds the parameter from a parsed one; every kind is taken, nothing is
  // reported. References go through the reader's instance lookup.
  void ReadStep(const StepParam* param, IfcReadFileBase& reader);
  void WriteStep(IfcWriteFileBase& writer) const;
  void CopyFrom(const IfcUDParam& source);
  // Gives back what the value owns; the parameter becomes unset.
  void Release();
  static int Compare(const IfcUDParam& a, const IfcUDParam& b);
  // Heap bytes the parameter owns.
  size_t MemorySize() const;
  [[nodiscard]] bool SwapOut(IfcSwapStream& stream) const;
  // Reads into this parameter; a short read leaves it unset.
  [[nodiscard]] bool SwapIn(IfcSwapStream& stream);

  // The setters release the old value first. A value that is the unset
  // value of its kind (0x7FFFFFFF, the largest double, a null text, a null
  // or deleted instance, an unset list) gives the unset kind.
  void SetTyped(std::string_view keyword, const IfcUDParam& inner);
  void SetInteger(int32_t value);
  void SetReal(double value);
  void SetString(const IfcString& value);
  void SetBinary(const IfcBinary& value);
  void SetList(const IfcList<IfcUDParam>& value);
  void SetReference(IfcInstance* value);
  // Enumeration (with its name; "UNDEFINED" for an empty one), unset or
  // derived.
  void SetSpecial(IfcUDKind special, std::string_view name = {});

  // The value of each kind; only the kind's own is meaningful.
  const char* Keyword() const { return keyword; }  // Typed, Enumeration
  const IfcUDParam* Nested() const { return nested_; }
  int32_t Integer() const { return integer; }
  double Real() const { return real; }
  const IfcSharedText& Text() const { return kind_ == IfcUDKind::Binary ? binary : static_cast<const IfcSharedText&>(string); }
  const IfcList<IfcUDParam>* List() const { return list; }
  IfcInstance* Reference() const { return reference; }

 private:
  [[nodiscard]] bool SwapInAt(IfcSwapStream& stream, int depth);
  friend struct IfcAggrElement<IfcUDParam>;

  IfcUDKind kind_ = IfcUDKind::Unset;
  union {
    const char* keyword;  // a name kept for the run
    int32_t integer;
    double real;
    IfcString string;
    IfcBinary binary;
    IfcList<IfcUDParam>* list;
    IfcInstance* reference;
  };
  IfcUDParam* nested_ = nullptr;
};

// The element kind of the parameter lists.
template <>
struct IfcAggrElement<IfcUDParam> {
  using Value = IfcUDParam;
  static Value Share(const Value& v) { return v; }
  static void Release(Value& v) { v.Release(); }
  static void Write(const Value& v, IfcWriteFileBase& w) { v.WriteStep(w); }
  static void Read(Value& v, const StepParam* p, IfcReadFileBase& r) { v.ReadStep(p, r); }
  // User-defined parameters always pass validation.
  static bool IsUnset(const Value&) { return false; }
  static bool Validate(const Value&, const IfcAttributeContext&) { return true; }
  static int Compare(const Value& a, const Value& b) { return IfcUDParam::Compare(a, b); }
  static size_t OwnedSize(const Value& v) { return v.MemorySize(); }
  static bool Save(const Value& v, IfcSwapStream& s) { return v.SwapOut(s); }
  static bool Load(Value& v, IfcSwapStream& s) { return v.SwapIn(s); }
};

// One user-defined record: its name and its parameters (unset or a list).
struct IfcUDRecord {
  IfcUDRecord();
  IfcUDRecord(const IfcUDRecord& other);
  IfcUDRecord(IfcUDRecord&& other) noexcept;
  IfcUDRecord& operator=(const IfcUDRecord& other);
  IfcUDRecord& operator=(IfcUDRecord&& other) noexcept;
  ~IfcUDRecord() { Release(); }

  // Reads every parameter of the partial, raising the reader's attribute
  // number by one each, then takes the keyword as the name.
  void ReadStep(const StepPartial& partial, IfcReadFileBase& reader);
  // "!" + name + parameters; no separator is written before a record.
  void WriteStep(IfcWriteFileBase& writer) const;
  void Set(std::string_view keyword, const IfcList<IfcUDParam>& parameters);
  // Releases the parameter list; the record is then unnamed.
  void Release();
  static int Compare(const IfcUDRecord& a, const IfcUDRecord& b);
  // Heap bytes of the parameter list.
  size_t MemorySize() const;
  [[nodiscard]] bool SwapOut(IfcSwapStream& stream) const;
  [[nodiscard]] bool SwapIn(IfcSwapStream& stream);

  // A record made without a parsed name is "UNNAMED".
  const char* Name() const { return name ? name : "UNNAMED"; }

  const char* name = nullptr;  // upper case, kept for the run; null while unnamed
  IfcList<IfcUDParam> parameters;
};

using IfcUDRecordList = IfcList<IfcUDRecord>;

template <>
struct IfcAggrElement<IfcUDRecord> {
  using Value = IfcUDRecord;
  static Value Share(const Value& v) { return v; }
  static void Release(Value& v) { v.Release(); }
  static void Write(const Value& v, IfcWriteFileBase& w) { v.WriteStep(w); }
  // A record list holds records only; a parameter read into it gives an
  // unnamed record and is not looked at.
  static void Read(Value&, const StepParam*, IfcReadFileBase&) {}
  static bool IsUnset(const Value&) { return false; }
  static bool Validate(const Value&, const IfcAttributeContext&) { return true; }
  static int Compare(const Value& a, const Value& b) { return IfcUDRecord::Compare(a, b); }
  static size_t OwnedSize(const Value& v) { return v.MemorySize(); }
  static bool Save(const Value& v, IfcSwapStream& s) { return v.SwapOut(s); }
  static bool Load(Value& v, IfcSwapStream& s) { return v.SwapIn(s); }
};

// Frees the names kept for the run; no user-defined record may refer to
// them afterwards. The toolkit's last user does it at its teardown.
void ReleaseInternedNames();

}  // namespace ifc
