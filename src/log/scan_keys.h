#pragma once
// The keys a block scan looks for at the start of a line, as tables made
// once: the day rules' keys, and a watcher's beside them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "log/classify.h"
#include "log/line_masks.h"

namespace vornel {

/// A line's first kept bytes (after its blanks and a time stamp) are
/// compared with this many bytes of each key at most.
inline constexpr std::size_t keyWindow = 16;

/// The first keyWindow bytes of one key, eight bytes to a word: `fold` sets
/// bit 5 of a byte where the key's letter is caseless (folding A-Z onto a-z
/// and nothing else onto a letter), `value` holds the key so folded.
struct KeyPrefix {
  std::uint64_t value[2] = {};
  std::uint64_t fold[2] = {};
  std::uint64_t bytes[2] = {};  ///< 0xFF in each byte the key has
  std::size_t length = 0;
  char alsoHolds = 0;
  /// A line that begins with all of the key is settled by it alone
  /// (keySettlesLine), in a scan whose keys are the day rules' alone.
  bool settles = false;
};

struct ScanKeys {
  /// The day rules' keys, then `watched`.
  explicit ScanKeys(std::span<const LineKey> watched = {});

  std::vector<KeyPrefix> prefixes;
  std::array<std::uint64_t, 256>
      byFirstByte{};  ///< the prefixes a first byte can begin, one bit each
  /// Two places where the keys that share a first byte differ, and for each
  /// byte there the prefixes that have it (or are shorter), one bit each:
  /// a line is compared with few keys, mostly one or none.
  static constexpr std::array<std::size_t, 2> tellingPlaces = {8, 11};
  std::array<std::array<std::uint64_t, 256>, tellingPlaces.size()> byTellingByte{};
  /// The first four bytes of every key, in each case where it is caseless:
  /// for the vector pass, and for a line whose four first bytes begin no key.
  KeyStarts starts;
  /// The groups of two bytes of a line's first four together, places 0 and 1
  /// then 2 and 3, at (second << 8 | first): looked up as they lie, a byte
  /// from 128 on (which begins no key) giving none.
  std::vector<std::uint8_t> pairGroups;
  static constexpr std::size_t pairs = 256 * 256;
};

/// The day rules' keys alone, made once.
const ScanKeys& dayScanKeys();

}  // namespace vornel
