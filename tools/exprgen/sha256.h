#pragma once
// SHA-256 of a byte string, as lower-case hex: the banner names the input by it.

#include <string>
#include <string_view>

namespace exprgen {

std::string Sha256Hex(std::string_view data);

}  // namespace exprgen
