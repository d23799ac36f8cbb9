/*
 * Cuts, searches, trims and joins byte strings, and converts between text and numbers. Bad counts,
 * starts and joined lengths go through illegal, which throws a RunError; roundToInt16 throws its
 * own for overflow. Signed positions and counts are checked first and only then cast to size_t.
 * Each function works from its arguments alone, so calls need no order.
 */
#include "dos/strings.h"

#include <cmath>
#include <cstdlib>

#include "dos/errors.h"

namespace vornel {

namespace {
[[noreturn]] void illegal() { throw RunError(err::illegalFunctionCall); }
bool isDigitOf(char c, int base) {
  if (base == 16) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
  return c >= '0' && c < static_cast<char>('0' + base);
}
// Expects a character that isDigitOf has accepted; others give a meaningless value.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
}  // namespace

std::string leftOf(std::string_view s, long n) {
  if (n < 0) illegal();
  return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string rightOf(std::string_view s, long n) {
  if (n < 0) illegal();
  auto count = static_cast<std::size_t>(n);
  // Also keeps the unsigned s.size() - count below from wrapping around.
  if (count >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - count));
}

std::string midOf(std::string_view s, long start, long count) {
  if (count < 0) illegal();
  if (start < 1) illegal();
  auto from = static_cast<std::size_t>(start - 1);
  // substr throws when from lies past the end, so a start beyond the text is answered here with an
  // empty string.
  if (from >= s.size()) return {};
  return std::string(s.substr(from, static_cast<std::size_t>(count)));
}

long findFirst(std::string_view s, std::string_view t) {
  // Without this, an empty t would be found at offset 0 of an empty s and give 1.
  if (s.empty()) return 0;
  auto at = s.find(t);
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

std::string trimLeading(std::string_view s) {
  auto at = s.find_first_not_of(' ');
  return at == std::string_view::npos ? std::string() : std::string(s.substr(at));
}

std::string trimTrailing(std::string_view s) {
  auto at = s.find_last_not_of(' ');
  return at == std::string_view::npos ? std::string() : std::string(s.substr(0, at + 1));
}

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

std::string intToText(std::int16_t n) { return std::to_string(n); }

double textToNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
  if (i < s.size() && s[i] == '&') {
    ++i;
    int base = 8;
    if (i < s.size() && (s[i] == 'H' || s[i] == 'h')) {
      base = 16;
      ++i;
    } else if (i < s.size() && (s[i] == 'O' || s[i] == 'o')) {
      ++i;
    }
    double value = 0;
    // "&H1F" runs 0 * 16 + 1 = 1, then 1 * 16 + 15 = 31. "&8" stops at once and gives 0.
    for (; i < s.size() && isDigitOf(s[i], base); ++i) value = value * base + digitValue(s[i]);
    return value;
  }
  // Gather the longest prefix that reads as [sign] digits [. digits], then
  // let strtod convert it exactly.
  std::string number;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
  bool digits = false;
  // Exponents are not gathered, so "1e3" stops at the e and gives 1.
  for (; i < s.size() && isDigitOf(s[i], 10); ++i, digits = true) number += s[i];
  if (i < s.size() && s[i] == '.') {
    number += s[i++];
    for (; i < s.size() && isDigitOf(s[i], 10); ++i, digits = true) number += s[i];
  }
  if (!digits) return 0;
  return std::strtod(number.c_str(), nullptr);
}

std::int16_t roundToInt16(double x) {
  // nearbyint follows the default rounding mode, which rounds halves to even.
  double r = std::nearbyint(x);
  // Tested after rounding, so 32767.4 passes but 32767.5 becomes 32768 and fails. The negated form
  // also catches NaN, for which both comparisons are false.
  if (!(r >= -32768.0 && r <= 32767.0)) throw RunError(err::overflow);
  return static_cast<std::int16_t>(r);
}

std::string concat(std::string_view s, std::string_view t) {
  if (s.size() + t.size() > maxStringLength) illegal();
  std::string out;
  out.reserve(s.size() + t.size());
  out.append(s);
  out.append(t);
  return out;
}

}  // namespace vornel
