/*
 * Checks how display strings are cut from a day's record and looked up by code. Most tests fill a
 * DayStats, directly or through classifyLine, run deriveSummaryValues on it and compare single
 * codes through valueOf. The tables of cases pin the exact cuts for the classic and the later log
 * formats, odd input included. The last test checks the placeholder table itself, whose rules the
 * derivation and the lookup depend on.
 */
#include "bulletin/placeholders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/classify.h"
#include "testing/values_testing.h"

namespace vornel {
namespace {

// Turns the nullptr of an unknown code into a visible text, so a mistyped code fails its
// comparison instead of being dereferenced or passing as an empty value.
std::string valueOf(const SummaryValues& values, std::string_view code) {
  const std::string* value = values.lookup(code);
  return value != nullptr ? *value : "<no code>";
}

TEST(ValueAfterColon, IsTheTextAfterTheFirstColonBlanksTrimmed) {
  // Without a colon findFirst gives 0, so nothing is cut from the left and the whole line stays.
  // Only the first colon splits, which keeps "12:30" whole, and only blanks are trimmed, so a tab
  // survives.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Total mins: 123", "123"},
      {"Total mins 123", "Total mins 123"},
      {"Total mins:", ""},
      {"", ""},
      {"Total mins: 12:30", "12:30"},
      {"  a  :  b c  ", "b c"},
      {"a:\tb ", "\tb"},
  };
  for (const auto& [line, value] : cases) EXPECT_EQ(valueAfterColon(line), value) << line;
}

TEST(DeriveSummaryValues, SplitsThePercentLineIntoActivityAndCalls) {
  struct PercentCase {
    std::string percentText;
    std::string pa;
    std::string nc;
  };
  // The text before "(" is PA and the text from there to the first blank or ")" is NC. "(7) x" has
  // nothing before the "(", so PA is empty; "5 (12" has no stop, so NC runs to the end. Without a
  // "(" the whole text is PA and NC is empty.
  const std::vector<PercentCase> cases = {
      {"18 (7 calls)", "18", "7"},
      {"0 (1 calls)", "0", "1"},
      {"45% (6 of 9)", "45%", "6"},
      {"12.5%(3)", "12.5%", "3"},
      {"(7) x", "", "7"},
      {"5 (12", "5", "12"},
      {"5 ()", "5", ""},
      {"18", "18", ""},
      {"", "", ""},
  };
  for (const PercentCase& c : cases) {
    DayStats stats;
    stats.percentLine = "Percent of activity: " + c.percentText;
    const SummaryValues values = deriveSummaryValues(stats);
    EXPECT_EQ(valueOf(values, "PA"), c.pa) << c.percentText;
    EXPECT_EQ(valueOf(values, "NC"), c.nc) << c.percentText;
  }
}

TEST(DeriveSummaryValues, ReadsTheLaterActivityAndCallersLines) {
  struct LaterCase {
    std::string totalMinsLine;  // or the "Activity" line in its place
    std::string percentLine;    // or the "Callers" line in its place
    std::string tm;
    std::string pa;
    std::string nc;
  };
  const std::string activity = "Activity        : ";
  const std::string callers = "Callers         : ";
  // Minutes end at the first blank, and the percentage lies between "(" and the first "%" or ")",
  // with blanks trimmed. So "264 Minutes ( 18 %)" gives 264 and 18, and "264" alone gives no
  // percentage. A "Callers" value is taken whole, which is why "7 calls" keeps its word.
  const std::vector<LaterCase> cases = {
      {activity + "264 Minutes (18%)", callers + "7", "264", "18", "7"},
      {activity + "0 Minutes (0%)", callers + "0", "0", "0", "0"},
      {activity + "1440 Minutes (100%)", "", "1440", "100", ""},
      {activity + "264 Minutes ( 18 %)", "", "264", "18", ""},
      {activity + "264 Minutes (18)", "", "264", "18", ""},
      {activity + "264 Minutes (18", "", "264", "18", ""},
      {activity + "264", "", "264", "", ""},
      {activity, callers, "", "", ""},
      {"  " + activity + "5 Minutes (3%)", "  " + callers + "2", "5", "3", "2"},
      // Each place by its own line; the other may be classic.
      {activity + "264 Minutes", "Percent of activity: 18 (7 calls)", "264", "", "7"},
      {"Total mins active..: 264", callers + "7", "264", "", "7"},
      {"Total mins active..: 264", callers + "7 calls", "264", "", "7 calls"},
      {"Total mins active..: 264", "Percent of activity: 18 (7 calls)", "264", "18", "7"},
  };
  for (const LaterCase& c : cases) {
    // Each line goes where the scan puts it.
    DayStats stats;
    // classifyLine chooses the member by the line's text, so a case can mix the two formats freely
    // and the routing is tested along with the cuts.
    classifyLine(c.totalMinsLine, stats);
    classifyLine(c.percentLine, stats);
    const SummaryValues values = deriveSummaryValues(stats);
    SCOPED_TRACE(c.totalMinsLine + " | " + c.percentLine);
    EXPECT_EQ(valueOf(values, "TM"), c.tm);
    EXPECT_EQ(valueOf(values, "PA"), c.pa);
    EXPECT_EQ(valueOf(values, "NC"), c.nc);
  }
}

TEST(DeriveSummaryValues, SplitsTransfersIntoFilesAndSize) {
  struct TransferCase {
    std::string text;
    std::string files;
    std::string size;
  };
  // Positions count from 1. In "5-20k files" the "k" is at 5, so the size takes 4 characters from
  // position 3: "20k " with its blank. In "ok 2-300" the "k" is at 2, which leaves a single
  // character, "3". A capital "K" does not limit the size, and files before a "-" lose only
  // leading blanks, hence "12 ".
  const std::vector<TransferCase> cases = {
      {"2-1657k", "2", "1657k"},
      {"3-450k", "3", "450k"},
      {"12 - 1024k", "12 ", " 1024k"},
      {"5-20k files", "5", "20k "},
      {"ok 2-300", "ok 2", "3"},  // a "k" before the "-" still sets the count
      {"0-0 KB", "0", "0 KB"},
      {"3-1.6 MB", "3", "1.6 MB"},
      {"3-450", "3", "450"},
      {"3-450K", "3", "450K"},
      {"7", "7", ""},
      {"", "", ""},
      // Renegade 1.30 on: "files / size"; a "-" still splits first.
      {"3 / 1.6 MB", "3", "1.6 MB"},
      {"0 / 0 KB", "0", "0 KB"},
      {"12 / 1,023 KB", "12", "1,023 KB"},
      {"3/1.6 MB", "3", "1.6 MB"},
      {"3 / 1 MB / x", "3", "1 MB / x"},
      {"/ 5 KB", "", "5 KB"},
      {"3 /", "3", ""},
      {"2-1 / 5 KB", "2", "1 / 5 KB"},
      {"1 / 2-300k", "1 / 2", "300k"},
  };
  for (const TransferCase& c : cases) {
    DayStats stats;
    // Both directions get the same text, so the download and upload codes must agree on every cut.
    stats.downloadsLine = "Downloads today....: " + c.text;
    stats.uploadsLine = "Uploads today......: " + c.text;
    const SummaryValues values = deriveSummaryValues(stats);
    EXPECT_EQ(valueOf(values, "DN"), c.files) << c.text;
    EXPECT_EQ(valueOf(values, "DK"), c.size) << c.text;
    EXPECT_EQ(valueOf(values, "UN"), c.files) << c.text;
    EXPECT_EQ(valueOf(values, "UK"), c.size) << c.text;
  }
}

TEST(DeriveSummaryValues, GivesEveryCodeItsFigure) {
  // The twelve counts all differ, so two codes reading each other's member would show up. -3
  // checks that the sign is kept, and 32767 is the largest value the 16-bit members hold.
  DayStats stats;
  stats.logDate = "10-25-2021";
  stats.totalMinsLine = "Total mins active..: 94";
  stats.newUsersLine = "New users..........: 1";
  stats.publicPostsLine = "Public posts.......: 4";
  stats.privateMailLine = "Private mail sent..:  2 ";
  stats.doorsOpened = 1;
  stats.droppedCarriers = 2;
  stats.chatAttempts = 3;
  stats.newChoices = 4;
  stats.newTopics = 5;
  stats.votingBoothEntries = 6;
  stats.chatsEntered = 7;
  stats.timeBankEntries = 8;
  stats.minsWithdrawn = -3;
  stats.minsDeposited = 32767;
  stats.qwkDownloads = 11;
  stats.repUploads = 12;
  struct CodeCase {
    std::string_view code;
    std::string filled;  // from the record above
    std::string empty;   // from a log with nothing in it
  };
  // On an empty record the counts give "0" but the texts give an empty string. DK, UK, UN, DN, NC
  // and PA are empty in the filled record too, because it sets no transfer, percent or callers
  // line.
  const std::vector<CodeCase> cases = {
      {"TM", "94", ""}, {"DK", "", ""},  {"UK", "", ""},   {"UN", "", ""},
      {"LD", "10-25-2021", ""},          {"VC", "4", "0"}, {"VN", "5", "0"},
      {"VE", "6", "0"}, {"MW", "-3", "0"}, {"MD", "32767", "0"},
      {"TE", "8", "0"}, {"CE", "7", "0"}, {"CA", "3", "0"}, {"RU", "12", "0"},
      {"QD", "11", "0"}, {"DC", "2", "0"}, {"DO", "1", "0"}, {"DN", "", ""},
      {"PM", "2", ""},  {"NU", "1", ""},  {"NC", "", ""},   {"PA", "", ""},
      {"PP", "4", ""},
  };
  // A code added to the placeholder table fails here until it gets a row above.
  ASSERT_EQ(cases.size(), placeholders.size());
  const SummaryValues values = deriveSummaryValues(stats);
  const SummaryValues empty = deriveSummaryValues(DayStats{});
  for (const CodeCase& c : cases) {
    EXPECT_EQ(valueOf(values, c.code), c.filled) << c.code;
    EXPECT_EQ(valueOf(empty, c.code), c.empty) << c.code;
  }
}

TEST(SummaryValues, LooksUpExactlyTheTwoByteCodes) {
  DayStats stats;
  stats.totalMinsLine = "Total mins active..: 94";
  const SummaryValues values = deriveSummaryValues(stats);
  EXPECT_EQ(valueOf(values, "TM"), "94");
  // A known code without a value gives a pointer to an empty string; nullptr is kept for unknown
  // codes.
  EXPECT_EQ(valueOf(values, "PA"), "");
  // The comparison is exact in case and length: a trailing blank or a single letter of a real code
  // finds nothing.
  for (std::string_view notACode : {"tm", "Tm", "TM ", "T", "", "XX"}) {
    EXPECT_EQ(values.lookup(notACode), nullptr) << notACode;
  }
  // A test that sets values by code cannot mistype one.
  EXPECT_THROW(summaryValuesWith({{"XX", "mistyped"}}), std::out_of_range);
}

TEST(Placeholders, EachCodeIsTwoCapitalsListedOnceWithOneSource) {
  for (std::size_t i = 0; i < placeholders.size(); ++i) {
    const Placeholder& p = placeholders[i];
    // Must stop the test on failure, since the next check reads both characters by index.
    ASSERT_EQ(p.code.size(), 2u);
    EXPECT_TRUE(p.code[0] >= 'A' && p.code[0] <= 'Z' && p.code[1] >= 'A' && p.code[1] <= 'Z')
        << p.code;
    // Exactly one source may be set. deriveSummaryValues calls text whenever count is null, so an
    // entry with neither would call a null pointer, and with both the text would be ignored.
    EXPECT_NE(p.count == nullptr, p.text == nullptr) << p.code;
    // The lookup stops at the first match, so the value of a repeated code could never be reached.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(placeholders[j].code, p.code);
  }
}

}  // namespace
}  // namespace vornel
