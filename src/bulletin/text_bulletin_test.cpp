#include "bulletin/text_bulletin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/fake_host.h"

namespace vornel {
namespace {

const std::string crlf = "\r\n";

std::string sp(std::size_t n) { return std::string(n, ' '); }

const std::string credit = " Vornel v3.0 - daily statistics from the Renegade SysOp log";

// A day with every figure in the usual shape: captured lines under 42
// bytes, right-hand values of one to three digits.
DayStats usualDay() {
  DayStats d;
  d.logDate = "06/14/96";
  d.totalMinsLine = "Total mins active..: 412";
  d.percentLine = "Percent of activity: 28 (17 calls)";
  d.newUsersLine = "New users..........: 2";
  d.publicPostsLine = "Public posts.......: 9";
  d.downloadsLine = "Downloads today....: 5-1840k";
  d.uploadsLine = "Uploads today......: 1-212k";
  d.chatAttempts = 3;
  d.chatsEntered = 1;
  d.timeBankEntries = 4;
  d.minsDeposited = 120;
  d.minsWithdrawn = -7;
  d.votingBoothEntries = 2;
  d.doorsOpened = 11;
  d.newTopics = 1;
  d.droppedCarriers = 5;
  d.newChoices = 0;
  d.qwkDownloads = 2;
  d.repUploads = 1;
  return d;
}

// The twelve layout lines of usualDay(), without their CR LF. `lead32` is
// what comes before column 32 on lines 1 and 2, `lead13` what comes before
// column 13 on the others; with prefixes of 12 bytes or less both are the
// prefixes and blanks.
std::vector<std::string> usualLines(const std::string& lead32, const std::string& lead13) {
  return {
      // 31 + 15 + 8 = col 54, 25 blanks to 79, closing blank in 80.
      lead32 + "Statistics for 06/14/96" + sp(25) + " ",
      lead32 + "------------------------" + sp(24) + " ",
      // 12 + 24 = 36, 17 blanks to 53, label to 74, " 3 " to 77.
      lead13 + "Total mins active..: 412" + sp(17) + "Chat attempts.......:" + " 3 " + sp(2) + " ",
      lead13 + "Percent of activity: 28 (17 calls)" + sp(7) + "Chats entered.......:" + " 1 " +
          sp(2) + " ",
      lead13 + "New users..........: 2" + sp(19) + "Time bank entries...:" + " 4 " + sp(2) + " ",
      // Three digits end in column 79.
      lead13 + "Public posts.......: 9" + sp(19) + "  Mins deposited....:" + " 120 " + " ",
      lead13 + "Downloads today....: 5-1840k" + sp(13) + "  Mins withdrawn....:" + "-7 " +
          sp(2) + " ",
      lead13 + "Uploads today......: 1-212k" + sp(14) + "Voting booth entries:" + " 2 " +
          sp(2) + " ",
      // Left value from column 34: 12 + 21 + 4 = 37, 16 blanks to 53.
      lead13 + "Doors opened........:" + " 11 " + sp(16) + "  New topics........:" + " 1 " +
          sp(2) + " ",
      lead13 + "Dropped Carriers....:" + " 5 " + sp(17) + "  New choices.......:" + " 0 " +
          sp(2) + " ",
      lead13 + "QWK downloads.......:" + " 2 " + sp(17) + "REP uploads.........:" + " 1 " +
          sp(2) + " ",
      // 12 + 59 = 71, 8 blanks to 79.
      lead13 + credit + sp(8) + " ",
  };
}

const std::string usualLead32 = "|03|11" + sp(25);
const std::string usualLead13 = "|03|11" + sp(6);

std::string bulletin(const std::string& header, const std::vector<std::string>& lines,
                     const std::string& footer) {
  std::string out = "%CL" + crlf + header;
  for (const std::string& l : lines) out += l + crlf;
  return out + footer + "%PA" + crlf;
}

std::string writeWith(const DayStats& stats, const std::string& pipe5, const std::string& pipe4,
                      const std::string& hdr = {}, const std::string& ftr = {}) {
  FakeHost host;
  host.addFile("/work/ascii.hdr", hdr);
  host.addFile("/work/ascii.ftr", ftr);
  Channels ch(host);
  ch.openChannel("TODAY.ASC", 2, ChannelMode::Output);
  ch.openChannel("ascii.hdr", 4, ChannelMode::Input);
  ch.openChannel("ascii.ftr", 5, ChannelMode::Input);
  writeTextBulletin(ch, 2, 4, 5, pipe5, pipe4, stats, credit);
  EXPECT_TRUE(ch.atEndOfFile(4));
  EXPECT_TRUE(ch.atEndOfFile(5));
  ch.closeAllChannels();
  return host.contents("/work/TODAY.ASC").value_or("<missing>");
}

TEST(TextBulletin, UsualShapeHasEightyByteLines) {
  const std::vector<std::string> lines = usualLines(usualLead32, usualLead13);
  for (const std::string& l : lines) ASSERT_EQ(l.size(), 80u) << l;  // guards the hand count
  EXPECT_EQ(writeWith(usualDay(), "|03", "|11"), bulletin("", lines, ""));
}

TEST(TextBulletin, LayoutVariations) {
  struct Case {
    const char* what;
    std::function<void(DayStats&)> change;
    std::string pipe5, pipe4;
    std::string lead32, lead13;
    std::function<void(std::vector<std::string>&)> expect;
  };
  const std::string longPrefixes = "|1234567|89ABC";  // 14 bytes, past column 13
  const Case cases[] = {
      {"four-digit right-hand value",
       [](DayStats& d) { d.minsDeposited = 1500; },
       "|03", "|11", usualLead32, usualLead13,
       [](std::vector<std::string>& l) {
         // " 1500 " ends in byte column 80, so tab 80 starts a line of 79
         // blanks; its closing blank would stand in column 80.
         l[5] = usualLead13 + "Public posts.......: 9" + sp(19) + "  Mins deposited....:" +
                " 1500 " + crlf + sp(79);
       }},
      {"captured line of 41 bytes meets the label",
       [](DayStats& d) { d.percentLine = "Percent of activity: 28 (17 calls) today!"; },
       "|03", "|11", usualLead32, usualLead13,
       [](std::vector<std::string>& l) {
         l[3] = usualLead13 + "Percent of activity: 28 (17 calls) today!" +
                "Chats entered.......:" + " 1 " + sp(2) + " ";
       }},
      {"captured line of 42 bytes pushes the label down",
       [](DayStats& d) { d.percentLine = "Percent of activity: 100 (117 calls) today"; },
       "|03", "|11", usualLead32, usualLead13,
       [](std::vector<std::string>& l) {
         // The pushed part has no colour code: its closing blank would
         // stand in column 80.
         l[3] = usualLead13 + "Percent of activity: 100 (117 calls) today" + crlf + sp(53) +
                "Chats entered.......:" + " 1 " + sp(2);
       }},
      {"TAB in a captured line is not counted",
       [](DayStats& d) { d.newUsersLine = "New users..........:\t2"; },
       "|03", "|11", usualLead32, usualLead13,
       [](std::vector<std::string>& l) {
         l[4] = usualLead13 + "New users..........:\t2" + sp(20) + "Time bank entries...:" +
                " 4 " + sp(2) + " ";
       }},
      {"empty captured line and no log date",
       [](DayStats& d) {
         d.logDate.clear();
         d.uploadsLine.clear();
       },
       "|03", "|11", usualLead32, usualLead13,
       [](std::vector<std::string>& l) {
         l[0] = usualLead32 + "Statistics for " + sp(33) + " ";
         l[7] = usualLead13 + sp(41) + "Voting booth entries:" + " 2 " + sp(2) + " ";
       }},
      {"most negative right-hand value",
       [](DayStats& d) { d.minsWithdrawn = -32768; },
       "|03", "|11", usualLead32, usualLead13,
       [](std::vector<std::string>& l) {
         l[6] = usualLead13 + "Downloads today....: 5-1840k" + sp(13) + "  Mins withdrawn....:" +
                "-32768 " + crlf + sp(79);
       }},
      // Colours left out come as empty prefixes: the blanks take their
      // place, and the closing blank, in column 80, is left out.
      {"no colour prefixes", [](DayStats&) {}, "", "", sp(31), sp(12),
       [](std::vector<std::string>& l) {
         for (std::string& line : l) line.pop_back();
       }},
      {"one colour prefix", [](DayStats&) {}, "", "|11", "|11" + sp(28), "|11" + sp(9),
       [](std::vector<std::string>&) {}},
      // "|12" and "|89" take no column: 8 columns and 17 blanks before
      // column 32; the lines after the break have no code to take a column.
      {"colour prefixes over 12 bytes stand on their own line", [](DayStats&) {}, "|1234567",
       "|89ABC", longPrefixes + sp(17), longPrefixes + crlf + sp(12),
       [](std::vector<std::string>& l) {
         for (std::size_t i = 2; i < l.size(); ++i) l[i].pop_back();
       }},
  };
  for (const Case& c : cases) {
    DayStats stats = usualDay();
    c.change(stats);
    std::vector<std::string> lines = usualLines(c.lead32, c.lead13);
    c.expect(lines);
    EXPECT_EQ(writeWith(stats, c.pipe5, c.pipe4), bulletin("", lines, "")) << c.what;
  }
}

TEST(TextBulletin, FrameFiles) {
  struct Case {
    const char* what;
    std::string hdr, ftr;
    std::string hdrOut, ftrOut;
  } cases[] = {
      {"lines ending CR LF are copied as they are", "|15Welcome to|07\r\n\r\nthe board\r\n",
       "|08Bye\r\n", "|15Welcome to|07\r\n\r\nthe board\r\n", "|08Bye\r\n"},
      {"last line without a line end gets one", "Top\r\nno end", "foot", "Top\r\nno end\r\n",
       "foot\r\n"},
      {"a header of just CR LF is one empty line", "\r\n", "", "\r\n", ""},
      {"NUL dropped, Ctrl-Z ends the file", std::string("A\0B\r\nC\r\n\x1aLOST", 13),
       "\x1a", "AB\r\nC\r\n", ""},
      {"a lone CR ends a line", "one\rtwo", "", "one\r\ntwo\r\n", ""},
      // Written with a Unix editor: each line still gets its CR LF.
      {"lines ending LF are copied with CR LF", "|15Welcome\n\nthe board\n", "Bye\n",
       "|15Welcome\r\n\r\nthe board\r\n", "Bye\r\n"},
      {"mixed line ends", "a\r\nb\nc\rd", "x\n\ry", "a\r\nb\r\nc\r\nd\r\n",
       "x\r\n\r\ny\r\n"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = usualLines(usualLead32, usualLead13);
    EXPECT_EQ(writeWith(usualDay(), "|03", "|11", c.hdr, c.ftr),
              bulletin(c.hdrOut, lines, c.ftrOut))
        << c.what;
  }
}

TEST(TextBulletin, CountFormat) {
  struct Case {
    std::int16_t value;
    const char* text;
  } cases[] = {{0, " 0 "}, {7, " 7 "}, {-7, "-7 "}, {1500, " 1500 "},
               {32767, " 32767 "}, {-32768, "-32768 "}};
  for (const Case& c : cases) {
    FakeHost host;
    Channels ch(host);
    ch.openChannel("N.TXT", 1, ChannelMode::Output);
    writeCount(ch, 1, c.value);
    ch.closeAllChannels();
    EXPECT_EQ(host.contents("/work/N.TXT"), c.text) << c.value;
  }
}

}  // namespace
}  // namespace vornel
