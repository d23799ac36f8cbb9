/*
 * Checks logonHour on single lines, and noteExtraLine through whole scans of a small log held by a
 * fake host. The scans run with a Watcher that keeps each line it is handed and passes it on to
 * noteExtraLine, so a test can compare both the lines that arrived and the figures made from them.
 * Each scan here strips the carets, so the expected texts hold no colour codes.
 */
#include "log/day_extras.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "log/log_scan.h"
#include "testing/fake_host.h"

namespace vornel {
namespace {

TEST(LogonHour, ReadsTheTimeOfEveryReleasesLogonLine) {
  struct Case {
    std::string line;  // as the day rules read it, colour codes filtered
    int hour;
  };
  // The hour is taken modulo 12 and pm adds 12: 12:05 am gives 0 and 1:14 PM gives 13. An hour
  // above 12, or a time with neither am nor pm after it, gives -1.
  const std::vector<Case> cases = {
      {"Logon node 1 [6:48 am  Mon Dec 21, 2026] (33600 baud/Reliable)", 6},
      {"Logon node 1 [12:30 pm  Mon Dec 21, 2026] (Keyboard)", 12},
      {"Logon node 1 [12:05 am  Tue Dec 22, 2026] (Keyboard)", 0},
      {"Logon node 2 [11:41 PM  Mon Dec 21, 1998] (14400 baud)", 23},  // before 1.19: AM/PM
      {" * Logon Node 1 [ 7:05 AM Tue Mar 10 2026 ] (115200 Baud/Reliable) IP#: 10.0.0.21", 7},
      {" * Logon Node 1 [ 1:14 PM Tue Mar 10 2026 ] (Keyboard)", 13},
      {"Logoff node 1 [7:19 am  Mon Dec 21, 2026]", -1},
      {" * Logoff Node 1 [ 7:29 AM Tue Mar 10 2026 ]", -1},
      {"Logon node 1 (Keyboard)", -1},
      {"Logon node 1 [13:05 pm  Mon Dec 21, 2026]", -1},
      {"Logon node 1 [6:48  Mon Dec 21, 2026]", -1},
      {"^1Logon node 1^1 [6:48 am  Mon Dec 21, 2026]", -1},  // colour codes left in
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(logonHour(c.line), c.hour) << c.line;
}

class Watcher : public LineWatcher {
 public:
  Watcher() : LineWatcher(dayExtrasKeys()) {}
  void watch(std::string_view line) override {
    // Copied into a string, so the lines can still be compared once the scan's host is gone.
    lines.emplace_back(line);
    noteExtraLine(line, extras);
  }
  std::vector<std::string> lines;
  DayExtras extras;
};

Watcher scanned(const std::string& bytes, bool stripCarets) {
  FakeHost host;
  host.addFile("/work/SYSOP1.LOG", bytes);
  Channels ch(host);
  ch.openChannel("SYSOP1.LOG", 1, ChannelMode::Input);
  DayStats stats;
  Watcher w;
  scanLogWatched(ch, 1, stripCarets, stats, w);
  return w;
}

TEST(DayExtras, ALineIsWatchedOnceAsTheDayRulesReadIt) {
  const Watcher w = scanned("^1Logon node 1^1 [6:48 am  Mon Dec 21, 2026]^0\r\n\r\nx^", true);
  EXPECT_EQ(std::count(w.lines.begin(), w.lines.end(), "Logon node 1 [6:48 am  Mon Dec 21, 2026]"),
            1);
  // Neither the blank line nor the unended last line may count the logon again.
  EXPECT_EQ(w.extras.logonsByHour[6], 1);
}

TEST(DayExtras, ACallersWordsAreNotWatched) {
  // The reason after "Chat attempt:" is the caller's, whatever it says.
  const Watcher w = scanned(
      "   ^2Chat attempt:^0\r\nLogon node 1 [6:48 am  Mon Dec 21, 2026]^0\r\nFeedback : 9^0\r\n", true);
  // The skip lasts one line: the Feedback line after the caller's words is watched again.
  EXPECT_EQ(w.lines, (std::vector<std::string>{"   Chat attempt:", "Feedback : 9"}));
  EXPECT_EQ(w.extras.logonsByHour[6], 0);
}

TEST(DayExtras, FeedbackAndCriticalErrorsOfEveryRelease) {
  struct Case {
    std::string log;
    std::string feedback, errors;
  };
  // The filter drops a caret with the byte after it, so ": ^12^0" becomes ": 2", not 12. Leading
  // blanks rule out a post even where a colon follows the label; "Feedback for the sysop" fails
  // because an "f" stands where the colon must.
  const std::vector<Case> cases = {
      {"FeedBack sent......: 1^0\r\nCritical errors....: 0^0\r\n", "FeedBack sent......: 1",
       "Critical errors....: 0"},
      {"Feedback sent......: 3\r\nCritical errors....: 2\r\n", "Feedback sent......: 3",
       "Critical errors....: 2"},
      {"^0Feedback        : ^12^0\r\n^0Critical Errors : ^11^0\r\n", "Feedback        : 2",
       "Critical Errors : 1"},
      // The last of each counts, as for the day's other summary lines.
      {"Feedback        : 2\r\nFeedback        : 4\r\n", "Feedback        : 4", ""},
      // Events and posts, whose words are the callers', are no summary lines.
      {"   Feedback about the doors posted on General\r\n", "", ""},
      {"^1  Feedback: more doors posted on ^1General\r\n", "", ""},
      {"Feedback for the sysop\r\n", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const Watcher w = scanned(c.log, true);
    EXPECT_EQ(w.extras.feedbackLine, c.feedback) << c.log;
    EXPECT_EQ(w.extras.criticalErrorsLine, c.errors) << c.log;
  }
}

}  // namespace
}  // namespace vornel
