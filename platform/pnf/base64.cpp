#include "platform/pnf/base64.h"

#include <array>
#include <cstring>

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

// The two characters of each 12 bits, so that a group of three bytes is
// two look-ups.
constexpr std::array<std::array<char, 2>, 4096> kPairs = [] {
  std::array<std::array<char, 2>, 4096> t{};
  for (size_t k = 0; k < t.size(); ++k) t[k] = {kAlphabet[k >> 6], kAlphabet[k & 63]};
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
  // Whole groups of three bytes first, with no test of how many are left:
  // the project file's records are long, and only the last group is short.
  const size_t whole = size / 3 * 3;
  for (size_t i = 0; i < whole; i += 3) {
    const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    std::memcpy(to, kPairs[v >> 12].data(), 2);
    std::memcpy(to + 2, kPairs[v & 4095].data(), 2);
    to += 4;
  }
  if (whole == size) return;
  const bool two = size - whole == 2;
  const uint32_t v = uint32_t(bytes[whole]) << 16 | (two ? uint32_t(bytes[whole + 1]) << 8 : 0);
  to[0] = kAlphabet[v >> 18 & 63];
  to[1] = kAlphabet[v >> 12 & 63];
  to[2] = two ? kAlphabet[v >> 6 & 63] : '=';
  to[3] = '=';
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
