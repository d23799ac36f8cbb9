#pragma once
// HISTORY.DAT records built for tests, byte by byte as Renegade writes them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "log/date_count.h"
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

}  // namespace vornel::testing
