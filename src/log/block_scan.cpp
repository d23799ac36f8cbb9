#include "log/block_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "dos/strings.h"
#include "log/classify.h"
#include "log/line_watcher.h"

namespace vornel {

namespace {

constexpr std::size_t wordBits = 64;

// The bits of `words` from bit `at` on, 64 of them (the word after the
// last is always there and clear).
inline std::uint64_t bitsFrom(const std::uint64_t* words, std::size_t at) {
  const std::size_t k = at / wordBits;
  const unsigned shift = at % wordBits;
  // Shifted in two steps, so that a shift of 0 needs no test.
  return words[k] >> shift | (words[k + 1] << 1) << (wordBits - 1 - shift);
}

// The bytes of a Word as a number, the first in the lowest byte, on any processor.
template <class Word = std::uint64_t>
inline Word littleEndian(const char* p) {
  Word w = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&w, p, sizeof w);
  } else {
    for (unsigned i = 0; i < sizeof w; ++i) w |= Word{static_cast<unsigned char>(p[i])} << (8 * i);
  }
  return w;
}

// 0xFF in each of the first `n` bytes of a key's window, eight bytes at a time.
inline std::uint64_t firstBytes(std::size_t n) {
  return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

// The groups of keys the four bytes at `q` may begin (0: none), two bytes at a time.
[[gnu::always_inline]] inline unsigned keyStartGroups(const ScanKeys& keys, const char* q) {
  const auto four = littleEndian<std::uint32_t>(q);
  return keys.pairGroups[four & 0xFFFFu] & keys.pairGroups[ScanKeys::pairs + (four >> 16)];
}

// "^" and a digit from `at` on, before `end`: how Renegade colours a line it logs.
inline bool colourCodeAt(const char* at, const char* end) {
  return end - at >= 2 && at[0] == '^' && at[1] >= '0' && at[1] <= '9';
}

// The same after a line's leading blanks.
bool startsWithColourCode(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  return colourCodeAt(line.data() + i, line.data() + line.size());
}

}  // namespace

BlockScan::BlockScan(bool stripCarets, DayStats& stats, const NamedMaskKernel& kernel,
                     LineWatcher* watcher)
    : stripCarets_(stripCarets),
      stats_(stats),
      kernel_(kernel.kernel),
      copyKept_(kernel.copyKept),
      holdsByte_(kernel.holdsByte),
      kernelMarksKeyStarts_(kernel.marksKeyStarts),
      prefixes_(watcher != nullptr ? &watcher->keys() : &dayScanKeys()),
      watcher_(watcher) {}

inline void BlockScan::classify(std::string_view line) {
  next_ = classifyLine(line, stats_);
  if (watcher_ != nullptr) watcher_->watch(line);
}

void BlockScan::classifyWhole(std::string_view line) {
  classify(stripCarets_ ? carets_.filter(line) : line);
}

void BlockScan::line(std::string_view line) {
  if (next_ == NextLine::callersWords) {
    passOverCallersWords(line);
  } else {
    // Looked for only until found, so a coloured log costs one look.
    if (!stripCarets_ && !sawColourCodes_) sawColourCodes_ = startsWithColourCode(line);
    classifyWhole(line);
  }
  if (!stripCarets_) codedKeys_.look(line, next_);
}

void BlockScan::passOverCallersWords(std::string_view line) {
  // Only that one line, whatever it holds; the filter's memory runs on.
  next_ = NextLine::anyLine;
  if (stripCarets_) carets_.passOver(line);
}

void BlockScan::mask(std::string_view bytes, std::uint64_t block) {
  base_ = bytes.data();
  size_ = bytes.size();
  block_ = block;
  summary_ = BlockSummary{};
  kernel_(bytes, stripCarets_, prefixes_->starts, *masks_, summary_);
  // Lines that end with a caret (whose memory drops the next line's first
  // byte), a line that may be too long, or, without the filter, a caret
  // while the watches still look, leave the block to the line walk.
  const bool caretsMatter = !stripCarets_ && summary_.holdsCarets && !(sawColourCodes_ && codedKeys_.found());
  fastEnd_ = summary_.caretEndsALine || summary_.mayHoldLongLine || caretsMatter ? 0 : lastWholeLine();
}

