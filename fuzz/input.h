#pragma once
// Decoding a fuzz input into the fields a target needs, and the failure of
// a property.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks.h"

namespace vornel::fuzz {


inline void require(bool holds, const std::string& what) {
  if (!holds) throw BrokenProperty(what);
}

// Splits a fuzz input into the fields a target needs; an exhausted input
// gives zeros and empty strings, so every input is usable.
class Fields {
 public:
  explicit Fields(std::string_view input) : rest_(input) {}
  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  std::uint16_t word() {
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
  }
  /// A string led by its two-byte little-endian length.
  std::string text() {
    // The length first: read in the same expression as the size, it could
    // be taken before the size shrank by its own two bytes.
    const std::uint16_t length = word();
    const std::size_t n = std::min<std::size_t>(length, rest_.size());
    std::string s(rest_.substr(0, n));
    rest_.remove_prefix(n);
    return s;
  }
  std::string rest() {
    std::string s(rest_);
    rest_ = {};
    return s;
  }

 private:
  std::string_view rest_;
};

// Grows `bytes` by repetition to at least `size` bytes, so that limits far
// beyond the fuzzer's input length (the longest line, the 16-bit counters)
// are reached too.
inline std::string repeatedTo(const std::string& bytes, std::size_t size) {
  if (bytes.empty()) return bytes;
  std::string out;
  out.reserve(size + bytes.size());
  while (out.size() < size) out += bytes;
  return out;
}

}  // namespace vornel::fuzz
