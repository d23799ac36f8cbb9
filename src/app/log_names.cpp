/*
 * Builds the older logs' names from the digits that end the newest name's stem, adding to them as
 * a number and leaving the rest of the name unchanged.
 */
#include "app/log_names.h"

namespace vornel {

namespace {
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<std::vector<std::string>> dayLogNames(const std::string& newest, int days) {
  const std::size_t nameStart = newest.find_last_of("/\\:") + 1;  // npos + 1 is 0
  const std::size_t dot = newest.find('.', nameStart);
  const std::size_t numberEnd = dot == std::string::npos ? newest.size() : dot;
  // Walking back stops at nameStart, so digits in a directory never count.
  std::size_t numberStart = numberEnd;
  while (numberStart > nameStart && isDigit(newest[numberStart - 1])) --numberStart;
  // Nine digits and more are no count of kept days.
  if (numberStart == numberEnd || numberEnd - numberStart > 8) {
    return std::nullopt;
  }
  const std::string digits = newest.substr(numberStart, numberEnd - numberStart);
  const long first = std::stol(digits);
  // A leading zero fixes the width: 01 is followed by 02, while a plain 9 grows to 10.
  const std::size_t width = digits.front() == '0' ? digits.size() : 1;
  std::vector<std::string> names;
  for (int d = 0; d < days; ++d) {
    std::string number = std::to_string(first + d);
    if (number.size() < width) number.insert(0, width - number.size(), '0');
    names.push_back(newest.substr(0, numberStart) + number + newest.substr(numberEnd));
  }
  return names;
}

}  // namespace vornel
