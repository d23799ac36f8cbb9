#pragma once
// The placeholder codes of the templates and how each one's display string
// is derived from the day's record, in one table.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bulletin/figures.h"
#include "log/day_stats.h"

namespace vornel {

/// One "@" code: a count shown in decimal, or a text cut from the record;
/// what it shows, and the most columns its figure takes as Renegade logs it.
struct Placeholder {
  std::string_view code;
  std::int16_t DayStats::*count = nullptr;
  std::string (*text)(const DayStats&) = nullptr;
  std::string_view meaning;
  std::size_t widest = 0;
};

/// The widest count: counts stop at 32767.
inline constexpr std::size_t widestCount = 5;

inline constexpr std::size_t summaryCodeCount = 23;

/// Every code, in the order templates look them up; made before any code
/// runs, so other tables may be built from it.
extern constinit const std::array<Placeholder, summaryCodeCount> placeholders;

/// The day's figures: the display string of every code, derived once per run.
class SummaryValues : public Figures {
 public:
  /// Every code's display string empty.
  SummaryValues() = default;
  /// The display string of each code, in the order of `placeholders`.
  explicit SummaryValues(std::array<std::string, summaryCodeCount> values)
      : values_(std::move(values)) {}

  /// The display string of a two-byte code, or nullptr when it is no code.
  const std::string* lookup(std::string_view code) const;
  /// A two-byte code and its display string.
  std::optional<CodeText> codeAt(std::string_view rest) const override;

 private:
  std::array<std::string, summaryCodeCount> values_{};
};

/// The text after the first ":" of `line`, blanks trimmed at both ends.
std::string valueAfterColon(const std::string& line);

/// Derives every display string from the completed record.
SummaryValues deriveSummaryValues(const DayStats& stats);

}  // namespace vornel