// One past the last line end before a NUL or Ctrl-Z, but a CR at the very
// end; 0 when there is none.
std::size_t BlockScan::lastWholeLine() const {
  const std::size_t words = wordCount();
  const std::size_t stop = nextStop(0);
  for (std::size_t k = std::min(words, stop / wordBits + 1); k-- > 0;) {
    std::uint64_t ends = masks_->ends[k];
    if (k == stop / wordBits) ends &= (std::uint64_t{1} << (stop % wordBits)) - 1;
    while (ends != 0) {
      const std::size_t last = k * wordBits + 63 - static_cast<std::size_t>(std::countl_zero(ends));
      if (last + 1 != size_ || base_[last] != '\r') return last + 1;
      ends &= ~(std::uint64_t{1} << (last % wordBits));
    }
  }
  return 0;
}

std::size_t BlockScan::nextStop(std::size_t from) const {
  if (!summary_.holdsStops) return size_;  // nearly every block
  const std::size_t words = wordCount();
  std::size_t k = from / wordBits;
  std::uint64_t stops = k < words ? masks_->stops[k] & (~std::uint64_t{0} << (from % wordBits)) : 0;
  while (stops == 0) {
    if (++k >= words) return size_;
    stops = masks_->stops[k];
  }
  return k * wordBits + static_cast<std::size_t>(std::countr_zero(stops));
}

std::size_t BlockScan::wholeLines(std::string_view bytes, std::uint64_t block) {
  if (bytes.empty()) return 0;
  // After a line the reader read, the rest of the same block keeps its masks.
  const bool known = base_ != nullptr && block == block_ && bytes.data() >= base_ &&
                     bytes.data() + bytes.size() == base_ + size_;
  if (!known) mask(bytes, block);
  const auto from = static_cast<std::size_t>(bytes.data() - base_);
  const std::size_t to = stripCarets_ ? walk<true>(from) : walk<false>(from);
  return to - from;
}

template <bool strip>
std::size_t BlockScan::walk(std::size_t from) {
  if (from < fastEnd_ && !(strip ? carets_.afterCaret() : codedKeys_.filterRemembersCaret())) {
    from = walkFirsts<strip>(from);
  }
  const std::size_t words = wordCount();
  // A NUL or Ctrl-Z is rare: the lines before it need not look for it.
  const std::size_t stop = nextStop(from);
  bool afterCaret = strip && carets_.afterCaret();
  std::size_t at = from;
  std::size_t k = at / wordBits;
  // The line ends of one word at a time, taken lowest first.
  std::uint64_t ends = masks_->ends[k] & (~std::uint64_t{0} << (at % wordBits));
  for (;;) {
    while (ends == 0) {
      if (++k >= words) {
        if constexpr (strip) carets_.setAfterCaret(afterCaret);
        return at;  // the line goes on past the block
      }
      ends = masks_->ends[k];
    }
    const unsigned bit = static_cast<unsigned>(std::countr_zero(ends));
    const std::size_t end = k * wordBits + bit;
    if (end > stop || end - at > maxStringLength ||
        (end + 1 == size_ && base_[end] == '\r')) {  // an LF may follow in the next block
      if constexpr (strip) carets_.setAfterCaret(afterCaret);
      return at;
    }
    judge<strip>(at, end, afterCaret);
    ends &= ends - 1;
    at = end + 1 + (masks_->crlfs[k] >> bit & 1u);
  }
}

