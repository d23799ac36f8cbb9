#pragma once
// Wildcard directory search under the 8.3 matching rule. Both routines
// report failures as codes and never stop the run.
//
// Codes: 0 the search ran to its end; 2 empty pattern, or no entry matches
// at all; 3 the pattern's directory does not exist or cannot be named;
// 4 no handle left; 5 access refused; 32 sharing conflict; 19 to 31 a
// device error during the search (19 write-protected, 20 unknown unit,
// 21 drive not ready, 26 unknown media, 29 write fault, 31 any other).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace vornel {

using TemplateSlot = std::array<char, 12>;

inline constexpr std::uint8_t attrReadOnly = 1;
inline constexpr std::uint8_t attrHidden = 2;
inline constexpr std::uint8_t attrSystem = 4;
inline constexpr std::uint8_t attrDirectory = 16;

namespace finderCode {
inline constexpr std::int16_t complete = 0;
inline constexpr std::int16_t fileNotFound = 2;
inline constexpr std::int16_t pathNotFound = 3;
inline constexpr std::int16_t noHandle = 4;
inline constexpr std::int16_t accessDenied = 5;
inline constexpr std::int16_t writeProtected = 19;
inline constexpr std::int16_t unknownUnit = 20;
inline constexpr std::int16_t driveNotReady = 21;
inline constexpr std::int16_t unknownMedia = 26;
inline constexpr std::int16_t writeFault = 29;
inline constexpr std::int16_t generalFailure = 31;
inline constexpr std::int16_t sharingViolation = 32;
}  // namespace finderCode

/// Counts the entries matching `pattern` under `attributes` (negative: exact mode).
void COUNTFILES(FileSystem& host, const std::string& pattern, std::int16_t attributes,
                std::int16_t& count, std::int16_t& errorCode);

/// Writes the names of the matching entries into consecutive slots from
/// `firstSlot`, never more than `capacity`; unfilled slots hold 12 blanks.
/// Entries beyond the capacity are passed over.
void LISTFILES(FileSystem& host, const std::string& pattern, std::int16_t attributes,
               TemplateSlot* firstSlot, std::size_t capacity, std::int16_t& errorCode);

/// Every name matching `pattern` under `attributes`, in directory order,
/// however many: COUNTFILES stops at 32,767, this does not. Protecting
/// the templates needs all of them, not only those the count could reach.
std::vector<std::string> listEveryFile(FileSystem& host, const std::string& pattern,
                                       std::int16_t attributes, std::int16_t& errorCode);

/// The 8.3 match of a name (as the search reports it) against a pattern's name part.
bool matches83(const std::string& pattern, const std::string& name);

/// The name a host entry is reported by: upper-cased when it is a valid
/// 8.3 name, nothing when the search cannot report it.
std::optional<std::string> reportedName(const std::string& hostName);

}  // namespace vornel
