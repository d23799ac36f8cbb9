#include "bulletin/year_reading.h"

namespace vornel {

std::optional<HistoryFaults> tallyWholeDays(HistoryReader& reader, YearTally& tally) {
  WholeDayCheck check;
  HistoryRecord day;
  const auto checkAndAdd = [&](const char* bytes) {
    reader.recordOf(bytes, day);
    check.check(day);
    tally.add(day);
  };
  if (r120ReadInPlace && reader.layout() == HistoryLayout::r120) {
    // A sound day that carries on the days before it, in the open month,
    // is checked and counted where it lies; any other is read into a
    // record first.
    while (const char* bytes = reader.nextFollowed()) {
      const std::uint32_t bits = r120CounterBits(bytes);
      if (!check.carriesOn(bytes, bits, reader.number())) {
        checkAndAdd(bytes);
      } else if (!tally.addInPlace(bytes, bits, check.lastDay())) {
        reader.recordOf(bytes, day);
        tally.add(day);
      }
    }
  } else {
    while (const char* bytes = reader.nextFollowed()) checkAndAdd(bytes);
  }
  HistoryRecord current;
  if (!reader.next(current)) return std::nullopt;
  return check.finish(current.day, reader.strayBytes());
}

}  // namespace vornel