// The lines from `from` to fastEnd_, by the first kept bytes the masks
// give: a line whose first four begin no key is passed over; any other
// goes through judge, and so does the caller's words after a chat attempt.
// The first bytes are sifted a group of words at a time (siftFirsts), so
// that passing a line over takes no branch of its own. Returns where the
// next line begins.
template <bool strip>
std::size_t BlockScan::walkFirsts(std::size_t from) {
  const char* const p = base_;
  bool afterCaret = false;  // no line here ends with a caret
  const std::size_t done = lineAfter(fastEnd_ - 1);
  if (next_ == NextLine::callersWords) {  // left by the line before the block's lines
    from = lineAfter(judgeLineAt<strip>(from, afterCaret));
    if (from >= done) return done;
  }
  std::size_t passOverTo = from;  // the caller's words after a chat attempt end there
  const std::size_t lastWord = (fastEnd_ - 1) / wordBits;
  for (std::size_t k = from / wordBits; k <= lastWord; k = (k / wordBits + 1) * wordBits) {
    const std::size_t count = siftFirsts(k, std::min(lastWord + 1, (k / wordBits + 1) * wordBits), from);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t first = sifted_[i];
      if (first < passOverTo) continue;
      std::size_t end;
      if ((masks_->clean4[first / wordBits] >> (first % wordBits) & 1u) != 0 && p[first] != '[') {
        // Four bytes as they lie begin a key: the keys themselves; only a
        // line a key may match goes through judge, which finds the same.
        end = lineEnd(first);
        const std::size_t known = keptAsTheyLie(first, end);
        const KeyPrefix* const key = matchingKey(first, end, known);
        if (key == nullptr) continue;
        // A key all of whose bytes lie there as kept may settle the line by itself.
        const bool settled = key->settles && known >= key->length;
        judgeMatching<strip>(end, first, afterCaret, settled ? key : nullptr);
      } else {
        end = lineEnd(first);
        judge<strip>(lineStart(first), end, afterCaret);
      }
      if (next_ == NextLine::callersWords) {
        // The next line, whatever it holds, is passed over.
        const std::size_t next = lineAfter(end);
        if (next >= done) return done;
        passOverTo = judgeLineAt<strip>(next, afterCaret);
      }
    }
  }
  return done;
}

// The first bytes of words [k, last) from `from` on and before fastEnd_
// that the walk must look at, into sifted_, in order: those whose four bytes
// may begin a key or a time stamp, or are not all kept as they lie in one
// line. Unless the kernel marked them by the key starts already, each first
// byte is looked at as it is taken from its word and kept or not without a
// branch of its own; returns how many are kept.
std::size_t BlockScan::siftFirsts(std::size_t k, std::size_t last, std::size_t from) {
  const std::size_t fromWord = from / wordBits, endWord = (fastEnd_ - 1) / wordBits;
  // Word j's first bytes from `from` on and before fastEnd_.
  const auto firstsOf = [&](std::size_t j) {
    std::uint64_t firsts = masks_->firsts[j];
    if (j == fromWord) firsts &= ~std::uint64_t{0} << (from % wordBits);
    if (j == endWord) firsts &= ~std::uint64_t{0} >> (wordBits - 1 - (fastEnd_ - 1) % wordBits);
    return firsts;
  };
  std::size_t kept = 0;
  if (!kernelMarksKeyStarts_) {
    // Nearly every word holds a line's first byte: taken in turn.
    static constexpr unsigned char none[KeyStarts::places] = {};
    const char* const p = base_;
    for (std::size_t j = k; j < last; ++j) {
      std::uint64_t firsts = firstsOf(j);
      const std::uint64_t clean = masks_->clean4[j];
      while (firsts != 0) {
        const auto bit = static_cast<unsigned>(std::countr_zero(firsts));
        firsts &= firsts - 1;
        const std::size_t at = j * wordBits + bit;
        // Four bytes that cross the block's end are never clean: any group will do.
        const char* const q =
            at + KeyStarts::places <= size_ ? p + at : reinterpret_cast<const char*>(none);
        const unsigned g = keyStartGroups(*prefixes_, q);
        sifted_[kept] = static_cast<std::uint16_t>(at);
        kept += static_cast<std::size_t>((g != 0) | ((clean >> bit & 1u) == 0));
      }
    }
    return kept;
  }
  // The kernel's marks are so few that a look in the pair tables would keep
  // nearly all, and most words hold none: the busy ones are taken, each
  // written out four first bytes without a branch, a fifth and more only in
  // words of short lines.
  std::uint64_t busy = masks_->busy[k / wordBits];
  if (k % wordBits != 0) busy &= ~std::uint64_t{0} << (k % wordBits);
  if (last - last / wordBits * wordBits != 0 && last / wordBits == k / wordBits) {
    busy &= (std::uint64_t{1} << (last % wordBits)) - 1;
  }
  while (busy != 0) {
    const std::size_t j = k / wordBits * wordBits + static_cast<std::size_t>(std::countr_zero(busy));
    busy &= busy - 1;
    std::uint64_t firsts = firstsOf(j);
#pragma GCC unroll 4
    for (unsigned i = 0; i < 4; ++i) {
      sifted_[kept] = static_cast<std::uint16_t>(
          j * wordBits + static_cast<std::size_t>(std::countr_zero(firsts)));
      kept += static_cast<std::size_t>(firsts != 0);
      firsts &= firsts - 1;
    }
    for (; firsts != 0; firsts &= firsts - 1) {
      sifted_[kept++] = static_cast<std::uint16_t>(
          j * wordBits + static_cast<std::size_t>(std::countr_zero(firsts)));
    }
  }
  return kept;
}

