#pragma once
// Wildcard directory search under the 8.3 matching rule. Both routines
// report failures as codes and never stop the run.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host.h"

namespace vornel {

using TemplateSlot = std::array<char, 12>;

inline constexpr std::uint8_t attrReadOnly = 1;
inline constexpr std::uint8_t attrHidden = 2;
inline constexpr std::uint8_t attrSystem = 4;
inline constexpr std::uint8_t attrVolume = 8;
inline constexpr std::uint8_t attrDirectory = 16;
inline constexpr std::uint8_t attrArchive = 32;

/// Counts the entries matching `pattern` under `attributes` (negative: exact mode).
void COUNTFILES(Host& host, const std::string& pattern, std::int16_t attributes,
                std::int16_t& count, std::int16_t& errorCode);

/// Writes the names of the matching entries into consecutive slots from
/// `firstSlot`, never more than `capacity`; unfilled slots hold 12 blanks.
void LISTFILES(Host& host, const std::string& pattern, std::int16_t attributes,
               TemplateSlot* firstSlot, std::size_t capacity, std::int16_t& errorCode);

/// The 8.3 match of a name (as the search reports it) against a pattern's name part.
bool matches83(const std::string& pattern, const std::string& name);

}  // namespace vornel
