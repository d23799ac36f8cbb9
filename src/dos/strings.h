#pragma once
// The string and number operations the log analysis and the bulletins
// share. Strings are bytes, positions count from 1, and the edge rules
// (what a short or odd text gives, and when the run stops) live here only.

#include <cstdint>
#include <string>
#include <string_view>

namespace vornel {

/// The longest string the program handles.
inline constexpr std::size_t maxStringLength = 32767;

/// The first n bytes of s; n < 0 stops the run with error 5.
std::string leftOf(std::string_view s, long n);
/// The last n bytes of s; n < 0 stops the run with error 5.
std::string rightOf(std::string_view s, long n);
/// At most `count` bytes of s from 1-based `start`; a negative count,
/// then a start below 1, stop the run with error 5.
std::string midOf(std::string_view s, long start, long count);
/// 1-based position of the first t in s, 0 when absent; empty t in non-empty s gives 1.
long findFirst(std::string_view s, std::string_view t);
/// s without leading blanks (byte 0x20 only).
std::string trimLeading(std::string_view s);
/// s without trailing blanks (byte 0x20 only).
std::string trimTrailing(std::string_view s);
/// Decimal text of a 16-bit integer: no blanks, "-" for negatives.
std::string intToText(std::int16_t n);
/// The number at the start of s (after blanks, tabs and line feeds); 0 when none.
double textToNumber(std::string_view s);
/// Rounds half to even; outside the 16-bit range stops the run with error 6.
std::int16_t roundToInt16(double x);
/// c with a to z turned into A to Z; every other byte is unchanged.
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
/// c with A to Z turned into a to z; every other byte is unchanged.
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
/// s with asciiUpper applied to every byte.
std::string upperAscii(std::string_view s);
/// s followed by t; longer than maxStringLength stops the run with error 5.
std::string concat(std::string_view s, std::string_view t);

}  // namespace vornel