// The line that begins at `begin`, through judge (a caller's words are
// passed over there); returns where it ends.
template <bool strip>
std::size_t BlockScan::judgeLineAt(std::size_t begin, bool& afterCaret) {
  const std::size_t end = lineEnd(begin);
  judge<strip>(begin, end, afterCaret);
  return end;
}

// Where the line that holds byte `at` ends and begins.
inline std::size_t BlockScan::lineEnd(std::size_t at) const {
  // The 64 bytes from `at` on hold the end of nearly every line: whether
  // that is in its own word or the next needs no branch.
  const std::uint64_t near = bitsFrom(masks_->ends.data(), at);
  if (near != 0) [[likely]] return at + static_cast<std::size_t>(std::countr_zero(near));
  std::size_t k = at / wordBits + 1;
  std::uint64_t ends = masks_->ends[k] & (~std::uint64_t{0} << (at % wordBits));
  while (ends == 0) ends = masks_->ends[++k];
  return k * wordBits + static_cast<std::size_t>(std::countr_zero(ends));
}

inline std::size_t BlockScan::lineStart(std::size_t at) const {
  if (at == 0) return 0;
  std::size_t k = (at - 1) / wordBits;
  std::uint64_t ends = masks_->ends[k] & (~std::uint64_t{0} >> (63 - (at - 1) % wordBits));
  while (ends == 0) {
    if (k == 0) return 0;
    ends = masks_->ends[--k];
  }
  return lineAfter(k * wordBits + 63 - static_cast<std::size_t>(std::countl_zero(ends)));
}

inline std::size_t BlockScan::lineAfter(std::size_t end) const {
  return end + 1 + (masks_->crlfs[end / wordBits] >> (end % wordBits) & 1u);
}

// The first kept byte that is not a blank from `from` on, `end` when none is before it.
[[gnu::always_inline]] inline std::size_t BlockScan::firstKept(std::size_t from, std::size_t end) const {
  // Nearly always in the first 64 bytes: no loop, no test but the rare one.
  const std::uint64_t kept = bitsFrom(masks_->kept.data(), from);
  if (kept == 0 && from + wordBits < end) [[unlikely]] {
    for (from += wordBits; from < end; from += wordBits) {
      const std::uint64_t later = bitsFrom(masks_->kept.data(), from);
      if (later != 0) return std::min(end, from + static_cast<std::size_t>(std::countr_zero(later)));
    }
    return end;
  }
  return std::min(end, from + static_cast<std::size_t>(std::countr_zero(kept)));
}

// How many bytes from `from` on the filter keeps as they lie, `keyWindow` at most.
[[gnu::always_inline]] inline std::size_t BlockScan::keptAsTheyLie(std::size_t from, std::size_t end) const {
  const auto dropped = static_cast<std::size_t>(std::countr_zero(bitsFrom(masks_->dropped.data(), from)));
  return std::min(std::min(keyWindow, end - from), dropped);
}

template <bool strip>
[[gnu::always_inline]] inline void BlockScan::judge(std::size_t begin, std::size_t end,
                                                    bool& afterCaret) {
  judgeAsItStands<strip>(begin, end, afterCaret);
  // Every line, whatever the prefixes say of it as it stands.
  if constexpr (!strip) {
    if (!codedKeys_.found()) codedKeys_.look({base_ + begin, end - begin}, next_, summary_.holdsCarets && marked(masks_->carets, begin, end));
  }
}

