/*
 * Builds messages by appending plain values, items of the add-on's string lists and text resources
 * to the inherited CXString. Each method returns the string itself, so calls can be chained and
 * their order is the order of the text. List items pass through a local buffer of fixed size,
 * whereas a text resource is appended straight from its loaded block.
 */
#include "addon/foundation/ifcx_string.h"

#include "addon/hostapi/hostapi.h"

namespace {

// The size of the buffer every list item is read into; longer items are cut.
constexpr int32_t kItemBuffer = 256;

constexpr uint32_t kTextResource = PlFourCC("TEXT");

} // namespace

IFCXString::~IFCXString() = default;

IFCXString& IFCXString::PutText(const char* text) {
  Append(text);
  return *this;
}

IFCXString& IFCXString::PutString(const CXString& other) {
  AppendString(other);
  return *this;
}

IFCXString& IFCXString::PutInt(int32_t value) {
  AppendFormatted("%d", value);
  return *this;
}

IFCXString& IFCXString::PutChar(char c) {
  AppendFormatted("%c", c);
  return *this;
}

IFCXString& IFCXString::PutVector(const P3Vector& v) {
  AppendFormatted("%0.10f, %0.10f, %0.10f", v.x, v.y, v.z);
  return *this;
}

IFCXString& IFCXString::SetText(const char* text) {
  Assign(text);
  return *this;
}

IFCXString& IFCXString::SetString(const CXString& other) {
  // Names the base operator because IFCXString's own assignment takes an IFCXString, not any
  // CXString.
  CXString::operator=(other);
  return *this;
}

IFCXString& IFCXString::PutUiText(int16_t item) {
  char buffer[kItemBuffer];
  return PutText(hostapi::GetLocString(buffer, kItemBuffer, kUiTextList, item));
}

IFCXString& IFCXString::PutName(int16_t item) {
  char buffer[kItemBuffer];
  return PutText(hostapi::GetLocString(buffer, kItemBuffer, kNameList, item));
}

IFCXString& IFCXString::PutProgressText(int16_t item) {
  char buffer[kItemBuffer];
  return PutText(hostapi::GetLocString(buffer, kItemBuffer, kProgressTextList, item));
}

IFCXString& IFCXString::PutError(int16_t item) {
  char buffer[kItemBuffer];
  // The prefix is itself an item of the UI text list, appended before the error's own text;
  // PutWarning does the same with item 2.
  PutUiText(1);
  return PutText(hostapi::GetLocString(buffer, kItemBuffer, kErrorList, item));
}

IFCXString& IFCXString::PutWarning(int16_t item) {
  char buffer[kItemBuffer];
  PutUiText(2);
  return PutText(hostapi::GetLocString(buffer, kItemBuffer, kWarningList, item));
}

IFCXString& IFCXString::PutFixText(int16_t item) {
  char buffer[kItemBuffer];
  return PutText(hostapi::GetFixString(buffer, kItemBuffer, kFixTextList, item));
}

IFCXString& IFCXString::PutTextResource(int32_t id) {
  if (id == 0) {
    Empty();
    return *this;
  }
  PlHandle h = hostapi::LoadResourceData(kTextResource, id);
  // A resource that cannot be loaded leaves the string as it was, unlike id 0, which clears it.
  if (!h) return *this;
  const int32_t size = hostapi::HandleSize(h);
  // The text is taken from the block where it lies, up to its first zero
  // byte or its end.
  if (size > 0) {
    // The bytes are read in place, so the block stays locked from taking its address until the
    // append is done.
    hostapi::HandleLock(h);
    if (const void* bytes = hostapi::HandleAddress(h)) AppendN(static_cast<const char*>(bytes), size);
    hostapi::HandleUnlock(h);
  }
  // Reached for an empty resource too, so every handle loaded here is given back.
  hostapi::HostMemDispose(h);
  return *this;
}
