/*
 * Checks how history records are read from arbitrary bytes by working out the expected result a
 * second way, and throws BrokenProperty at the first difference. checkHistoryRecords drives it:
 * the records read whole are held against the raw bytes, then against the block reader, and the
 * days left after the fault checks feed the year's figures, which a separate one-pass read must
 * reproduce. The record count is taken before checkWholeDays runs; after that only the layout is
 * used from the first read. Input without one whole record ends after the fault checks.
 */
#include <algorithm>
#include <vector>

#include "bulletin/year_expand.h"
#include "bulletin/year_figures.h"
#include "bulletin/year_text.h"
#include "checks.h"
#include "input.h"
#include "log/history_faults.h"
#include "log/history_records.h"
#include "testing/fake_host.h"
#include "testing/history_testing.h"
#include "testing/year_testing.h"

namespace vornel::fuzz {

namespace {

using testing::HistoryRecords;

// The record layouts written out once more from their description.
std::int64_t le32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  // The cast to unsigned char keeps a byte of 0x80 or more from sign-extending over the higher
  // ones; bytes 80 51 01 00 give 0x15180, which is 86400.
  for (int i = 3; i >= 0; --i)
    v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  // Four FF bytes become -1 here, then widen to 64 bits, so checkRecords can negate even the
  // lowest 32-bit value.
  return static_cast<std::int32_t>(v);
}

bool startsAsY2k(std::string_view b) {
  // The length is tested first because b[0] and the range below need 11 bytes; a shorter input
  // counts as the other layout.
  if (b.size() < 11 || b[0] != 10) return false;
  return std::all_of(b.begin() + 1, b.begin() + 11,
                     [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

void checkRecords(std::string_view input, const HistoryRecords& h) {
  const bool y2k = startsAsY2k(input);
  require(h.layout == (y2k ? HistoryLayout::y2ka2 : HistoryLayout::r120), "the layout");
  // With 200 input bytes, 65 gives 3 records and 5 stray bytes, 132 gives 1 and 68.
  const std::size_t size = y2k ? 65 : 132;
  require(h.records.size() == input.size() / size && h.strayBytes == input.size() % size,
          "every whole record and the bytes left");
  for (std::size_t i = 0; i < h.records.size(); ++i) {
    const HistoryRecord& r = h.records[i];
    const std::string_view b = input.substr(i * size, size);
    require(r.number == static_cast<std::int64_t>(i) + 1, "the record's number");
    const std::size_t counters = y2k ? 21 : 4;
    for (std::size_t c = 0; c < counter::count; ++c) {
      require(r.counters[c] == le32(b, counters + 4 * c), "a counter as it lies");
    }
    if (!y2k) {
      const std::int64_t count = le32(b, 0);
      // Integer division rounds toward zero, so negative counts are rounded down by hand: -1 gives
      // -(86400 / 86400) = -1 and -86401 gives -(172800 / 86400) = -2, while 86399 stays day 0.
      const std::int64_t day = count >= 0 ? count / 86400 : -((-count + 86399) / 86400);
      require(r.day == day, "the day of a date count");
      for (std::size_t s = 0; s < speedSlots; ++s) {
        require(r.speeds[s] == le32(b, 48 + 4 * s), "a speed counter as it lies");
      }
    } else {
      require(std::all_of(r.speeds.begin(), r.speeds.end(), [](std::int32_t n) { return n == 0; }),
              "no speeds in Y2Ka2");
    }
  }
}

void checkWhole(std::size_t records, const std::vector<HistoryRecord>& days,
                const HistoryFaults& f) {
  // Zero is a case of its own because records - 1 is unsigned and would wrap; a single record
  // leaves no whole day.
  require(days.size() == (records == 0 ? 0 : records - 1), "every record but the current day's");
  for (const HistoryRecord& r : days) {
    for (std::int32_t c : r.counters) require(c >= 0, "no negative counter left");
    for (std::int32_t s : r.speeds) require(s >= 0, "no negative speed left");
    require(r.counters[counter::minutes] <= mostMinutesInADay, "no impossible minutes left");
  }
  for (const FaultSeen& s : f.seen) {
    require(s.count >= 0 &&
                (s.count == 0 ||
                 (s.firstRecord >= 1 && s.firstRecord <= static_cast<std::int64_t>(days.size()))),
            "a fault names a whole day");
  }
}

// An empty figure counts as 0, just as value_or(0) treats a missing month.
std::int64_t numberOr0(const std::string& text) { return text.empty() ? 0 : std::stoll(text); }

void checkFigures(const YearFigures& y, const std::vector<HistoryRecord>& days) {
  std::int64_t monthDays = 0, monthCalls = 0;
  for (int m = 1; m <= yearMonths; ++m) {
    monthDays += y.monthNumber("DY", m).value_or(0);
    monthCalls += y.monthNumber("NC", m).value_or(0);
    require(y.monthNumber("NC", m).value_or(0) <= y.busiestMonth("NC"), "the busiest month");
  }
  require(monthDays == numberOr0(y.twelveMonths("DY")), "the months' days add up");
  require(monthCalls == numberOr0(y.twelveMonths("NC")), "the months' calls add up");
  require(numberOr0(y.allTime("DY")) == static_cast<std::int64_t>(days.size()),
          "every whole day online");
  // Not an equality, since days outside the twelve months count here too; checkWhole has already
  // ruled out negative counters, which could break it.
  require(numberOr0(y.allTime("NC")) >= monthCalls, "the 12 months within all time");
  for (const std::string& line : yearTableLines(y)) {
    require(line.size() <= yearTableWidth, "a table line within its width");
  }
}

const std::string everyCode =
    "@NC@TM@DK@PA@LD@DY@DO@NC01@LD12@DK05@BNC01\x1b[20C@BDK12 @ANC@ALD@APA@SP@SP00@SN20@BSP19"
    "\x1b[9C@TD@TC@NC13@BSP99\x1b[3C@SN99@";

// The run's one pass, which checks and counts most days where they lie in
// the reader's block, finds what checking and counting each record does.
void checkOnePass(std::string_view input, const HistoryFaults& f, const YearFigures& y) {
  const testing::YearRead run = testing::readYear(std::string(input));
  // Relies on the caller having returned early when there is no whole record.
  require(run.faults.has_value(), "a file with a whole record has its faults");
  require(run.faults->currentDay == f.currentDay && run.faults->lastWholeDay == f.lastWholeDay &&
              run.faults->strayBytes == f.strayBytes,
          "the one pass's current and last whole day");
  for (std::size_t k = 0; k < historyFaultKinds; ++k) {
    require(testing::sameFault(run.faults->seen[k], f.seen[k]), "the one pass's faults");
  }
  const YearFigures one(run.layout, run.tally, run.faults->lastWholeDay);
  require(testing::sameFigures(one, y), "the one pass's figures");
}

}  // namespace

// The run's reader, a block at a time from a channel, gives the records
// read whole, and the same bytes after them.
void checkReader(std::string_view input, const HistoryRecords& h) {
  FakeHost host;
  host.addFile("/work/HISTORY.DAT", std::string(input));
  Channels channels(host);
  channels.openChannel("HISTORY.DAT", 1, ChannelMode::Input);
  HistoryReader reader(channels, 1);
  require(reader.layout() == h.layout, "the reader's layout");
  HistoryRecord r;
  std::size_t n = 0;
  // The same r is refilled by each call, so a value left over from the record before shows up
  // wherever the two records differ.
  while (reader.next(r)) {
    require(n < h.records.size(), "no record the file does not hold");
    const HistoryRecord& whole = h.records[n++];
    require(r.number == whole.number && r.day == whole.day && r.counters == whole.counters &&
                r.speeds == whole.speeds,
            "the reader's record");
  }
  // The loop alone would accept a reader that stops early.
  require(n == h.records.size(), "every whole record read");
  require(reader.strayBytes() == h.strayBytes && reader.bytesRead() == input.size(),
          "the bytes after the records");
}

void checkHistoryRecords(std::string_view input) {
  HistoryRecords h = testing::readHistoryRecords(input);
  checkRecords(input, h);
  checkReader(input, h);
  const std::size_t records = h.records.size();
  std::vector<HistoryRecord> days;
  const HistoryFaults f = testing::checkWholeDays(h, days);
  checkWhole(records, days, f);
  // With one record the days are still empty, and the figures below must then come to zero.
  if (records == 0) return;
  const YearFigures y = testing::yearOfDays(h.layout, days, f.lastWholeDay);
  checkFigures(y, days);
  checkOnePass(input, f, y);
  const std::string out = expandYearText(everyCode, y);
  require(out.size() < 4096, "the expansion stays small");
}

}  // namespace vornel::fuzz