// What judge does with a line whose first kept byte that is not a blank is
// `first` (none dropped before it) and that a key may match, once
// walkFirsts has found that: it needs neither the prefixes asked again nor
// the filter's memory looked at, as no line before it ends with a caret.
// A line `settledBy` a key alone is counted without being filtered or
// classified whole.
template <bool strip>
[[gnu::always_inline]] inline void BlockScan::judgeMatching(std::size_t end, std::size_t first,
                                                            bool& afterCaret,
                                                            const KeyPrefix* settledBy) {
  const char* const p = base_;
  if constexpr (!strip) {
    if (!sawColourCodes_) {
      sawColourCodes_ = colourCodeAt(p + first, p + end);
    }
  }
  if (settledBy != nullptr) {
    next_ = countSettledLine(static_cast<std::size_t>(settledBy - prefixes_->prefixes.data()), stats_);
    if constexpr (strip) rememberLastByte(end);
  } else {
    classifyInBlock<strip>(lineStart(first), end, afterCaret);
  }
  afterCaret = strip && (masks_->dropped[end / wordBits] >> (end % wordBits) & 1u) != 0;
  if constexpr (!strip) {
    // The line's start is looked for only where a caret means the watch must see it.
    if (!codedKeys_.found() &&
        !codedKeys_.passesOver(
            next_, summary_.holdsCarets && marked(masks_->carets, lineStart(first), end))) {
      const std::size_t begin = lineStart(first);
      codedKeys_.lookFiltered({p + begin, end - begin});
    }
  }
}

// What the filter remembers of a line that ends at `end`, classified or settled.
inline void BlockScan::rememberLastByte(std::size_t end) {
  carets_.setAfterCaret(base_[end - 1] == '^');
}

// The line [begin, end) of the block classified as classifyWhole would,
// the filter's work taken from the masks: the bytes it drops are marked
// there, but the first byte, which a caret that ended the line before drops.
template <bool strip>
[[gnu::always_inline]] inline void BlockScan::classifyInBlock(std::size_t begin, std::size_t end,
                                                              bool afterCaret) {
  if constexpr (strip) {
    classify(filtered(begin, end, afterCaret));
    rememberLastByte(end);
  } else {
    classify({base_ + begin, end - begin});
  }
}

std::string_view BlockScan::filtered(std::size_t begin, std::size_t end, bool afterCaret) {
  // The kept runs are copied sixteen bytes at a time where the block has
  // that many after them, so the buffer has room for that past the line.
  constexpr std::size_t width = 16;
  if (filtered_.size() < end - begin + wordBits) filtered_.resize(end - begin + wordBits);
  char* const to = filtered_.data();
  char* out = to;
  for (std::size_t from = begin; from < end; from += wordBits) {
    std::uint64_t kept = ~bitsFrom(masks_->dropped.data(), from);
    if (end - from < wordBits) kept &= (std::uint64_t{1} << (end - from)) - 1;
    if (from == begin && afterCaret) kept &= ~std::uint64_t{1};
    if (copyKept_ != nullptr) {
      out = copyKept_(base_ + from, kept, out);
      continue;
    }
    while (kept != 0) {
      const auto start = static_cast<unsigned>(std::countr_zero(kept));
      const auto run = static_cast<unsigned>(std::countr_one(kept >> start));
      const char* const source = base_ + from + start;
      if (from + start + run + width <= size_) {
        for (unsigned i = 0; i < run; i += width) std::memcpy(out + i, source + i, width);
      } else {
        std::memcpy(out, source, run);
      }
      out += run;
      kept = start + run >= wordBits ? 0 : kept & (~std::uint64_t{0} << (start + run));
    }
  }
  return {to, static_cast<std::size_t>(out - to)};
}

// Whether the bytes [from, to) hold `c`.
inline bool BlockScan::holdsAlso(std::size_t from, std::size_t to, char c) const {
  if (holdsByte_ != nullptr) return holdsByte_({base_ + from, size_ - from}, to - from, c);
  return std::memchr(base_ + from, c, to - from) != nullptr;
}

// Whether a byte of [from, to) is marked in `mask`.
inline bool BlockScan::marked(const LineMasks::Words& mask, std::size_t from, std::size_t to) const {
  for (; from < to; from += wordBits) {
    const std::uint64_t bits = bitsFrom(mask.data(), from);
    const std::size_t n = to - from;
    if ((n >= wordBits ? bits : bits & ((std::uint64_t{1} << n) - 1)) != 0) return true;
  }
  return false;
}

