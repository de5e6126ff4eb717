// The name of a value's IFC data type ("IfcLabel", "IfcLengthMeasure"). A
// tree holds a few dozen names for tens of thousands of values, so each
// name is kept once for the process and shared by every value that has it;
// a name is only ever replaced whole, never written into. It answers as the
// text it was given would: the same text, length, comparisons and stored
// form, and no buffer until it is given a text.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"

class CXDataTypeName {
 public:
  CXDataTypeName() = default;
  // As a text's copies: a name without a buffer copies as "".
  CXDataTypeName(const CXDataTypeName& other) { *this = other; }
  CXDataTypeName& operator=(const CXDataTypeName& other);

  // As a text's copy: the other's text up to its first zero byte, with a
  // buffer even when the other has none.
  CXDataTypeName& operator=(const CXString& text);
  // As a text's Assign: null empties a name that has a buffer.
  CXDataTypeName& Assign(const char* text);
  // As a text's read of its stored form, with the same answers.
  [[nodiscard]] bool Read(CXStream& stream);
  bool Write(CXStream& stream) const { return text_->Write(stream); }

  // The shared text; it lives for the process.
  const CXString& Text() const { return *text_; }
  operator const CXString&() const { return *text_; }
  const char* GetText() const { return text_->GetText(); }
  int32_t GetLength() const { return text_->GetLength(); }
  bool HasBuffer() const { return text_->HasBuffer(); }
  bool EqualsText(const char* text) const { return text_->EqualsText(text); }
  bool EqualsTextNoCase(const char* text) const { return text_->EqualsTextNoCase(text); }

 private:
  static const CXString& NoBuffer();
  // Null when memory runs out.
  static const CXString* Shared(const char* text);

  const CXString* text_ = &NoBuffer();
};
