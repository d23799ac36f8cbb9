#include "log/history_faults.h"

#include <unordered_set>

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

void checkCounter(HistoryFaults& faults, const HistoryRecord& r, std::int32_t& value,
                  const std::string& what, std::int32_t most) {
  if (value < 0) {
    note(faults, HistoryFault::negativeCounter, r, std::nullopt, what, value);
    value = 0;
  } else if (value > most) {
    note(faults, HistoryFault::impossibleCounter, r, std::nullopt, what, value);
    value = 0;
  }
}

void checkCounters(HistoryFaults& faults, HistoryRecord& r) {
  for (std::size_t c = 0; c < counter::count; ++c) {
    const std::int32_t most = c == counter::minutes ? mostMinutesInADay : INT32_MAX;
    checkCounter(faults, r, r.counters[c], counterName(c), most);
  }
  for (std::size_t s = 0; s < speedSlots; ++s) {
    const std::string what =
        s == 0 ? "calls at other speeds" : "calls at " + std::to_string(slotSpeeds[s]) + " bps";
    checkCounter(faults, r, r.speeds[s], what, INT32_MAX);
  }
}

}  // namespace

std::string counterName(std::size_t c) {
  static const char* const names[counter::count] = {
      "minutes online",  "calls",   "new users", "posts",       "mail",         "feedback",
      "critical errors", "uploads", "downloads", "KB uploaded", "KB downloaded"};
  return names[c];
}

HistoryFaults checkWholeDays(const HistoryRecords& file, std::vector<HistoryRecord>& wholeDays) {
  HistoryFaults faults;
  faults.strayBytes = file.strayBytes;
  wholeDays.clear();
  if (file.records.empty()) return faults;
  wholeDays.assign(file.records.begin(), file.records.end() - 1);
  const std::optional<std::int64_t> today = file.records.back().day;
  std::unordered_set<std::int64_t> seenDays;
  std::optional<std::int64_t> previous;
  for (HistoryRecord& r : wholeDays) {
    checkCounters(faults, r);
    if (!r.day) {
      note(faults, HistoryFault::unreadableDate, r);
      continue;
    }
    const std::int64_t day = *r.day;
    if (!seenDays.insert(day).second) {
      note(faults, HistoryFault::repeatedDate, r, day);
    } else if (previous && day < *previous) {
      note(faults, HistoryFault::outOfOrder, r, previous);
    }
    if (today && day > *today) note(faults, HistoryFault::futureDate, r, today);
    previous = day;
  }
  return faults;
}

}  // namespace vornel
