#include "log/history_faults.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vornel {
namespace {

void note(HistoryFaults& faults, HistoryFault kind, const HistoryRecord& r,
          std::optional<std::int64_t> otherDay = std::nullopt, std::string what = {},
          std::int64_t value = 0) {
  FaultSeen& s = faults.seen[static_cast<std::size_t>(kind)];
  if (s.count++ > 0) return;
  s.firstRecord = r.number;
  s.firstDay = r.day;
  s.otherDay = otherDay;
  s.what = std::move(what);
  s.value = value;
}

// The name of a counter in a warning: one of the eleven, or a speed slot.
std::string counterWhat(std::size_t c, bool speed) {
  if (!speed) return counterName(c);
  return c == 0 ? "calls at other speeds" : "calls at " + std::to_string(slotSpeeds[c]) + " bps";
}

// The name is made only for the first of a kind, not for every counter read.
void checkCounter(HistoryFaults& faults, const HistoryRecord& r, std::int32_t& value, std::size_t c,
                  bool speed, std::int32_t most) {
  if (value < 0) {
    note(faults, HistoryFault::negativeCounter, r, std::nullopt, counterWhat(c, speed), value);
    value = 0;
  } else if (value > most) {
    note(faults, HistoryFault::impossibleCounter, r, std::nullopt, counterWhat(c, speed), value);
    value = 0;
  }
}

void checkCounters(HistoryFaults& faults, HistoryRecord& r) {
  for (std::size_t c = 0; c < counter::count; ++c) {
    const std::int32_t most = c == counter::minutes ? mostMinutesInADay : INT32_MAX;
    checkCounter(faults, r, r.counters[c], c, false, most);
  }
  for (std::size_t s = 0; s < speedSlots; ++s) {
    checkCounter(faults, r, r.speeds[s], s, true, INT32_MAX);
  }
}

void noteCountOf(HistoryFaults& faults, HistoryFault kind, std::int64_t count,
                 std::int64_t firstRecord, std::int64_t firstDay, std::int64_t otherDay) {
  FaultSeen& s = faults.seen[static_cast<std::size_t>(kind)];
  s.count = count;
  s.firstRecord = firstRecord;
  s.firstDay = firstDay;
  s.otherDay = otherDay;
}

// The first record (by number) of those `seen`, and how many there are.
void noteFirstOf(HistoryFaults& faults, HistoryFault kind,
                 const std::vector<std::pair<std::int32_t, std::int32_t>>& seen,
                 std::optional<std::int64_t> otherDay) {
  if (seen.empty()) return;
  const auto first = std::min_element(
      seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  noteCountOf(faults, kind, static_cast<std::int64_t>(seen.size()), first->second, first->first,
              otherDay ? *otherDay : first->first);
}

}  // namespace

std::string counterName(std::size_t c) {
  static const char* const names[counter::count] = {
      "minutes online",  "calls",   "new users", "posts",       "mail",         "feedback",
      "critical errors", "uploads", "downloads", "KB uploaded", "KB downloaded"};
  return names[c];
}

void WholeDayCheck::checkEachCounter(HistoryRecord& r) { checkCounters(faults_, r); }

void WholeDayCheck::noteUnreadableDate(const HistoryRecord& r) {
  note(faults_, HistoryFault::unreadableDate, r);
}

void WholeDayCheck::noteNotRising(const HistoryRecord& r) {
  if (*r.day < *previous_) note(faults_, HistoryFault::outOfOrder, r, previous_);
  rising_ = false;
}

HistoryFaults WholeDayCheck::finish(std::optional<std::int64_t> currentDay,
                                    std::size_t strayBytes) {
  HistoryFaults faults = std::move(faults_);
  faults.currentDay = currentDay;
  faults.strayBytes = strayBytes;
  if (rising_) {
    // In date order already, with no repeat: the days after the current
    // day's date are the last records'.
    std::int64_t future = 0, firstRecord = 0, firstDay = 0;
    for (const DateRun& run : runs_) {
      const std::int64_t first = run.firstDay, end = first + run.length;
      const std::int64_t cut = currentDay ? std::clamp(*currentDay + 1, first, end) : end;
      if (cut > first) faults.lastWholeDay = cut - 1;
      if (cut == end) continue;
      if (future == 0) {
        firstRecord = run.firstRecord + (cut - first);
        firstDay = cut;
      }
      future += end - cut;
    }
    if (future > 0) {
      noteCountOf(faults, HistoryFault::futureDate, future, firstRecord, firstDay, *currentDay);
    }
    return faults;
  }
  // One sort of the dates with their numbers, whatever the file's order:
  // a date equal to the one before it is a repeat of an earlier record.
  std::vector<std::pair<std::int32_t, std::int32_t>> dated;
  for (const DateRun& run : runs_) {
    for (std::int32_t k = 0; k < run.length; ++k)
      dated.emplace_back(run.firstDay + k, run.firstRecord + k);
  }
  std::sort(dated.begin(), dated.end());
  std::vector<std::pair<std::int32_t, std::int32_t>> repeats, future;
  for (std::size_t k = 0; k < dated.size(); ++k) {
    const std::int64_t day = dated[k].first;
    if (k > 0 && day == dated[k - 1].first) repeats.push_back(dated[k]);
    if (currentDay && day > *currentDay) {
      future.push_back(dated[k]);
    } else {
      faults.lastWholeDay = day;
    }
  }
  noteFirstOf(faults, HistoryFault::repeatedDate, repeats, std::nullopt);
  noteFirstOf(faults, HistoryFault::futureDate, future, currentDay);
  return faults;
}

}  // namespace vornel