template <bool strip>
[[gnu::always_inline]] inline void BlockScan::judgeAsItStands(std::size_t begin, std::size_t end,
                                                              bool& afterCaret) {
  const char* const p = base_;
  if (begin == end) {
    // Nothing to classify; the filter's memory stays.
    if (next_ == NextLine::callersWords) next_ = NextLine::anyLine;
    return;
  }
  // The filter remembers whether this line's last byte is a caret, which
  // drops the first byte of the next line that is not empty.
  const bool caretAtEnd = strip && (masks_->dropped[end / wordBits] >> (end % wordBits) & 1u) != 0;
  if (next_ == NextLine::callersWords) {
    next_ = NextLine::anyLine;  // the caller's words: only that one line
    afterCaret = caretAtEnd;
    return;
  }
  // A caret that ended the last line drops this one's first byte.
  std::size_t first = firstKept(begin + (afterCaret ? 1 : 0), end);
  if constexpr (!strip) {
    if (!sawColourCodes_) {
      sawColourCodes_ = colourCodeAt(p + first, p + end);
    }
  }
  // Most lines are settled here with one test: their first four kept
  // bytes begin no key, and they hold no time stamp.
  const bool any = first < end;
  const std::size_t at = any ? first : begin;
  const std::size_t known = keptAsTheyLie(at, end);
  const bool look = any & (p[at] == '[' || known < KeyStarts::places || beginsAKey(at));
  bool whole = false;
  if (look) {
    if (p[first] != '[') {
      whole = matchingKey(first, end, known) != nullptr;
    } else if (known < timeStampLength && known < end - first) {
      whole = true;  // a time stamp cut by a colour code: the classifier decides
    } else if (startsWithTimeStamp({p + first, std::min(end - first, timeStampLength)})) {
      // The key comes after the time stamp and its blanks.
      first = firstKept(first + timeStampLength, end);
      if (first < end) {
        const std::size_t keyKnown = keptAsTheyLie(first, end);
        whole = (keyKnown < KeyStarts::places || beginsAKey(first)) &&
                matchingKey(first, end, keyKnown) != nullptr;
      }
    }
  }
  // A line no key begins is no chat attempt either: the next is classified.
  if (whole) classifyInBlock<strip>(begin, end, afterCaret);
  afterCaret = caretAtEnd;
}

// Whether the four bytes at `at` (the filter keeps them as they lie, and
// they lie in one line) are the first four of a key.
[[gnu::always_inline]] inline bool BlockScan::beginsAKey(std::size_t at) const {
  // Asked only where four bytes of one line lie from `at`, so inside the block.
  return keyStartGroups(*prefixes_, base_ + at) != 0;
}

// The first key that can begin at `at`, of whose bytes the first `known`
// are kept by the filter as they lie (a key longer than that may match),
// or none.
[[gnu::always_inline]] inline const KeyPrefix* BlockScan::matchingKey(std::size_t at, std::size_t end,
                                                                     std::size_t known) const {
  const ScanKeys& table = *prefixes_;
  std::uint64_t candidates = table.byFirstByte[static_cast<unsigned char>(base_[at])];
  // Where the keys of one first byte differ, if those bytes are known.
  for (std::size_t t = 0; t < ScanKeys::tellingPlaces.size(); ++t) {
    const std::size_t place = ScanKeys::tellingPlaces[t];
    const std::uint64_t unknown = known > place ? 0 : ~std::uint64_t{0};
    candidates &= table.byTellingByte[t][static_cast<unsigned char>(base_[at + (known > place ? place : 0)])] | unknown;
  }
  std::uint64_t low, high;
  if (size_ - at >= keyWindow) {
    low = littleEndian(base_ + at);
    high = littleEndian(base_ + at + 8);
  } else {
    char bytes[keyWindow] = {};
    std::memcpy(bytes, base_ + at, size_ - at);
    low = littleEndian(bytes);
    high = littleEndian(bytes + 8);
  }
  // The bytes to compare: those the filter keeps as they lie.
  const std::uint64_t knownLow = firstBytes(known), knownHigh = known > 8 ? firstBytes(known - 8) : 0;
  while (candidates != 0) {
    const KeyPrefix& key = table.prefixes[static_cast<std::size_t>(std::countr_zero(candidates))];
    candidates &= candidates - 1;
    const std::uint64_t differ = (((low | key.fold[0]) ^ key.value[0]) & key.bytes[0] & knownLow) |
                                 (((high | key.fold[1]) ^ key.value[1]) & key.bytes[1] & knownHigh);
    if (differ != 0) continue;
    if (known < key.length && known == end - at) continue;  // the line is too short for it
    if (key.alsoHolds != 0 && !holdsAlso(at, end, key.alsoHolds)) continue;
    return &key;
  }
  return nullptr;
}

}  // namespace vornel
