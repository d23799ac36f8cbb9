#include "log/line_masks.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(VORNEL_PORTABLE_SCAN)
#define VORNEL_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace vornel {

namespace {

constexpr char ctrlZ = 0x1A;
constexpr std::size_t chunk = 64;

// One kernel per instruction set, each a loop over whole 64-byte chunks
// with the last, partial chunk copied out first so that no load reads past
// the block. `Chunk` gives the four masks of 64 readable bytes.
template <class Chunk>
inline void fillMasks(std::string_view bytes, const LineMasks& out, Chunk masksOf) {
  const std::size_t whole = bytes.size() / chunk;
  for (std::size_t k = 0; k < whole; ++k) masksOf(bytes.data() + k * chunk, out, k);
  const std::size_t rest = bytes.size() % chunk;
  if (rest == 0) return;
  alignas(chunk) char last[chunk] = {};
  std::memcpy(last, bytes.data() + whole * chunk, rest);
  masksOf(last, out, whole);
  const std::uint64_t inside = (std::uint64_t{1} << rest) - 1;
  out.crs[whole] &= inside;
  out.lfs[whole] &= inside;
  out.stops[whole] &= inside;
  out.carets[whole] &= inside;
  out.blanks[whole] &= inside;
}

// Portable: eight bytes to a word. A byte of `w` equal to `c` gives 0x80 in
// its place, exactly (no borrow from a neighbour), and the eight flags are
// gathered into the low byte by one multiplication.
constexpr std::uint64_t ones = 0x0101010101010101u;
constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Fu;

inline std::uint64_t equalBytes(std::uint64_t w, char c) {
  const std::uint64_t x = w ^ (ones * static_cast<unsigned char>(c));
  return ~(((x & lows) + lows) | x | lows);
}
inline std::uint64_t gatherFlags(std::uint64_t flags) {
  return ((flags >> 7) * 0x0102040810204080u) >> 56;
}

void portableChunk(const char* p, const LineMasks& out, std::size_t k) {
  std::uint64_t crs = 0, lfs = 0, stops = 0, carets = 0, blanks = 0;
  for (unsigned i = 0; i < chunk / 8; ++i) {
    std::uint64_t w = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&w, p + 8 * i, 8);
    } else {
      for (unsigned b = 0; b < 8; ++b) w |= std::uint64_t{static_cast<unsigned char>(p[8 * i + b])} << (8 * b);
    }
    const unsigned at = 8 * i;
    crs |= gatherFlags(equalBytes(w, '\r')) << at;
    lfs |= gatherFlags(equalBytes(w, '\n')) << at;
    stops |= gatherFlags(equalBytes(w, '\0') | equalBytes(w, ctrlZ)) << at;
    carets |= gatherFlags(equalBytes(w, '^')) << at;
    blanks |= gatherFlags(equalBytes(w, ' ')) << at;
  }
  out.crs[k] = crs;
  out.lfs[k] = lfs;
  out.stops[k] = stops;
  out.carets[k] = carets;
  out.blanks[k] = blanks;
}

void portableMasks(std::string_view bytes, const LineMasks& out) {
  fillMasks(bytes, out, portableChunk);
}

#if defined(VORNEL_X86_KERNELS)

// SSE2, which every x86-64 processor has: sixteen bytes to a compare.
inline std::uint64_t sse2Bits(__m128i equal, unsigned at) {
  return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(equal))} << at;
}

void sse2Chunk(const char* p, const LineMasks& out, std::size_t k) {
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128(),
                z = _mm_set1_epi8(ctrlZ), caret = _mm_set1_epi8('^'), blank = _mm_set1_epi8(' ');
  std::uint64_t crs = 0, lfs = 0, stops = 0, carets = 0, blanks = 0;
  for (unsigned i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    crs |= sse2Bits(_mm_cmpeq_epi8(v, cr), 16 * i);
    lfs |= sse2Bits(_mm_cmpeq_epi8(v, lf), 16 * i);
    stops |= sse2Bits(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, z)), 16 * i);
    carets |= sse2Bits(_mm_cmpeq_epi8(v, caret), 16 * i);
    blanks |= sse2Bits(_mm_cmpeq_epi8(v, blank), 16 * i);
  }
  out.crs[k] = crs;
  out.lfs[k] = lfs;
  out.stops[k] = stops;
  out.carets[k] = carets;
  out.blanks[k] = blanks;
}

__attribute__((target("sse2"), flatten)) void sse2Masks(std::string_view bytes, const LineMasks& out) {
  fillMasks(bytes, out, sse2Chunk);
}

#if !defined(VORNEL_SSE2_SCAN)

// AVX2: thirty-two bytes to a compare.
__attribute__((target("avx2"))) inline std::uint64_t avx2Equal(__m256i low, __m256i high, char c) {
  const __m256i b = _mm256_set1_epi8(c);
  const auto l = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, b)));
  const auto h = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, b)));
  return std::uint64_t{l} | (std::uint64_t{h} << 32);
}

__attribute__((target("avx2"), flatten)) void avx2Masks(std::string_view bytes, const LineMasks& out) {
  fillMasks(bytes, out, [](const char* p, const LineMasks& o, std::size_t k) __attribute__((target("avx2"))) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    o.crs[k] = avx2Equal(low, high, '\r');
    o.lfs[k] = avx2Equal(low, high, '\n');
    o.stops[k] = avx2Equal(low, high, '\0') | avx2Equal(low, high, ctrlZ);
    o.carets[k] = avx2Equal(low, high, '^');
    o.blanks[k] = avx2Equal(low, high, ' ');
  });
}

// AVX-512 (byte and word compares): a whole chunk to a compare, the result
// straight into a mask register.
__attribute__((target("avx512f,avx512bw"), flatten)) void avx512Masks(std::string_view bytes,
                                                              const LineMasks& out) {
  fillMasks(bytes, out, [](const char* p, const LineMasks& o, std::size_t k)
                            __attribute__((target("avx512f,avx512bw"))) {
    const __m512i v = _mm512_loadu_si512(p);
    const auto is = [&v](char c) __attribute__((target("avx512f,avx512bw"))) {
      return static_cast<std::uint64_t>(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c)));
    };
    o.crs[k] = is('\r');
    o.lfs[k] = is('\n');
    o.stops[k] = is('\0') | is(ctrlZ);
    o.carets[k] = is('^');
    o.blanks[k] = is(' ');
  });
}

#endif  // !VORNEL_SSE2_SCAN
#endif  // VORNEL_X86_KERNELS

std::vector<NamedMaskKernel> findUsableKernels() {
  std::vector<NamedMaskKernel> kernels = {{"portable", portableMasks}};
#if defined(VORNEL_X86_KERNELS)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse2")) kernels.push_back({"sse2", sse2Masks});
#if !defined(VORNEL_SSE2_SCAN)
  if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", avx2Masks});
  if (__builtin_cpu_supports("avx512bw")) kernels.push_back({"avx512", avx512Masks});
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
