#pragma once
// What can be wrong in HISTORY.DAT (the sysop's history editor can write
// any of it), found while the whole days are made ready to count: each
// kind with the first record that shows it and how many do.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "log/history_records.h"

namespace vornel {

enum class HistoryFault {
  unreadableDate,     ///< a Y2Ka2 date that names no day
  outOfOrder,         ///< dated before the record before it
  repeatedDate,       ///< the date of an earlier record
  futureDate,         ///< after the current day's record
  negativeCounter,    ///< below 0, counted as 0
  impossibleCounter,  ///< more minutes online than 255 nodes have in a day, counted as 0
};
inline constexpr std::size_t historyFaultKinds = 6;

/// The most minutes a day can hold online: 255 nodes all day.
inline constexpr std::int32_t mostMinutesInADay = 255 * 1440;

struct FaultSeen {
  std::int64_t count = 0;
  std::int64_t firstRecord = 0;
  std::optional<std::int64_t> firstDay;  ///< that record's date
  std::optional<std::int64_t> otherDay;  ///< the date it clashes with
  std::string what;                      ///< the counter, for a counter's fault
  std::int64_t value = 0;                ///< the counter's value
};

struct HistoryFaults {
  /// The current day's record's date, what "in the future" is after.
  std::optional<std::int64_t> currentDay;
  /// The latest date of a whole day not after it: the last whole day.
  std::optional<std::int64_t> lastWholeDay;
  std::size_t strayBytes = 0;
  std::array<FaultSeen, historyFaultKinds> seen{};
  const FaultSeen& of(HistoryFault f) const { return seen[static_cast<std::size_t>(f)]; }
};

/// The name of counter `c` (of counter::) in a warning.
std::string counterName(std::size_t c);

/// The whole days checked one at a time, as they are read: every record
/// but the last, which is the current day's.
class WholeDayCheck {
 public:
  /// The next whole day: counters below 0 or impossible are set to 0.
  /// Inline, as it is asked once a record: a sound record in date order
  /// takes no call; each fault is noted out of line.
  void check(HistoryRecord& day) {
    if (!countersSound(day)) checkEachCounter(day);
    if (!day.day) {
      noteUnreadableDate(day);
      return;
    }
    const std::int64_t date = *day.day;
    if (previous_ && date <= *previous_) noteNotRising(day);
    previous_ = date;
    // Every date a record can give (a 32-bit count, or a year of four
    // digits) is a 32-bit day number.
    if (day.number > INT32_MAX) return;
    if (!runs_.empty() && date == nextDay_ && day.number == nextRecord_) {
      ++runs_.back().length;
    } else {
      runs_.push_back({static_cast<std::int32_t>(date), static_cast<std::int32_t>(day.number), 1});
    }
    nextDay_ = date + 1;
    nextRecord_ = day.number + 1;
  }
  /// After the last whole day: what was found, the current day's date
  /// (what "in the future" is after) and the bytes after the last record.
  HistoryFaults finish(std::optional<std::int64_t> currentDay, std::size_t strayBytes);

 private:
  /// Nearly every record is sound: one OR of all the counters' sign bits
  /// finds that, unrolled, without a branch or a compare a counter.
  static bool countersSound(const HistoryRecord& r) {
    std::uint32_t signs = 0;
#pragma GCC unroll 11
    for (const std::int32_t c : r.counters) signs |= static_cast<std::uint32_t>(c);
#pragma GCC unroll 21
    for (const std::int32_t s : r.speeds) signs |= static_cast<std::uint32_t>(s);
    return (signs >> 31) == 0 && r.counters[counter::minutes] <= mostMinutesInADay;
  }
  void checkEachCounter(HistoryRecord& r);
  void noteUnreadableDate(const HistoryRecord& r);
  /// A date not after the one before it: out of order when before it.
  void noteNotRising(const HistoryRecord& r);

  /// Readable dates a day apart on records that follow one another: a
  /// board's file is nearly always one such run, or one for each time it
  /// was off the air.
  struct DateRun {
    std::int32_t firstDay = 0;
    std::int32_t firstRecord = 0;
    std::int32_t length = 0;
  };

  HistoryFaults faults_;
  std::optional<std::int64_t> previous_;
  /// Each readable date and its record's number, for the repeats and the
  /// future, which need them all; held as runs, a few bytes for a file of
  /// 32,767 days a day apart. Records past the 2,147,483,647th (a file of
  /// 283 GB) are not held.
  std::vector<DateRun> runs_;
  /// The day and record that would carry on the last run.
  std::int64_t nextDay_ = 0, nextRecord_ = 0;
  bool rising_ = true;  ///< every date after the one before it: runs_ is sorted
};

}  // namespace vornel
