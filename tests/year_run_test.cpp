// End-to-end: the year run (vornel --year) of the real binary on the
// example board, examples/year: HISTORY.DAT of Renegade 1.25 from
// 11-20-2025 to the current day 01-01-2027, and HISTY2K.DAT, the same
// board under Y2Ka2 from 11-20-1998 to 01-01-2000. Every figure below is
// worked out from the rules of examples/tools/make_year.py, day by day.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace vornel::e2e {
namespace {

const std::string crlf = "\r\n";
const std::string esc = "\x1b";
// Moves the cursor back by the figure's length in bytes, which is also its width, as these figures
// and bars have one byte to a column.
std::string back(std::size_t n) { return esc + "[" + std::to_string(n) + "D"; }
// What a figure code becomes: the text, then the cursor back at its start, so "28" is followed by
// ESC[2D. An empty figure must give no sequence at all, because many terminals take a count of 0
// as 1.
std::string inPlace(const std::string& s) { return s.empty() ? s : s + back(s.size()); }
const std::string F = "\xdb";  // full block
const std::string H = "\xdd";  // left half block
// Two half cells make one full block, and an odd one left over becomes the half block: 5 gives two
// full blocks and a half, 3 bytes. 0 gives an empty string, for which inPlace() then writes
// nothing.
std::string bar(int halfCells) {
  std::string b;
  for (int i = 0; i < halfCells / 2; ++i) b += F;
  return halfCells % 2 ? b + H : b;
}

// testTemplate() and expectedAnsi() both walk this list, so its order is free as long as they
// share it. Twelve of the 26 codes have no entry in the two maps of totals below, and for those
// the test expects nothing between the bars.
const std::vector<std::string> codes = {"TM", "DK", "UK", "UN", "LD", "VC", "VN", "VE", "MW",
                                        "MD", "TE", "CE", "CA", "RU", "QD", "DC", "DO", "DN",
                                        "PM", "NU", "NC", "PA", "PP", "FB", "ER", "DY"};

// Month by month, the oldest (12, Jan 2026) first. Calls: 6 a day and one
// more every 60 days open, 3 more on a weekend, 3 fewer in June to August,
// 14 more from 10-12 to 10-18; the rest follow from the calls and the date.
const std::map<std::string, std::vector<std::string>> byMonth = {
    {"LD",
     {"Jan 2026", "Feb 2026", "Mar 2026", "Apr 2026", "May 2026", "Jun 2026", "Jul 2026",
      "Aug 2026", "Sep 2026", "Oct 2026", "Nov 2026", "Dec 2026"}},
    {"NC", {"226", "220", "256", "264", "291", "204", "224", "247", "339", "466", "373", "396"}},
    {"NU", {"6", "5", "6", "6", "6", "6", "6", "6", "6", "20", "6", "6"}},
    {"PP", {"136", "128", "150", "158", "169", "128", "136", "144", "192", "253", "209", "225"}},
    {"PM", {"40", "36", "48", "60", "66", "38", "39", "41", "68", "99", "80", "93"}},
    {"DN", {"71", "64", "71", "68", "85", "68", "70", "72", "98", "137", "115", "132"}},
    {"UN", {"8", "7", "8", "7", "8", "8", "8", "7", "7", "8", "8", "7"}},
    {"TM",
     {"4836", "4704", "5466", "5631", "6201", "4371", "4794", "5277", "7206", "9876", "7920",
      "8406"}},
    {"FB", {"3", "3", "3", "3", "4", "4", "4", "4", "3", "3", "3", "3"}},
    {"ER", {"1", "0", "0", "0", "1", "0", "0", "0", "1", "0", "0", "0"}},
    {"DY", {"31", "28", "31", "30", "31", "30", "31", "31", "30", "31", "30", "31"}},
    {"PA", {"10", "11", "12", "13", "13", "10", "10", "11", "16", "22", "18", "18"}},
    {"DK",
     {"43.3 MB", "38 MB", "43.4 MB", "41.1 MB", "53.2 MB", "41.3 MB", "42.7 MB", "43.9 MB",
      "59.4 MB", "83.3 MB", "70.9 MB", "80.6 MB"}},
    {"UK",
     {"4.9 MB", "4.2 MB", "5.2 MB", "5 MB", "6.1 MB", "6.3 MB", "6.5 MB", "6 MB", "6.2 MB",
      "7.5 MB", "7.7 MB", "7.1 MB"}},
    {"DO", {"", "", "", "", "", "", "", "", "", "", "", ""}},  // no record has it
};

// The 12 months and since the first record (11-20-2025, 407 days).
const std::map<std::string, std::string> twelve = {{"LD", "01-01-2026 to 12-31-2026"},
                                                   {"NC", "3506"},
                                                   {"NU", "85"},
                                                   {"PP", "2028"},
                                                   {"PM", "708"},
                                                   {"DN", "1051"},
                                                   {"UN", "91"},
                                                   {"TM", "74688"},
                                                   {"FB", "40"},
                                                   {"ER", "3"},
                                                   {"DY", "365"},
                                                   {"PA", "14"},
                                                   {"DK", "641.7 MB"},
                                                   {"UK", "73.3 MB"}};
// The 42 days before 2026 are what this adds to the twelve months. For the calls that is 42 * 6 =
// 252 and 3 more on each of 12 weekend days, 288 in all, and 3506 + 288 = 3794. The PA figures fit
// the minutes online as a percentage of the span, cut down to a whole number: 80856 of 407 * 1440
// = 586080 minutes is 13.8, shown as 13.
const std::map<std::string, std::string> allTime = {{"LD", "11-20-2025 to 12-31-2026"},
                                                    {"NC", "3794"},
                                                    {"NU", "94"},
                                                    {"PP", "2208"},
                                                    {"PM", "762"},
                                                    {"DN", "1147"},
                                                    {"UN", "101"},
                                                    {"TM", "80856"},
                                                    {"FB", "44"},
                                                    {"ER", "3"},
                                                    {"DY", "407"},
                                                    {"PA", "13"},
                                                    {"DK", "703.1 MB"},
                                                    {"UK", "83.9 MB"}};

// A code missing from the map is a figure the history does not hold, expected as empty and not as
// an error.
std::string figureOf(const std::map<std::string, std::string>& m, const std::string& code) {
  const auto at = m.find(code);
  return at == m.end() ? std::string() : at->second;
}

// Calls in 10 columns (20 half cells), October's 466 filling them.
const std::vector<int> callBars = {10, 9, 11, 11, 12, 9, 10, 11, 15, 20, 16, 17};
// The calls by speed over the 12 months: a tenth each at 14,400, 28,800 and
// other speeds, two tenths at 33,600, the rest at 57,600.
const std::map<int, std::pair<std::string, int>> speeds = {
    {0, {"181", 2}}, {9, {"181", 2}}, {15, {"181", 2}}, {17, {"573", 5}}, {19, {"2390", 20}}};
// The position is the number written after @SN, @SP and @BSP: 0 is "other", 19 is 57600 and 20,
// the last, is 115200. An entry put in or taken out shifts the keys of the speeds map above.
const std::vector<std::string> speedNames = {"other", "300",   "600",   "1200",  "2400",  "4800",
                                             "7200",  "9600",  "12000", "14400", "16800", "19200",
                                             "21600", "24000", "26400", "28800", "31200", "33600",
                                             "38400", "57600", "115200"};

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Builds the template line by line in the order expectedAnsi() follows, so a change in one needs
// the same change in the other. The upright bar after a code marks where its output ends, and so
// makes an empty figure visible.
std::string testTemplate() {
  std::string t = "\x1b[0m";
  for (const std::string& c : codes) t += "@" + c + "|";
  t += crlf;
  for (const std::string& c : codes) t += "@A" + c + "|";
  t += crlf;
  for (const auto& [code, months] : byMonth) {
    t += code + ":";
    // Month 12 is the oldest and 01 the latest, so counting down matches the lists in byMonth,
    // which begin with January.
    for (int m = 12; m >= 1; --m) t += "@" + code + twoDigits(m) + "|";
    t += crlf;
  }
  // The cursor-right sequence after a bar code sets the bar's full width, here 10 columns or 20
  // half cells. It is also copied to the bulletin, where it carries the cursor over the bar just
  // drawn.
  for (int m = 12; m >= 1; --m) t += "@BNC" + twoDigits(m) + esc + "[10C|" + crlf;
  t += "@BDK01" + esc + "[10C|@BLD01" + esc + "[10C|" + crlf;
  for (int s = 0; s <= 20; ++s) {
    t += "@SN" + twoDigits(s) + "|@SP" + twoDigits(s) + "|@BSP" + twoDigits(s) + esc + "[10C|" +
         crlf;
  }
  // The edges of the numbering: @SP without a number is the total of the calls, month 13 and speed
  // 21 do not exist and give nothing, and the unknown @AXX loses only its at sign.
  t += "@SP|@TD|@TC|@NC13|@LD13|@BNC13" + esc + "[4C|@SN21|@AXX|" + crlf;
  // The bulletin must end before the 0x1A byte, so neither that byte nor the text behind it is
  // expected, and the @NC there is not filled in.
  return t + "\x1a" + "SAUCE @NC";
}

std::string expectedAnsi() {
  std::string b = "\x1b[0m";
  for (const std::string& c : codes) b += inPlace(figureOf(twelve, c)) + "|";
  b += crlf;
  for (const std::string& c : codes) b += inPlace(figureOf(allTime, c)) + "|";
  b += crlf;
  for (const auto& [code, months] : byMonth) {
    b += code + ":";
    for (const std::string& figure : months) b += inPlace(figure) + "|";
    b += crlf;
  }
  for (int half : callBars) b += inPlace(bar(half)) + esc + "[10C|" + crlf;
  // December's 80.6 MB against October's 83.3 MB: 19.4 of 20 half cells.
  // LD has no bar: "@BLD01" is no code, so "BL" is written and "D01" follows.
  b += inPlace(bar(19)) + esc + "[10C|BLD01" + esc + "[10C|" + crlf;
  for (int s = 0; s <= 20; ++s) {
    const auto at = speeds.find(s);
    // A speed nobody called at shows "0" and not an empty figure, though its bar is empty. The
    // bars are scaled to the busiest speed, 2390 calls: 573 * 20 / 2390 is 4.8, rounded to 5 half
    // cells.
    const std::string calls = at == speeds.end() ? "0" : at->second.first;
    const int half = at == speeds.end() ? 0 : at->second.second;
    b += inPlace(speedNames[static_cast<std::size_t>(s)]) + "|" + inPlace(calls) + "|" +
         inPlace(bar(half)) + esc + "[10C|" + crlf;
  }
  b += inPlace("3506") + "|" + inPlace("10-17-2026") + "|" + inPlace("28") + "|||" + esc +
       "[4C||AXX|" + crlf;
  return b;
}

// The month fills 10 columns and the figures are set to the right in theirs, 71 in all, the length
// of the rule. The colours 11 and 03 from the command line come out as |03|11. A month or figure
// wider than its column would wrap the unsigned subtraction, and widths has room for 8 figures.
std::string tableRow(const std::string& month, const std::vector<std::string>& figures) {
  static const std::vector<std::size_t> widths = {7, 7, 7, 7, 7, 7, 10, 9};
  std::string row = "|03|11" + month + std::string(10 - month.size(), ' ');
  for (std::size_t i = 0; i < figures.size(); ++i) {
    row += std::string(widths[i] - figures[i].size(), ' ') + figures[i];
  }
  return row + crlf;
}

std::string monthRow(std::size_t i) {
  std::vector<std::string> f;
  // These codes stand in the order of the table's headings, from Calls to Feedback. at() throws if
  // one is missing from byMonth, which a silent empty column would hide.
  for (const char* c : {"NC", "NU", "PP", "PM", "DN", "UN", "TM", "FB"})
    f.push_back(byMonth.at(c)[i]);
  return tableRow(byMonth.at("LD")[i], f);
}

const std::string rule = "|03|11" + std::string(71, '-') + crlf;

// The table's own lines carry the colours, while the lines of year.hdr and year.ftr are expected
// just as they stand in the files.
std::string textExpected() {
  std::string t = "%CL" + crlf + "|15The board's year" + crlf +
                  "|03|11The last 12 months, Jan 2026 to Dec 2026" + crlf +
                  "|03|11Month       Calls    New  Posts   Mail  Downs    Ups   Minutes Feedback" +
                  crlf + rule;
  for (std::size_t i = 0; i < 12; ++i) t += monthRow(i);
  t += rule;
  t += tableRow("Total", {"3506", "85", "2028", "708", "1051", "91", "74688", "40"});
  t += tableRow("All time", {"3794", "94", "2208", "762", "1147", "101", "80856", "44"});
  t += "|03|11Since 11-20-2025: 407 days online" + crlf;
  t += "|03|11Busiest day ever: 10-17-2026, 28 calls" + crlf;
  return t + "See you next year" + crlf + "%PA" + crlf;
}

// The leading control bytes must come through unchanged. Month 03 is October, the busiest, so its
// bar fills the 8 columns given after it: 16 half cells.
const std::string avatarTemplate = "\x16\x01\x1f@NC @BNC03" + esc + "[8C@TD\r\n";
const std::string avatarExpected = "\x16\x01\x1f" + inPlace("3506") + " " + inPlace(bar(16)) + esc +
                                   "[8C" + inPlace("10-17-2026") + "\r\n";

// A fresh directory for each test, with both histories and two sets of frames. The day's header
// differs from the year's, so a bulletin made with the wrong one is noticed.
struct Board {
  ScratchDir dir;
  Board() {
    dir.write("HISTORY.DAT", sourceFile("examples/year/HISTORY.DAT"));
    dir.write("HISTY2K.DAT", sourceFile("examples/year/HISTY2K.DAT"));
    dir.write("year.hdr", "|15The board's year\r\n");
    dir.write("year.ftr", "See you next year\r\n");
    dir.write("ascii.hdr", "|15Today\r\n");
    dir.write("ascii.ftr", "");
    dir.write("GRAVY1.ANS", testTemplate());
    dir.write("GRAVY1.AVT", avatarTemplate);
  }
  // read() gives no value for a file that is gone, so a deleted input fails here just as a changed
  // one does.
  void expectInputsKept() const {
    EXPECT_EQ(dir.read("HISTORY.DAT"), sourceFile("examples/year/HISTORY.DAT"));
    EXPECT_EQ(dir.read("GRAVY1.ANS"), testTemplate());
    EXPECT_EQ(dir.read("GRAVY1.AVT"), avatarTemplate);
  }
};

TEST(YearRun, TheExampleYearGivesEveryFigureBarAndRowWorkedOutByHand) {
  Board b;
  // The history is named in lower case though the file is HISTORY.DAT, and the base "year" gives
  // bulletins in upper case: both sides of the name handling are covered.
  const RunResult r = runProgram(b.dir.path(), {"--year", "history.dat", "year", "11", "03"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, banner);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(b.dir.read("YEAR.ASC"), textExpected());
  EXPECT_EQ(b.dir.read("YEAR.ANS"), expectedAnsi());
  EXPECT_EQ(b.dir.read("YEAR.AVT"), avatarExpected);
  b.expectInputsKept();
}

TEST(YearRun, TheY2ka2LayoutHasNoSpeedsAndCrossesIntoTwoThousand) {
  Board b;
  b.dir.write("GRAVY1.ANS",
              "@LD|@LD01|@LD12|@NC|@NC10|@ANC|@TD|@TC|@SP|@SP19|@SN19|@BSP19" + esc + "[4C|");
  const RunResult r = runProgram(b.dir.path(), {"--year", "HISTY2K.DAT", "Y2K"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // @NC10 is March, counting December as 1: 31 days at 6 calls, 24 more for 8 weekend days and 43
  // for the days open make 253. Without speeds in the records all four speed codes are empty, even
  // the plain @SP and the name @SN19.
  EXPECT_EQ(b.dir.read("Y2K.ANS"), inPlace("01-01-1999 to 12-31-1999") + "|" + inPlace("Dec 1999") +
                                       "|" + inPlace("Jan 1999") + "|" + inPlace("3506") + "|" +
                                       inPlace("253") + "|" + inPlace("3794") + "|" +
                                       inPlace("10-16-1999") + "|" + inPlace("28") + "||||" + esc +
                                       "[4C|");
}

TEST(YearRun, WithoutItsOwnFramesTheDayBulletinsFramesAreUsed) {
  Board b;
  std::filesystem::remove(b.dir.at("year.hdr"));
  std::filesystem::remove(b.dir.at("year.ftr"));
  const RunResult r = runProgram(b.dir.path(), {"--year", "HISTORY.DAT", "year", "11", "03"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string expected = textExpected();
  const std::string header = "|15The board's year", footer = "See you next year\r\n";
  // Only the header's text is exchanged, so its line end stays, while the footer goes with its
  // line end because ascii.ftr is empty. Both texts must occur in textExpected(), or replace()
  // throws.
  expected.replace(expected.find(header), header.size(), "|15Today");
  expected.replace(expected.find(footer), footer.size(), "");
  EXPECT_EQ(b.dir.read("YEAR.ASC"), expected);
}

TEST(YearRun, WithoutAWholeRecordOrAFileItStopsAsTheDayRunDoesForItsLog) {
  Board b;
  // One byte short of a record. A missing file and one without a whole record share the status 53,
  // but the address tells them apart: the first stops at the opening, the second at the reading.
  b.dir.write("SHORT.DAT", sourceFile("examples/year/HISTORY.DAT").substr(0, 131));
  const RunResult none = runProgram(b.dir.path(), {"--year", "NONE.DAT", "OUT"});
  EXPECT_EQ(none.status, 53);
  EXPECT_EQ(none.out, stopped("File not found in module VORNEL30 at address 000C:0001"));
  EXPECT_NE(none.err.find("NONE.DAT"), std::string::npos) << none.err;
  const RunResult shortOne = runProgram(b.dir.path(), {"--year", "SHORT.DAT", "OUT"});
  EXPECT_EQ(shortOne.status, 53);
  EXPECT_EQ(shortOne.out, stopped("File not found in module VORNEL30 at address 000D:0001"));
  EXPECT_EQ(shortOne.err,
            "vornel: \"SHORT.DAT\" holds no whole record (131 bytes, a record is 132): there is "
            "no day to show\n");
  EXPECT_FALSE(b.dir.read("OUT.ASC"));
  EXPECT_FALSE(b.dir.read("OUT.ANS"));
}

TEST(YearRun, ArgumentsItCannotTakeStopBeforeAnythingIsOpened) {
  // Both lists lack the base name. The board holds HISTORY.DAT, so the second cannot be stopped
  // for want of the file.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--year"}, {"--year", "HISTORY.DAT"}}) {
    Board b;
    const RunResult r = runProgram(b.dir.path(), args);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, stopped("Illegal function call in module VORNEL30 at address 0008:0000"));
    EXPECT_EQ(r.err,
              "vornel: --year needs Renegade's HISTORY.DAT and the bulletins' base name, as in: "
              "vornel --year DATA/HISTORY.DAT YEAR\n");
  }
}

TEST(YearRun, EachKindOfBadRecordIsOneWarningNamingTheFirst) {
  Board b;
  const std::string good = sourceFile("examples/year/HISTORY.DAT");
  const std::size_t size = 132;
  // Counts from 0, while the warnings count from 1 and by the place in BAD.DAT, not in the file
  // the record was taken from.
  const auto record = [&](std::size_t i) { return good.substr(i * size, size); };
  std::string bad = record(0) + record(2) + record(1) + record(1);  // 3 before 2, 2 twice
  std::string negative = record(3);
  // Four bytes of 0xFF are -1 as a signed 32-bit number, the count of calls the warning quotes.
  negative[8] = '\xff', negative[9] = '\xff', negative[10] = '\xff', negative[11] = '\xff';
  std::string minutes = record(4);
  // The lowest byte comes first, so these four are 0x10000000, or 268435456 minutes. The limit of
  // 255 nodes is 255 * 1440 = 367200 minutes a day.
  minutes[4] = '\x00', minutes[5] = '\x00', minutes[6] = '\x00', minutes[7] = '\x10';
  std::string future = record(100);
  future.replace(0, 4, good.substr(good.size() - size, 4));  // the current day's date
  future[2] = '\x7f';  // 0x6b36ec81 becomes 0x6b7fec81, 1803545729: 02-25-2027
  // The current day's record must stay last among the whole ones, since the future date is
  // measured against it. Being dated before record 7 it is out of order too, yet gets no line of
  // its own, as record 3 has already been named for that.
  bad += negative + minutes + future + good.substr(good.size() - size) + "xyz";
  b.dir.write("BAD.DAT", bad);
  const RunResult r = runProgram(b.dir.path(), {"--year", "BAD.DAT", "OUT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "vornel: warning: \"BAD.DAT\" ends in 3 bytes that are not a whole record of 132 "
            "bytes: they are left out\n"
            "vornel: warning: \"BAD.DAT\" record 3 (11-21-2025) is dated before the record before "
            "it (11-22-2025): dates are out of order\n"
            "vornel: warning: \"BAD.DAT\" record 4 (11-21-2025) has the date of an earlier "
            "record: the day is counted twice\n"
            "vornel: warning: \"BAD.DAT\" record 7 (02-25-2027) is dated after the current day's "
            "record (01-01-2027): it is in the future\n"
            "vornel: warning: \"BAD.DAT\" record 5 (11-23-2025) has a negative count of calls "
            "(-1): it is counted as 0\n"
            "vornel: warning: \"BAD.DAT\" record 6 (11-24-2025) has 268435456 minutes online, "
            "more than 255 nodes have in a day: it is counted as 0\n");
  EXPECT_TRUE(b.dir.read("OUT.ASC"));
}

TEST(YearRun, NoBulletinIsAnotherNameOfAnyInput) {
  // Each bulletin made a hard link to each input before the run: refused
  // when it is opened, every input kept.
  const std::vector<std::pair<std::string, std::string>> bulletins = {
      {"YEAR.ASC", "000C:0002"}, {"YEAR.ANS", "000C:0003"}, {"YEAR.AVT", "0016:0002"}};
  for (const auto& [bulletin, address] : bulletins) {
    for (const char* input : {"HISTORY.DAT", "year.hdr", "year.ftr", "ascii.hdr", "ascii.ftr",
                              "GRAVY1.ANS", "GRAVY1.AVT"}) {
      Board b;
      const std::string what = bulletin + " = " + input;
      // Taken before the link is made, so the list holds the inputs alone and not the bulletin's
      // name.
      const std::vector<std::string> before = b.dir.names();
      std::vector<std::string> bytes;
      for (const auto& name : before) bytes.push_back(*b.dir.read(name));
      // Without the link the run would meet no clash and the checks below would prove nothing, so
      // the test stops here. As both names share the same bytes, a write through the bulletin
      // would show up in the input.
      ASSERT_EQ(::link(b.dir.at(input).c_str(), b.dir.at(bulletin).c_str()), 0) << what;
      const RunResult r = runProgram(b.dir.path(), {"--year", "HISTORY.DAT", "year"});
      EXPECT_EQ(r.status, 55) << what;
      EXPECT_EQ(r.out, stopped("File already open in module VORNEL30 at address " + address))
          << what;
      for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(b.dir.read(before[i]), bytes[i]) << what << ": " << before[i];
      }
    }
  }
}

}  // namespace
}  // namespace vornel::e2e
