#pragma once
// The display string of each of the 23 placeholder codes.

#include <array>
#include <string>
#include <string_view>

#include "log/day_stats.h"

namespace vornel {

inline constexpr std::size_t summaryCodeCount = 23;

/// The codes in the order templates look them up.
inline constexpr std::array<std::string_view, summaryCodeCount> summaryCodes = {
    "TM", "DK", "UK", "UN", "LD", "VC", "VN", "VE", "MW", "MD", "TE", "CE",
    "CA", "RU", "QD", "DC", "DO", "DN", "PM", "NU", "NC", "PA", "PP"};

class SummaryValues {
 public:
  /// The display string of a two-byte code, or nullptr when it is no code.
  const std::string* lookup(std::string_view code) const;
  /// Sets the display string of a listed code.
  void set(std::string_view code, std::string value);

 private:
  std::array<std::string, summaryCodeCount> values_{};
};

/// The text after the first ":" of `line`, blanks trimmed at both ends.
std::string valueAfterColon(const std::string& line);

/// Derives every display string from the completed record.
SummaryValues deriveSummaryValues(const DayStats& stats);

}  // namespace vornel
