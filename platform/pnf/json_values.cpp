/*
 * Checked reads of parsed JSON, where a bad value throws a ProjectKeyError carrying its key path.
 * At and Items step down and extend that path, as in library[0].params, while the other reads test
 * the kind of value before its range or length. A JsonIn refers to its value without owning it, so
 * the document must outlive it.
 */
#include "platform/pnf/json_values.h"

#include <cmath>

#include "platform/pnf/base64.h"

namespace planora {

JsonIn JsonIn::At(const char* name) const {
  // Has must come first: the const operator[] may not be given an absent key.
  if (!Has(name)) throw ProjectKeyError(key_ + "." + name, "missing");
  return JsonIn(value_[name], key_ + "." + name);
}

std::vector<JsonIn> JsonIn::Items(size_t most) const {
  if (!value_.is_array()) Fail("not a list");
  if (value_.size() > most) Fail("more than " + std::to_string(most) + " entries");
  std::vector<JsonIn> out;
  out.reserve(value_.size());
  for (size_t k = 0; k < value_.size(); ++k)
    out.emplace_back(value_[k], key_ + "[" + std::to_string(k) + "]");
  return out;
}

int64_t JsonIn::Int(int64_t least, int64_t most) const {
  if (!value_.is_number_integer()) Fail("not a whole number");
  // An unsigned value above INT64_MAX would turn negative in int64_t. Held at INT64_MAX, 2^63
  // fails a limit of 7 as too large.
  const int64_t v = value_.is_number_unsigned() && value_.get<uint64_t>() > uint64_t(INT64_MAX)
                        ? INT64_MAX
                        : value_.get<int64_t>();
  if (v < least || v > most)
    Fail("out of range " + std::to_string(least) + " to " + std::to_string(most));
  return v;
}

double JsonIn::Number() const {
  if (!value_.is_number()) Fail("not a number");
  const double v = value_.get<double>();
  if (!std::isfinite(v)) Fail("not a finite number");
  return v;
}

bool JsonIn::Flag() const {
  if (!value_.is_boolean()) Fail("not true or false");
  return value_.get<bool>();
}

std::string JsonIn::Text(size_t longest) const {
  if (!value_.is_string()) Fail("not a text");
  std::string s = value_.get<std::string>();
  if (s.size() > longest) Fail("longer than " + std::to_string(longest) + " bytes");
  if (s.find('\0') != std::string::npos) Fail("holds a NUL");
  return s;
}

std::vector<uint8_t> JsonIn::Bytes(size_t size, size_t most) const {
  if (!value_.is_string()) Fail("not base64 text");
  std::vector<uint8_t> bytes;
  if (!Base64Decode(value_.get_ref<const std::string&>(), bytes)) Fail("not base64");
  // A size of 0 asks for no exact length, and then only `most` applies.
  if (size && bytes.size() != size) Fail(std::to_string(size) + " bytes expected");
  if (!size && bytes.size() > most) Fail("more than " + std::to_string(most) + " bytes");
  return bytes;
}

Json BytesValue(const uint8_t* bytes, size_t size) {
  return Base64Encode(std::vector<uint8_t>(bytes, bytes + size));
}

} // namespace planora
