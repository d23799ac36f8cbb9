// Whole days of real-looking Renegade logs, every figure counted by hand.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/stats_testing.h"
#include "bulletin/placeholders.h"

namespace vornel {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VORNEL_SOURCE_DIR) + "/tests/fixtures/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DayStats scanFixture(const std::string& name) {
  const std::string bytes = fixture(name);
  // Renegade ends its lines with CR LF; a checkout that turned them into LF
  // would read as one line.
  EXPECT_NE(bytes.find("\r\n"), std::string::npos) << name << " is missing or lost its CR LF";
  return scanLogBytes(bytes, true);
}

void expectCodes(const SummaryValues& values,
                 const std::vector<std::pair<std::string_view, std::string>>& expected) {
  ASSERT_EQ(expected.size(), placeholders.size());
  for (const auto& [code, value] : expected) {
    const std::string* got = values.lookup(code);
    ASSERT_NE(got, nullptr) << code;
    EXPECT_EQ(*got, value) << code;
  }
}

// Renegade 1.25 with colour codes and the "^0" ending every line, filtered.
TEST(RenegadeLogs, Renegade125DayGivesTheFiguresCountedByHand) {
  const DayStats s = scanFixture("renegade125.log");
  EXPECT_EQ(s.logDate, "10-26-2021");
  EXPECT_EQ(s.totalMinsLine, "Total mins active..: 94");
  EXPECT_EQ(s.percentLine, "Percent of activity: 6 (4 calls)");
  EXPECT_EQ(s.newUsersLine, "New users..........: 1");
  EXPECT_EQ(s.publicPostsLine, "Public posts.......: 2");
  EXPECT_EQ(s.privateMailLine, "Private mail sent..: 0");
  EXPECT_EQ(s.downloadsLine, "Downloads today....: 2-650 KB");
  EXPECT_EQ(s.uploadsLine, "Uploads today......: 1-87 KB");
  EXPECT_EQ(s.doorsOpened, 2);         // LORD.BAT 9:01 am, BRE.BAT 10:04 pm
  EXPECT_EQ(s.droppedCarriers, 2);     // Dark Knight, Night Owl
  EXPECT_EQ(s.chatAttempts, 3);        // Dark Knight 1, Night Owl 2
  EXPECT_EQ(s.newChoices, 1);          // Legend of the Red Dragon
  EXPECT_EQ(s.newTopics, 1);           // "Best door game?"
  EXPECT_EQ(s.votingBoothEntries, 0);  // Renegade writes no booth line
  EXPECT_EQ(s.chatsEntered, 1);        // Dark Knight, 6 minutes 40 seconds
  EXPECT_EQ(s.timeBankEntries, 3);     // deposit 20, withdrawal 15, 120 at logon
  EXPECT_EQ(s.minsWithdrawn, 135);     // 15 + 120
  EXPECT_EQ(s.minsDeposited, 20);
  EXPECT_EQ(s.qwkDownloads, 1);        // DARKSIDE.QWK; LORD407.ZIP is no packet
  EXPECT_EQ(s.repUploads, 1);

  expectCodes(deriveSummaryValues(s),
              {{"TM", "94"}, {"DK", "650 KB"}, {"UK", "87 KB"}, {"UN", "1"},
               {"LD", "10-26-2021"}, {"VC", "1"}, {"VN", "1"}, {"VE", "0"},
               {"MW", "135"}, {"MD", "20"}, {"TE", "3"}, {"CE", "1"},
               {"CA", "3"}, {"RU", "1"}, {"QD", "1"}, {"DC", "2"},
               {"DO", "2"}, {"DN", "2"}, {"PM", "0"}, {"NU", "1"},
               {"NC", "4"}, {"PA", "6"}, {"PP", "2"}});
}

// A Y2K-era release: lower-case "log" in the header, no colour suffix,
// "TimeBank:" throughout, transfers in "k", the QWK line of its own.
TEST(RenegadeLogs, Y2kEraDayGivesTheFiguresCountedByHand) {
  const DayStats s = scanFixture("renegadey2k.log");
  EXPECT_EQ(s.logDate, "12-22-1999");
  EXPECT_EQ(s.totalMinsLine, "Total mins active..: 264");
  EXPECT_EQ(s.percentLine, "Percent of activity: 18 (7 calls)");
  EXPECT_EQ(s.newUsersLine, "New users..........: 1");
  EXPECT_EQ(s.publicPostsLine, "Public posts.......: 4");
  EXPECT_EQ(s.privateMailLine, "Private mail sent..: 2");
  EXPECT_EQ(s.downloadsLine, "Downloads today....: 2-1657k");
  EXPECT_EQ(s.uploadsLine, "Uploads today......: 1-88k");
  EXPECT_EQ(s.doorsOpened, 3);         // USURPER, LORD, BRE
  EXPECT_EQ(s.droppedCarriers, 3);     // Rusty Nail, Millennium Bug, Dark Knight
  EXPECT_EQ(s.chatAttempts, 3);        // Rusty Nail 1, Dark Knight 2
  EXPECT_EQ(s.newChoices, 1);          // Canned beans and a generator
  EXPECT_EQ(s.newTopics, 1);           // "Best Y2K survival plan?"
  EXPECT_EQ(s.votingBoothEntries, 0);
  EXPECT_EQ(s.chatsEntered, 1);
  EXPECT_EQ(s.timeBankEntries, 3);     // deposit 30, withdrawal 15, 60 at logon
  EXPECT_EQ(s.minsWithdrawn, 75);
  EXPECT_EQ(s.minsDeposited, 30);
  EXPECT_EQ(s.qwkDownloads, 2);        // Rusty Nail's two calls
  EXPECT_EQ(s.repUploads, 1);

  expectCodes(deriveSummaryValues(s),
              {{"TM", "264"}, {"DK", "1657k"}, {"UK", "88k"}, {"UN", "1"},
               {"LD", "12-22-1999"}, {"VC", "1"}, {"VN", "1"}, {"VE", "0"},
               {"MW", "75"}, {"MD", "30"}, {"TE", "3"}, {"CE", "1"},
               {"CA", "3"}, {"RU", "1"}, {"QD", "2"}, {"DC", "3"},
               {"DO", "3"}, {"DN", "2"}, {"PM", "2"}, {"NU", "1"},
               {"NC", "7"}, {"PA", "18"}, {"PP", "4"}});
}

// A log that went through a tool turning CR LF into LF (or CR) still reads
// line by line: the same day, every figure as from Renegade's own bytes.
TEST(RenegadeLogs, OtherLineEndsGiveTheSameDay) {
  const auto withLineEnd = [](const std::string& bytes, const std::string& end) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes.compare(i, 2, "\r\n") == 0) {
        out += end;
        ++i;
      } else {
        out += bytes[i];
      }
    }
    return out;
  };
  for (const char* name : {"renegade125.log", "renegadey2k.log", "renegade119reasons.log",
                           "renegade125reasons.log", "renegade140batch.log"}) {
    const DayStats original = scanFixture(name);
    for (const char* end : {"\n", "\r"}) {
      const std::string bytes = withLineEnd(fixture(name), end);
      ASSERT_EQ(bytes.find("\r\n"), std::string::npos);
      const DayStats converted = scanLogBytes(bytes, true);
      EXPECT_EQ(changedFields(converted), changedFields(original)) << name;
      EXPECT_TRUE(converted == original) << name;
    }
  }
}

}  // namespace
}  // namespace vornel
