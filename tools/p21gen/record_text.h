// What the synthetic file writers share: a random source that gives the same
// numbers everywhere, and a text of Part 21 records handed to the file in
// large writes.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace p21gen {

// xorshift64*: the same numbers on every platform, unlike the standard
// library's distributions.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
  // Millimetres in +-1000 m, a whole number one time in eight.
  double Coordinate() {
    double v = static_cast<double>(static_cast<int64_t>(Next() % 2000000001ull) - 1000000000) / 1000.0;
    return Below(8) == 0 ? static_cast<double>(static_cast<int64_t>(v)) : v;
  }

 private:
  uint64_t state_;
};

class RecordText {
 public:
  explicit RecordText(std::FILE* out) : out_(out) {}
  RecordText(const RecordText&) = delete;
  RecordText& operator=(const RecordText&) = delete;

  // The bytes written so far, those still held included.
  uint64_t Size() const { return written_ + buf_.size(); }
  uint64_t Records() const { return records_; }
  // The number of the latest record begun.
  uint64_t Last() const { return next_; }

  void Put(std::string_view s) {
    buf_.append(s);
    if (buf_.size() > (1u << 20)) Flush();
  }
  void Char(char c) { buf_.push_back(c); }
  void Flush() {
    std::fwrite(buf_.data(), 1, buf_.size(), out_);
    written_ += buf_.size();
    buf_.clear();
  }
  void Num(uint64_t v) {
    char t[24];
    auto r = std::to_chars(t, t + sizeof t, v);
    buf_.append(t, static_cast<size_t>(r.ptr - t));
  }
  // The shortest digits, with the decimal point every REAL needs.
  void Real(double v) {
    char t[40];
    auto r = std::to_chars(t, t + sizeof t, v);
    std::string_view s(t, static_cast<size_t>(r.ptr - t));
    const bool point = s.find('.') != std::string_view::npos;
    const size_t e = s.find('e');
    if (e == std::string_view::npos) {
      buf_.append(s);
      if (!point) buf_.push_back('.');
    } else {
      buf_.append(s.substr(0, e));
      if (!point) buf_.push_back('.');
      buf_.push_back('E');
      buf_.append(s.substr(e + 1));
    }
  }
  void Ref(uint64_t n) {
    buf_.push_back('#');
    Num(n);
  }
  // "#n=KEYWORD(" for the next instance number; the keyword may be empty.
  uint64_t Begin(std::string_view keyword) {
    const uint64_t n = ++next_;
    buf_.push_back('#');
    Num(n);
    buf_.push_back('=');
    buf_.append(keyword);
    buf_.push_back('(');
    ++records_;
    return n;
  }
  void End() { Put(");\n"); }
  void Guid(Random& random) {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    buf_.push_back('\'');
    for (int i = 0; i < 22; ++i) buf_.push_back(kAlphabet[random.Below(64)]);
    buf_.push_back('\'');
  }

 private:
  std::FILE* out_;
  std::string buf_;
  uint64_t written_ = 0;
  uint64_t records_ = 0;
  uint64_t next_ = 0;
};

}  // namespace p21gen
