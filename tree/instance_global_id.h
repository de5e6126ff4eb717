// The GlobalId a real-object node keeps of its IFC instance. A GlobalId is
// 22 characters, which a CXString keeps in a 32-byte heap block of its own;
// every node of the tree holds one, so a text of up to 22 characters lies
// inside the node here, and only a longer one takes a CXString of its own.
// It takes 23 bytes at any alignment, so that a node can put a flag after
// it.
//
// Every answer is the CXString's that held the same assignments: no text
// at all until the first assignment, which differs from "" only in
// EqualsText(nullptr); a null text empties the text and keeps it; the
// stored form is the CXString's, the length and the characters.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"

namespace tree {

class InstanceGlobalId {
 public:
  InstanceGlobalId() = default;
  ~InstanceGlobalId();
  InstanceGlobalId(const InstanceGlobalId&) = delete;
  InstanceGlobalId& operator=(const InstanceGlobalId&) = delete;

  InstanceGlobalId& operator=(const CXString& text) { return Assign(text.GetText()); }
  // Unchanged when a longer text cannot be had (as a CXString's would be).
  InstanceGlobalId& Assign(const char* text);

  const char* GetText() const;
  int32_t GetLength() const;
  bool HasBuffer() const;
  bool EqualsText(const char* text) const;
  bool Write(CXStream& stream) const;

 private:
  static constexpr int32_t kInsideLength = 22;
  // What the room's last byte holds besides the end of a text inside.
  static constexpr char kNoText = 1;
  static constexpr char kOutside = 2;

  CXString* Outside() const;

  // A text inside, its characters followed by zeros to the last byte;
  // without a text, zeros and kNoText; else the address of the CXString
  // that holds the text, and kOutside in the last byte.
  char room_[kInsideLength + 1] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kNoText};
};

}  // namespace tree
