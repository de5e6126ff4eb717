#include "platform/pnf/base64.h"

#include <array>

namespace planora {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each character's digit, or -1 for a character that is none.
constexpr std::array<int8_t, 256> kDigits = [] {
  std::array<int8_t, 256> t{};
  for (int8_t& d : t) d = -1;
  for (int k = 0; k < 64; ++k) t[uint8_t(kAlphabet[k])] = int8_t(k);
  return t;
}();

} // namespace

std::string Base64Encode(const std::vector<uint8_t>& bytes) {
  std::string out;
  Base64Append(bytes.data(), bytes.size(), out);
  return out;
}

void Base64Append(const uint8_t* bytes, size_t size, std::string& out) {
  const size_t from = out.size();
  out.resize(from + (size + 2) / 3 * 4);
  char* to = out.data() + from;
  for (size_t i = 0; i < size; i += 3) {
    const size_t n = size - i < 3 ? size - i : 3;
    uint32_t v = uint32_t(bytes[i]) << 16;
    if (n > 1) v |= uint32_t(bytes[i + 1]) << 8;
    if (n > 2) v |= bytes[i + 2];
    *to++ = kAlphabet[v >> 18 & 63];
    *to++ = kAlphabet[v >> 12 & 63];
    *to++ = n > 1 ? kAlphabet[v >> 6 & 63] : '=';
    *to++ = n > 2 ? kAlphabet[v & 63] : '=';
  }
}

bool Base64Decode(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  const size_t size = text.size();
  if (size % 4 != 0) return false;
  // Only the last group of four may end in '=' (one or two); a '=' anywhere
  // else is no digit and refuses the text.
  size_t pad = 0;
  if (size > 0 && text[size - 1] == '=') pad = text[size - 2] == '=' ? 2 : 1;
  out.resize(size / 4 * 3);
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  uint8_t* to = out.data();
  for (size_t i = 0; i < size; i += 4) {
    int v[4] = {kDigits[in[i]], kDigits[in[i + 1]], kDigits[in[i + 2]], kDigits[in[i + 3]]};
    if (i + 4 == size) {
      if (pad > 0) v[3] = 0;
      if (pad > 1) v[2] = 0;
    }
    if ((v[0] | v[1] | v[2] | v[3]) < 0) {
      out.clear();
      return false;
    }
    const uint32_t w = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
    *to++ = uint8_t(w >> 16);
    *to++ = uint8_t(w >> 8);
    *to++ = uint8_t(w);
  }
  out.resize(out.size() - pad);
  return true;
}

} // namespace planora
