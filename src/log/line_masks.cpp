#include "log/line_masks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "dos/strings.h"

#if (defined(__x86_64__) || defined(__i386__)) && !defined(VORNEL_PORTABLE_SCAN)
#define VORNEL_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace vornel {

namespace {

constexpr char ctrlZ = 0x1A;
constexpr std::size_t chunk = 64;

// What a kernel's compares give for one chunk of 64 bytes: bit i for byte i.
struct ChunkBits {
  std::uint64_t crs, lfs, stops, carets, blanks;
  std::uint64_t keyStarts;  ///< a key may begin here (KeyStarts), or a "[" lies here

  /// The CRs, LFs and the bytes of one more kind (`shared`: the carets, or
  /// the blanks) from CRs or those and LFs or those, as no byte is two of
  /// them: one mask fewer to take from a kernel's registers.
  void takeApart(std::uint64_t crsOrShared, std::uint64_t lfsOrShared, std::uint64_t& shared) {
    shared = crsOrShared & lfsOrShared;
    crs = crsOrShared ^ shared;
    lfs = lfsOrShared ^ shared;
  }
};

// From the compares to the masks: the rules, each written once as an
// expression of words, for one word at a time (OneWord), four in the lanes
// of an AVX2 register (FourWords) and eight in those of AVX-512 (EightWords). "Before" and "after" are
// the words next to each: the word before the block ended a line, and the
// bytes after it are NULs.

// Lines end at a CR, or at an LF but the one of a CR LF.
template <class W>
inline W lineEnds(const W& crs, const W& lfs, const W& crsBefore) {
  return (crs | lfs) & ~(lfs & (crs << 1 | crsBefore >> 63));
}

// The filter drops a caret and the byte after it (a line end is never a
// caret, so nothing carries into the next line but by the filter's memory).
template <class W>
inline W droppedBytes(const W& carets, const W& caretsBefore) {
  return carets | carets << 1 | caretsBefore >> 63;
}

template <class W>
inline W crlfsOf(const W& crs, const W& lfs, const W& lfsAfter) {
  return crs & (lfs >> 1 | lfsAfter << 63);
}

// Where each line begins: after a CR or LF alone, two after the CR of a CR LF.
template <class W>
inline W lineStarts(const W& ends, const W& crlfs, const W& endsBefore, const W& crlfsBefore) {
  const W single = ends & ~crlfs, singleBefore = endsBefore & ~crlfsBefore;
  return single << 1 | crlfs << 2 | singleBefore >> 63 | crlfsBefore >> 62;
}

// Four bytes from here that the filter keeps as they lie, inside one line.
template <class W>
inline W cleanFour(const W& unkept, const W& unkeptAfter) {
  // Two bytes from each place, then two of those: two shifts fewer than
  // three of the word.
  const W x = unkept, y = unkeptAfter;
  const W two = x | (x >> 1 | y << 63), twoAfter = y | y >> 1;
  return ~(two | (two >> 2 | twoAfter << 62));
}

// One 64-bit word.
struct OneWord {
  static constexpr std::size_t lanes = 1;
  std::uint64_t w;

