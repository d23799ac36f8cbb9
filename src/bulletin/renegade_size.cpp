/*
 * Reads transfer sizes from text into tenths of a kilobyte and writes such amounts back with a
 * unit. Both directions share the units table, so they agree on what a unit is worth, and whole
 * amounts in one integer scale let sizes from different log formats be added before they are
 * written.
 */
#include "bulletin/renegade_size.h"

#include <array>

#include "dos/strings.h"

namespace vornel {
namespace {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Larger than any log will hold, small enough that no sum overflows.
constexpr std::int64_t largestWhole = 1'000'000'000'000LL;

struct Unit {
  std::string_view name;
  TenthsOfKb tenthsOfKbPerTenth;  ///< what a tenth of this unit is in tenths of a KB
};
constexpr std::array<Unit, 4> units = {{
    {"KB", 1},
    {"MB", 1024},
    {"GB", 1024LL * 1024},
    {"TB", 1024LL * 1024 * 1024},
}};

std::string_view trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string withThousandsCommas(std::int64_t n) {
  const bool negative = n < 0;
  std::string digits = std::to_string(negative ? -n : n);
  // Working from the right keeps the positions still to come valid: 1234567 gets a comma at 4,
  // then at 1. The test at > 3 keeps "123" from starting with one.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return negative ? "-" + digits : digits;
}

std::optional<TenthsOfKb> readRenegadeSize(std::string_view text) {
  text = trimmed(text);
  // The whole part (commas allowed), then at most one decimal.
  std::int64_t whole = 0;
  std::size_t i = 0;
  bool digits = false;
  // A comma counts only after a digit, and its spacing is not checked.
  for (; i < text.size() && (isDigit(text[i]) || (text[i] == ',' && digits)); ++i) {
    if (text[i] == ',') continue;
    whole = whole * 10 + (text[i] - '0');
    digits = true;
    if (whole > largestWhole) return std::nullopt;
  }
  if (!digits) return std::nullopt;
  std::int64_t tenth = 0;
  // Further decimals are skipped, so "1.65 MB" reads as 1.6 MB. A "." without a digit stays in the
  // unit and matches none.
  if (i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1])) {
    tenth = text[i + 1] - '0';
    for (i += 2; i < text.size() && isDigit(text[i]); ++i) {
    }
  }
  const std::string_view unit = trimmed(text.substr(i));
  const TenthsOfKb amount = whole * 10 + tenth;
  if (unit == "k") return amount;  // before 1.19: "1657k"
  // The amount is in tenths of a byte here: 512 Bytes is 5120, and 5120 / 1024 gives 5 tenths of a
  // KB.
  if (unit == "Bytes") return amount / 1024;
  for (const Unit& u : units) {
    if (unit == u.name) return amount * u.tenthsOfKbPerTenth;
  }
  return std::nullopt;
}

std::string renegadeSize(TenthsOfKb size) {
  if (size < 0) size = 0;
  if (size < 10 * 1024) return withThousandsCommas(size / 10) + " KB";
  // Starts at MB, since smaller sizes have returned, and moves up once the size holds one whole
  // next unit, ten of its tenths.
  std::size_t u = 1;
  while (u + 1 < units.size() && size >= 10 * units[u + 1].tenthsOfKbPerTenth) ++u;
  const std::int64_t tenths = size / units[u].tenthsOfKbPerTenth;
  std::string text = withThousandsCommas(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text + " " + std::string(units[u].name);
}

}  // namespace vornel
