/*
 * Turns the text of a code-page file into a CodePageData. SplitLines cuts the text into words, and
 * Parser walks the resulting lines with one cursor, next_, where a section handler takes its own
 * data lines before the next keyword is read. A failure sets error_, which ends the walk and goes
 * out beside whatever the page holds by then. The two-column reader shares the line splitter but
 * skips lines it cannot read, and TakeOlderForm lays its result over a page that is already
 * parsed.
 */
#include "code_page_files.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace cpgen {
namespace {

// The words of the file's lines, comments and blank lines left out; the
// 0x1A byte that ends most files is a blank here.
struct Line {
  std::vector<std::string> words;
  // Counted from 1 before empty lines are dropped, so an error message points at the real line of
  // the file.
  int number = 0;
};

std::vector<Line> SplitLines(std::string_view text, char commentMark) {
  std::vector<Line> lines;
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    std::string_view line = text.substr(start, end - start);
    const size_t comment = line.find(commentMark);
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    Line out;
    out.number = number;
    std::string word;
    for (char c : line) {
      // Counting the carriage return as a blank lets files with CRLF line ends split into the same
      // words.
      const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\x1a';
      if (!blank) {
        word.push_back(c);
      } else if (!word.empty()) {
        out.words.push_back(word);
        word.clear();
      }
    }
    if (!word.empty()) out.words.push_back(word);
    // Dropping lines without words is what lets the parser read words[0] unchecked.
    if (!out.words.empty()) lines.push_back(std::move(out));
    start = end + 1;
  }
  return lines;
}

// Base 0 lets the prefix choose the radix: "0x41" gives 65, "932" gives 932, and "010" is octal 8.
// Trailing characters, negative values and values above 0xFFFFFF give nullopt; an overflow comes
// back from strtol as the largest long and fails the same range test.
std::optional<int32_t> Number(const std::string& word) {
  if (word.empty()) return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, 0);
  if (*end != '\0' || value < 0 || value > 0xFFFFFF) return std::nullopt;
  return static_cast<int32_t>(value);
}

class Parser {
 public:
  explicit Parser(std::vector<Line> lines) : lines_(std::move(lines)) {}

  PageResult Run() {
    PageResult result;
    // The handlers write through this pointer into the local result, so they may run only during
    // this call.
    page_ = &result.page;
    while (error_.empty() && next_ < lines_.size()) Section();
    if (error_.empty() && !ended_) error_ = "no ENDCODEPAGE";
    if (error_.empty() && !sawWideTable_) error_ = "no WCTABLE";
    result.error = error_;
    return result;
  }

 private:
  void Fail(const Line& line, const std::string& what) { error_ = "line " + std::to_string(line.number) + ": " + what; }

  // The count after a section keyword.
  std::optional<int32_t> Count(const Line& line) {
    std::optional<int32_t> n = line.words.size() >= 2 ? Number(line.words[1]) : std::nullopt;
    if (!n) Fail(line, "expected a count after " + line.words[0]);
    return n;
  }

  // n data lines of two numbers each.
  bool Pairs(int32_t n, std::vector<std::pair<int32_t, int32_t>>& out) {
    // Words after the second are ignored. A count that is too large runs into the next section's
    // keyword, which is not a number, and fails there.
    for (int32_t i = 0; i < n; ++i) {
      if (next_ >= lines_.size()) {
        error_ = "the file ends inside a table";
        return false;
      }
      const Line& line = lines_[next_++];
      std::optional<int32_t> a = line.words.size() >= 2 ? Number(line.words[0]) : std::nullopt;
      std::optional<int32_t> b = a ? Number(line.words[1]) : std::nullopt;
      if (!a || !b) {
        Fail(line, "expected two numbers");
        return false;
      }
      out.emplace_back(*a, *b);
    }
    return true;
  }

  void Section() {
    // This reference stays good while the handlers move next_, because lines_ is not changed after
    // construction.
    const Line& line = lines_[next_++];
    const std::string& key = line.words[0];
    if (ended_) {
      Fail(line, "text after ENDCODEPAGE");
    } else if (key == "CODEPAGE") {
      if (std::optional<int32_t> n = Count(line)) page_->number = *n;
    } else if (key == "CPINFO") {
      if (std::optional<int32_t> n = Count(line)) {
        if (*n != 1 && *n != 2) Fail(line, "a character size of 1 or 2 was expected");
        page_->tableCount = *n;
      }
    } else if (key == "MBTABLE") {
      SingleBytes(line);
    } else if (key == "GLYPHTABLE") {
      // The glyph pairs are read just to move the cursor past them to the next keyword.
      std::vector<std::pair<int32_t, int32_t>> ignored;
      if (std::optional<int32_t> n = Count(line)) Pairs(*n, ignored);
    } else if (key == "DBCSRANGE") {
      LeadRanges(line);
    } else if (key == "WCTABLE") {
      WideTable(line);
    } else if (key == "ENDCODEPAGE") {
      ended_ = true;
    } else {
      Fail(line, "unknown section " + key);
    }
  }

