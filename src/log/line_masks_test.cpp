#include "log/line_masks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vornel {
namespace {

// The masks byte by byte, as the rules put them, the block followed by NULs.
struct Expected {
  std::vector<std::uint64_t> ends, crlfs, stops, carets, dropped, kept, clean4;
  std::vector<std::uint64_t> firsts;     ///< every line's first byte, as the walk may be given
  std::vector<std::uint64_t> mustFirsts;  ///< the ones it must be given
  BlockSummary summary;
};

void set(std::vector<std::uint64_t>& words, std::size_t i) { words[i / 64] |= std::uint64_t{1} << (i % 64); }

bool beginsAKey(const std::string& b, std::size_t i, const KeyStarts& keys) {
  unsigned groups = 0xFF;
  for (std::size_t j = 0; j < KeyStarts::places; ++j) {
    const auto c = static_cast<unsigned char>(i + j < b.size() ? b[i + j] : '\0');
    groups &= c < 128 ? keys.byPlace[j][c] : 0u;
  }
  return groups != 0;
}

Expected expectedMasks(const std::string& b, bool strip, const KeyStarts& keys) {
  const std::size_t n = b.size(), words = (n + 63) / 64;
  Expected e;
  for (auto* v : {&e.ends, &e.crlfs, &e.stops, &e.carets, &e.dropped, &e.kept, &e.clean4, &e.firsts,
                  &e.mustFirsts}) {
    v->assign(words, 0);
  }
  const auto at = [&](std::size_t i) { return i < n ? b[i] : '\0'; };
  const auto end = [&](std::size_t i) {
    return at(i) == '\r' || (at(i) == '\n' && !(i > 0 && at(i - 1) == '\r'));
  };
  const auto dropped = [&](std::size_t i) { return strip && (at(i) == '^' || (i > 0 && at(i - 1) == '^')); };
  const auto kept = [&](std::size_t i) { return !dropped(i) && at(i) != ' '; };
  std::size_t endFree = 0, longest = 0;
  std::vector<bool> starts(n + 2, false);
  starts[0] = true;
  for (std::size_t i = 0; i < n; ++i) {
    const bool crlf = at(i) == '\r' && i + 1 < n && at(i + 1) == '\n';
    if (end(i)) set(e.ends, i), starts[i + (crlf ? 2 : 1)] = true;
    if (crlf) set(e.crlfs, i);
    if (at(i) == '\0' || at(i) == '\x1A') set(e.stops, i), e.summary.holdsStops = true;
    if (at(i) == '^') set(e.carets, i), e.summary.holdsCarets = true;
    if (dropped(i)) set(e.dropped, i);
    if (kept(i)) set(e.kept, i);
    if (end(i) && dropped(i)) e.summary.caretEndsALine = true;
    bool clean = true;
    for (std::size_t j = i; j < i + 4; ++j) clean = clean && !dropped(j) && !end(j);
    if (clean) set(e.clean4, i);
  }
  for (std::size_t s = 0; s < n; ++s) {
    if (!starts[s]) continue;
    std::size_t f = s;
    while (f < n && !kept(f) && !end(f)) ++f;
    if (f == n || end(f)) continue;
    set(e.firsts, f);
    if (beginsAKey(b, f, keys) || (e.clean4[f / 64] >> (f % 64) & 1u) == 0) set(e.mustFirsts, f);
  }
  for (std::size_t k = 0; k < words; ++k) {
    endFree = e.ends[k] == 0 ? endFree + 1 : 0;
    longest = std::max(longest, endFree);
  }
  e.summary.mayHoldLongLine = longest >= 32767 / 64;
  return e;
}

// The words of a mask that cover `size` bytes, the bits past them cleared.
std::vector<std::uint64_t> wordsOf(const LineMasks::Words& w, std::size_t size) {
  std::vector<std::uint64_t> words(w.begin(), w.begin() + static_cast<std::ptrdiff_t>((size + 63) / 64));
  // For 67 bytes the last word keeps its low 3 bits. The condition avoids a shift by 64, which is
  // undefined, and back() on the empty vector of size 0.
  if (size % 64 != 0) words.back() &= (std::uint64_t{1} << (size % 64)) - 1;
  return words;
}

TEST(LineMasks, EveryKernelGivesTheMasksTheRulesGive) {
  ASSERT_EQ(usableMaskKernels().front().name, "portable");
  KeyStarts keys;  // "Chat", "Down", "time" in either case, in two groups
  for (const auto& [key, group] : {std::pair{"Chat", 0}, {"Down", 1}, {"time", 1}, {"TIME", 1}}) {
    for (std::size_t j = 0; j < KeyStarts::places; ++j) {
      keys.mark(j, static_cast<unsigned char>(key[j]), static_cast<unsigned>(group));
    }
  }
  auto got = std::make_unique<LineMasks>();
  std::uint64_t state = 7;
  for (std::size_t size :
       {0, 1, 3, 15, 63, 64, 65, 66, 67, 68, 127, 128, 131, 200, 4096 + 17, 8192 + 4, 65536}) {
    std::string bytes(size, 'a');
    for (char& c : bytes) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      const char* pick[] = {"\r", "\n", "\r\n", "\0", "\x1A", "^", " ", "x", "\x80", "\xC3", "Chat", "Down",
                            "TiMe", "[", "Dow", "Q"};
      const std::string_view word = pick[(state >> 33) % std::size(pick)];
      c = word.empty() ? '\0' : word[static_cast<std::size_t>((state >> 20) % word.size())];
    }
    // Blocks of bytes under 128 alone too, which a kernel may compare otherwise.
    if (size % 2 == 1) {
      for (char& c : bytes) c = static_cast<unsigned char>(c) >= 128 ? 'y' : c;
    }
    // Carets in a few chunks only, as in a log without colour codes.
    if (size % 4 == 0) {
      for (std::size_t i = 0; i < size; ++i) bytes[i] = bytes[i] == '^' && i % 256 >= 8 ? 'z' : bytes[i];
    }
    // And blocks of lines of text, as most of a log is, but for a TAB, an
    // ESC or a byte from 128 on here and there, which a kernel may take for
    // text where it should not.
    if (size % 64 == 4) {
      std::size_t at = 0;
      for (char& c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 32 && c != '\r' && c != '\n') || u >= 128) c = 'z';
        c = ++at % 300 == 0 ? "\t\x1B\xE9"[at / 300 % 3] : c;
      }
      // A DOS file's Ctrl-Z at its end, the block's only one.
      if (size > 64) bytes.back() = '\x1A';
    }
    // Now and then a line longer than the longest string.
    if (size == 65536 && (state & 1) == 0) bytes.replace(100, 40000, 40000, 'y');
    for (const bool strip : {true, false}) {
      const Expected e = expectedMasks(bytes, strip, keys);
      const std::size_t n = e.ends.size();
      for (const NamedMaskKernel& k : usableMaskKernels()) {
        SCOPED_TRACE(std::string(k.name) + " " + std::to_string(size) + (strip ? " strip" : ""));
        BlockSummary summary;
        k.kernel(bytes, strip, keys, *got, summary);
        EXPECT_EQ(wordsOf(got->ends, size), e.ends);
        EXPECT_EQ(wordsOf(got->crlfs, size), e.crlfs);
        EXPECT_EQ(wordsOf(got->stops, size), e.stops);
        EXPECT_EQ(wordsOf(got->carets, size), e.carets);
        EXPECT_EQ(wordsOf(got->dropped, size), e.dropped);
        EXPECT_EQ(wordsOf(got->kept, size), e.kept);
        EXPECT_EQ(wordsOf(got->clean4, size), e.clean4);
        for (std::size_t w = 0; w < n; ++w) {
          EXPECT_EQ(got->firsts[w] & e.mustFirsts[w], e.mustFirsts[w]) << "word " << w;
          EXPECT_EQ(got->firsts[w] & ~e.firsts[w], 0u) << "word " << w;
          EXPECT_EQ((got->busy[w / 64] >> (w % 64) & 1u) != 0, got->firsts[w] != 0) << "word " << w;
        }
        EXPECT_EQ(got->ends[n], 0u);  // the word past the block is clear
        EXPECT_EQ(summary.holdsStops, e.summary.holdsStops);
        EXPECT_EQ(summary.holdsCarets, e.summary.holdsCarets);
        EXPECT_EQ(summary.caretEndsALine, e.summary.caretEndsALine);
        EXPECT_EQ(summary.mayHoldLongLine, e.summary.mayHoldLongLine);
      }
    }
  }
}

TEST(LineMasks, EveryKernelFindsAByteWhereItLies) {
  // A "Q" at every place of 70 bytes, or none, among bytes one off it;
  // searched as far as `n`, with the bytes readable a step, more or fewer.
  for (std::size_t at = 0; at <= 70; ++at) {
    std::string bytes(70, 'P');
    for (std::size_t i = 0; i < bytes.size(); i += 2) bytes[i] = 'R';
    if (at < bytes.size()) bytes[at] = 'Q';
    for (const std::size_t readable : {70, 65, 64, 63, 40}) {
      for (std::size_t n = 0; n <= readable; ++n) {
        const bool holds = at < n;
        for (const NamedMaskKernel& k : usableMaskKernels()) {
          if (k.holdsByte == nullptr) continue;  // the scan looks itself
          ASSERT_EQ(k.holdsByte({bytes.data(), readable}, n, 'Q'), holds)
              << k.name << " at " << at << " readable " << readable << " n " << n;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vornel
