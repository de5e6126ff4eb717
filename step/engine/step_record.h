// The parser's tree of one Part 21 record. Every node and text lives in the
// parser's pool and stays valid until the parser rewinds it for a later
// record, so readers copy what they keep.
#pragma once

#include <cstddef>
#include <cstdint>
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

struct StepParam;

struct StepText {
  const char* ptr;
  size_t len;
};

struct StepTyped {
  StepParam* inner;
  const char* keyword;
};

struct StepParam {
  StepParamKind kind = StepParamKind::Unset;
  // Typed parameters: the keyword was written with a leading "!".
  bool userDefined = false;
  union {
    int32_t integer;
    double real;
    uint32_t reference;
    // Strings, enumerations (upper case, without the dots) and binaries (a
    // string of "0" and "1"); zero-terminated, with the length kept because a
    // decoded string may hold a zero byte.
    StepText text;
    StepParam* first;  // lists: the first element, null for "()"
    StepTyped typed;
  };
  StepParam* next = nullptr;

  StepParam() : first(nullptr) {}
  std::string_view Text() const { return {text.ptr, text.len}; }
};

struct StepPartial {
  const char* keyword = "";  // upper case, without "!"
  bool userDefined = false;
  StepParam* first = nullptr;
  StepPartial* next = nullptr;
};

struct StepRecord {
  uint32_t number = 0;  // 0 for header records
  StepPartial* first = nullptr;
  bool complex = false;  // (A(...)B(...)) external mapping
  StepRecord* next = nullptr;
};

}  // namespace ifc