  void SingleBytes(const Line& line) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::optional<int32_t> n = Count(line);
    if (!n || !Pairs(*n, pairs)) return;
    for (auto [byte, character] : pairs) {
      if (byte > 0xFF || character > 0xFFFF) {
        Fail(line, "a byte or character out of range");
        return;
      }
      page_->singleBytes[static_cast<size_t>(byte)] = character;
    }
  }

  void LeadRanges(const Line& line) {
    std::optional<int32_t> ranges = Count(line);
    if (!ranges) return;
    for (int32_t r = 0; r < *ranges && error_.empty(); ++r) {
      std::vector<std::pair<int32_t, int32_t>> bounds;
      if (!Pairs(1, bounds)) return;
      const auto [first, last] = bounds[0];
      if (first > last || last > 0xFF) {
        Fail(lines_[next_ - 1], "a lead byte range out of order");
        return;
      }
      // The tables follow their range line in lead byte order: a range 0x81 0x9F must be followed
      // by 31 DBCSTABLE sections. The lead byte is known from that position, as the table's own
      // line gives a count.
      for (int32_t lead = first; lead <= last && error_.empty(); ++lead) LeadTable(lead);
    }
  }

  void LeadTable(int32_t lead) {
    if (next_ >= lines_.size() || lines_[next_].words[0] != "DBCSTABLE") {
      error_ = "expected the DBCSTABLE of lead byte " + std::to_string(lead);
      return;
    }
    const Line& line = lines_[next_++];
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::optional<int32_t> n = Count(line);
    if (!n || !Pairs(*n, pairs)) return;
    std::array<int32_t, 256> row;
    row.fill(-1);
    for (auto [trail, character] : pairs) {
      if (trail > 0xFF || character > 0xFFFF) {
        Fail(line, "a trail byte or character out of range");
        return;
      }
      row[static_cast<size_t>(trail)] = character;
    }
    // Stored after every pair has passed, so a failed table leaves no partial row.
    page_->leadRows[lead] = row;
  }

  void WideTable(const Line& line) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::optional<int32_t> n = Count(line);
    if (!n || !Pairs(*n, pairs)) return;
    for (auto [character, bytes] : pairs) {
      // tableCount is 1 until CPINFO is read, so CPINFO must come before WCTABLE on a two-byte
      // page; otherwise bytes such as 0x8140 are refused here.
      if (character > 0xFFFF || bytes > 0xFFFF || (bytes > 0xFF && page_->tableCount == 1)) {
        Fail(line, "a character or byte sequence out of range");
        return;
      }
      page_->encode[character] = bytes;
    }
    sawWideTable_ = true;
  }

  std::vector<Line> lines_;
  size_t next_ = 0;
  CodePageData* page_ = nullptr;
  std::string error_;
  bool ended_ = false;
  bool sawWideTable_ = false;
};

}  // namespace

PageResult ParseCodePageFile(std::string_view text) { return Parser(SplitLines(text, ';')).Run(); }

std::map<int32_t, int32_t> ParseTwoColumnTable(std::string_view text) {
  std::map<int32_t, int32_t> table;
  for (const Line& line : SplitLines(text, '#')) {
    // An undefined byte has its number and then a comment, so one word is left once the comment is
    // cut.
    if (line.words.size() < 2) continue;
    std::optional<int32_t> byte = Number(line.words[0]);
    std::optional<int32_t> character = Number(line.words[1]);
    if (byte && character && *byte <= 0xFF && *character <= 0xFFFF) table[*byte] = *character;
  }
  return table;
}

// The keys of older index singleBytes and must lie in 0 to 255, as ParseTwoColumnTable ensures. If
// byte 0xDB reads as 0x20AC and the older form says 0xA4, the byte now reads as 0xA4, 0x20AC loses
// its entry for 0xDB, and 0xA4 is written as 0xDB.
void TakeOlderForm(CodePageData& page, const std::map<int32_t, int32_t>& older) {
  for (auto [byte, character] : older) {
    const int32_t newer = page.singleBytes[static_cast<size_t>(byte)];
    if (newer == character) continue;
    page.singleBytes[static_cast<size_t>(byte)] = character;
    auto written = page.encode.find(newer);
    // The entry goes only if it still names this byte. When bytes 1 and 2 swap characters A and B,
    // the first step writes B as 1, and the second must not erase that.
    if (newer >= 0 && written != page.encode.end() && written->second == byte) page.encode.erase(written);
    page.encode[character] = byte;
  }
}

}  // namespace cpgen
