// End-to-end: the history run (vornel --days N) of the real binary on the
// example week, examples/week: a board upgraded from Renegade 1.25 to 1.40
// on 12-18-2026, SYSOP5.LOG (12-17-2026) lost. Every figure below is
// counted by hand from the logs (examples/tools/make_week.py lists each
// day's calls and events).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace vornel::e2e {
namespace {

// Builds by hand what the three history bulletins should hold, byte for byte, then runs the
// program in a fresh directory and compares files, output, warnings and exit status. The day and
// period figures feed both the template and its expected rendering, which are built in the same
// order, so one table drives both. Bars, hour rows and the text table are spelled out separately
// and have to agree with those figures. Later tests take the same week and remove a frame, drop an
// argument or link a bulletin to an input, to see what is refused and what stays untouched.
const std::string crlf = "\r\n";
const std::string esc = "\x1b";
// Cursor left by n columns, the way each figure is expected to end: the cursor returns to where
// the figure began, so the template's own layout goes on from there.
std::string back(std::size_t n) { return esc + "[" + std::to_string(n) + "D"; }
// An empty figure gives no bytes at all. ESC[0D would not do instead, since terminals take a zero
// count as one column. The byte count serves as the width because each block character here is a
// single byte.
std::string inPlace(const std::string& s) { return s.empty() ? s : s + back(s.size()); }

// Listed newest first, the number counting days back from the newest log: SYSOP1 is 12-21-2026 and
// SYSOP7 is 12-15-2026. The gap at 5 is the lost day.
const std::vector<std::string> weekLogs = {"SYSOP1.LOG", "SYSOP2.LOG", "SYSOP3.LOG",
                                           "SYSOP4.LOG", "SYSOP6.LOG", "SYSOP7.LOG"};

// Each day's figure, oldest first: 12-15 to 12-21, the 17th lost.
const std::vector<std::pair<std::string, std::vector<std::string>>> byDay = {
    {"LD", {"12-15-2026", "12-16-2026", "no log", "12-18-2026", "12-19-2026", "12-20-2026",
            "12-21-2026"}},
    {"NC", {"3", "4", "", "5", "9", "6", "7"}},        // the summary's calls
    {"NU", {"0", "1", "", "2", "3", "0", "2"}},
    {"PP", {"4", "6", "", "9", "15", "7", "3"}},
    {"PM", {"1", "2", "", "3", "4", "2", "2"}},
    {"DN", {"1", "3", "", "2", "6", "4", "3"}},
    {"UN", {"0", "1", "", "1", "2", "0", "1"}},
    {"TM", {"96", "150", "", "210", "402", "233", "264"}},
    {"DO", {"1", "2", "", "2", "3", "1", "2"}},        // LORD, BRE, USURPER
    {"CA", {"1", "1", "", "1", "2", "0", "2"}},        // Chat attempt: / Paged SysOp
    {"DC", {"1", "1", "", "1", "0", "0", "0"}},        // Hung Up, 1.25 only
    {"CE", {"0", "1", "", "0", "1", "0", "1"}},
    {"TE", {"1", "1", "", "0", "2", "0", "2"}},
    {"MD", {"10", "0", "", "0", "20", "0", "20"}},
    {"MW", {"0", "15", "", "0", "30", "0", "15"}},     // 30 at logon on the 19th
    {"VE", {"0", "0", "", "0", "0", "0", "0"}},
    {"VN", {"0", "1", "", "0", "1", "0", "0"}},
    {"VC", {"0", "0", "", "0", "1", "0", "0"}},
    {"QD", {"0", "0", "", "1", "0", "0", "1"}},
    {"RU", {"0", "0", "", "0", "0", "0", "1"}},
    {"FB", {"0", "1", "", "2", "1", "0", "1"}},        // FeedBack sent / Feedback
    {"ER", {"0", "0", "", "1", "0", "0", "0"}},        // Critical errors
    {"PA", {"6", "10", "", "14", "27", "16", "18"}},
    {"DK", {"320 KB", "1.2 MB", "", "640 KB", "2.7 MB", "1 MB", "1.6 MB"}},
    {"UK", {"0 KB", "87 KB", "", "38 KB", "412 KB", "0 KB", "87 KB"}},
};

// The week's: sums; PA 1355 minutes * 100 div (6 days * 1440); DK 320 KB +
// 1.2 MB + 640 KB + 2.7 MB + 1 MB + 1.6 MB = 7,616 KB.
const std::map<std::string, std::string> period = {
    {"LD", "12-15-2026 to 12-21-2026"}, {"NC", "34"}, {"NU", "8"}, {"PP", "44"}, {"PM", "14"},
    {"DN", "19"}, {"UN", "5"}, {"TM", "1355"}, {"DO", "11"}, {"CA", "7"}, {"DC", "3"},
    {"CE", "3"}, {"TE", "6"}, {"MD", "50"}, {"MW", "60"}, {"VE", "0"}, {"VN", "2"}, {"VC", "1"},
    {"QD", "2"}, {"RU", "1"}, {"FB", "5"}, {"ER", "1"}, {"PA", "15"}, {"DK", "7.4 MB"},
    {"UK", "624 KB"}};

const std::string F = "\xdb";  // full block
const std::string H = "\xdd";  // left half block
const std::string L = "\xdc";  // lower half block
// Repeats a string, not a char, so that the block constants can be passed as they are; a count of
// zero gives an empty string.
std::string times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Calls in a field of 8 columns, 16 half cells, the 19th's 9 filling it:
// 3 calls 5.3 half cells, 4 7.1, 5 8.9, 6 10.7, 7 12.4.
const std::vector<std::string> callBars = {
    times(2, F) + H, times(3, F) + H, "", times(4, F) + H, times(8, F), times(5, F) + H,
    times(6, F)};

// Logons by hour over the week, 0 to 23:
//   0 0 0 0 0 0 1 2 3 1 1 2 1 2 1 1 1 0 4 3 5 1 2 3
// four rows, 8 half rows, 5 the busiest (8 pm): 1 logon 2 half rows,
// 2 3, 3 5, 4 6, 5 8. From the top row down:
const std::vector<std::string> hourRows = {
    std::string(20, ' ') + F + "   ",
    std::string(8, ' ') + L + std::string(9, ' ') + F + L + F + "  " + L,
    std::string(7, ' ') + L + F + "  " + L + " " + L + "    " + F + F + F + " " + L + F,
    std::string(6, ' ') + times(11, F) + " " + times(6, F),
};

// Puts every code to use: the period's figures on one line, then a line for each code with its
// seven days, then bars and hour rows. The bar after each code marks the column where the next
// text must land, so a figure that leaves the cursor displaced shows up in the comparison.
std::string testTemplate() {
  std::string t = "\x1b[0m";
  for (const auto& [code, days] : byDay) t += "@" + code + "|";
  t += crlf;
  for (const auto& [code, days] : byDay) {
    t += code + ":";
    // Day numbers count back from the newest, so going from 07 down to 01 gives 12-15 first and
    // 12-21 last, the order in which the day table lists its figures.
    for (int d = 7; d >= 1; --d) t += "@" + code + "0" + std::to_string(d) + "|";
    t += crlf;
  }
  // The cursor is back at the bar's start after drawing, so moving right by the full 8 columns
  // reaches the closing mark whatever the bar's length, even for the lost day, which draws
  // nothing.
  for (int d = 7; d >= 1; --d) t += "@BNC0" + std::to_string(d) + esc + "[8C|" + crlf;
  t += "@BDK01" + esc + "[10C|" + crlf;
  // The first digit is the row counted from the top, the second the graph's height: @H14 is the
  // top row of four and @H44 the bottom one.
  for (int r = 1; r <= 4; ++r) t += "@H" + std::to_string(r) + "4" + esc + "[24C|" + crlf;
  // The expected bulletin ends before the 0x1A byte, so neither that byte nor the text after it
  // may be copied, and the @NC there must not turn into a figure.
  return t + "\x1a" + "SAUCE @NC";
}

// Follows the template line by line; a line added to one needs its counterpart here. A code that
// has daily figures but no period figure makes the map lookup throw.
std::string expectedAnsi() {
  std::string b = "\x1b[0m";
  for (const auto& [code, days] : byDay) b += inPlace(period.at(code)) + "|";
  b += crlf;
  for (const auto& [code, days] : byDay) {
    b += code + ":";
    // The lost day has an empty figure, so only its closing mark is expected; for LD the figure is
    // the words "no log" instead.
    for (const std::string& figure : days) b += inPlace(figure) + "|";
    b += crlf;
  }
  for (const std::string& bar : callBars) b += inPlace(bar) + esc + "[8C|" + crlf;
  // 1.6 MB against the 19th's 2.7 MB: 12.3 of 20 half cells.
  b += inPlace(times(6, F)) + esc + "[10C|" + crlf;
  // Hour rows are padded with blanks to all 24 columns, unlike the bars, so the cursor always goes
  // back 24 before the template moves it right by 24.
  for (const std::string& row : hourRows) b += inPlace(row) + esc + "[24C|" + crlf;
  return b;
}

// A shorter template for the AVATAR bulletin: day 03 is 12-19, the busiest, so its bar fills all 8
// columns. The three leading bytes must come through unchanged.
const std::string avatarTemplate = "\x16\x01\x1f@NC @BNC03" + esc + "[8C@H44" + esc + "[24C\r\n";
const std::string avatarExpected = "\x16\x01\x1f" + inPlace("34") + " " + inPlace(times(8, F)) +
                                   esc + "[8C" + inPlace(hourRows[3]) + esc + "[24C\r\n";

// The first column is 10 wide and each figure is right-aligned in 7, so nine figures make 10 + 9 *
// 7 = 73 columns, the width of the rule. A longer date or figure would make the unsigned padding
// wrap and the string constructor throw.
std::string tableRow(const std::string& date, const std::vector<std::string>& figures) {
  std::string row = "|03|11" + date + std::string(10 - date.size(), ' ');
  for (const std::string& f : figures) row += std::string(7 - f.size(), ' ') + f;
  return row + crlf;
}

const std::string rule = "|03|11" + std::string(73, '-') + crlf;
// Columns follow the heading: NC, NU, PP, PM, DN, UN, TM, DO, CA. A changed daily figure therefore
// has to be changed here too, along with its total. The lost day keeps its place as a line without
// figures.
const std::string textExpected =
    "%CL" + crlf + "|15The week on the board" + crlf +
    "|03|11The last 7 days, 12-15-2026 to 12-21-2026" + crlf +
    "|03|11Date        Calls    New  Posts   Mail  Downs    Ups   Mins  Doors  Pages" + crlf +
    rule +
    tableRow("12-15-2026", {"3", "0", "4", "1", "1", "0", "96", "1", "1"}) +
    tableRow("12-16-2026", {"4", "1", "6", "2", "3", "1", "150", "2", "1"}) +
    "|03|11no log" + crlf +
    tableRow("12-18-2026", {"5", "2", "9", "3", "2", "1", "210", "2", "1"}) +
    tableRow("12-19-2026", {"9", "3", "15", "4", "6", "2", "402", "3", "2"}) +
    tableRow("12-20-2026", {"6", "0", "7", "2", "4", "0", "233", "1", "0"}) +
    tableRow("12-21-2026", {"7", "2", "3", "2", "3", "1", "264", "2", "2"}) +
    rule +
    tableRow("Total", {"34", "8", "44", "14", "19", "5", "1355", "11", "7"}) +
    "|03|11Busiest day: 12-19-2026, 9 calls" + crlf +
    "Come back tomorrow" + crlf + "%PA" + crlf;

// Goes to standard error while the run still ends with status 0: a day lost between two others is
// reported, not treated as a failure.
const std::string lostDayWarning =
    "vornel: warning: no log \"SYSOP5.LOG\" for day 5 of 7: it is shown as \"no log\"\n";

// A complete board for one run. The history's own frames and the day bulletin's hold different
// text, so the output tells which pair was used.
struct Week {
  ScratchDir dir;
  Week() {
    for (const std::string& log : weekLogs) dir.write(log, sourceFile("examples/week/" + log));
    dir.write("hist.hdr", "|15The week on the board\r\n");
    dir.write("hist.ftr", "Come back tomorrow\r\n");
    dir.write("ascii.hdr", "|15Today\r\n");
    dir.write("ascii.ftr", "");
    dir.write("GRAVH1.ANS", testTemplate());
    dir.write("GRAVH1.AVT", avatarTemplate);
  }
  // Compares with the sources the files were written from, so it holds only while a test has not
  // replaced a template itself. The frames are not checked here.
  void expectInputsKept() const {
    for (const std::string& log : weekLogs) {
      EXPECT_EQ(dir.read(log), sourceFile("examples/week/" + log)) << log;
    }
    EXPECT_EQ(dir.read("GRAVH1.ANS"), testTemplate());
    EXPECT_EQ(dir.read("GRAVH1.AVT"), avatarTemplate);
  }
};

TEST(HistoryRun, TheExampleWeekGivesEveryFigureBarAndGraphCountedByHand) {
  Week w;
  // The base name and the Y are given in lower case on purpose; the files are then looked up as
  // WEEK in capitals.
  const RunResult r = runProgram(w.dir.path(), {"--days", "7", "SYSOP1.LOG", "week", "y", "11", "03"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, banner);
  EXPECT_EQ(r.err, lostDayWarning);
  EXPECT_EQ(w.dir.read("WEEK.ASC"), textExpected);
  EXPECT_EQ(w.dir.read("WEEK.ANS"), expectedAnsi());
  EXPECT_EQ(w.dir.read("WEEK.AVT"), avatarExpected);
  w.expectInputsKept();
}

TEST(HistoryRun, WithoutItsOwnFramesTheDayBulletinsFramesAreUsed) {
  Week w;
  std::filesystem::remove(w.dir.at("hist.hdr"));
  std::filesystem::remove(w.dir.at("hist.ftr"));
  const RunResult r = runProgram(w.dir.path(), {"--days", "7", "SYSOP1.LOG", "week", "y", "11", "03"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string expected = textExpected;
  // 24 characters are the header's text without its line end, which stays. The footer below goes
  // with its line end, 20 characters, because ascii.ftr is empty.
  expected.replace(expected.find("|15The week on the board"), 24, "|15Today");
  expected.replace(expected.find("Come back tomorrow\r\n"), 20, "");
  EXPECT_EQ(w.dir.read("WEEK.ASC"), expected);
}

TEST(HistoryRun, ArgumentsItCannotTakeStopBeforeAnythingIsOpened) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  // Both ends are tried from outside, 1 and 100; the values 2 and 99 themselves are accepted in a
  // later test.
  const std::string days = "vornel: --days takes a number of days from 2 to 99";
  const std::string needs =
      "vornel: --days N needs the newest day's log and the bulletins' base name, as in: "
      "vornel --days 7 LOGS/SYSOP1.LOG WEEK Y\n";
  const std::vector<Case> cases = {
      {{"--days", "1", "SYSOP1.LOG", "week"}, days + ", not \"1\"\n"},
      {{"--days", "100", "SYSOP1.LOG", "week"}, days + ", not \"100\"\n"},
      {{"--days", "seven", "SYSOP1.LOG", "week"}, days + ", not \"SEVEN\"\n"},
      {{"--days"}, days + "\n"},
      {{"--days", "7"}, needs},
      {{"--days", "7", "SYSOP1.LOG"}, needs},
      {{"--days", "7", "SYSOP.LOG", "week"},
       "vornel: the log name \"SYSOP.LOG\" has no number before its extension to count the "
       "older days' logs by (SYSOP1.LOG, SYSOP2.LOG, ...)\n"},
  };
  for (const Case& c : cases) {
    Week w;
    // The unnumbered log exists, so the last case is refused for the form of its name and not
    // because the file is absent.
    w.dir.write("SYSOP.LOG", "");
    const RunResult r = runProgram(w.dir.path(), c.args);
    EXPECT_EQ(r.status, 5) << c.args.size();
    EXPECT_EQ(r.out, stopped("Illegal function call in module VORNEL30 at address 0008:0000"));
    EXPECT_EQ(r.err, c.reason);
    EXPECT_FALSE(w.dir.read("WEEK.ASC"));
  }
}

TEST(HistoryRun, ALogThatNeedsYReadWithoutItPublishesNothing) {
  Week w;
  const RunResult r = runProgram(w.dir.path(), {"--days", "7", "SYSOP1.LOG", "week", "11", "03"});
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, stopped("Illegal function call in module VORNEL30 at address 000D:000B"));
  // Only the end of the message is compared: the command to type instead, with Y put in before the
  // two colour arguments.
  EXPECT_NE(r.err.find("but the argument after the output base is not Y; nothing was written: "
                       "vornel --days 7 SYSOP1.LOG WEEK Y 11 03\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(w.dir.read("WEEK.ASC"));
  w.expectInputsKept();
}

// Without the newest log the run stops as the day run does for its log,
// whatever older days are there: nothing published.
TEST(HistoryRun, NoNewestLogStopsAsTheDayRunDoesForItsLog) {
  struct Case {
    const char* what;
    std::vector<std::string> logs;  // written
    std::string newest;
  } cases[] = {
      {"no log at all", {}, "SYSOP1.LOG"},
      {"the older days there", {"SYSOP2.LOG", "SYSOP3.LOG"}, "SYSOP1.LOG"},
      {"nor the logs' folder", {}, "LOGS/SYSOP1.LOG"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    for (const char* name : {"ascii.hdr", "ascii.ftr"}) dir.write(name, "");
    // Templates for both the day run and the history run are there, so the log is the only thing
    // either can miss.
    for (const char* name : {"GRAVU1.ANS", "GRAVU1.AVT", "GRAVH1.ANS", "GRAVH1.AVT"}) {
      dir.write(name, "x");
    }
    for (const std::string& log : c.logs) dir.write(log, sourceFile("examples/week/" + log));
    const std::vector<std::string> before = dir.names();
    const RunResult day = runProgram(dir.path(), {c.newest, "OUT"});
    const RunResult history = runProgram(dir.path(), {"--days", "7", c.newest, "OUT"});
    // 53 is BASIC's "File not found" and 76 its "Path not found": a missing folder is told apart
    // from a missing file.
    EXPECT_EQ(day.status, c.newest == "SYSOP1.LOG" ? 53 : 76) << c.what;
    // The address and its line end are 10 characters; output shorter than that would make substr
    // throw.
    EXPECT_EQ(day.out.substr(day.out.size() - 10), "000C:0001\n") << c.what;
    EXPECT_EQ(history.status, day.status) << c.what;
    EXPECT_EQ(history.out, day.out) << c.what;
    EXPECT_EQ(history.err, day.err) << c.what;
    // Taken after both runs, so neither may leave a bulletin, lock or temporary file behind.
    EXPECT_EQ(dir.names(), before) << c.what;
  }
}

// Renegade before 1.25 colours its logon lines, not its summary: read
// without Y the hour graph would be empty, so nothing is published.
TEST(HistoryRun, ColouredLogonLinesWithoutYPublishNothing) {
  ScratchDir dir;
  const std::string log =
      "Renegade SysOp Log for 12-21-2026\r\n"
      "^3Logon node 1^5 [6:52 am  Mon Dec 21, 2026]^4 (33600 baud)\r\n"
      "Percent of activity: 1 (1 calls)\r\n";
  for (const char* name : {"SYSOP1.LOG", "SYSOP2.LOG"}) dir.write(name, log);
  for (const char* name : {"ascii.hdr", "ascii.ftr"}) dir.write(name, "");
  // A graph of a single row, so the busiest hour is one full block.
  dir.write("GRAVH1.ANS", "@H11\x1b[24C");
  dir.write("GRAVH1.AVT", "x");
  const RunResult r = runProgram(dir.path(), {"--days", "2", "SYSOP1.LOG", "week"});
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, stopped("Illegal function call in module VORNEL30 at address 000D:000B"));
  // The offending line is quoted up to its 40th character, then cut with dots.
  EXPECT_EQ(r.err,
            "vornel: the log \"SYSOP1.LOG\" has lines that count only with their colour "
            "codes filtered out, such as \"^3Logon node 1^5 [6:52 am  Mon Dec 21, 2...\", but "
            "the argument after the output base is not Y; nothing was written: vornel "
            "--days 2 SYSOP1.LOG WEEK Y\n");
  EXPECT_FALSE(dir.read("WEEK.ASC"));
  // Runs in the same directory with only Y added, after the check that nothing was published. The
  // two logons, one a day at 6:52 am, fall in hour 6: six blanks, the block, then 17 blanks make
  // 24 columns.
  const RunResult y = runProgram(dir.path(), {"--days", "2", "SYSOP1.LOG", "week", "Y"});
  EXPECT_EQ(y.status, 0) << y.err;
  EXPECT_EQ(dir.read("WEEK.ANS"),
            inPlace(std::string(6, ' ') + "\xdb" + std::string(17, ' ')) + "\x1b[24C");
}

TEST(HistoryRun, TheFewestAndTheMostDays) {
  Week w;
  // LD03 lies beyond a two-day period and must give nothing, which leaves the lone blank at the
  // end of the first expectation. With 99 days asked for it is 12-19-2026.
  w.dir.write("GRAVH1.ANS", "@LD @NC @LD02 @LD03");
  {
    // The two newest days only: 6 + 7 = 13 calls, and no warning, since neither log is missing.
    const RunResult r = runProgram(w.dir.path(), {"--days", "2", "SYSOP1.LOG", "out", "Y"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(w.dir.read("OUT.ANS"),
              inPlace("12-20-2026 to 12-21-2026") + " " + inPlace("13") + " " +
                  inPlace("12-20-2026") + " ");
  }
  {
    // Missing days older than the last log found shorten the period to 7 days, while day 5, with
    // older logs behind it, stays in as a lost day.
    const RunResult r = runProgram(w.dir.path(), {"--days", "99", "SYSOP1.LOG", "out", "Y"});
    EXPECT_EQ(r.status, 0) << r.err;
    // One line for every missing day; the week kept is the week shown.
    EXPECT_EQ(r.err,
              "vornel: warning: no logs for days 5, 8-99 of 99 (\"SYSOP5.LOG\", ...): "
              "day 5 is shown as \"no log\"; the bulletins show the 7 days to the oldest "
              "log there, \"SYSOP7.LOG\"\n");
    EXPECT_EQ(w.dir.read("OUT.ANS"), inPlace("12-15-2026 to 12-21-2026") + " " + inPlace("34") +
                                         " " + inPlace("12-20-2026") + " " + inPlace("12-19-2026"));
    std::string uncoloured = textExpected;  // the week's, without the colours
    // This run has no colour arguments, so the 6-character prefix goes from each line; the
    // header's own |15 belongs to the frame file and stays.
    for (std::size_t at; (at = uncoloured.find("|03|11")) != std::string::npos;) {
      uncoloured.erase(at, 6);
    }
    EXPECT_EQ(w.dir.read("OUT.ASC"), uncoloured);
  }
}

// Covers each pairing of three bulletins with twelve inputs. The day bulletin's frames count as
// inputs even though the history's own are present and used.
TEST(HistoryRun, NoBulletinIsAnotherNameOfAnyInput) {
  const std::vector<std::pair<std::string, std::string>> bulletins = {
      {"WEEK.ASC", "000C:0002"}, {"WEEK.ANS", "000C:0003"}, {"WEEK.AVT", "0016:0002"}};
  std::vector<std::string> inputs = weekLogs;
  for (const char* name : {"hist.hdr", "hist.ftr", "ascii.hdr", "ascii.ftr", "GRAVH1.ANS",
                           "GRAVH1.AVT"}) {
    inputs.push_back(name);
  }
  for (const auto& [bulletin, address] : bulletins) {
    for (const std::string& input : inputs) {
      Week w;
      const std::string what = bulletin + " = " + input;
      // Names and bytes are taken before the link is made, so the bulletin's name is not among
      // them; both lists share one index.
      const std::vector<std::string> before = w.dir.names();
      std::vector<std::string> bytes;
      for (const auto& name : before) bytes.push_back(*w.dir.read(name));
      // A hard link shares the file itself, so anything written through the bulletin's name would
      // change the input's bytes, which the loop below would catch.
      ASSERT_EQ(::link(w.dir.at(input).c_str(), w.dir.at(bulletin).c_str()), 0) << what;
      const RunResult r = runProgram(w.dir.path(), {"--days", "7", "SYSOP1.LOG", "week", "Y"});
      EXPECT_EQ(r.status, 55) << what;
      EXPECT_EQ(r.out, stopped("File already open in module VORNEL30 at address " + address))
          << what;
      for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(w.dir.read(before[i]), bytes[i]) << what << ": " << before[i];
      }
    }
  }
}

}  // namespace
}  // namespace vornel::e2e
