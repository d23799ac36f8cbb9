/*
 * Checks the reading of HISTORY.DAT in both layouts and the faults found in its whole days. Each
 * test builds a file as a string of records and reads it whole with readHistoryRecords; one also
 * reads it through HistoryReader, block by block, and compares the two. The fault tests pass the
 * records on to checkWholeDays, which fills `days` with all but the last record, the current
 * day's, and returns the HistoryFaults. Records are numbered from 1 but `days` from 0, so record 3
 * is days[2].
 */
#include "log/history_records.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "log/history_faults.h"
#include "testing/fake_host.h"
#include "testing/history_testing.h"

namespace vornel {
namespace {

using testing::checkWholeDays;
using testing::Counters;
using testing::HistoryRecords;
using testing::r120Day;
using testing::r120Record;
using testing::readHistoryRecords;
using testing::Speeds;
using testing::y2kRecord;

// In the order of counter::, so 264 minutes, 7 calls and 12 posts. All are sound values, so a test
// that changes one of them gets no other counter fault.
const Counters someCounters = {264, 7, 1, 12, 3, 1, 0, 2, 5, 650, 1695};

TEST(HistoryRecords, ReadsBothLayoutsFromTheirFirstBytes) {
  Speeds speeds{};
  // Slot 19 is 57,600 bps and slot 0 any other speed; different values show a slot read from the
  // wrong place.
  speeds[19] = 6;
  speeds[0] = 1;
  // 2021-10-24 is day 18,924, which begins at 18,924 * 86,400 = 1,635,033,600. The count here is
  // one second later and must still give that day.
  const std::string r120 =
      r120Record(1635033601, someCounters, speeds) + r120Day({2021, 10, 25}, Counters{});
  const HistoryRecords a = readHistoryRecords(r120);
  EXPECT_EQ(a.layout, HistoryLayout::r120);
  ASSERT_EQ(a.records.size(), 2u);
  EXPECT_EQ(a.records[0].number, 1);
  EXPECT_EQ(a.records[0].day, dayNumberOf({2021, 10, 24}));
  EXPECT_EQ(a.records[0].counters, someCounters);
  EXPECT_EQ(a.records[0].speeds, speeds);
  EXPECT_EQ(a.records[1].day, dayNumberOf({2021, 10, 25}));

  const std::string y2k = y2kRecord("12-31-1999", someCounters) + y2kRecord("01-01-2000", {});
  ASSERT_EQ(y2k.size(), 2 * y2ka2RecordSize);
  const HistoryRecords b = readHistoryRecords(y2k);
  EXPECT_EQ(b.layout, HistoryLayout::y2ka2);
  ASSERT_EQ(b.records.size(), 2u);
  EXPECT_EQ(b.records[0].day, dayNumberOf({1999, 12, 31}));
  EXPECT_EQ(b.records[0].counters, someCounters);
  EXPECT_EQ(b.records[0].speeds, Speeds{});
  EXPECT_EQ(b.records[1].day, dayNumberOf({2000, 1, 1}));
}

TEST(HistoryRecords, CountersAreSignedAndAByteOfCtrlZIsANumber) {
  Counters c{};
  c[counter::calls] = -1;
  c[counter::downloadKb] = 2147483647;
  // Ctrl-Z, 0x1a, ends a text file under DOS; here four of them are the number 437,918,234.
  c[counter::minutes] = 0x1a1a1a1a;
  const HistoryRecords h = readHistoryRecords(r120Record(-86400, c));
  ASSERT_EQ(h.records.size(), 1u);
  // Reading keeps even the -1 and the impossible minutes: setting them to 0 is left to the check
  // of the whole days.
  EXPECT_EQ(h.records[0].counters, c);
  // A count below 0 is a day before 1970: -86,400 seconds is day -1, 1969-12-31.
  EXPECT_EQ(h.records[0].day, -1);
}

TEST(HistoryRecords, WholeRecordsOnlyAndTheBytesLeft) {
  const std::string one = r120Day({2026, 1, 1}, someCounters);
  EXPECT_EQ(readHistoryRecords("").records.size(), 0u);
  // One byte short of a record gives no record, and all 131 bytes are left over.
  EXPECT_EQ(readHistoryRecords(one.substr(0, 131)).strayBytes, 131u);
  const HistoryRecords h = readHistoryRecords(one + one + "xyz");
  EXPECT_EQ(h.records.size(), 2u);
  EXPECT_EQ(h.strayBytes, 3u);
  // 64 bytes are one short of a Y2Ka2 record, but the first eleven are enough to tell the layout.
  const HistoryRecords y = readHistoryRecords(y2kRecord("01-01-2000", {}).substr(0, 64));
  EXPECT_EQ(y.layout, HistoryLayout::y2ka2);
  EXPECT_EQ(y.records.size(), 0u);
  EXPECT_EQ(y.strayBytes, 64u);
}

TEST(HistoryRecords, TheMostTheHistoryEditorKeeps) {
  std::string file;
  // From 1920 on, so that the last date count is still a 32-bit number.
  const std::int64_t first = dayNumberOf({1920, 1, 1});
  // The days run from -18,263 to 14,503, so the counts go from -1,577,923,200 to 1,253,059,200.
  // Begun at 1970, the last would be 2,830,982,400, past the 2,147,483,647 a signed 32-bit count
  // can hold.
  for (std::int64_t day = first; day < first + 32767; ++day) {
    file += r120Record(static_cast<std::int32_t>(countOfDayNumber(day)), someCounters);
  }
  HistoryRecords h = readHistoryRecords(file);
  ASSERT_EQ(h.records.size(), 32767u);
  EXPECT_EQ(h.records.back().number, 32767);
  EXPECT_EQ(logDateText(dateOfDayNumber(*h.records.back().day)), "09-16-2009");
  std::vector<HistoryRecord> days;
  const HistoryFaults f = checkWholeDays(h, days);
  EXPECT_EQ(days.size(), 32766u);
  // Each date is one day after the last, so the whole days form a single run, and the current
  // day's date is after them all.
  for (const FaultSeen& s : f.seen) EXPECT_EQ(s.count, 0);
}

// The run's reader takes a block of records at a time: whatever the file's
// size, over many blocks, it gives what reading the bytes whole gives, the
// bytes after the last record included.
TEST(HistoryReader, GivesEveryRecordOfAFileOfManyBlocks) {
  std::string r120, y2k;
  for (int i = 0; i < 2000; ++i) {
    // The counters change with i, so a record skipped, repeated or read from a shifted place at
    // the edge of a block shows. The last one is negative to keep the sign under test.
    const Counters c{i, i + 1, 0, 0, 0, 0, 0, 0, 0, 0, -i};
    r120 += r120Record(i * 86400 + 1, c);
    y2k += y2kRecord("01-01-2000", c);
  }
  // At 25,740 bytes a block, the 264,002 bytes of the first file take eleven blocks and the
  // 130,064 of the second take six. The second's tail is one byte short of a record, the longest
  // that can be left over.
  for (const std::string& file : {r120 + "xy", y2k + std::string(64, '\x1a')}) {
    FakeHost host;
    host.addFile("/work/HISTORY.DAT", file);
    Channels ch(host);
    ch.openChannel("HISTORY.DAT", 1, ChannelMode::Input);
    // The constructor already reads from the channel, so the file must be open by now.
    HistoryReader reader(ch, 1);
    const HistoryRecords whole = readHistoryRecords(file);
    EXPECT_EQ(reader.layout(), whole.layout);
    HistoryRecord r;
    std::size_t n = 0;
    while (reader.next(r)) {
      // Stops the test at a record too many, before the index below runs past the end; a record
      // too few is caught by the count after the loop.
      ASSERT_LT(n, whole.records.size());
      EXPECT_EQ(r.number, whole.records[n].number);
      EXPECT_EQ(r.day, whole.records[n].day);
      EXPECT_EQ(r.counters, whole.records[n].counters);
      ++n;
    }
    EXPECT_EQ(n, 2000u);
    // Asked only after next has returned false: before that, the bytes not yet taken would include
    // whole records.
    EXPECT_EQ(reader.strayBytes(), whole.strayBytes);
    EXPECT_EQ(reader.bytesRead(), file.size());
  }
}

// Each kind of fault the history editor can write: the first record that
// shows it, how many do, and what the whole days keep.
TEST(HistoryFaults, EveryKindNamedOnceWithItsFirstRecord) {
  Counters negative = someCounters;
  negative[counter::posts] = -3;
  Counters tooManyMinutes = someCounters;
  // 367,201, one more than the 367,200 minutes that are still accepted.
  tooManyMinutes[counter::minutes] = 255 * 1440 + 1;
  Speeds negativeSpeed{};
  negativeSpeed[19] = -2;
  // Record 3 has the same date as record 2, so it is a repeat but not out of order. Record 6 is
  // later than record 5 and so in order, though record 4 is later than 5 too: each date is
  // compared only with the one just before it.
  const std::string file = r120Day({2026, 3, 5}, someCounters) +    // 1
                           r120Day({2026, 3, 1}, someCounters) +    // 2 out of order
                           r120Day({2026, 3, 1}, negative) +        // 3 repeated
                           r120Day({2026, 3, 6}, tooManyMinutes) +  // 4 too many minutes
                           r120Day({2026, 3, 2}, someCounters) +    // 5 out of order
                           r120Day({2026, 3, 7}, someCounters, negativeSpeed) +  // 6
                           r120Day({2027, 1, 9}, someCounters) +                 // 7 in the future
                           r120Day({2027, 1, 1}, Counters{});                    // the current day
  HistoryRecords h = readHistoryRecords(file);
  std::vector<HistoryRecord> days;
  const HistoryFaults f = checkWholeDays(h, days);
  ASSERT_EQ(days.size(), 7u);
  EXPECT_EQ(f.currentDay, dayNumberOf({2027, 1, 1}));

  struct Expected {
    HistoryFault kind;
    std::int64_t count;
    std::int64_t first;
  };
  // Kind, count, first record. The two out of order are records 2 and 5; the two negative counters
  // are the posts of record 3 and the 57,600 bps calls of record 6.
  for (const Expected& e : std::vector<Expected>{{HistoryFault::outOfOrder, 2, 2},
                                                 {HistoryFault::repeatedDate, 1, 3},
                                                 {HistoryFault::futureDate, 1, 7},
                                                 {HistoryFault::negativeCounter, 2, 3},
                                                 {HistoryFault::impossibleCounter, 1, 4},
                                                 {HistoryFault::unreadableDate, 0, 0}}) {
    EXPECT_EQ(f.of(e.kind).count, e.count) << static_cast<int>(e.kind);
    EXPECT_EQ(f.of(e.kind).firstRecord, e.first) << static_cast<int>(e.kind);
  }
  // The clash is with the date just before, record 1's.
  EXPECT_EQ(f.of(HistoryFault::outOfOrder).otherDay, dayNumberOf({2026, 3, 5}));
  EXPECT_EQ(f.of(HistoryFault::futureDate).otherDay, dayNumberOf({2027, 1, 1}));
  // Name and value stay those of the first negative counter; the speed counter of record 6 only
  // adds to the count.
  EXPECT_EQ(f.of(HistoryFault::negativeCounter).what, "posts");
  EXPECT_EQ(f.of(HistoryFault::negativeCounter).value, -3);
  EXPECT_EQ(f.of(HistoryFault::impossibleCounter).what, "minutes online");
  // What is wrong counts as 0; the rest of the record is used.
  EXPECT_EQ(days[2].counters[counter::posts], 0);
  EXPECT_EQ(days[2].counters[counter::calls], 7);
  EXPECT_EQ(days[3].counters[counter::minutes], 0);
  // A counter is set to 0 even when its fault is not the first of its kind.
  EXPECT_EQ(days[5].speeds[19], 0);
}

// Dates in order, with days off the air and an unreadable date between
// them: which whole days are after the current day's date, and the last
// whole day before it.
TEST(HistoryFaults, TheFutureOfAFileInDateOrder) {
  // Whole days of March 2026, then the current day's record, which ends the file whatever its
  // date.
  auto r120Days = [](std::initializer_list<int> marchDays, CalendarDate current) {
    std::string file;
    for (const int d : marchDays) file += r120Day({2026, 3, d}, someCounters);
    return file + r120Day(current, {});
  };
  // `first` is the number of the first record in the future, 0 when there is none; an empty
  // lastWholeDay means that every whole day is in the future.
  struct Case {
    const char* what;
    std::string file;
    std::int64_t future, first;
    std::optional<CalendarDate> firstFuture, lastWholeDay;
  };
  // In the first case the runs are March 1 to 3 and 10 to 14. The current day, the 11th, cuts the
  // second run at the 12th: record 4 + 2 = 6 is the first of three in the future, and the 11th
  // itself still counts as the last whole day. In a gap the cut falls at the start of the next
  // run. An unreadable date breaks a run by its record number, though the dates around it follow
  // on. With no current date, nothing is in the future.
  const std::vector<Case> cases = {
      {"within the second run", r120Days({1, 2, 3, 10, 11, 12, 13, 14}, {2026, 3, 11}), 3, 6,
       CalendarDate{2026, 3, 12}, CalendarDate{2026, 3, 11}},
      {"in a gap", r120Days({1, 2, 3, 10, 11, 12}, {2026, 3, 5}), 3, 4, CalendarDate{2026, 3, 10},
       CalendarDate{2026, 3, 3}},
      {"before every day", r120Days({1, 2, 3}, {2026, 2, 1}), 3, 1, CalendarDate{2026, 3, 1},
       std::nullopt},
      {"after every day", r120Days({1, 2, 4}, {2026, 3, 5}), 0, 0, std::nullopt,
       CalendarDate{2026, 3, 4}},
      {"an unreadable date between",
       y2kRecord("12-30-1999", someCounters) + y2kRecord("13-45-1999", someCounters) +
           y2kRecord("12-31-1999", someCounters) + y2kRecord("01-01-2000", someCounters) +
           y2kRecord("12-30-1999", {}),
       2, 3, CalendarDate{1999, 12, 31}, CalendarDate{1999, 12, 30}},
      {"an unreadable current day",
       y2kRecord("12-30-1999", someCounters) + y2kRecord("01-01-2000", someCounters) +
           y2kRecord("99-99-9999", {}),
       0, 0, std::nullopt, CalendarDate{2000, 1, 1}},
  };
  for (const Case& c : cases) {
    HistoryRecords h = readHistoryRecords(c.file);
    std::vector<HistoryRecord> days;
    const HistoryFaults f = checkWholeDays(h, days);
    const FaultSeen& future = f.of(HistoryFault::futureDate);
    EXPECT_EQ(future.count, c.future) << c.what;
    EXPECT_EQ(future.firstRecord, c.first) << c.what;
    // The dates are set only when the fault was seen.
    if (c.firstFuture) {
      EXPECT_EQ(future.firstDay, dayNumberOf(*c.firstFuture)) << c.what;
      EXPECT_EQ(future.otherDay, f.currentDay) << c.what;
    }
    std::optional<std::int64_t> last;
    if (c.lastWholeDay) last = dayNumberOf(*c.lastWholeDay);
    EXPECT_EQ(f.lastWholeDay, last) << c.what;
    // None of these files may leave date order, not even by the unreadable date, or finish would
    // sort the dates instead of cutting the runs.
    EXPECT_EQ(f.of(HistoryFault::outOfOrder).count, 0) << c.what;
    EXPECT_EQ(f.of(HistoryFault::repeatedDate).count, 0) << c.what;
  }
}

TEST(HistoryFaults, AY2ka2DateThatNamesNoDay) {
  // The first record needs a well-formed date, as the layout is told from it. The second has the
  // right shape but no such month or day; the third is too short.
  const std::string file = y2kRecord("12-30-1999", someCounters) +
                           y2kRecord("13-45-1999", someCounters) + y2kRecord("12-3", someCounters) +
                           y2kRecord("01-01-2000", {});
  std::vector<HistoryRecord> days;
  HistoryRecords h = readHistoryRecords(file);
  const HistoryFaults f = checkWholeDays(h, days);
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(f.of(HistoryFault::unreadableDate).count, 2);
  EXPECT_EQ(f.of(HistoryFault::unreadableDate).firstRecord, 2);
  // A record without a date keeps its place among the whole days.
  EXPECT_FALSE(days[1].day.has_value());
  // Undated records are passed over when dates are compared, so they neither clash nor hide a
  // clash between their neighbours.
  EXPECT_EQ(f.of(HistoryFault::outOfOrder).count, 0);
}

TEST(HistoryFaults, OneRecordIsTheCurrentDayAlone) {
  std::vector<HistoryRecord> days;
  HistoryRecords h = readHistoryRecords(r120Day({2026, 1, 1}, {}));
  const HistoryFaults f = checkWholeDays(h, days);
  EXPECT_TRUE(days.empty());
  // With no whole day there is nothing to check, and the current day's own record is not checked.
  for (const FaultSeen& s : f.seen) EXPECT_EQ(s.count, 0);
}

}  // namespace
}  // namespace vornel
