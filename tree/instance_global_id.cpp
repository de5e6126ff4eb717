// A node's GlobalId: up to 22 characters inside, a longer text in a
// CXString of its own.
#include "tree/instance_global_id.h"

#include <cstring>
#include <new>

#include "addon/hostapi/hostapi.h"

namespace tree {

InstanceGlobalId::~InstanceGlobalId() { delete Outside(); }

CXString* InstanceGlobalId::Outside() const {
  if (room_[kInsideLength] != kOutside) return nullptr;
  CXString* text = nullptr;
  std::memcpy(&text, room_, sizeof(text));
  return text;
}

InstanceGlobalId& InstanceGlobalId::Assign(const char* text) {
  // Once a text went outside, the CXString takes every later one, as a
  // CXString's buffer never shrinks.
  if (CXString* outside = Outside()) {
    outside->Assign(text);
    return *this;
  }
  // A null text empties a text and leaves no text as it is.
  if (!text) {
    if (HasBuffer()) std::memset(room_, 0, sizeof(room_));
    return *this;
  }
  const size_t n = std::strlen(text);
  if (n <= size_t(kInsideLength)) {
    // The text may lie in the room itself.
    std::memmove(room_, text, n);
    std::memset(room_ + n, 0, sizeof(room_) - n);
    return *this;
  }
  auto* outside = new (std::nothrow) CXString();
  if (!outside) return *this;
  outside->Assign(text);
  if (!outside->HasBuffer()) {
    delete outside;
    return *this;
  }
  std::memcpy(room_, &outside, sizeof(outside));
  room_[kInsideLength] = kOutside;
  return *this;
}

const char* InstanceGlobalId::GetText() const {
  if (const CXString* outside = Outside()) return outside->GetText();
  return room_;
}

int32_t InstanceGlobalId::GetLength() const {
  if (const CXString* outside = Outside()) return outside->GetLength();
  return int32_t(std::strlen(room_));
}

bool InstanceGlobalId::HasBuffer() const { return room_[kInsideLength] != kNoText; }

bool InstanceGlobalId::EqualsText(const char* text) const {
  if (const CXString* outside = Outside()) return outside->EqualsText(text);
  if (!text) return !HasBuffer();
  return std::strlen(text) == std::strlen(room_) && hostapi::CompareText(room_, text, true);
}

bool InstanceGlobalId::Write(CXStream& stream) const {
  if (const CXString* outside = Outside()) return outside->Write(stream);
  const int32_t n = GetLength();
  stream.WriteInt(n);
  if (n > 0) stream.Write(room_, n);
  return true;
}

}  // namespace tree