  static OneWord all(std::uint64_t v) { return {v}; }
  static OneWord load(const std::uint64_t* p) { return {*p}; }
  void store(std::uint64_t* p) const { *p = w; }
  friend OneWord operator|(OneWord a, OneWord b) { return {a.w | b.w}; }
  friend OneWord operator&(OneWord a, OneWord b) { return {a.w & b.w}; }
  friend OneWord operator~(OneWord a) { return {~a.w}; }
  friend OneWord operator<<(OneWord a, int n) { return {a.w << n}; }
  friend OneWord operator>>(OneWord a, int n) { return {a.w >> n}; }
  static OneWord before(OneWord, OneWord previous) { return previous; }
  static OneWord after(OneWord, OneWord next) { return next; }
  /// a + b + carry, the carry passed on from word to word.
  static OneWord add(OneWord a, OneWord b, std::uint64_t& carry) {
    const std::uint64_t sum = a.w + b.w;
    const std::uint64_t total = sum + carry;
    carry = static_cast<std::uint64_t>(sum < a.w) | static_cast<std::uint64_t>(total < sum);
    return {total};
  }
  static unsigned busyLanes(OneWord a) { return a.w != 0 ? 1u : 0u; }
  bool any() const { return w != 0; }
};

// Whether `run` words in a row of the first `count` hold no line end, for
// a line that may be too long. Such a run holds one of the words run - 1,
// 2 * run - 1, ...: only around those is a run measured, after the rules.
inline bool holdsEndlessRun(const LineMasks& m, std::size_t count, std::size_t run) {
  for (std::size_t k = run - 1; k < count; k += run) {
    if (m.ends[k] != 0) continue;
    std::size_t first = k, last = k;
    while (first > 0 && m.ends[first - 1] == 0) --first;
    while (last + 1 < count && m.ends[last + 1] == 0) ++last;
    if (last - first + 1 >= run) return true;
  }
  return false;
}

// Each word's first kept byte that is not a blank, or its end when it has
// none, of the lines the walk looks at, and the rest of the masks, in place.
// The compares come in as the kernel stored them: the CRs in `ends`, the
// LFs in `crlfs`, the blanks in `kept`, the key starts in `firsts` where
// the kernel `marks` them (else any byte may begin a key); the word after a
// group of lanes is still as the kernel left it when the group is settled.
template <class L, bool strip, bool marks>
inline void settleMasksWith(LineMasks& m, std::size_t count, BlockSummary& summary) {
  // The lanes past the block read NULs, and one group past it.
  for (std::size_t k = count; k < count + 2 * L::lanes; ++k) {
    m.ends[k] = m.crlfs[k] = m.carets[k] = m.kept[k] = m.firsts[k] = m.stops[k] = 0;
  }
  m.busy.fill(0);
  L crsBefore = L::all(0), caretsBefore = L::all(0), crlfsBefore = L::all(0);
  L endsBefore = L::all(std::uint64_t{1} << 63);  // the block begins a line
  L anyStop = L::all(0), anyCaret = L::all(0), caretEnds = L::all(0);
  std::uint64_t carry = 0, busy = 0;
  // Without the kernel's marks any byte of the block may begin a key, and
  // none past it: the last word's are the bytes inside.
  const std::uint64_t lastInside = count == 0 ? 0 : m.firsts[count - 1];
  // Where the word after each lane comes from the lanes and the next group
  // in one step (a group of one or two words), a group's line ends are
  // worked out once, as the next group's, before it.
  constexpr bool ahead = requires(L a) { L::after(a, a); };
  L endsAhead = L::all(0);
  if constexpr (ahead) {
    const L crs = L::load(&m.ends[0]);
    endsAhead = lineEnds(crs, L::load(&m.crlfs[0]), L::before(crs, crsBefore));
  }
  for (std::size_t k = 0; k < count; k += L::lanes) {
    const L crs = L::load(&m.ends[k]), lfs = L::load(&m.crlfs[k]), blanks = L::load(&m.kept[k]);
    const L rawCarets = L::load(&m.carets[k]);
    // Without the filter nothing is dropped: none of its work is done.
    const L carets = strip ? rawCarets : L::all(0);
    const L crsAfter = L::load(&m.ends[k + 1]), lfsAfter = L::load(&m.crlfs[k + 1]);
    const L caretsAfter = strip ? L::load(&m.carets[k + 1]) : L::all(0);

    const L ends = ahead ? endsAhead : lineEnds(crs, lfs, L::before(crs, crsBefore));
    const L dropped = strip ? droppedBytes(carets, L::before(carets, caretsBefore)) : L::all(0);
    const L crlfs = crlfsOf(crs, lfs, lfsAfter);
    const L kept = ~(dropped | blanks);
    // A line's first byte: its start carries through the bytes the filter
    // drops and the blanks (set in ~M, M being the kept bytes and the line
    // ends) and stops at the first byte of M.
    // (Without the filter a line end is kept already: it is no blank.)
    const L stopsAt = strip ? kept | ends : kept;
    const L total = L::add(~stopsAt, lineStarts(ends, crlfs, L::before(ends, endsBefore),
                                                L::before(crlfs, crlfsBefore)),
                           carry);
    const L endsAfter = [&] {
      if constexpr (ahead) {
        const L crsNext = L::load(&m.ends[k + L::lanes]);
        endsAhead = lineEnds(crsNext, L::load(&m.crlfs[k + L::lanes]), L::before(crsNext, crs));
        return L::after(ends, endsAhead);
      } else {
        return lineEnds(crsAfter, lfsAfter, crs);
      }
    }();
    const L unkeptAfter = strip ? droppedBytes(caretsAfter, carets) | endsAfter : endsAfter;
    const L clean4 = cleanFour(dropped | ends, unkeptAfter);
    // Of the first bytes, a line of blanks and codes has none, and a line
    // no key can begin needs no look.
    const L mayBegin = marks ? L::load(&m.firsts[k]) | ~clean4 : ~L::all(0);
    const L firsts = total & stopsAt & ~ends & mayBegin;

    ends.store(&m.ends[k]);
    crlfs.store(&m.crlfs[k]);
    dropped.store(&m.dropped[k]);
    kept.store(&m.kept[k]);
    clean4.store(&m.clean4[k]);
    firsts.store(&m.firsts[k]);
    anyStop = anyStop | L::load(&m.stops[k]);
    anyCaret = anyCaret | rawCarets;
    caretEnds = caretEnds | (ends & dropped);
    const std::size_t inside = std::min(L::lanes, count - k);
    const unsigned allLanes = (1u << inside) - 1;
    busy |= std::uint64_t{L::busyLanes(firsts) & allLanes} << (k % 64);
    if ((k + L::lanes) % 64 == 0 || k + L::lanes >= count) {
      m.busy[k / 64] = busy;
      busy = 0;
    }
    crsBefore = crs;
    caretsBefore = carets;
    endsBefore = ends;
    crlfsBefore = crlfs;
  }
  if (!marks && count != 0) {
    m.firsts[count - 1] &= lastInside;
    if (m.firsts[count - 1] == 0)
      m.busy[(count - 1) / 64] &= ~(std::uint64_t{1} << (count - 1) % 64);
  }
  for (std::size_t k = count; k < count + L::lanes; ++k) {
    m.ends[k] = m.crlfs[k] = m.dropped[k] = m.kept[k] = m.clean4[k] = m.firsts[k] = m.carets[k] = 0;
  }
  summary.holdsStops = anyStop.any();
  summary.holdsCarets = anyCaret.any();
  summary.caretEndsALine = caretEnds.any();
  summary.mayHoldLongLine = holdsEndlessRun(m, count, maxStringLength / chunk);
}

template <class L, bool marks>
inline void settleMasksAs(LineMasks& m, std::size_t count, bool strip, BlockSummary& summary) {
  if (strip) {
    settleMasksWith<L, true, marks>(m, count, summary);
  } else {
    settleMasksWith<L, false, marks>(m, count, summary);
  }
}

// The masks of `bytes`, one word at a time.
template <bool marks>
void settleMasks(LineMasks& m, std::string_view bytes, bool strip, BlockSummary& summary) {
  settleMasksAs<OneWord, marks>(m, (bytes.size() + chunk - 1) / chunk, strip, summary);
}

// The same in the lanes of L, where the build makes the rules' templates
// part of the kernel that calls this; unoptimised it does not, and L's words
// cannot pass through a function built without L's instructions.
template <class L, bool marks>
inline void settleMasksInLanes(LineMasks& m, std::string_view bytes, bool strip,
                               BlockSummary& summary) {
#if defined(__OPTIMIZE__)
  settleMasksAs<L, marks>(m, (bytes.size() + chunk - 1) / chunk, strip, summary);
#else
  settleMasks<marks>(m, bytes, strip, summary);
#endif
}

// The compares of one chunk, stored where settleMasks takes them.
[[gnu::always_inline]] inline void storeCompares(LineMasks& m, std::size_t k, const ChunkBits& b) {
  m.ends[k] = b.crs;
  m.crlfs[k] = b.lfs;
  m.stops[k] = b.stops;
  m.carets[k] = b.carets;
  m.kept[k] = b.blanks;
  m.firsts[k] = b.keyStarts;
}

// One kernel per instruction set, each a loop over 64-byte chunks. A chunk
// looks at the three bytes after it too (where a key begun at its end goes
// on), so the chunks near the block's end are copied out first, with NULs
// after them, and no load reads past the block. `bitsOf` gives the compares
// of 64 bytes that have three readable bytes after them, or stores them
// itself as word k of the masks; `tailBitsOf` those of the chunks copied
// out, where a kernel must not take the NULs after the block for its own.
template <class Chunk, class Tail>
[[gnu::always_inline]] inline void compareChunks(std::string_view bytes, LineMasks& out,
                                                 Chunk bitsOf, Tail tailBitsOf) {
  if (bytes.size() > maskedBytes) std::abort();  // more than one block
  constexpr std::size_t after = KeyStarts::places - 1;
  constexpr bool stores = std::is_invocable_v<Chunk, LineMasks&, std::size_t, const char*>;
  const auto compare = [&bitsOf](LineMasks & m, std::size_t k, const char* p)
      __attribute__((always_inline)) {
    if constexpr (stores) {
      bitsOf(m, k, p);
    } else {
      storeCompares(m, k, bitsOf(p));
    }
  };
  std::size_t k = 0;
  for (; (k + 1) * chunk + after <= bytes.size(); ++k) compare(out, k, bytes.data() + k * chunk);
  const std::size_t rest = bytes.size() - k * chunk;  // under two chunks and three bytes
  if (rest == 0) return;
  alignas(chunk) char last[3 * chunk] = {};
  std::memcpy(last, bytes.data() + k * chunk, rest);
  const std::size_t lastWord = (bytes.size() - 1) / chunk;
  const std::uint64_t inside = ~std::uint64_t{0} >> (chunk - 1 - (bytes.size() - 1) % chunk);
  for (std::size_t i = 0; k + i <= lastWord; ++i) {
    if constexpr (stores) {
      tailBitsOf(out, k + i, last + i * chunk);
    } else {
      storeCompares(out, k + i, tailBitsOf(last + i * chunk));
    }
  }
  for (auto* mask : {&out.ends, &out.crlfs, &out.stops, &out.carets, &out.kept, &out.firsts})
    (*mask)[lastWord] &= inside;
}

template <class Chunk>
[[gnu::always_inline]] inline void compareChunks(std::string_view bytes, LineMasks& out,
                                                 Chunk bitsOf) {
  compareChunks(bytes, out, bitsOf, bitsOf);
}

// Portable: eight bytes to a word. A byte equal to `c` (under 128) gives
// 0x80 in its place, exactly, in three steps: its low seven bits, turned by
// the bits c lacks, are 0x7F or more only when they equal c's, so that the
// top bit stays after 0x7F is taken from each byte (none borrows from the
// next); and its own top bit must be clear. `low7` is the low seven bits
// of each byte of the word, `clearTop` 0x80 in each byte whose top bit is
// clear, both made once a word for every compare.
constexpr std::uint64_t ones = 0x0101010101010101u;
constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Fu;

inline std::uint64_t equalBytes(std::uint64_t low7, std::uint64_t clearTop, char c) {
  return ((low7 ^ ~(ones * static_cast<unsigned char>(c))) - lows) & clearTop;
}
// The eight flags gathered into the low byte, in byte order, by one
// multiplication: no two of its terms meet, so nothing carries.
inline std::uint64_t gatherFlags(std::uint64_t flags) {
  return (flags * 0x0002040810204081u) >> 56;
}

// The eight bytes from `p` as a number, the first in the lowest byte.
[[gnu::always_inline]] inline std::uint64_t wordAt(const char* p) {
  std::uint64_t w = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&w, p, 8);
  } else {
    for (unsigned j = 0; j < 8; ++j)
      w |= std::uint64_t{static_cast<unsigned char>(p[j])} << (8 * j);
  }
  return w;
}

