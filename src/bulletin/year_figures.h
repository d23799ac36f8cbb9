#pragma once
// The figures of a board's year from HISTORY.DAT's whole days: the last
// 12 months month by month and summed, the calls by connection speed over
// them, the busiest day ever and the totals since the first record.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/date_count.h"
#include "log/history_records.h"

namespace vornel {

inline constexpr int yearMonths = 12;

/// The codes with a figure for each month, for the 12 months and since the
/// first record: the day codes, "FB" feedback, "ER" critical errors and
/// "DY" days online.
inline constexpr std::size_t yearCodeCount = 26;
extern const std::array<std::string_view, yearCodeCount> yearCodes;
/// The day codes a record has no figure for: always empty in the year.
inline constexpr std::size_t yearEmptyCodeCount = 12;
extern const std::array<std::string_view, yearEmptyCodeCount> yearEmptyCodes;

/// What a year code shows and the most columns its texts take, for a
/// month, the 12 months and since the first record (0: a count, whose
/// width a HISTORY.DAT does not bound); `alwaysEmpty` for a day code a
/// record has no figure for.
struct YearCodeInfo {
  std::string_view meaning;
  std::size_t monthWidest = 0;
  std::size_t twelveWidest = 0;
  std::size_t allTimeWidest = 0;
  bool alwaysEmpty = false;
};
YearCodeInfo yearCodeInfo(std::string_view code);

/// What a group of whole days adds up to.
struct DayTotals {
  std::int64_t days = 0;
  std::array<std::int64_t, counter::count> sums{};
  std::array<std::int64_t, speedSlots> speeds{};
  std::optional<std::int64_t> firstDay, lastDay;

  /// Inline, as it is asked once a whole day: unrolled, a load and an add
  /// a counter.
  void add(const HistoryRecord& r) {
    ++days;
#pragma GCC unroll 11
    for (std::size_t c = 0; c < counter::count; ++c) sums[c] += r.counters[c];
#pragma GCC unroll 21
    for (std::size_t s = 0; s < speedSlots; ++s) speeds[s] += r.speeds[s];
    if (r.day) {
      const std::int64_t day = *r.day;
      if (!firstDay || day < *firstDay) firstDay = day;
      if (!lastDay || day > *lastDay) lastDay = day;
    }
  }
  void add(const DayTotals& t);
};

/// The first day with the most calls, in the file's order; its date is
/// empty when it names none.
struct BusiestDay {
  std::string date;
  std::int64_t calls = 0;
};

/// A month's totals held in 32 bits a figure, half the memory of
/// DayTotals: what nearly every month fits in.
struct PackedMonth {
  std::uint32_t days = 0;
  std::int32_t firstDay = 0, lastDay = 0;  ///< when it has days
  std::array<std::uint32_t, counter::count> sums{};
  std::array<std::uint32_t, speedSlots> speeds{};
};

/// The whole days as they are read, one at a time: by calendar month (the
/// key is year * 12 + month - 1), all of them, and the busiest.
class YearTally {
 public:
  /// Inline, as it is asked once a whole day; a new month is found out of line.
  void add(const HistoryRecord& day) {
    if (!day.day) {
      undated_.add(day);
    } else {
      if (*day.day < monthFirst_ || *day.day > monthLast_) enterMonthOf(*day.day);
      open_.add(day);
    }
    const std::int64_t calls = day.counters[counter::calls];
    if (calls > busiestCalls_) {
      busiestCalls_ = calls;
      busiestDate_ = day.day;
    }
  }

  /// Every day: the months' and those whose date names no day.
  DayTotals all() const;
  /// The days of the month `key`; nothing when it has none.
  std::optional<DayTotals> month(std::int64_t key) const;
  std::optional<BusiestDay> busiestDay() const;

 private:
  void enterMonthOf(std::int64_t day);
  /// The open month put away, packed when it fits.
  void closeMonth();

  DayTotals undated_;
  /// The month the last day fell in (its key and first and last day) and
  /// its totals: the next day is nearly always in it.
  DayTotals open_;
  std::int64_t openKey_ = 0;
  bool isOpen_ = false;
  /// The other months: packed, or whole when a figure does not fit.
  std::map<std::int64_t, PackedMonth> packed_;
  std::map<std::int64_t, DayTotals> whole_;
  /// The busiest day's calls (0: none yet) and its date, written out once
  /// it is known for good.
  std::int64_t busiestCalls_ = 0;
  std::optional<std::int64_t> busiestDate_;
  std::int64_t monthFirst_ = 1, monthLast_ = 0;
};

class YearFigures {
 public:
  /// The 12 months end with the month of `lastWholeDay`.
  YearFigures(HistoryLayout layout, const YearTally& tally,
              std::optional<std::int64_t> lastWholeDay);

  static bool isCode(std::string_view code);

  /// The 12 months' figure of `code` ("LD" the first and last date).
  const std::string& twelveMonths(std::string_view code) const;
  /// Month `month`'s (1 the newest, 12 the oldest) figure; "LD" its name.
  const std::string& monthText(std::string_view code, int month) const;
  /// The same as a number (sizes in tenths of a KB), nothing without one.
  std::optional<std::int64_t> monthNumber(std::string_view code, int month) const;
  /// The largest monthNumber of `code` over the 12 months, 0 when none.
  std::int64_t busiestMonth(std::string_view code) const;
  /// The figure since the first record.
  const std::string& allTime(std::string_view code) const;

  /// Calls at speed slot `slot` (0 to 20) over the 12 months; nothing for
  /// a file without speeds (Y2Ka2) or without a record in the 12 months.
  std::optional<std::int64_t> speedCalls(std::size_t slot) const;
  /// The slot's speed ("300" up to "115200", "other"); empty when its calls are.
  std::string speedName(std::size_t slot) const;
  std::int64_t busiestSpeed() const;
  /// All calls by speed over the 12 months, empty as speedCalls.
  std::optional<std::int64_t> speedTotal() const;

  /// Nothing when no day has a call.
  const std::optional<BusiestDay>& busiestDay() const { return busiestDay_; }

 private:
  struct Code {
    std::string twelve;
    std::string allTime;
    std::array<std::string, yearMonths> monthTexts;
    std::array<std::optional<std::int64_t>, yearMonths> monthNumbers;
  };
  const Code& code(std::string_view code) const;

  std::array<Code, yearCodeCount> codes_;
  bool hasSpeeds_ = false;
  std::array<std::int64_t, speedSlots> speeds_{};
  std::optional<BusiestDay> busiestDay_;
};

}  // namespace vornel
