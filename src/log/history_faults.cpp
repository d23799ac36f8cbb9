#include "log/history_faults.h"

#include <algorithm>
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
  // Nearly every record is sound: one pass finds that, without a branch a counter.
  std::int32_t lowest = r.counters[counter::minutes] > mostMinutesInADay ? -1 : 0;
  for (const std::int32_t c : r.counters) lowest = std::min(lowest, c);
  for (const std::int32_t s : r.speeds) lowest = std::min(lowest, s);
  if (lowest >= 0) return;
  for (std::size_t c = 0; c < counter::count; ++c) {
    const std::int32_t most = c == counter::minutes ? mostMinutesInADay : INT32_MAX;
    checkCounter(faults, r, r.counters[c], c, false, most);
  }
  for (std::size_t s = 0; s < speedSlots; ++s) {
    checkCounter(faults, r, r.speeds[s], s, true, INT32_MAX);
  }
}

// The first record (by number) of those `seen`, and how many there are.
void noteFirstOf(HistoryFaults& faults, HistoryFault kind,
                 const std::vector<std::pair<std::int32_t, std::int32_t>>& seen,
                 std::optional<std::int64_t> otherDay) {
  if (seen.empty()) return;
  const auto first = std::min_element(
      seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  FaultSeen& s = faults.seen[static_cast<std::size_t>(kind)];
  s.count = static_cast<std::int64_t>(seen.size());
  s.firstRecord = first->second;
  s.firstDay = first->first;
  s.otherDay = otherDay ? otherDay : first->first;
}

}  // namespace

std::string counterName(std::size_t c) {
  static const char* const names[counter::count] = {
      "minutes online",  "calls",   "new users", "posts",       "mail",         "feedback",
      "critical errors", "uploads", "downloads", "KB uploaded", "KB downloaded"};
  return names[c];
}

void WholeDayCheck::check(HistoryRecord& r) {
  checkCounters(faults_, r);
  if (!r.day) {
    note(faults_, HistoryFault::unreadableDate, r);
    return;
  }
  if (previous_ && *r.day < *previous_) note(faults_, HistoryFault::outOfOrder, r, previous_);
  if (previous_ && *r.day <= *previous_) rising_ = false;
  previous_ = r.day;
  // Every date a record can give (a 32-bit count, or a year of four
  // digits) is a 32-bit day number.
  if (r.number <= INT32_MAX) {
    dated_.emplace_back(static_cast<std::int32_t>(*r.day), static_cast<std::int32_t>(r.number));
  }
}

HistoryFaults WholeDayCheck::finish(std::optional<std::int64_t> currentDay,
                                    std::size_t strayBytes) {
  HistoryFaults faults = std::move(faults_);
  faults.currentDay = currentDay;
  faults.strayBytes = strayBytes;
  // One sort of the dates with their numbers, whatever the file's order:
  // a date equal to the one before it is a repeat of an earlier record.
  if (!rising_) std::sort(dated_.begin(), dated_.end());
  std::vector<std::pair<std::int32_t, std::int32_t>> repeats, future;
  for (std::size_t k = 0; k < dated_.size(); ++k) {
    const std::int64_t day = dated_[k].first;
    if (k > 0 && day == dated_[k - 1].first) repeats.push_back(dated_[k]);
    if (currentDay && day > *currentDay) {
      future.push_back(dated_[k]);
    } else {
      faults.lastWholeDay = day;
    }
  }
  noteFirstOf(faults, HistoryFault::repeatedDate, repeats, std::nullopt);
  noteFirstOf(faults, HistoryFault::futureDate, future, currentDay);
  return faults;
}

}  // namespace vornel
