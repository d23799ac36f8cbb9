#pragma once
// Test aid for the bulletin layer: placeholder values set by code, for tests
// of what uses them. A code the table does not have is the test's own
// mistake and throws std::out_of_range.

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "bulletin/placeholders.h"

namespace vornel {

inline SummaryValues summaryValuesWith(
    std::initializer_list<std::pair<std::string_view, std::string>> codes) {
  std::array<std::string, summaryCodeCount> values;
  for (const auto& [code, value] : codes) {
    const auto at = std::find_if(placeholders.begin(), placeholders.end(),
                                 [&](const Placeholder& p) { return p.code == code; });
    if (at == placeholders.end()) throw std::out_of_range("no placeholder " + std::string(code));
    values[static_cast<std::size_t>(at - placeholders.begin())] = value;
  }
  return SummaryValues(std::move(values));
}

}  // namespace vornel
