#include "log/caret_filter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(VORNEL_PORTABLE_SCAN)
#include <emmintrin.h>
#endif

namespace vornel {

namespace {

#if defined(__SSE2__) && !defined(VORNEL_PORTABLE_SCAN)
constexpr std::size_t block = 16;
constexpr std::size_t stripSlack = block;

// Sixteen bytes at a time: a byte goes when it is a "^" or the byte before
// it is, so each block's kept bytes follow from its carets and the last
// byte of the block before. The kept runs are stored sixteen bytes at a
// time into `out`, which has room for that past the line's length.
char* stripBlocks(const char* p, const char* const end, bool afterCaret, char* out) {
  const __m128i caret = _mm_set1_epi8('^');
  // A block near the end is copied first, so that no load reads past it.
  alignas(block) char copy[2 * block] = {};
  while (p < end) {
    const auto n = static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - p, block));
    const char* from = p;
    if (end - p < static_cast<std::ptrdiff_t>(2 * block)) {
      std::memset(copy, 0, block);
      std::memcpy(copy, p, n);
      from = copy;
    }
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const auto carets = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, caret)));
    const std::uint32_t dropped = carets | (carets << 1) | (afterCaret ? 1u : 0u);
    std::uint32_t kept = ~dropped & ((1u << n) - 1u);
    while (kept != 0) {
      const int start = std::countr_zero(kept);
      const int length = std::countr_one(kept >> start);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + start)));
      out += length;
      kept &= ~(((1u << length) - 1u) << start);
    }
    afterCaret = (carets >> (n - 1) & 1u) != 0;
    p += n;
  }
  return out;
}

#else
constexpr std::size_t stripSlack = 0;

// A byte at a time between carets, found with memchr.
char* stripBlocks(const char* p, const char* const end, bool afterCaret, char* out) {
  for (;;) {
    if (afterCaret) {
      while (p != end && *p == '^') ++p;
      if (p == end) return out;
      ++p;  // the byte after the last caret of the run
    }
    const void* caret = std::memchr(p, '^', static_cast<std::size_t>(end - p));
    const char* const stop = caret ? static_cast<const char*>(caret) : end;
    std::memcpy(out, p, static_cast<std::size_t>(stop - p));
    out += stop - p;
    if (stop == end) return out;
    p = stop + 1;
    afterCaret = true;
  }
}
#endif

}  // namespace

std::string_view CaretFilter::filter(std::string_view line) {
  if (line.empty()) return {};  // an empty line leaves the memory as it was
  // Grown, never shrunk: no line is filled with zeros only to be overwritten.
  if (buffer_.size() < line.size() + stripSlack) buffer_.resize(line.size() + stripSlack);
  char* const out = stripBlocks(line.data(), line.data() + line.size(), afterCaret_, buffer_.data());
  afterCaret_ = line.back() == '^';
  return {buffer_.data(), static_cast<std::size_t>(out - buffer_.data())};
}

}  // namespace vornel
