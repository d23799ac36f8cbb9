/*
 * Feeds log lines to classifyLine and checks what they leave in a DayStats record, or which
 * NextLine comes back. In the broad tables a case's lines go in order into one fresh record
 * through classifyAll, and the text from changedFields is compared whole, so a line meant to set
 * two figures must set both. The last tests read single figures instead, for the rounding of
 * time-bank sums and the RunError at the 16-bit limits.
 */
#include "log/classify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/stats_testing.h"
#include "dos/errors.h"

namespace vornel {
namespace {

// The fields in `change` do not follow the order of the lines: "Callers" before "Activity" is
// expected as activityLine, then callersLine. `lines` needs at least one entry, since the loops
// call front() on it.
struct LinesCase {
  std::vector<std::string> lines;  // classified in order into one fresh record
  std::string change;              // changedFields of the result
};

// Ignores what classifyLine returns, so a line after "Chat attempt:" would be classified like any
// other here. A RunError passes through to the test.
DayStats classifyAll(const std::vector<std::string>& lines) {
  DayStats stats;
  for (const std::string& line : lines) classifyLine(line, stats);
  return stats;
}

// A time-bank line can change two figures: the short-key loop counts an entry and goes on to the
// 18-byte keys. "TimeBank: Withdrew 15" gives one entry and 15 minutes. "TimeBank: Withdrew"
// matches the long key but has nothing from position 20 on, so it adds 0; "TimeBank: Withdre", a
// byte shorter, meets the short key alone.
TEST(ClassifyLine, ChangesTheRecordAsTheLineSays) {
  // The near misses probe the edges of the keys. "Total min" has 9 bytes, under the 10 a line
  // needs, while "Added voting" passes because only "Added voti" is compared. Letter case matters
  // except in the header and time-bank keys. A tab is not a leading blank, so it stays and spoils
  // the match.
  const std::vector<LinesCase> cases = {
      // Summary lines are kept whole, blanks included.
      {{"Total mins active..: 94"}, R"~(totalMinsLine="Total mins active..: 94")~"},
      {{"Percent of activity: 18 (7 calls)"}, R"~(percentLine="Percent of activity: 18 (7 calls)")~"},
      {{"New users..........: 1"}, R"~(newUsersLine="New users..........: 1")~"},
      {{"Public posts.......: 4"}, R"~(publicPostsLine="Public posts.......: 4")~"},
      {{"Private mail sent..: 2"}, R"~(privateMailLine="Private mail sent..: 2")~"},
      {{"Downloads today....: 2-1657k"}, R"~(downloadsLine="Downloads today....: 2-1657k")~"},
      {{"Uploads today......: 0-0 KB"}, R"~(uploadsLine="Uploads today......: 0-0 KB")~"},
      {{"   Total mins: 5  "}, R"~(totalMinsLine="   Total mins: 5  ")~"},
      {{"Percent of: 1 (1 calls)", "Percent of: 9 (3 calls)"},
       R"~(percentLine="Percent of: 9 (3 calls)")~"},
      // Events.
      {{"   Opened door LORD.BAT on 10-26-2021 at 9:05 am"}, "doorsOpened=1"},
      {{"-= Hung Up =-"}, "droppedCarriers=1"},
      {{"   Chat attempt:"}, "chatAttempts=1"},
      {{"Added choice to Best door?:"}, "newChoices=1"},
      {{"Added topic: Best door?"}, "newTopics=1"},
      {{"   Added voting topic:Best door?", "   Added voting topic: Best BBS?"}, "newTopics=2"},
      {{"Voting booth entered"}, "votingBoothEntries=1"},
      {{"   Chatted for 6 Minutes 40 Seconds"}, "chatsEntered=1"},
      {{"Opened door A", "Opened door B", "Opened door C"}, "doorsOpened=3"},
      // Time bank: one short and one long key.
      {{"TimeBank: balance checked"}, "timeBankEntries=1"},
      {{"TimeBank: Withdrew"}, "timeBankEntries=1"},
      {{"TimeBank: Withdrew 15"}, "timeBankEntries=1 minsWithdrawn=15"},
      {{"TimeBank: Deposited 30"}, "timeBankEntries=1 minsDeposited=30"},
      {{"   Timebank: Deposited 20 minutes."}, "timeBankEntries=1 minsDeposited=20"},
      {{"   Timebank: Withdrew 15 minutes."}, "timeBankEntries=1 minsWithdrawn=15"},
      {{"   TimeBank: Withdrew 120 minutes at logon."}, "timeBankEntries=1 minsWithdrawn=120"},
      {{"TIMEBANK: DEPOSITED 7"}, "timeBankEntries=1 minsDeposited=7"},
      {{"TimeBank: Deposited 150 minutes."}, "timeBankEntries=1 minsDeposited=150"},
      // Offline mail.
      {{"   Downloaded QWK packet."}, "qwkDownloads=1"},
      {{"   Uploaded REP packet"}, "repUploads=1"},
      {{R"~(   Downloaded "DARKSIDE.QWK" from Offline Mail.)~"}, "qwkDownloads=1"},
      {{R"~(   Batch downloaded: "DARKSIDE.QWK" from QWK Download.)~"}, "qwkDownloads=1"},
      // The header: the date is the last word, whatever its width.
      {{"              Renegade SysOp log for 12-22-1999"}, R"~(logDate="12-22-1999")~"},
      {{"              Renegade SysOp Log for 10-25-2021"}, R"~(logDate="10-25-2021")~"},
      {{"Renegade SysOp log for 12/22/96"}, R"~(logDate="12/22/96")~"},
      {{"Renegade SysOp Log for 10-25-2021   "}, R"~(logDate="10-25-2021")~"},
      {{"Renegade SysOp Log"}, R"~(logDate="Log")~"},
      {{"RENEGADE SYSOP LOG FOR 12-22-1999"}, R"~(logDate="12-22-1999")~"},
      {{"Renegade SysOp log for 12-21-1999", "Renegade SysOp log for 12-22-1999"},
       R"~(logDate="12-22-1999")~"},
      // Near misses.
      {{"total mins active..: 6"}, ""},
      {{"Total min"}, ""},
      {{"Downloads"}, ""},
      {{"opened door LORD.BAT"}, ""},
      {{"   ^2Chat attempt:"}, ""},
      {{"\tOpened door LORD.BAT"}, ""},
      {{"Added voting"}, "newTopics=1"},
      {{"Added vot"}, ""},
      {{"TimeBank:"}, ""},
      {{"TimeBank: Withdre"}, "timeBankEntries=1"},
      {{"Uploaded REP pack"}, ""},
      {{"Downloaded QWK pa"}, ""},
      {{"   QWK packet created."}, ""},
      {{R"~(Downloaded "LORD407.ZIP" from BBS Doors.)~"}, ""},
      {{R"~(Downloaded "DARKSIDE.QWK" from BBS Doors.)~"}, ""},
      {{R"~(Downloaded "darkside.qwk" from Offline Mail.)~"}, ""},
      {{R"~(Download "DARKSIDE.QWK" from Offline Mail.)~"}, ""},
      {{R"~(Batch downloaded: "DARKSIDE.QWK" from QWK Download)~"}, ""},
      {{R"~(Batch downloaded: "DARKSIDE.QWK" from QWK Download. x)~"}, ""},
      {{R"~(Batch downloaded: DARKSIDE.QWK" from QWK Download.)~"}, ""},
      {{R"~(Batch DL Add: "DARKSIDE.QWK" from QWK Download)~"}, ""},
      {{"Renegade SysOp lo"}, ""},
      {{"Renegade Node 1 Loaded on 9:00 am"}, ""},
      {{"Tried chatting (more than 3 times!)"}, ""},
      {{""}, ""},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.lines.front());
    EXPECT_EQ(changedFields(classifyAll(c.lines)), c.change);
  }
}

// Renegade 1.30 to 1.40: time stamps, the centred header, the new summary
// labels and the one-line page.
TEST(ClassifyLine, ReadsTheLaterRenegadeLines) {
  // Only one stamp comes off: behind a second one the text still starts with "[", which no key
  // does. The blank after a stamp is optional, and amount positions count from behind it, so
  // "[09:15:00 AM]Timebank: Deposited 5 minutes." still gives 5. In the strings with \xC4 the
  // blank also ends the escape; without it the E of END would be read as another hex digit.
  const std::vector<LinesCase> cases = {
      // A time stamp and the blanks after it go before the keys are compared.
      {{"  [07:07:12 AM] Opened door LORD.BAT on 03-10-2026 at 7:07 am"}, "doorsOpened=1"},
      {{"[11:59:59 PM]    Chatted for 6 Minutes 40 Seconds"}, "chatsEntered=1"},
      {{"[09:15:00 AM]Timebank: Deposited 5 minutes."}, "timeBankEntries=1 minsDeposited=5"},
      {{"[12:06:40 AM] TimeBank: Withdrew 30 minutes at logon."},
       "timeBankEntries=1 minsWithdrawn=30"},
      {{"[01:02:03 PM] Downloaded \"DARKSIDE.QWK\" from Offline Mail."}, "qwkDownloads=1"},
      {{"[01:02:03 PM] Uploaded REP packet"}, "repUploads=1"},
      {{"[07:07:12 AM] -- Renegade SysOp Log for 03-10-2026 --"}, R"~(logDate="03-10-2026")~"},
      // A stamped summary line is kept from its label on.
      {{"  [07:07:12 AM] Total mins active..: 94"}, R"~(totalMinsLine="Total mins active..: 94")~"},
      {{"[07:07:12 AM]  Callers         : 7 "}, R"~(callersLine="Callers         : 7 ")~"},
      // Stamps that are not quite one: the line means nothing.
      {{"[7:07:12 AM] Opened door LORD.BAT"}, ""},
      {{"[07:07:12 am] Opened door LORD.BAT"}, ""},
      {{"[07:07:12 XM] Opened door LORD.BAT"}, ""},
      {{"[07:07:12  AM] Opened door LORD.BAT"}, ""},
      {{"[07:07:12 AM Opened door LORD.BAT"}, ""},
      {{"[07.07.12 AM] Opened door LORD.BAT"}, ""},
      {{"[0a:07:12 AM] Opened door LORD.BAT"}, ""},
      {{"x[07:07:12 AM] Opened door LORD.BAT"}, ""},
      {{"[07:07:12 AM] [07:07:12 AM] Opened door LORD.BAT"}, ""},
      {{"[07:07:12 AM]"}, ""},
      {{"[07:07:12 AM]     "}, ""},
      // The centred header: the last word once the closing "--" is gone.
      {{std::string(20, ' ') + "-- Renegade SysOp Log for 10-26-2021 --"},
       R"~(logDate="10-26-2021")~"},
      {{"-- Renegade SysOp Log for 10-26-2021 --   "}, R"~(logDate="10-26-2021")~"},
      {{"-- renegade sysop LOG for 10-26-2021--"}, R"~(logDate="10-26-2021")~"},
      {{"-- RENEGADE SYSOP LOG FOR 10-26-2021 --"}, R"~(logDate="10-26-2021")~"},
      {{"-- Renegade SysOp Log for 10-26-2021"}, R"~(logDate="10-26-2021")~"},
      {{"-- Renegade SysOp Log for 10-26-2021 -- x"}, R"~(logDate="x")~"},
      {{"-- Renegade SysOp Log --"}, R"~(logDate="Log")~"},
      {{"--Renegade SysOp Log for 10-26-2021 --"}, ""},
      {{"--  Renegade SysOp Log for 10-26-2021 --"}, ""},
      {{"- Renegade SysOp Log for 10-26-2021 -"}, ""},
      {{"-- Renegade SysOp Lo"}, ""},
      // The later summary lines; "Callers" and "Activity" in slots of their own.
      {{"Callers         : 7"}, R"~(callersLine="Callers         : 7")~"},
      {{"Activity        : 264 Minutes (18%)"},
       R"~(activityLine="Activity        : 264 Minutes (18%)")~"},
      {{"New Users       : 1"}, R"~(newUsersLine="New Users       : 1")~"},
      {{"Public Posts    : 3"}, R"~(publicPostsLine="Public Posts    : 3")~"},
      {{"Private Mail    : 2"}, R"~(privateMailLine="Private Mail    : 2")~"},
      {{"Downloads       : 3 / 1.6 MB"}, R"~(downloadsLine="Downloads       : 3 / 1.6 MB")~"},
      {{"Uploads         : 1 / 87 KB"}, R"~(uploadsLine="Uploads         : 1 / 87 KB")~"},
      // Each shares its place with the classic line: the later of the two stays.
      {{"Percent of activity: 18 (7 calls)", "Callers         : 7"},
       R"~(callersLine="Callers         : 7")~"},
      {{"Callers         : 7", "Percent of activity: 18 (7 calls)"},
       R"~(percentLine="Percent of activity: 18 (7 calls)")~"},
      {{"Total mins active..: 94", "Activity        : 264 Minutes (18%)"},
       R"~(activityLine="Activity        : 264 Minutes (18%)")~"},
      {{"Activity        : 264 Minutes (18%)", "Total mins active..: 94"},
       R"~(totalMinsLine="Total mins active..: 94")~"},
      {{"Callers         : 7", "Activity        : 264 Minutes (18%)"},
       R"~(activityLine="Activity        : 264 Minutes (18%)" callersLine="Callers         : 7")~"},
      {{"  Paged SysOp \xC4 Reason: \"need more time\""}, "chatAttempts=1"},
      // Near misses and the later lines that count nowhere.
      {{"Callers: 7"}, ""},
      {{"Activity: 264 Minutes"}, ""},
      {{"New Users: 1"}, ""},
      {{"Uploads: 1 / 87 KB"}, ""},
      {{"Paged sysop"}, ""},
      {{"Feedback        : 1"}, ""},
      {{"Critical Errors : 0"}, ""},
      {{"\xC4\xC4 END OF DAY STATS \xC4\xC4"}, ""},
      {{"  Daily maintenance ran during caller logon"}, ""},
      {{"  Loaded Menu Main Menu (#1)"}, ""},
      {{"  Declined to vote on unvoted topics"}, ""},
      {{"Time: 24 | Posted: 0 | Read: 5 | DL: 1 (627 kB) | UL: 0 (0 kB)"}, ""},
      {{" * Logoff Node 1 [ 7:31 AM Tue Mar 10 2026 ]"}, ""},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.lines.front());
    // For lines that share a place, naming one field alone also shows that the other was emptied:
    // "Callers" after "Percent of" sets callersLine and clears percentLine.
    EXPECT_EQ(changedFields(classifyAll(c.lines)), c.change);
  }
}

// Only the attempt line itself says that the caller's words follow.
TEST(ClassifyLine, SaysWhenTheNextLineIsTheCallersWords) {
  struct NextCase {
    std::string line;
    NextLine next;
  };
  // "Chat attempt" needs no colon, as its key ends at "Chat attem". "Paged SysOp" counts as a chat
  // attempt too but has its reason on the same line; answering callersWords there would make the
  // caller skip an ordinary line.
  const std::vector<NextCase> cases = {
      {"   Chat attempt:", NextLine::callersWords},
      {"Chat attempt", NextLine::callersWords},
      {"[07:07:12 AM] Chat attempt:", NextLine::callersWords},
      {"   ^2Chat attempt:", NextLine::anyLine},
      {"   chat attempt:", NextLine::anyLine},
      {"  Paged SysOp \xC4 Reason: \"need more time\"", NextLine::anyLine},
      {"   Tried chatting (more than 3 times!)", NextLine::anyLine},
      {"   Chatted for 6 Minutes 40 Seconds", NextLine::anyLine},
      {"   Opened door LORD.BAT", NextLine::anyLine},
      {"", NextLine::anyLine},
  };
  for (const NextCase& c : cases) {
    SCOPED_TRACE(c.line);
    DayStats stats;
    EXPECT_EQ(classifyLine(c.line, stats), c.next);
  }
}

// Each sum is rounded before the next line is read, halves going to the even neighbour. Two lines
// of 2.5 therefore give 4, not 5: 0 + 2.5 becomes 2, then 2 + 2.5 = 4.5 becomes 4. With 32767 and
// then -1 the sum stands on the limit itself without an error.
TEST(ClassifyLine, ReadsTheWholeTimeBankAmountAndRoundsEachSum) {
  struct AmountCase {
    std::vector<std::string> amounts;  // what follows "TimeBank: Withdrew "
    int minutes;
  };
  // An empty amount, or one that opens with a letter such as "m5", reads as 0, yet its line still
  // counts as an entry. A minus sign takes minutes off.
  const std::vector<AmountCase> cases = {
      {{""}, 0},      {{"5"}, 5},     {{" 5"}, 5},     {{"5 minutes."}, 5},
      {{"-5"}, -5},   {{"2.5"}, 2},   {{"3.5"}, 4},    {{"15"}, 15},
      {{"150"}, 150}, {{"m5"}, 0},    {{"2.5", "2.5"}, 4},
      {{"32767", "-1"}, 32766},
  };
  for (const AmountCase& c : cases) {
    SCOPED_TRACE(c.amounts.front());
    std::vector<std::string> withdrawals;
    std::vector<std::string> deposits;
    // Both words are tried because their amounts start at different positions, counted from 1: 20
    // for "Withdrew" and 21 for "Deposited". Reading a withdrawal of 15 from 21 would lose a digit
    // and give 5.
    for (const std::string& amount : c.amounts) {
      withdrawals.push_back("TimeBank: Withdrew " + amount);
      deposits.push_back("TimeBank: Deposited " + amount);
    }
    const DayStats out = classifyAll(withdrawals);
    EXPECT_EQ(out.minsWithdrawn, c.minutes);
    EXPECT_EQ(out.timeBankEntries, static_cast<int>(c.amounts.size()));
    EXPECT_EQ(classifyAll(deposits).minsDeposited, c.minutes);
  }
}

TEST(ClassifyLine, StopsWithOverflowPastTheSixteenBitRange) {
  // Takes the record by value, so the caller's copy stays as it was. True as soon as one line
  // raises a RunError with the overflow number, false if the lines all pass or the number is
  // another; other exceptions escape and fail the test.
  const auto overflows = [](DayStats stats, const std::vector<std::string>& lines) {
    try {
      for (const std::string& line : lines) classifyLine(line, stats);
    } catch (const RunError& e) {
      return e.number() == err::overflow;
    }
    return false;
  };
  // 0 + 32767 just fits and one more makes 32768; at the lower end -32768 fits and -32769 does
  // not. An error on the first line of a pair would also give true, so it is the 32767 case of the
  // rounding test that shows the upper limit is allowed.
  EXPECT_TRUE(overflows({}, {"TimeBank: Withdrew 32767", "TimeBank: Withdrew 1"}));
  EXPECT_TRUE(overflows({}, {"TimeBank: Deposited 40000"}));
  EXPECT_TRUE(overflows({}, {"TimeBank: Withdrew -32768", "TimeBank: Withdrew -1"}));

  DayStats full;
  // At the limit countOne does not increment but hands over to addTo, whose sum of 32768 raises
  // the error.
  full.doorsOpened = 32767;
  EXPECT_TRUE(overflows(full, {"Opened door LORD.BAT"}));
  // Reset so that only the figure set next stands at its limit.
  full = {};
  full.qwkDownloads = 32767;
  EXPECT_TRUE(overflows(full, {R"~(Downloaded "X.QWK" from Offline Mail.)~"}));
  full = {};
  full.timeBankEntries = 32767;
  // The entry count runs over in the short-key loop, before the deposit is read, so the 5 minutes
  // play no part.
  EXPECT_TRUE(overflows(full, {"Timebank: Deposited 5 minutes."}));

  // One below the limit still takes the plain increment and ends on 32767; an error here would
  // escape and fail the test.
  DayStats nearlyFull;
  nearlyFull.droppedCarriers = 32766;
  classifyLine("-= Hung Up =-", nearlyFull);
  EXPECT_EQ(nearlyFull.droppedCarriers, 32767);
}

}  // namespace
}  // namespace vornel