// Where the eight bytes of `w` are a NUL or a Ctrl-Z.
[[gnu::always_inline]] inline std::uint64_t stopBytes(std::uint64_t w) {
  const std::uint64_t low7 = w & lows, clearTop = ~w & ~lows;
  return equalBytes(low7, clearTop, '\0') | equalBytes(low7, clearTop, ctrlZ);
}

// A chunk's CRs, LFs and carets come out of two gathers, CRs or carets and
// LFs or carets, as no byte is two of them. In a chunk of bytes under 128
// alone (`ascii`), a byte is its low seven bits and its top bit is clear.
template <bool ascii>
[[gnu::always_inline]] inline ChunkBits portableChunkOf(const char* p) {
  ChunkBits b{};
  std::uint64_t crsOrCarets = 0, lfsOrCarets = 0, anyStop = 0;
#pragma GCC unroll 8
  for (unsigned i = 0; i < chunk / 8; ++i) {
    const std::uint64_t w = wordAt(p + 8 * i);
    const unsigned at = 8 * i;
    const std::uint64_t low7 = ascii ? w : w & lows, clearTop = ascii ? ~lows : ~w & ~lows;
    const std::uint64_t carets = equalBytes(low7, clearTop, '^');
    crsOrCarets |= gatherFlags(equalBytes(low7, clearTop, '\r') | carets) << at;
    lfsOrCarets |= gatherFlags(equalBytes(low7, clearTop, '\n') | carets) << at;
    b.blanks |= gatherFlags(equalBytes(low7, clearTop, ' ')) << at;
    anyStop |= equalBytes(low7, clearTop, '\0') | equalBytes(low7, clearTop, ctrlZ);
  }
  b.takeApart(crsOrCarets, lfsOrCarets, b.carets);
  // NULs and Ctrl-Zs are rare: gathered only in a chunk that holds any.
  if (anyStop != 0) [[unlikely]] {
    for (unsigned i = 0; i < chunk / 8; ++i)
      b.stops |= gatherFlags(stopBytes(wordAt(p + 8 * i))) << (8 * i);
  }
  b.keyStarts = ~std::uint64_t{0};  // every byte: the line walk asks the keys
  return b;
}

