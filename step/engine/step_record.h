// The parser's tree of one Part 21 record, laid out compactly in the
// parser's pool so that a record of any size is held in a few bytes per byte
// of its text: every node is a tag byte (its kind and a few flags) followed
// by what the kind holds, children follow their parent, and the last of a
// row of siblings carries a mark. Integers, references and short decimals
// take variable-length numbers, texts their bytes. The types below are
// views of such nodes: they are never made, copied or changed, only reached
// through the parser. Every node and text stays valid until the parser
// rewinds its pool for a later record, so readers copy what they keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ifc {

enum class StepParamKind : int32_t {
  Typed = 0,
  Unset = 1,
  Derived = 2,
  Integer = 3,
  Real = 4,
  String = 5,
  Reference = 6,
  Enumeration = 7,
  Binary = 8,
  List = 9,
};

class StepParam {
 public:
  StepParam() = delete;
  StepParam(const StepParam&) = delete;
  StepParam& operator=(const StepParam&) = delete;

  StepParamKind Kind() const;
  // Typed parameters: the keyword was written with a leading "!".
  bool UserDefined() const;
  int32_t Integer() const;
  double Real() const;
  uint32_t Reference() const;
  // Strings and enumerations (upper case, without the dots) as decoded; a
  // decoded string may hold a zero byte. Binaries in their short form: the
  // count of unused leading bits ("0" to "3") and then the hexadecimal
  // digits in upper case; AppendBinaryBits gives the bit string.
  std::string_view Text() const;
  // A short string without a zero byte: its sharing hash (ShortBytesHash of
  // Text()), made on the thread that parsed it. False for anything else.
  bool TextHash(uint64_t* hash) const;
  // Binaries: the bit string of the short form.
  std::string Bits() const;
  // Zero-terminated: the text of Text(), or the keyword of a typed one.
  const char* TextData() const;
  // Lists: the first element, null for "()".
  const StepParam* First() const;
  // Typed parameters: the one parameter inside and the keyword (upper case,
  // without "!").
  const StepParam* Inner() const;
  const char* Keyword() const;
  // The same keyword with its length, which the tree holds.
  std::string_view KeywordText() const;
  // The next parameter of the same list or record, null after the last.
  const StepParam* Next() const;
  // For a list that holds elements, given its last one as First and Next
  // reach it: what Next answers, without walking the elements again.
  const StepParam* NextAfterList(const StepParam* lastElement) const;

 private:
  uint8_t tag_;
};

class StepPartial {
 public:
  StepPartial() = delete;
  StepPartial(const StepPartial&) = delete;
  StepPartial& operator=(const StepPartial&) = delete;

  // Upper case, without "!".
  const char* Keyword() const;
  bool UserDefined() const;
  // The first parameter, null for "()".
  const StepParam* First() const;
  // The next partial of a complex record, null after the last.
  const StepPartial* Next() const;

 private:
  uint8_t tag_;
};

class StepRecord {
 public:
  StepRecord() = delete;
  StepRecord(const StepRecord&) = delete;
  StepRecord& operator=(const StepRecord&) = delete;

  // 0 for header records.
  uint32_t Number() const;
  // (A(...)B(...)): the external mapping.
  bool Complex() const;
  const StepPartial* First() const;

 private:
  uint8_t tag_;
};

// Appends the bit string of a binary's short form: four bits per digit,
// without the unused leading ones.
void AppendBinaryBits(std::string_view shortForm, std::string& bits);

}  // namespace ifc
