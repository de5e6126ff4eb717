/*
 * Builds a code page by putting characters and bytes to the C library's iconv one at a time.
 * PageFromIconv opens a converter for each direction, tries the 16-bit characters to fill encode,
 * then tries the bytes to fill singleBytes and leadRows. Convert tells whole input from input cut
 * short, and that second answer is how a lead byte is recognised.
 */
#include "code_page_iconv.h"

#include <iconv.h>

#include <cerrno>
#include <utility>

namespace cpgen {
namespace {

enum class Outcome { Done, Incomplete, Invalid };

// One conversion of the whole input; out receives what came out.
Outcome Convert(iconv_t cd, const char* in, size_t inSize, std::string& out) {
  char buffer[16];
  char* inPtr = const_cast<char*>(in);
  char* outPtr = buffer;
  size_t inLeft = inSize;
  size_t outLeft = sizeof buffer;
  // Returns the descriptor to its initial state, so that nothing left from the previous input
  // affects this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // Saved at once, since a later library call may change errno.
  const int error = errno;
  out.assign(buffer, sizeof buffer - outLeft);
  if (r != static_cast<size_t>(-1) && inLeft == 0) {
    char* flushPtr = outPtr;
    size_t flushLeft = outLeft;
    // Some converters hold a character back in case the next one combines with it; this call makes
    // them write it out.
    iconv(cd, nullptr, nullptr, &flushPtr, &flushLeft);
    out.assign(buffer, sizeof buffer - flushLeft);
    return Outcome::Done;
  }
  return r == static_cast<size_t>(-1) && error == EINVAL ? Outcome::Incomplete : Outcome::Invalid;
}

// The low byte comes first, so 0xAC 0x20 gives 0x20AC. Output that is not exactly one 16-bit unit
// gives -1, the mark for no character.
int32_t Ucs2(const std::string& bytes) {
  if (bytes.size() != 2) return -1;
  return static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
}

// An open converter, closed with its holder.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

std::string IconvName(int32_t number) {
  static const std::pair<int32_t, const char*> kNames[] = {
      {932, "CP932"},        {437, "IBM437"},       {850, "IBM850"},       {852, "IBM852"},       {866, "IBM866"},
      {10000, "MACINTOSH"},  {20261, "T.61-8BIT"},  {20866, "KOI8-R"},     {21866, "KOI8-U"},     {28591, "ISO-8859-1"},
      {28592, "ISO-8859-2"}, {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"}, {28597, "ISO-8859-7"}, {28599, "ISO-8859-9"},
  };
  for (auto [n, name] : kNames) {
    if (n == number) return name;
  }
  if (number >= 1250 && number <= 1258) return "CP" + std::to_string(number);
  return {};
}

PageResult PageFromIconv(int32_t number, int32_t tableCount) {
  PageResult result;
  CodePageData& page = result.page;
  page.number = number;
  page.tableCount = tableCount;
  const std::string name = IconvName(number);
  Converter toPage(name.c_str(), "UCS-2LE");
  Converter fromPage("UCS-2LE", name.c_str());
  // The name is tested as well as the converters, because glibc takes an empty name as the
  // locale's character set and may open it.
  if (name.empty() || !toPage.Ok() || !fromPage.Ok()) {
    result.error = "the C library has no converter for code page " + std::to_string(number);
    return result;
  }
  std::string out;
  for (int32_t c = 1; c <= 0xFFFF; ++c) {
    // Surrogates are not characters on their own. The loop also starts at 1, so encode gets no
    // entry for character 0.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    if (Convert(toPage.Get(), in, 2, out) != Outcome::Done || out.empty()) continue;
    if (out.size() == 1) {
      page.encode[c] = static_cast<unsigned char>(out[0]);
    } else if (out.size() == 2 && tableCount == 2) {
      page.encode[c] = static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]);
    }
  }
  for (int32_t b = 0; b < 256; ++b) {
    const char in = static_cast<char>(b);
    const Outcome single = Convert(fromPage.Get(), &in, 1, out);
    if (single == Outcome::Done) page.singleBytes[static_cast<size_t>(b)] = Ucs2(out);
    // A single byte that iconv calls incomplete is a lead byte; its singleBytes entry stays -1 and
    // its 256 possible trail bytes are tried next.
    if (single != Outcome::Incomplete || tableCount != 2) continue;
    std::array<int32_t, 256> row;
    row.fill(-1);
    for (int32_t t = 0; t < 256; ++t) {
      const char pair[2] = {in, static_cast<char>(t)};
      if (Convert(fromPage.Get(), pair, 2, out) == Outcome::Done) row[static_cast<size_t>(t)] = Ucs2(out);
    }
    page.leadRows[b] = row;
  }
  return result;
}

}  // namespace cpgen