// The flags of word i of a chunk gathered into byte i of the chunk's mask:
// a store of each byte where it falls, which spares a shift and an OR a
// mask and the registers that would hold the masks.
[[gnu::always_inline]] inline void putFlags(std::uint64_t& mask, unsigned i, std::uint64_t flags) {
  const unsigned at = std::endian::native == std::endian::little ? i : 7 - i;
  reinterpret_cast<unsigned char*>(&mask)[at] = static_cast<unsigned char>(gatherFlags(flags));
}

// Most chunks of a log hold only bytes from a blank to 127 besides line
// ends: such a chunk is compared as bytes under 128, which costs fewer
// steps, and holds no NUL or Ctrl-Z. Whether it is one comes from the same
// compares: a byte from 128 on shows in the top bits of the words, and a
// byte under a blank, once 0x60 is added to it, has its top bit clear (no
// byte under 128 carries into the next) where it is not a CR or an LF. Any
// other chunk (a TAB, an ESC, a NUL, a byte from 128 on) is compared again,
// exactly. The CRs or carets go to `ends` and the LFs or carets to
// `crlfs`, taken apart once the block is compared.
[[gnu::always_inline]] inline void portableChunk(LineMasks& m, std::size_t k, const char* p) {
  constexpr std::uint64_t tops = ~lows;
  std::uint64_t anyTop = 0, aboveControls = ~std::uint64_t{0};
#pragma GCC unroll 8
  for (unsigned i = 0; i < chunk / 8; ++i) {
    const std::uint64_t w = wordAt(p + 8 * i);
    const std::uint64_t carets = equalBytes(w, tops, '^');
    const std::uint64_t crOrCaret = equalBytes(w, tops, '\r') | carets;
    const std::uint64_t lfOrCaret = equalBytes(w, tops, '\n') | carets;
    anyTop |= w;
    aboveControls &= (w + ones * 0x60) | crOrCaret | lfOrCaret;
    putFlags(m.ends[k], i, crOrCaret);
    putFlags(m.crlfs[k], i, lfOrCaret);
    putFlags(m.kept[k], i, equalBytes(w, tops, ' '));
  }
  m.stops[k] = 0;
  m.firsts[k] = ~std::uint64_t{0};  // every byte: the line walk asks the keys
  if (((anyTop | ~aboveControls) & tops) != 0) [[unlikely]] {
    const ChunkBits b = (anyTop & tops) == 0 ? portableChunkOf<true>(p) : portableChunkOf<false>(p);
    storeCompares(m, k, b);
    m.ends[k] = b.crs | b.carets;
    m.crlfs[k] = b.lfs | b.carets;
  }
}

void portableMasks(std::string_view bytes, bool strip, const KeyStarts& /*keys: asked at the line starts*/, LineMasks& out,
                   BlockSummary& summary) {
  compareChunks(bytes, out, portableChunk);
  for (std::size_t k = 0; k < (bytes.size() + chunk - 1) / chunk; ++k) {
    ChunkBits b{};
    b.takeApart(out.ends[k], out.crlfs[k], b.carets);
    out.ends[k] = b.crs;
    out.crlfs[k] = b.lfs;
    out.carets[k] = b.carets;
  }
  settleMasks<false>(out, bytes, strip, summary);
}

#if defined(VORNEL_X86_KERNELS)

// SSE2, which every x86-64 processor has: sixteen bytes to a compare. Said
// of each function, for a 32-bit build, whose processors may lack it.
//
// A NUL or a Ctrl-Z is the one byte whose own value or its value turned by
// Ctrl-Z's bits is 0: the least of all of those is 0 where a chunk holds any.
__attribute__((target("sse2"))) inline __m128i sse2LeastOfStops(__m128i least, __m128i v) {
  return _mm_min_epu8(least, _mm_min_epu8(v, _mm_xor_si128(v, _mm_set1_epi8(ctrlZ))));
}

__attribute__((target("sse2"))) inline std::uint64_t sse2Bits(__m128i equal, unsigned at) {
  return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(equal))} << at;
}

// A chunk's CRs, LFs and carets, no byte being two of them, come out of two
// masks, CRs or carets and LFs or carets: three masks to take out of the
// registers instead of four, at one bit for each byte a time. NULs and
// Ctrl-Zs are rare: `least` gathers what tells them, for the whole block
// (sse2Stops), but in a chunk copied out past the block's end (`alone`),
// whose own are taken where it holds any.
template <bool alone>
__attribute__((target("sse2"))) inline ChunkBits sse2Chunk(const char* p, __m128i& least) {
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), caret = _mm_set1_epi8('^'),
                blank = _mm_set1_epi8(' '), nul = _mm_setzero_si128();
  ChunkBits b{};
  std::uint64_t crsOrCarets = 0, lfsOrCarets = 0;
