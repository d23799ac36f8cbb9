#include "log/line_masks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornel {
namespace {

// The masks byte by byte, as the rules put them.
std::vector<std::uint64_t> expectedMask(const std::string& bytes, bool (*is)(char)) {
  std::vector<std::uint64_t> words((bytes.size() + 63) / 64);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (is(bytes[i])) words[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  return words;
}

TEST(LineMasks, EveryKernelMarksTheBytesTheRulesLookAt) {
  ASSERT_EQ(usableMaskKernels().front().name, "portable");
  std::uint64_t state = 7;
  for (std::size_t size : {0, 1, 15, 63, 64, 65, 127, 200, 4096 + 17}) {
    std::string bytes(size, 'a');
    for (char& c : bytes) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      const char pick[] = {'\r', '\n', '\0', '\x1A', '^', ' ', 'x', '\x1B', '\x19', '\x80', '\xFF', '~'};
      c = pick[(state >> 33) % sizeof pick];
    }
    const auto crs = expectedMask(bytes, [](char c) { return c == '\r'; });
    const auto lfs = expectedMask(bytes, [](char c) { return c == '\n'; });
    const auto stops = expectedMask(bytes, [](char c) { return c == '\0' || c == '\x1A'; });
    const auto carets = expectedMask(bytes, [](char c) { return c == '^'; });
    const auto blanks = expectedMask(bytes, [](char c) { return c == ' '; });
    for (const NamedMaskKernel& k : usableMaskKernels()) {
      SCOPED_TRACE(std::string(k.name) + " " + std::to_string(size));
      const std::size_t n = crs.size();
      std::vector<std::uint64_t> r(n), l(n), s(n), c(n), b(n);
      k.kernel(bytes, {r.data(), l.data(), s.data(), c.data(), b.data()});
      EXPECT_EQ(r, crs);
      EXPECT_EQ(l, lfs);
      EXPECT_EQ(s, stops);
      EXPECT_EQ(c, carets);
      EXPECT_EQ(b, blanks);
    }
  }
}

}  // namespace
}  // namespace vornel
