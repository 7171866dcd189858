// SHA-256 of a block of bytes, as lower-case hex: what a content pack's manifest records for
// each entry.
#pragma once

#include <string>
#include <string_view>

namespace vp::os {

// The SHA-256 digest of `bytes`, 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace vp::os