#pragma GCC unroll 4
  for (unsigned i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i carets = _mm_cmpeq_epi8(v, caret);
    crsOrCarets |= sse2Bits(_mm_or_si128(_mm_cmpeq_epi8(v, cr), carets), 16 * i);
    lfsOrCarets |= sse2Bits(_mm_or_si128(_mm_cmpeq_epi8(v, lf), carets), 16 * i);
    b.blanks |= sse2Bits(_mm_cmpeq_epi8(v, blank), 16 * i);
    if constexpr (!alone) least = sse2LeastOfStops(least, v);
  }
  b.takeApart(crsOrCarets, lfsOrCarets, b.carets);
  if constexpr (alone) {
    for (unsigned i = 0; i < 4; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      b.stops |= sse2Bits(_mm_cmpeq_epi8(sse2LeastOfStops(_mm_set1_epi8(-1), v), nul), 16 * i);
    }
  }
  b.keyStarts = ~std::uint64_t{0};  // no byte shuffle here: the line walk asks the keys
  return b;
}

// The NULs and Ctrl-Zs of a block whose chunks' least (sse2Chunk) says it
// holds any, byte by byte.
void sse2Stops(std::string_view bytes, LineMasks& out) {
  for (std::size_t k = 0; k * chunk < bytes.size(); ++k) {
    std::uint64_t stops = 0;
    for (std::size_t i = k * chunk; i < std::min(bytes.size(), (k + 1) * chunk); ++i) {
      const bool stop = bytes[i] == '\0' || bytes[i] == ctrlZ;
      stops |= std::uint64_t{stop} << (i % chunk);
    }
    out.stops[k] = stops;
  }
}

#define VORNEL_SSE2 __attribute__((target("sse2")))

// Two words, one to each lane of an SSE2 register, for settleMasksAs. SSE2
// has no compare of 64-bit lanes: a lane is all ones, or 0, where both its
// halves are.
struct TwoWords {
  static constexpr std::size_t lanes = 2;
  __m128i v;

  VORNEL_SSE2 static TwoWords all(std::uint64_t w) {
    return {_mm_set1_epi64x(static_cast<long long>(w))};
  }
  VORNEL_SSE2 static TwoWords load(const std::uint64_t* p) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
  }
  VORNEL_SSE2 void store(std::uint64_t* p) const {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  }
  VORNEL_SSE2 friend TwoWords operator|(TwoWords a, TwoWords b) { return {_mm_or_si128(a.v, b.v)}; }
  VORNEL_SSE2 friend TwoWords operator&(TwoWords a, TwoWords b) {
    return {_mm_and_si128(a.v, b.v)};
  }
  VORNEL_SSE2 friend TwoWords operator~(TwoWords a) {
    return {_mm_xor_si128(a.v, _mm_set1_epi32(-1))};
  }
  VORNEL_SSE2 friend TwoWords operator<<(TwoWords a, int n) {
    return {_mm_sll_epi64(a.v, _mm_cvtsi32_si128(n))};
  }
  VORNEL_SSE2 friend TwoWords operator>>(TwoWords a, int n) {
    return {_mm_srl_epi64(a.v, _mm_cvtsi32_si128(n))};
  }
  /// Each lane's word before: the lane below, and for the first the last of `previous`.
  VORNEL_SSE2 static TwoWords before(TwoWords now, TwoWords previous) {
    return {
        _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(previous.v), _mm_castsi128_pd(now.v), 1))};
  }
  /// Each lane's word after: the lane above, and for the last the first of `next`.
  VORNEL_SSE2 static TwoWords after(TwoWords now, TwoWords next) {
    return {_mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(now.v), _mm_castsi128_pd(next.v), 1))};
  }
  /// a + b + carry as one number of 128 bits, as FourWords::add does it; a
  /// lane carries out where the top bit of (a & b) | ((a | b) & ~sum) is set.
  VORNEL_SSE2 static TwoWords add(TwoWords a, TwoWords b, std::uint64_t& carry) {
#if defined(__x86_64__)
    // On a 64-bit processor the two words are added as numbers, carried
    // from one to the next: fewer steps than working out each lane's carry.
    const auto low = [](__m128i x) VORNEL_SSE2 {
      return static_cast<unsigned long long>(_mm_cvtsi128_si64(x));
    };
    const auto high = [&low](__m128i x) VORNEL_SSE2 { return low(_mm_unpackhi_epi64(x, x)); };
    unsigned long long first = 0, second = 0;
    const unsigned char between =
        _addcarry_u64(static_cast<unsigned char>(carry), low(a.v), low(b.v), &first);
    carry = _addcarry_u64(between, high(a.v), high(b.v), &second);
    return {_mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(first)),
                               _mm_cvtsi64_si128(static_cast<long long>(second)))};
#else
    const __m128i sum = _mm_add_epi64(a.v, b.v);
    const __m128i out =
        _mm_or_si128(_mm_and_si128(a.v, b.v), _mm_andnot_si128(sum, _mm_or_si128(a.v, b.v)));
    const auto g = static_cast<unsigned>(_mm_movemask_pd(_mm_castsi128_pd(out)));
    const unsigned p = allOnes(sum);
    const unsigned in = (g + (g | p) + static_cast<unsigned>(carry)) ^ p;
    carry = in >> 2 & 1u;
    return {_mm_add_epi64(sum, _mm_set_epi64x(static_cast<long long>(in >> 1 & 1u),
                                              static_cast<long long>(in & 1u)))};
#endif
  }
  VORNEL_SSE2 static unsigned zeroLanes(TwoWords a) {
    return allOnes(_mm_cmpeq_epi32(a.v, _mm_setzero_si128()));
  }
  VORNEL_SSE2 static unsigned busyLanes(TwoWords a) { return ~zeroLanes(a) & 0x3u; }
  VORNEL_SSE2 bool any() const {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) != 0xFFFF;
  }

 private:
  /// The lanes whose two halves are all ones.
  VORNEL_SSE2 static unsigned allOnes(__m128i x) {
    const __m128i halves = _mm_cmpeq_epi32(x, _mm_set1_epi32(-1));
    const __m128i both = _mm_and_si128(halves, _mm_shuffle_epi32(halves, 0xB1));
    return static_cast<unsigned>(_mm_movemask_pd(_mm_castsi128_pd(both)));
  }
};

