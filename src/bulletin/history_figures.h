#pragma once
// The figures of a history of days: each day's, as the day bulletin would
// show it, and the period's, summed, for every code a template can use.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/placeholders.h"
#include "log/day_extras.h"
#include "log/day_stats.h"

namespace vornel {

/// One day of the history: its log's figures, or no log at all.
struct HistoryDay {
  bool hasLog = false;
  DayStats stats;
  DayExtras extras;
};

/// What a day whose log is missing shows in place of its date.
inline constexpr std::string_view noLogText = "no log";

/// The day codes (placeholders.h), then the two of the history only: "FB"
/// feedback sent, "ER" critical errors.
inline constexpr std::size_t historyCodeCount = summaryCodeCount + 2;
extern const std::array<std::string_view, historyCodeCount> historyCodes;

/// What a history code shows and the most columns its figures take: a
/// day's, and the period's (99 days summed).
struct HistoryCodeInfo {
  std::string_view meaning;
  std::size_t dayWidest = 0;
  std::size_t periodWidest = 0;
};
HistoryCodeInfo historyCodeInfo(std::string_view code);

class HistoryFigures {
 public:
  /// `days[0]` is day 1, the newest; the last is the oldest.
  explicit HistoryFigures(const std::vector<HistoryDay>& days);

  int dayCount() const { return static_cast<int>(days_.size()); }
  bool hasLog(int day) const { return days_.at(static_cast<std::size_t>(day - 1)).hasLog; }
  /// True for a code of historyCodes.
  static bool isCode(std::string_view code);

  /// The period's figure of `code` (sums; "PA" the share of the minutes;
  /// "DK"/"UK" the sizes added; "LD" the first and last date).
  const std::string& period(std::string_view code) const;
  /// Day `day`'s (1 the newest) figure of `code`, as the day bulletin shows it.
  const std::string& dayText(std::string_view code, int day) const;
  /// Day `day`'s figure of `code` as a number (sizes in tenths of a KB),
  /// nothing when the day has none.
  std::optional<std::int64_t> dayNumber(std::string_view code, int day) const;
  /// The largest dayNumber of `code` over the period, 0 when none.
  std::int64_t busiest(std::string_view code) const;
  /// The logons of the whole period by hour.
  const std::array<std::int64_t, 24>& logonsByHour() const { return logonsByHour_; }

 private:
  struct Code {
    std::string period;
    std::vector<std::string> dayTexts;
    std::vector<std::optional<std::int64_t>> dayNumbers;
  };
  const Code& code(std::string_view code) const;

  std::vector<HistoryDay> days_;
  std::array<Code, historyCodeCount> codes_;
  std::array<std::int64_t, 24> logonsByHour_{};
};

}  // namespace vornel
