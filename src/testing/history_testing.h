#pragma once
// HISTORY.DAT records built for tests, byte by byte as Renegade writes them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "log/date_count.h"
#include "log/history_faults.h"
#include "log/history_records.h"

namespace vornel::testing {

/// The eleven counters in the file's order: minutes, calls, new users,
/// posts, mail, feedback, errors, uploads, downloads, KB up, KB down.
using Counters = std::array<std::int32_t, counter::count>;
using Speeds = std::array<std::int32_t, speedSlots>;

inline void putLittleEndian32(std::string& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xff);
}

/// A record of 1.20 on: the date count, the counters, the speeds.
inline std::string r120Record(std::int32_t dateCount, const Counters& counters,
                              const Speeds& speeds = {}) {
  std::string r;
  putLittleEndian32(r, dateCount);
  for (std::int32_t c : counters) putLittleEndian32(r, c);
  for (std::int32_t s : speeds) putLittleEndian32(r, s);
  return r;
}

/// The 1.20 record of a calendar day, at its first second.
inline std::string r120Day(const CalendarDate& date, const Counters& counters,
                           const Speeds& speeds = {}) {
  return r120Record(static_cast<std::int32_t>(countOfDayNumber(dayNumberOf(date))), counters,
                    speeds);
}

/// A Y2Ka2 record: the date's text (ten characters as Renegade writes it),
/// five speed counters of 0, the counters.
inline std::string y2kRecord(std::string_view dateText, const Counters& counters) {
  std::string r(1, static_cast<char>(dateText.size()));
  r += std::string(dateText).substr(0, 10);
  r.resize(11, '\0');
  r.append(10, '\0');
  for (std::int32_t c : counters) putLittleEndian32(r, c);
  return r;
}

/// A file's records read whole, in the file's order, and the bytes after them.
struct HistoryRecords {
  HistoryLayout layout = HistoryLayout::r120;
  std::vector<HistoryRecord> records;
  std::size_t strayBytes = 0;
};

inline HistoryRecords readHistoryRecords(std::string_view bytes) {
  HistoryRecords h;
  h.layout = layoutOf(bytes);
  const std::size_t size = recordSize(h.layout);
  h.strayBytes = bytes.size() % size;
  for (std::size_t i = 0; i < bytes.size() / size; ++i) {
    h.records.push_back(readHistoryRecord(bytes.substr(i * size, size), h.layout,
                                          static_cast<std::int64_t>(i) + 1));
  }
  return h;
}

/// The whole days of a file read whole, taken out of `file` and checked
/// as the year run checks them while it reads.
inline HistoryFaults checkWholeDays(HistoryRecords& file, std::vector<HistoryRecord>& wholeDays) {
  wholeDays = std::move(file.records);
  file.records.clear();
  std::optional<std::int64_t> currentDay;
  if (!wholeDays.empty()) {
    currentDay = wholeDays.back().day;
    wholeDays.pop_back();
  }
  WholeDayCheck check;
  for (HistoryRecord& r : wholeDays) check.check(r);
  return check.finish(currentDay, file.strayBytes);
}

}  // namespace vornel::testing