// The first `n` of 64 bytes' bits.
inline std::uint64_t firstBits(std::uint64_t bits, std::size_t n) {
  return n >= chunk ? bits : bits & ((std::uint64_t{1} << n) - 1);
}

// A line a key begins is nearly always 64 bytes long or less: looked at
// in one step where the block has that many bytes from it.
__attribute__((target("sse2"))) bool sse2HoldsByte(std::string_view readable, std::size_t n,
                                                   char c) {
  if (n > chunk || readable.size() < chunk) return std::memchr(readable.data(), c, n) != nullptr;
  const __m128i b = _mm_set1_epi8(c);
  std::uint64_t bits = 0;
  for (unsigned i = 0; i < chunk / 16; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(readable.data() + 16 * i));
    bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, b)))}
            << (16 * i);
  }
  return firstBits(bits, n) != 0;
}

__attribute__((target("sse2"), flatten)) void sse2Masks(std::string_view bytes, bool strip, const KeyStarts& /*keys: asked at the line starts*/,
                                                        LineMasks& out, BlockSummary& summary) {
  __m128i least = _mm_set1_epi8(-1);
  compareChunks(
      bytes, out, [&least](const char* p) VORNEL_SSE2 { return sse2Chunk<false>(p, least); },
      [&least](const char* p) VORNEL_SSE2 { return sse2Chunk<true>(p, least); });
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0) [[unlikely]]
    sse2Stops(bytes, out);
  settleMasksInLanes<TwoWords, false>(out, bytes, strip, summary);
}

#if !defined(VORNEL_SSE2_SCAN)

// AVX2: thirty-two bytes to a compare.
__attribute__((target("avx2"))) inline __m256i avx2Eq(__m256i v, char c) {
  return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
}

// The compares of 64 bytes as one word, the first in the lowest bit.
__attribute__((target("avx2"))) inline std::uint64_t avx2Bits(__m256i low, __m256i high) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(low))} |
         (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32);
}

__attribute__((target("avx2"))) inline std::uint64_t avx2Equal(__m256i low, __m256i high, char c) {
  return avx2Bits(avx2Eq(low, c), avx2Eq(high, c));
}

// The same for compares that are rarely true, taken only where any is.
__attribute__((target("avx2"))) inline std::uint64_t avx2Rare(__m256i low, __m256i high) {
  const __m256i any = _mm256_or_si256(low, high);
  if (_mm256_testz_si256(any, any) != 0) [[likely]]
    return 0;
  return avx2Bits(low, high);
}

// NULs and Ctrl-Zs, put together.
__attribute__((target("avx2"))) inline std::uint64_t avx2Stops(__m256i low, __m256i high) {
  return avx2Rare(_mm256_or_si256(avx2Eq(low, '\0'), avx2Eq(low, ctrlZ)),
                  _mm256_or_si256(avx2Eq(high, '\0'), avx2Eq(high, ctrlZ)));
}

// The groups of the 32 bytes at `p` for one place, from its half-byte tables.
// The low half needs no mask: a shuffle reads only the low four bits of a
// byte, and gives 0 for a byte from 128 on, which begins no key.
__attribute__((target("avx2"))) inline __m256i avx2Groups(const char* p, __m256i low, __m256i high) {
  const __m256i halves = _mm256_set1_epi8(0x0F);
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i lo = _mm256_shuffle_epi8(low, v);
  const __m256i hi = _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), halves));
  return _mm256_and_si256(lo, hi);
}

#define VORNEL_AVX2 __attribute__((target("avx2")))

// Four words, one to each lane of an AVX2 register, for settleMasksAs.
struct FourWords {
  static constexpr std::size_t lanes = 4;
  __m256i v;

  VORNEL_AVX2 static FourWords all(std::uint64_t w) {
    return {_mm256_set1_epi64x(static_cast<long long>(w))};
  }
  VORNEL_AVX2 static FourWords load(const std::uint64_t* p) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))};
  }
  VORNEL_AVX2 void store(std::uint64_t* p) const { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  VORNEL_AVX2 friend FourWords operator|(FourWords a, FourWords b) { return {_mm256_or_si256(a.v, b.v)}; }
  VORNEL_AVX2 friend FourWords operator&(FourWords a, FourWords b) { return {_mm256_and_si256(a.v, b.v)}; }
  VORNEL_AVX2 friend FourWords operator~(FourWords a) { return {_mm256_xor_si256(a.v, _mm256_set1_epi64x(-1))}; }
  VORNEL_AVX2 friend FourWords operator<<(FourWords a, int n) {
    return {_mm256_sll_epi64(a.v, _mm_cvtsi32_si128(n))};
  }
  VORNEL_AVX2 friend FourWords operator>>(FourWords a, int n) {
    return {_mm256_srl_epi64(a.v, _mm_cvtsi32_si128(n))};
  }
  /// Each lane's word before: the lane below, and for the first the last of `previous`.
  VORNEL_AVX2 static FourWords before(FourWords now, FourWords previous) {
    const __m256i across = _mm256_permute2x128_si256(now.v, previous.v, 0x03);  // previous high, now low
    return {_mm256_alignr_epi8(now.v, across, 8)};
  }
  /// a + b + carry as one number of 256 bits, as EightWords::add does it.
  VORNEL_AVX2 static FourWords add(FourWords a, FourWords b, std::uint64_t& carry) {
    const __m256i sum = _mm256_add_epi64(a.v, b.v);
    const __m256i top = _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{1} << 63));
    // Unsigned sum < a, as signed compares with the top bits turned.
    const unsigned g = lanesOf(_mm256_cmpgt_epi64(_mm256_xor_si256(a.v, top), _mm256_xor_si256(sum, top)));
    const unsigned p = lanesOf(_mm256_cmpeq_epi64(sum, _mm256_set1_epi64x(-1)));
    const unsigned in = (g + (g | p) + static_cast<unsigned>(carry)) ^ p;
    carry = in >> 4 & 1u;
    const __m256i carried = _mm256_srlv_epi64(_mm256_set1_epi64x(in & 0xFu), _mm256_setr_epi64x(0, 1, 2, 3));
    return {_mm256_add_epi64(sum, _mm256_and_si256(carried, _mm256_set1_epi64x(1)))};
  }
  VORNEL_AVX2 static unsigned zeroLanes(FourWords a) {
    return lanesOf(_mm256_cmpeq_epi64(a.v, _mm256_setzero_si256()));
  }
  VORNEL_AVX2 static unsigned busyLanes(FourWords a) { return ~zeroLanes(a) & 0xFu; }
  VORNEL_AVX2 bool any() const { return _mm256_testz_si256(v, v) == 0; }

 private:
  VORNEL_AVX2 static unsigned lanesOf(__m256i flags) {
    return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(flags)));
  }
};

