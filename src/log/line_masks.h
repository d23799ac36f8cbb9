#pragma once
// The bytes of a block that the line rules look at, as bit masks: one bit
// per byte, 64 bytes to a word. The same masks come from a portable loop and
// from the vector units the processor has; which one runs is chosen once,
// when a scan starts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "dos/channels.h"

namespace vornel {

/// The first four bytes of the keys a line may begin with, for a quick
/// look at every byte of a block: each key falls in one of eight groups,
/// and `byPlace[j][c]` has the bit of every group with a key whose byte j
/// is `c` (in either case where the key is caseless). Four bytes that begin
/// a key are found in all four places in one group; bytes from 128 on begin
/// no key.
struct KeyStarts {
  static constexpr std::size_t places = 4;
  std::array<std::array<std::uint8_t, 128>, places> byPlace{};
  /// The same by half bytes, for a byte shuffle, as the AVX2 kernel looks
  /// them up: the first three places by a byte's low half, the first also by
  /// its high half. A byte's groups so are more than its own, never fewer.
  static constexpr std::size_t halfBytePlaces = 3;
  std::array<std::array<std::uint8_t, 16>, halfBytePlaces> byLowHalf{};
  std::array<std::uint8_t, 16> firstByHighHalf{};

  /// Byte `c` (under 128) in place j for a key of `group`.
  void mark(std::size_t j, unsigned char c, unsigned group) {
    const auto bit = static_cast<std::uint8_t>(1u << group);
    byPlace[j][c] |= bit;
    if (j < halfBytePlaces) byLowHalf[j][c % 16] |= bit;
    if (j == 0) firstByHighHalf[c / 16] |= bit;
  }
};

/// The most bytes a kernel is given at once: one input block.
inline constexpr std::size_t maskedBytes = inputBufferSize;

/// The masks of one block, word k covering its bytes 64k to 64k + 63 (bit i
/// for byte 64k + i). Past the block's end the line ends and the stops are
/// clear, to one word past it; the other masks say nothing of those bytes. The caret filter runs or not as the scan was asked; without it
/// nothing is dropped. In one piece, so that a kernel reaches every mask
/// from one address.
struct LineMasks {
  static constexpr std::size_t words = maskedBytes / 64 + 17;  // room for a kernel past the end
  using Words = std::array<std::uint64_t, words>;
  Words ends;     ///< where a line ends: a CR, or an LF but the one of a CR LF
  Words crlfs;    ///< the CR of a CR LF
  Words stops;    ///< NUL or Ctrl-Z: the byte-at-a-time rules decide
  Words carets;   ///< "^"
  Words dropped;  ///< what the filter drops: a caret and the byte after it
  Words kept;     ///< what the filter keeps but blanks (line ends too)
  /// Four bytes from here that the filter keeps as they lie, in one line.
  Words clean4;
  /// The first byte the filter keeps that is not a blank, of each line that
  /// has one and whose four bytes from there may begin a key (KeyStarts),
  /// or are not all kept as they lie. A kernel may mark
  /// more lines than that, up to all, but never fewer.
  Words firsts;
  /// One bit for each word of `firsts` that is not 0, so that a walk over
  /// the first bytes passes over the empty words 64 at a time.
  std::array<std::uint64_t, words / 64 + 1> busy;
};

/// What a block holds that sends lines to the byte-at-a-time rules.
struct BlockSummary {
  bool holdsStops = false;      ///< a NUL or Ctrl-Z
  bool holdsCarets = false;     ///< a "^"
  bool caretEndsALine = false;  ///< with the filter: a line's last byte is a caret
  bool mayHoldLongLine = false;  ///< a run of line-end-free words as long as the longest string
};

/// Fills the masks of `bytes` (maskedBytes at most), with the filter when `strip`.
using MaskKernel = void (*)(std::string_view bytes, bool strip, const KeyStarts& keys,
                            LineMasks& out, BlockSummary& summary);

/// Copies to `out` the bytes of the 64 from `from` whose bit is set in
/// `keep` (only those are read) and returns the end of the copy; `out` has
/// room for 64 bytes.
using KeptCopy = char* (*)(const char* from, std::uint64_t keep, char* out);

/// Whether the first `n` bytes of `readable` hold `c`; all of `readable`
/// may be read.
using ByteSearch = bool (*)(std::string_view readable, std::size_t n, char c);

struct NamedMaskKernel {
  std::string_view name;
  MaskKernel kernel;
  KeptCopy copyKept = nullptr;  ///< where the processor copies them in one step
  /// Marks first bytes by the key starts, so few that a look at them in
  /// the pair tables would keep nearly all.
  bool marksKeyStarts = false;
  ByteSearch holdsByte = nullptr;  ///< where the processor looks at a line in one step
};

/// Every kernel this build holds that this processor can run, the portable
/// one first and the fastest last.
std::span<const NamedMaskKernel> usableMaskKernels();

/// The kernel a scan uses: the last of usableMaskKernels.
const NamedMaskKernel& bestMaskKernel();

}  // namespace vornel
