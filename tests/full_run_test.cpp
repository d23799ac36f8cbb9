// End-to-end: complete runs of the real binary, every bulletin compared
// byte for byte with what the rules give for a small hand-counted day.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace vornel::e2e {
namespace {

std::string sp(std::size_t n) { return std::string(n, ' '); }
const std::string crlf = "\r\n";
const std::string esc = "\x1b";

// One door, one hang-up, one withdrawal of 15 minutes; in Renegade 1.25's
// form, so the caret filter is needed.
const std::string dayLog =
    crlf + sp(14) + "Renegade SysOp Log for 12-21-2026" + crlf + "^0" + crlf +
    "   Opened door LORD.BAT 1 on 12-21-2026 at 6:52 am^0" + crlf +
    "^8-= Hung Up =-^0" + crlf +
    "   Timebank: Withdrew 15 minutes.^0" + crlf +
    "Total mins active..: 187^0" + crlf +
    "Percent of activity: 12 (5 calls)^0" + crlf +
    "Downloads today....: 2-650 KB^0" + crlf +
    "Uploads today......: 1-38 KB^0" + crlf;

const std::string allCodes =
    "TM=@TM DK=@DK UK=@UK UN=@UN LD=@LD VC=@VC VN=@VN VE=@VE MW=@MW MD=@MD TE=@TE CE=@CE "
    "CA=@CA RU=@RU QD=@QD DC=@DC DO=@DO DN=@DN PM=@PM NU=@NU NC=@NC PA=@PA PP=@PP";

std::string back(int n) { return esc + "[" + std::to_string(n) + "D"; }

const std::string allCodesExpanded =
    "TM=187" + back(3) + " DK=650 KB" + back(6) + " UK=38 KB" + back(5) + " UN=1" + back(1) +
    " LD=12-21-2026" + back(10) + " VC=0" + back(1) + " VN=0" + back(1) + " VE=0" + back(1) +
    " MW=15" + back(2) + " MD=0" + back(1) + " TE=1" + back(1) + " CE=0" + back(1) +
    " CA=0" + back(1) + " RU=0" + back(1) + " QD=0" + back(1) + " DC=1" + back(1) +
    " DO=1" + back(1) + " DN=2" + back(1) + " PM=" + " NU=" +
    " NC=5" + back(1) + " PA=12" + back(2) + " PP=";  // empty figures: no cursor move

const std::string ansiTemplate =
    esc + "[0;1;36m" + allCodes + esc + "[5C" + crlf + "@tm @XY @@TM" + crlf + "\x1a" +
    "SAUCE00 not part of the picture @TM";
const std::string ansiExpected =
    esc + "[0;1;36m" + allCodesExpanded + esc + "[5C" + crlf + "tm XY @TM" + crlf;

const std::string avatarTemplate = "\x16\x01\x1f@DO@NC\r\n\x16\x01\x07@";
const std::string avatarExpected = "\x16\x01\x1f" "1" + back(1) + "5" + back(1) +
                                   "\r\n\x16\x01\x07@";

// Each layout line: "|03|11" (6 columns), padding to the tab columns, the
// closing blank in column 80.
const std::string textExpected =
    "%CL" + crlf + "|15Today's callers" + crlf +
    "|03|11" + sp(25) + "Statistics for 12-21-2026" + sp(23) + " " + crlf +
    "|03|11" + sp(25) + std::string(24, '-') + sp(24) + " " + crlf +
    "|03|11" + sp(6) + "Total mins active..: 187" + sp(17) + "Chat attempts.......: 0 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + "Percent of activity: 12 (5 calls)" + sp(8) + "Chats entered.......: 0 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + sp(41) + "Time bank entries...: 1 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + sp(41) + "  Mins deposited....: 0 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + "Downloads today....: 2-650 KB" + sp(12) + "  Mins withdrawn....: 15 " + sp(1) + " " + crlf +
    "|03|11" + sp(6) + "Uploads today......: 1-38 KB" + sp(13) + "Voting booth entries: 0 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + "Doors opened........: 1 " + sp(17) + "  New topics........: 0 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + "Dropped Carriers....: 1 " + sp(17) + "  New choices.......: 0 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + "QWK downloads.......: 0 " + sp(17) + "REP uploads.........: 0 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + " Vornel v3.0 - daily statistics from the Renegade SysOp log" + sp(8) + " " + crlf +
    "%PA" + crlf;

struct Board {
  ScratchDir dir;
  Board() {
    dir.write("sysop1.log", dayLog);
    dir.write("ascii.hdr", "|15Today's callers\r\n");
    dir.write("ascii.ftr", "");
    dir.write("GRAVU1.ANS", ansiTemplate);
    dir.write("gravu1.avt", avatarTemplate);
  }
};

TEST(FullRun, WritesThreeBulletinsAndNothingButTheBanner) {
  Board b;
  RunResult r = runProgram(b.dir.path(), {"sysop1.log", "out", "y", "11", "03"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, banner);
  EXPECT_EQ(b.dir.read("OUT.ASC"), textExpected);
  EXPECT_EQ(b.dir.read("OUT.ANS"), ansiExpected);
  EXPECT_EQ(b.dir.read("OUT.AVT"), avatarExpected);
  EXPECT_EQ(b.dir.read("sysop1.log"), dayLog);
  EXPECT_EQ(b.dir.read("GRAVU1.ANS"), ansiTemplate);
  EXPECT_EQ(b.dir.read("gravu1.avt"), avatarTemplate);
}

// Colour arguments are bytes, CP437 on a DOS board: "░▒" and "█▄" reach
// the text bulletin as B0 B1 and DB DC. (Under wine they are handed over as
// those Unicode characters, as a Windows console has them.)
TEST(FullRun, ColourArgumentBytesFrom128UpReachTheTextBulletinAsTheyAre) {
  Board b;
  RunResult r = runProgram(b.dir.path(), {"sysop1.log", "out", "y", "\xB0\xB1", "\xDB\xDC"});
  EXPECT_EQ(r.status, 0);
  // Every layout line starts with them instead of "|03|11". Not being two
  // digits they are no colour change and take a column each, so the
  // closing blank of each line would stand in column 80 and is left out.
  std::string expected = textExpected;
  for (std::size_t at = 0; (at = expected.find("|03|11", at)) != std::string::npos;) {
    expected.replace(at, 6, "|\xDB\xDC|\xB0\xB1");
    const std::size_t end = expected.find(crlf, at);
    ASSERT_EQ(expected[end - 1], ' ');
    expected.erase(end - 1, 1);
  }
  EXPECT_EQ(b.dir.read("OUT.ASC"), expected);
}

TEST(FullRun, NoAvatarTemplateStopsAfterTheFirstTwoBulletins) {
  Board b;
  std::filesystem::remove(b.dir.at("gravu1.avt"));
  RunResult r = runProgram(b.dir.path(), {"sysop1.log", "out", "y", "11", "03"});
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(r.out, banner + "\nSubscript out of range in module VORNEL30 at address 0012:0000\n");
  EXPECT_EQ(b.dir.read("OUT.ASC"), textExpected);
  EXPECT_EQ(b.dir.read("OUT.ANS"), ansiExpected);
  EXPECT_FALSE(b.dir.read("OUT.AVT"));
}

TEST(FullRun, OutputBaseNamingATemplateNeverEmptiesIt) {
  {
    Board b;  // the ANSI template is the .ANS bulletin's name
    RunResult r = runProgram(b.dir.path(), {"sysop1.log", "gravu1", "y"});
    EXPECT_EQ(r.status, 55);
    EXPECT_EQ(r.out, banner + "\nFile already open in module VORNEL30 at address 000C:0003\n");
    EXPECT_EQ(b.dir.read("GRAVU1.ANS"), ansiTemplate);
  }
  {
    Board b;  // the AVATAR template is the .AVT bulletin's name
    std::filesystem::rename(b.dir.at("GRAVU1.ANS"), b.dir.at("GRAVU2.ANS"));
    RunResult r = runProgram(b.dir.path(), {"sysop1.log", "gravu1", "y"});
    EXPECT_EQ(r.status, 55);
    EXPECT_EQ(r.out, banner + "\nFile already open in module VORNEL30 at address 0016:0002\n");
    EXPECT_EQ(b.dir.read("gravu1.avt"), avatarTemplate);
    EXPECT_EQ(b.dir.read("GRAVU1.ANS"), ansiExpected);  // a bulletin now, not a template
  }
  {
    Board b;  // a link to the chosen template under the bulletin's name
    ASSERT_EQ(::link(b.dir.at("GRAVU1.ANS").c_str(), b.dir.at("ART.ANS").c_str()), 0);
    std::filesystem::rename(b.dir.at("GRAVU1.ANS"), b.dir.at("GRAVU9.ANS"));
    RunResult r = runProgram(b.dir.path(), {"sysop1.log", "art", "y"});
    EXPECT_EQ(r.status, 55);
    EXPECT_EQ(b.dir.read("GRAVU9.ANS"), ansiTemplate);
  }
}

// A Renegade 1.40 day, tests/fixtures/renegade140.log, counted by hand:
// seven calls; doors LORD and BRE; pages from Dark Knight and Night Owl,
// Dark Knight's chat; deposit 20, withdrawals 15 and 30 at logon; one
// topic and one choice; one QWK packet out, one REP packet in; Dark
// Knight's carrier drop, which these builds do not log.
const std::string laterAnsiExpected =
    esc + "[0;1;36m" + "TM=264" + back(3) + " DK=1.6 MB" + back(6) + " UK=87 KB" + back(5) +
    " UN=1" + back(1) + " LD=03-10-2026" + back(10) + " VC=1" + back(1) + " VN=1" + back(1) +
    " VE=0" + back(1) + " MW=45" + back(2) + " MD=20" + back(2) + " TE=3" + back(1) +
    " CE=1" + back(1) + " CA=2" + back(1) + " RU=1" + back(1) + " QD=1" + back(1) +
    " DC=0" + back(1) + " DO=2" + back(1) + " DN=3" + back(1) + " PM=2" + back(1) +
    " NU=2" + back(1) + " NC=7" + back(1) + " PA=18" + back(2) + " PP=3" + back(1) + esc +
    "[5C" + crlf + "tm XY @TM" + crlf;

const std::string laterAvatarExpected = "\x16\x01\x1f" "2" + back(1) + "7" + back(1) +
                                        "\r\n\x16\x01\x07@";

// The later summary lines stand where the lines they replace stood.
const std::string laterTextExpected =
    "%CL" + crlf + "|15Today's callers" + crlf +
    "|03|11" + sp(25) + "Statistics for 03-10-2026" + sp(23) + " " + crlf +
    "|03|11" + sp(25) + std::string(24, '-') + sp(24) + " " + crlf +
    "|03|11" + sp(6) + "Activity" + sp(8) + ": 264 Minutes (18%)" + sp(6) + "Chat attempts.......: 2 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + "Callers" + sp(9) + ": 7" + sp(22) + "Chats entered.......: 1 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + "New Users" + sp(7) + ": 2" + sp(22) + "Time bank entries...: 3 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + "Public Posts" + sp(4) + ": 3" + sp(22) + "  Mins deposited....: 20 " + sp(1) + " " + crlf +
    "|03|11" + sp(6) + "Downloads" + sp(7) + ": 3 / 1.6 MB" + sp(13) + "  Mins withdrawn....: 45 " + sp(1) + " " + crlf +
    "|03|11" + sp(6) + "Uploads" + sp(9) + ": 1 / 87 KB" + sp(14) + "Voting booth entries: 0 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + "Doors opened........: 2 " + sp(17) + "  New topics........: 1 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + "Dropped Carriers....: 0 " + sp(17) + "  New choices.......: 1 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + "QWK downloads.......: 1 " + sp(17) + "REP uploads.........: 1 " + sp(2) + " " + crlf +
    "|03|11" + sp(6) + " Vornel v3.0 - daily statistics from the Renegade SysOp log" + sp(8) + " " + crlf +
    "%PA" + crlf;

TEST(FullRun, Renegade140DayGivesTheFiguresCountedByHand) {
  struct LaterCase {
    std::string fixture;
    std::string stripArgument;
  };
  // With colour codes and time stamps, and as Renegade writes the same day
  // with "Strip color off SysOp Log" on and no stamps: the same bulletins.
  const std::vector<LaterCase> cases = {
      {"tests/fixtures/renegade140.log", "y"},
      {"tests/fixtures/renegade140strip.log", "n"},
  };
  for (const LaterCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    Board b;
    const std::string log = sourceFile(c.fixture);
    ASSERT_NE(log.find("\r\n"), std::string::npos) << "missing or lost its CR LF";
    b.dir.write("sysop1.log", log);
    RunResult r = runProgram(b.dir.path(), {"sysop1.log", "out", c.stripArgument, "11", "03"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner);
    EXPECT_EQ(b.dir.read("OUT.ASC"), laterTextExpected);
    EXPECT_EQ(b.dir.read("OUT.ANS"), laterAnsiExpected);
    EXPECT_EQ(b.dir.read("OUT.AVT"), laterAvatarExpected);
    EXPECT_EQ(b.dir.read("sysop1.log"), log);
  }
}

// One layout line: the left text from column 13, the right from column 54,
// the closing blank in column 80.
std::string row(const std::string& left, const std::string& right) {
  return "|03|11" + sp(6) + left + sp(41 - left.size()) + right + sp(26 - right.size()) + " " +
         crlf;
}

// The first line of the ANSI template, every code in its order, each value
// followed by the cursor's move back over it.
std::string codesExpanded(const std::vector<std::pair<std::string, std::string>>& values) {
  std::string out;
  for (const auto& [code, value] : values) {
    if (!out.empty()) out += ' ';
    out += code + "=" + value + (value.empty() ? "" : back(static_cast<int>(value.size())));
  }
  return out;
}

struct HandCountedDay {
  std::string fixture;
  std::string date;
  std::vector<std::string> rows;  // the nine rows between the rule and the credit
  std::vector<std::pair<std::string, std::string>> codes;
  std::string doorsAndCalls;  // @DO and @NC in the AVATAR template
};

// Callers who typed events as their reason for paging the sysop (1.19 and
// 1.25: the reason has a line of its own), and a 1.40 day with packets and
// a *.QWK file fetched from the batch queue. Counted by hand:
// - renegade119reasons.log: reasons "Opened door LORD.BAT ...", "Timebank:
//   Deposited 999 minutes.", "Chat attempt:" (the real door line after it
//   counts) and "Added voting topic: ..." count nothing; 4 attempts; the
//   door BRE; deposit 10, withdrawal 25; VORNBBS.QWK from QWK Download is a
//   packet, FIDONEWS.QWK from Offline Readers is not; one REP packet.
// - renegade125reasons.log: reasons "Renegade SysOp Log for 12-25-2021"
//   (the date stays 11-02-2021), "TimeBank: Withdrew 500 minutes at
//   logon.", "Downloaded QWK packet.", "Uploaded REP packet" and "Added
//   choice to ...:" count nothing; 5 attempts; one door, one hang-up, one
//   chat, the DARKSIDE.QWK packet, one REP packet, one topic, one choice,
//   withdrawal 15.
// - renegade140batch.log: DARKSIDE.QWK from QWK Download is a packet;
//   ACID0897.ZIP and FIDONEWS.QWK from file areas and the queue's "Batch
//   DL Add" lines are not; one page (its reason, inside the line, names a
//   door), one chat, one door, deposit 10.
TEST(FullRun, CallersReasonsAndBatchPacketsGiveTheFiguresCountedByHand) {
  const std::vector<HandCountedDay> days = {
      {"tests/fixtures/renegade119reasons.log", "02-14-2013",
       {row("Total mins active..: 67", "Chat attempts.......: 4 "),
        row("Percent of activity: 4 (3 calls)", "Chats entered.......: 1 "),
        row("New users..........: 0", "Time bank entries...: 2 "),
        row("Public posts.......: 1", "  Mins deposited....: 10 "),
        row("Downloads today....: 2-64 KB", "  Mins withdrawn....: 25 "),
        row("Uploads today......: 0-0 KB", "Voting booth entries: 0 "),
        row("Doors opened........: 1 ", "  New topics........: 0 "),
        row("Dropped Carriers....: 1 ", "  New choices.......: 0 "),
        row("QWK downloads.......: 1 ", "REP uploads.........: 1 ")},
       {{"TM", "67"}, {"DK", "64 KB"}, {"UK", "0 KB"}, {"UN", "0"}, {"LD", "02-14-2013"},
        {"VC", "0"}, {"VN", "0"}, {"VE", "0"}, {"MW", "25"}, {"MD", "10"}, {"TE", "2"},
        {"CE", "1"}, {"CA", "4"}, {"RU", "1"}, {"QD", "1"}, {"DC", "1"}, {"DO", "1"},
        {"DN", "2"}, {"PM", "0"}, {"NU", "0"}, {"NC", "3"}, {"PA", "4"}, {"PP", "1"}},
       "1" + back(1) + "3" + back(1)},
      {"tests/fixtures/renegade125reasons.log", "11-02-2021",
       {row("Total mins active..: 78", "Chat attempts.......: 5 "),
        row("Percent of activity: 5 (3 calls)", "Chats entered.......: 1 "),
        row("New users..........: 0", "Time bank entries...: 1 "),
        row("Public posts.......: 1", "  Mins deposited....: 0 "),
        row("Downloads today....: 1-38 KB", "  Mins withdrawn....: 15 "),
        row("Uploads today......: 0-0 KB", "Voting booth entries: 0 "),
        row("Doors opened........: 1 ", "  New topics........: 1 "),
        row("Dropped Carriers....: 1 ", "  New choices.......: 1 "),
        row("QWK downloads.......: 1 ", "REP uploads.........: 1 ")},
       {{"TM", "78"}, {"DK", "38 KB"}, {"UK", "0 KB"}, {"UN", "0"}, {"LD", "11-02-2021"},
        {"VC", "1"}, {"VN", "1"}, {"VE", "0"}, {"MW", "15"}, {"MD", "0"}, {"TE", "1"},
        {"CE", "1"}, {"CA", "5"}, {"RU", "1"}, {"QD", "1"}, {"DC", "1"}, {"DO", "1"},
        {"DN", "1"}, {"PM", "0"}, {"NU", "0"}, {"NC", "3"}, {"PA", "5"}, {"PP", "1"}},
       "1" + back(1) + "3" + back(1)},
      {"tests/fixtures/renegade140batch.log", "03-11-2026",
       {row("Activity        : 72 Minutes (5%)", "Chat attempts.......: 1 "),
        row("Callers         : 2", "Chats entered.......: 1 "),
        row("New Users       : 0", "Time bank entries...: 1 "),
        row("Public Posts    : 0", "  Mins deposited....: 10 "),
        row("Downloads       : 3 / 952 KB", "  Mins withdrawn....: 0 "),
        row("Uploads         : 0 / 0 KB", "Voting booth entries: 0 "),
        row("Doors opened........: 1 ", "  New topics........: 0 "),
        row("Dropped Carriers....: 0 ", "  New choices.......: 0 "),
        row("QWK downloads.......: 1 ", "REP uploads.........: 0 ")},
       {{"TM", "72"}, {"DK", "952 KB"}, {"UK", "0 KB"}, {"UN", "0"}, {"LD", "03-11-2026"},
        {"VC", "0"}, {"VN", "0"}, {"VE", "0"}, {"MW", "0"}, {"MD", "10"}, {"TE", "1"},
        {"CE", "1"}, {"CA", "1"}, {"RU", "0"}, {"QD", "1"}, {"DC", "0"}, {"DO", "1"},
        {"DN", "3"}, {"PM", "0"}, {"NU", "0"}, {"NC", "2"}, {"PA", "5"}, {"PP", "0"}},
       "1" + back(1) + "2" + back(1)},
  };
  for (const HandCountedDay& day : days) {
    SCOPED_TRACE(day.fixture);
    Board b;
    const std::string log = sourceFile(day.fixture);
    ASSERT_NE(log.find("\r\n"), std::string::npos) << "missing or lost its CR LF";
    b.dir.write("sysop1.log", log);
    RunResult r = runProgram(b.dir.path(), {"sysop1.log", "out", "y", "11", "03"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner);
    std::string text = "%CL" + crlf + "|15Today's callers" + crlf + "|03|11" + sp(25) +
                       "Statistics for " + day.date + sp(23) + " " + crlf + "|03|11" + sp(25) +
                       std::string(24, '-') + sp(24) + " " + crlf;
    for (const std::string& line : day.rows) text += line;
    text += "|03|11" + sp(6) + " Vornel v3.0 - daily statistics from the Renegade SysOp log" +
            sp(8) + " " + crlf + "%PA" + crlf;
    EXPECT_EQ(b.dir.read("OUT.ASC"), text);
    EXPECT_EQ(b.dir.read("OUT.ANS"), esc + "[0;1;36m" + codesExpanded(day.codes) + esc + "[5C" +
                                         crlf + "tm XY @TM" + crlf);
    EXPECT_EQ(b.dir.read("OUT.AVT"), "\x16\x01\x1f" + day.doorsAndCalls + "\r\n\x16\x01\x07@");
  }
}

// Long Linux names that exist are opened as they stand, wherever they are
// in the path (the scratch directory's own name is one): no 76 for a
// directory cut to 8.3, no 64 for a dated log name.
TEST(FullRun, LongNamesThatExistAreOpened) {
  Board b;
  b.dir.write("renegade-bbs/logs/sysop-2021-10-26.log", dayLog);
  RunResult r = runProgram(b.dir.path(), {b.dir.at("renegade-bbs/logs/sysop-2021-10-26.log"),
                                          "renegade-bbs/stats", "y", "11", "03"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, banner);
  EXPECT_EQ(b.dir.read("renegade-bbs/STATS.ASC"), textExpected);
  EXPECT_EQ(b.dir.read("renegade-bbs/STATS.ANS"), ansiExpected);
  EXPECT_EQ(b.dir.read("renegade-bbs/STATS.AVT"), avatarExpected);
}

TEST(FullRun, EveryTemplateGetsChosenOverRepeatedRuns) {
  Board b;
  b.dir.write("GRAVU2.ANS", "second");
  b.dir.write("GRAVU22.AVT", "other");
  std::set<std::string> ansi, avatar;
  // The seed is the time of day in hundredths, so runs are spaced apart.
  for (int run = 0; run < 400 && (ansi.size() < 2 || avatar.size() < 2); ++run) {
    ASSERT_EQ(runProgram(b.dir.path(), {"sysop1.log", "out", "y"}).status, 0);
    ansi.insert(*b.dir.read("OUT.ANS"));
    avatar.insert(*b.dir.read("OUT.AVT"));
    ::usleep(11000);
  }
  EXPECT_EQ(ansi.size(), 2u);
  EXPECT_EQ(avatar.size(), 2u);
}

}  // namespace
}  // namespace vornel::e2e