// The first place's groups by both halves of a byte, the next two places'
// by the low half alone (more groups, never fewer): those places' high
// halves, and a fourth place, cost more than the lines they pass over save.
struct Avx2Tables {
  __m256i low[KeyStarts::halfBytePlaces], high;
};

// The groups of the 32 bytes at `p` for one place by their low halves alone.
__attribute__((target("avx2"))) inline __m256i avx2LowGroups(const char* p, __m256i low) {
  return _mm256_shuffle_epi8(low, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

// The compares of one chunk. A log read with the filter has carets all
// through it; one read without mostly none.
template <bool strip>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline ChunkBits avx2Chunk(const char* p, const Avx2Tables& t) {
  const __m256i lowHalf = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i highHalf = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  ChunkBits b;
  // The bits are what a chunk costs most: CRs, LFs and the bytes `c` from
  // two words of them, CRs or c and LFs or c.
  const auto takeApartWith = [&](char c, std::uint64_t& shared) __attribute__((target("avx2"))) {
    const __m256i low = avx2Eq(lowHalf, c), high = avx2Eq(highHalf, c);
    b.takeApart(avx2Bits(_mm256_or_si256(avx2Eq(lowHalf, '\r'), low),
                         _mm256_or_si256(avx2Eq(highHalf, '\r'), high)),
                avx2Bits(_mm256_or_si256(avx2Eq(lowHalf, '\n'), low),
                         _mm256_or_si256(avx2Eq(highHalf, '\n'), high)),
                shared);
  };
  if constexpr (strip) {
    takeApartWith('^', b.carets);
    b.blanks = avx2Equal(lowHalf, highHalf, ' ');
  } else {
    // Carets are rare without colour codes: the blanks take their place.
    takeApartWith(' ', b.blanks);
    b.carets = avx2Rare(avx2Eq(lowHalf, '^'), avx2Eq(highHalf, '^'));
  }
  b.stops = avx2Stops(lowHalf, highHalf);
  const auto startsIn = [&t](const char* at) __attribute__((target("avx2"))) {
    const __m256i groups =
        _mm256_and_si256(_mm256_and_si256(avx2Groups(at, t.low[0], t.high),
                                          avx2LowGroups(at + 1, t.low[1])),
                         avx2LowGroups(at + 2, t.low[2]));
    // Any group sets a byte's top bit once 0x7F is added to it, saturated.
    return _mm256_adds_epu8(groups, _mm256_set1_epi8(0x7F));
  };
  b.keyStarts = avx2Bits(startsIn(p), startsIn(p + 32));
  return b;
}

__attribute__((target("avx2"), flatten)) void avx2Masks(std::string_view bytes, bool strip,
                                                        const KeyStarts& keys, LineMasks& out,
                                                        BlockSummary& summary) {
  Avx2Tables t;
  for (std::size_t j = 0; j < KeyStarts::halfBytePlaces; ++j) {
    t.low[j] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(keys.byLowHalf[j].data())));
  }
  t.high = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(keys.firstByHighHalf.data())));
  if (strip) {
    compareChunks(bytes, out, [&t](const char* p) __attribute__((target("avx2"))) { return avx2Chunk<true>(p, t); });
  } else {
    compareChunks(bytes, out, [&t](const char* p) __attribute__((target("avx2"))) { return avx2Chunk<false>(p, t); });
  }
  settleMasksInLanes<FourWords, true>(out, bytes, strip, summary);
}

// As sse2HoldsByte.
__attribute__((target("avx2"))) bool avx2HoldsByte(std::string_view readable, std::size_t n,
                                                   char c) {
  if (n > chunk || readable.size() < chunk) return std::memchr(readable.data(), c, n) != nullptr;
  const char* const p = readable.data();
  return firstBits(avx2Equal(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), c),
                   n) != 0;
}

#if !defined(VORNEL_AVX2_SCAN)

#define VORNEL_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Eight words, one to each lane of an AVX-512 register, for settleMasksAs.
struct EightWords {
  static constexpr std::size_t lanes = 8;
  __m512i v;

