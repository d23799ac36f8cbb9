#include "log/log_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/stats_testing.h"

namespace vornel {
namespace {

TEST(ScanLog, ClassifiesEveryLineWithTheFilterWhenAskedFor) {
  struct ScanCase {
    std::string bytes;
    bool stripCarets;
    std::string change;
  };
  const std::vector<ScanCase> cases = {
      {"", true, ""},
      {"^3Total mins: 5\r\n", true, R"(totalMinsLine="Total mins: 5")"},
      {"^3Total mins: 5\r\n", false, ""},
      // The memory of a line-ending caret survives an empty line.
      {"abc^\r\n\r\nxTotal mins: 5\r\n", true, R"(totalMinsLine="Total mins: 5")"},
      {"Opened door A\r\n\r\n\r\nOpened door B", false, "doorsOpened=2"},
      {"\r\n", false, ""},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(changedFields(scanLogBytes(c.bytes, c.stripCarets)), c.change);
  }
}

// Up to the 1.25 release the line after "Chat attempt:" is the reason the
// caller typed: it counts nothing, whatever it says. The same words two
// lines later are the board's own and count.
TEST(ScanLog, TheLineAfterAChatAttemptIsTheCallersWords) {
  const std::string attempt = "   ^2Chat attempt:^0\r\n";
  const std::string between = "^1Logoff node 1 ^1[9:12 am  Tue Oct 26, 2021]^0\r\n";
  struct ReasonCase {
    std::string words;  // a line a caller could make Renegade write
    std::string later;  // the scan of attempt, another line, then these words
  };
  const std::vector<ReasonCase> cases = {
      {"Opened door LORD.BAT on 10-26-2021 at 9:05 am^0", "doorsOpened=1 chatAttempts=1"},
      {"Chat attempt:^0", "chatAttempts=2"},
      {"Chatted for 6 Minutes 40 Seconds^0", "chatAttempts=1 chatsEntered=1"},
      {"-= Hung Up =-^0", "droppedCarriers=1 chatAttempts=1"},
      {"Timebank: Deposited 999 minutes.^0", "chatAttempts=1 timeBankEntries=1 minsDeposited=999"},
      {"TimeBank: Withdrew 120 minutes at logon.^0",
       "chatAttempts=1 timeBankEntries=1 minsWithdrawn=120"},
      {"Added voting topic: Free time?^0", "chatAttempts=1 newTopics=1"},
      {"Added choice to Free time?:^0", "chatAttempts=1 newChoices=1"},
      {"Voting booth entered^0", "chatAttempts=1 votingBoothEntries=1"},
      {"Paged SysOp \xC4 Reason: \"x\"^0", "chatAttempts=2"},
      {"Downloaded QWK packet.^0", "chatAttempts=1 qwkDownloads=1"},
      {"Downloaded \"DARKSIDE.QWK\" from Offline Mail.^0", "chatAttempts=1 qwkDownloads=1"},
      {"Batch downloaded: \"DARKSIDE.QWK\" from QWK Download.^0", "chatAttempts=1 qwkDownloads=1"},
      {"Uploaded REP packet^0", "chatAttempts=1 repUploads=1"},
      {"Total mins active..: 999^0",
       R"~(totalMinsLine="Total mins active..: 999" chatAttempts=1)~"},
      {"Percent of activity: 69 (99 calls)^0",
       R"~(percentLine="Percent of activity: 69 (99 calls)" chatAttempts=1)~"},
      {"New users..........: 99^0", R"~(newUsersLine="New users..........: 99" chatAttempts=1)~"},
      {"Public posts.......: 99^0",
       R"~(publicPostsLine="Public posts.......: 99" chatAttempts=1)~"},
      {"Private mail sent..: 99^0",
       R"~(privateMailLine="Private mail sent..: 99" chatAttempts=1)~"},
      {"Downloads today....: 99-9 MB^0",
       R"~(downloadsLine="Downloads today....: 99-9 MB" chatAttempts=1)~"},
      {"Uploads today......: 99-9 MB^0",
       R"~(uploadsLine="Uploads today......: 99-9 MB" chatAttempts=1)~"},
      {"Callers         : 99^0", R"~(callersLine="Callers         : 99" chatAttempts=1)~"},
      {"              Renegade SysOp Log for 01-01-2099^0",
       R"~(logDate="01-01-2099" chatAttempts=1)~"},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(c.words);
    const std::string words = c.words + "\r\n";
    EXPECT_EQ(changedFields(scanLogBytes(attempt + words, true)), "chatAttempts=1");
    EXPECT_EQ(changedFields(scanLogBytes(attempt + between + words, true)), c.later);
  }
}

TEST(ScanLog, SkipsOnlyTheOneLineAfterAChatAttempt) {
  struct ScanCase {
    std::string bytes;
    bool stripCarets;
    std::string change;
  };
  const std::vector<ScanCase> cases = {
      // The log's last line: nothing follows to skip.
      {"   ^4Chat attempt:", true, "chatAttempts=1"},
      {"   ^4Chat attempt:\r\n", true, "chatAttempts=1"},
      // A reason that reads "Chat attempt:" is words too, and skips nothing.
      {"   ^4Chat attempt:\r\nChat attempt:\r\nOpened door X\r\n", true,
       "doorsOpened=1 chatAttempts=1"},
      // An empty line (a log edited by hand) is the line skipped.
      {"   Chat attempt:\r\n\r\nOpened door X\r\n", false, "doorsOpened=1 chatAttempts=1"},
      // The filter's memory of a caret ending the words runs on.
      {"   ^2Chat attempt:^0\r\nwhy^\r\nxOpened door X\r\n", true, "doorsOpened=1 chatAttempts=1"},
      // Without Y a coloured attempt is not one, and the next line counts.
      {"   ^2Chat attempt:^0\r\nOpened door X\r\n", false, "doorsOpened=1"},
      {"   Chat attempt:\r\nOpened door X\r\n", false, "chatAttempts=1"},
      {"[07:07:12 AM] Chat attempt:\r\nOpened door X\r\n", false, "chatAttempts=1"},
      // Other lines of a page or a chat are followed by the board's lines.
      {"  Paged SysOp \xC4 Reason: \"x\"\r\nOpened door X\r\n", false,
       "doorsOpened=1 chatAttempts=1"},
      {"   Tried chatting (more than 3 times!)\r\nOpened door X\r\n", false, "doorsOpened=1"},
      {"   Chatted for 1 Minutes\r\nOpened door X\r\n", false, "doorsOpened=1 chatsEntered=1"},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(changedFields(scanLogBytes(c.bytes, c.stripCarets)), c.change);
  }
}

// From 1.19 to 1.40 a packet fetched from the batch queue has the area
// "QWK Download"; like every coloured line it is read only with Y.
TEST(ScanLog, CountsQwkPacketsFromTheBatchQueue) {
  struct BatchCase {
    std::string line;
    std::string withY;
    std::string withoutY;
  };
  const std::string packet = "qwkDownloads=1";
  const std::vector<BatchCase> cases = {
      {"   ^3Batch downloaded: \"^5DARKSIDE.QWK^3\" from ^5QWK Download.^1", packet, ""},
      {"^0  [04:55:14 PM]^1 ^1Batch downloaded: \"^1DARKSIDE.QWK^1\" from ^1QWK Download.^0",
       packet, ""},
      {"   Batch downloaded: \"DARKSIDE.QWK\" from QWK Download.", packet, packet},
      {"  [04:55:14 PM] Batch downloaded: \"DARKSIDE.QWK\" from QWK Download.  ", packet, packet},
      // A *.QWK from an ordinary file area is a file, not a packet.
      {"   ^3Batch downloaded: \"^5MAIL.QWK^3\" from ^5Offline Readers.^1", "", ""},
      {"   Batch downloaded: \"MAIL.QWK\" from QWK Downloads.", "", ""},
      {"   Batch downloaded: \"MAIL.QWK\" from Offline Mail.", "", ""},
      {"   Batch downloaded: \"LORD407.ZIP\" from QWK Download.", "", ""},
      {"   Batch downloaded: \"darkside.qwk\" from QWK Download.", "", ""},
      // Putting the packet in the queue sends nothing.
      {"   ^3Batch DL Add: \"^5DARKSIDE.QWK^3\" from ^5QWK Download^1", "", ""},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(changedFields(scanLogBytes(c.line + "\r\n", true)), c.withY);
    EXPECT_EQ(changedFields(scanLogBytes(c.line + "\r\n", false)), c.withoutY);
  }
}

}  // namespace
}  // namespace vornel
