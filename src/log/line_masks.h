#pragma once
// The bytes of a block that the line rules look at, as bit masks: one bit
// per byte, 64 bytes to a word. The same masks come from a portable loop and
// from the vector units the processor has; which one runs is chosen once,
// when a scan starts.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vornel {

/// The masks of one block, word k covering its bytes 64k to 64k + 63 (bit i
/// for byte 64k + i). Bits past the block's end are clear.
struct LineMasks {
  std::uint64_t* crs;     ///< CR
  std::uint64_t* lfs;     ///< LF
  std::uint64_t* stops;   ///< NUL or Ctrl-Z: the byte-at-a-time rules decide
  std::uint64_t* carets;  ///< "^"
  std::uint64_t* blanks;  ///< " "
};

/// Fills the masks of `bytes`, (bytes.size() + 63) / 64 words of each.
using MaskKernel = void (*)(std::string_view bytes, const LineMasks& out);

struct NamedMaskKernel {
  std::string_view name;
  MaskKernel kernel;
};

/// Every kernel this build holds that this processor can run, the portable
/// one first and the fastest last.
std::span<const NamedMaskKernel> usableMaskKernels();

/// The kernel a scan uses: the last of usableMaskKernels.
const NamedMaskKernel& bestMaskKernel();

}  // namespace vornel