  VORNEL_AVX512 static EightWords all(std::uint64_t w) {
    return {_mm512_set1_epi64(static_cast<long long>(w))};
  }
  VORNEL_AVX512 static EightWords load(const std::uint64_t* p) { return {_mm512_loadu_si512(p)}; }
  VORNEL_AVX512 void store(std::uint64_t* p) const { _mm512_storeu_si512(p, v); }
  VORNEL_AVX512 friend EightWords operator|(EightWords a, EightWords b) { return {_mm512_or_si512(a.v, b.v)}; }
  VORNEL_AVX512 friend EightWords operator&(EightWords a, EightWords b) { return {_mm512_and_si512(a.v, b.v)}; }
  VORNEL_AVX512 friend EightWords operator~(EightWords a) {
    return {_mm512_ternarylogic_epi64(a.v, a.v, a.v, 0x55)};
  }
  VORNEL_AVX512 friend EightWords operator<<(EightWords a, int n) {
    return {_mm512_maskz_sll_epi64(0xFF, a.v, _mm_cvtsi32_si128(n))};
  }
  VORNEL_AVX512 friend EightWords operator>>(EightWords a, int n) {
    return {_mm512_maskz_srl_epi64(0xFF, a.v, _mm_cvtsi32_si128(n))};
  }
  /// Each lane's word before: the lane below, and for the first the last of `previous`.
  VORNEL_AVX512 static EightWords before(EightWords now, EightWords previous) {
    return {_mm512_maskz_alignr_epi64(0xFF, now.v, previous.v, 7)};
  }
  /// a + b + carry as one number of 512 bits: each lane's carry goes to the
  /// lane above, through the lanes whose sum is all ones (g: the lanes that
  /// carry out, p: those that pass a carry in on; into lane i comes bit i of
  /// (g + (g | p) + carry) ^ p, and bit 8 goes on to the next eight words).
  VORNEL_AVX512 static EightWords add(EightWords a, EightWords b, std::uint64_t& carry) {
    const __m512i sum = _mm512_add_epi64(a.v, b.v);
    const unsigned g = _mm512_cmplt_epu64_mask(sum, a.v);
    const unsigned p = _mm512_cmpeq_epi64_mask(sum, _mm512_set1_epi64(-1));
    const unsigned in = (g + (g | p) + static_cast<unsigned>(carry)) ^ p;
    carry = in >> 8 & 1u;
    return {_mm512_mask_sub_epi64(sum, static_cast<__mmask8>(in), sum, _mm512_set1_epi64(-1))};
  }
  VORNEL_AVX512 static unsigned busyLanes(EightWords a) { return _mm512_test_epi64_mask(a.v, a.v); }
  VORNEL_AVX512 bool any() const { return _mm512_test_epi64_mask(v, v) != 0; }
};

struct Avx512Tables {
  __m512i below[KeyStarts::places], above[KeyStarts::places];  // each table's bytes 0-63 and 64-127
};

// AVX-512 (byte and word compares, byte permutes): a whole chunk to a
// compare, the result straight into a mask register, and each place's
// groups looked up in its 128-byte table by one permute.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), flatten)) void avx512Masks(
    std::string_view bytes, bool strip, const KeyStarts& keys, LineMasks& out,
    BlockSummary& summary) {
  Avx512Tables t;
  for (std::size_t j = 0; j < KeyStarts::places; ++j) {
    t.below[j] = _mm512_loadu_si512(keys.byPlace[j].data());
    t.above[j] = _mm512_loadu_si512(keys.byPlace[j].data() + 64);
  }
  compareChunks(bytes, out, [&t](const char* p)
                                            __attribute__((target("avx512f,avx512bw,avx512vbmi"))) {
    const __m512i v = _mm512_loadu_si512(p);
    const auto is = [&v](char c) __attribute__((target("avx512f,avx512bw"))) {
      return static_cast<std::uint64_t>(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c)));
    };
    __m512i groups = _mm512_set1_epi8(-1);
    // Unrolled, so that the tables stay in registers.
#pragma GCC unroll 4
    for (std::size_t j = 0; j < KeyStarts::places; ++j) {
      const __m512i at = j == 0 ? v : _mm512_loadu_si512(p + j);
      // A byte from 128 on is looked up by its low seven bits: more groups, never fewer.
      groups = _mm512_and_si512(groups, _mm512_permutex2var_epi8(t.below[j], at, t.above[j]));
    }
    ChunkBits b;
    b.crs = is('\r');
    b.lfs = is('\n');
    b.stops = is('\0') | is(ctrlZ);
    b.carets = is('^');
    b.blanks = is(' ');
    b.keyStarts = static_cast<std::uint64_t>(_mm512_test_epi8_mask(groups, groups));
    return b;
  });
  settleMasksInLanes<EightWords, true>(out, bytes, strip, summary);
}

// AVX-512 with byte compress (VBMI2): the kept bytes of 64 in one step.
__attribute__((target("avx512f,avx512bw,avx512vbmi2"))) char* avx512CopyKept(const char* from,
                                                                              std::uint64_t keep,
                                                                              char* out) {
  const __m512i kept = _mm512_maskz_compress_epi8(keep, _mm512_maskz_loadu_epi8(keep, from));
  _mm512_storeu_si512(out, kept);
  return out + std::popcount(keep);
}

#endif  // !VORNEL_AVX2_SCAN
#endif  // !VORNEL_SSE2_SCAN
#endif  // VORNEL_X86_KERNELS

std::vector<NamedMaskKernel> findUsableKernels() {
  std::vector<NamedMaskKernel> kernels = {{"portable", portableMasks}};
#if defined(VORNEL_X86_KERNELS)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse2"))
    kernels.push_back({"sse2", sse2Masks, nullptr, false, sse2HoldsByte});
#if !defined(VORNEL_SSE2_SCAN)
  if (__builtin_cpu_supports("avx2"))
    kernels.push_back({"avx2", avx2Masks, nullptr, true, avx2HoldsByte});
#if !defined(VORNEL_AVX2_SCAN)
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi")) {
    kernels.push_back({"avx512", avx512Masks,
                       __builtin_cpu_supports("avx512vbmi2") ? avx512CopyKept : nullptr, true,
                       avx2HoldsByte});
  }
#endif
#endif
#endif
  return kernels;
}

}  // namespace

std::span<const NamedMaskKernel> usableMaskKernels() {
  // Asked of the processor once; never changed after.
  static const std::vector<NamedMaskKernel> kernels = findUsableKernels();
  return kernels;
}

const NamedMaskKernel& bestMaskKernel() { return usableMaskKernels().back(); }

}  // namespace vornel
