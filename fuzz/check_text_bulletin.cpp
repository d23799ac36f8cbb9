#include "checks.h"

#include <tuple>
#include <utility>

#include "app/version.h"
#include "bulletin/text_bulletin.h"
#include "dos/channels.h"
#include "models.h"

namespace vornel::fuzz {

void checkTextBulletin(std::string_view input) {
  Fields fields(input);
  // Bit 0 puts the minutes' line in the slot of the "Activity" line, bit 1
  // the percentage's in that of "Callers", as a scan of a later log does.
  const std::uint8_t flags = fields.byte();
  DayStats s;
  for (std::string DayStats::*field :
       {&DayStats::logDate, &DayStats::totalMinsLine, &DayStats::percentLine,
        &DayStats::newUsersLine, &DayStats::publicPostsLine, &DayStats::privateMailLine,
        &DayStats::downloadsLine, &DayStats::uploadsLine}) {
    s.*field = fields.text();
  }
  if ((flags & 1) != 0) std::swap(s.totalMinsLine, s.activityLine);
  if ((flags & 2) != 0) std::swap(s.percentLine, s.callersLine);
  for (const DayStatsCount& c : dayStatsCounts) s.*c.field = static_cast<std::int16_t>(fields.word());
  const std::string pipeColour4 = "|" + fields.text();
  const std::string pipeColour5 = "|" + fields.text();
  const std::string header = fields.text();
  const std::string footer = fields.rest();

  FakeHost host;
  host.addFile("/work/ascii.hdr", header);
  host.addFile("/work/ascii.ftr", footer);
  Channels ch(host);
  ch.openChannel("OUT.ASC", 2, ChannelMode::Output);
  ch.openChannel("ascii.hdr", 4, ChannelMode::Input);
  ch.openChannel("ascii.ftr", 5, ChannelMode::Input);
  try {
    writeTextBulletin(ch, 2, 4, 5, pipeColour5, pipeColour4, s, creditLine);
  } catch (const RunError& e) {
    // No value can make the step fail; only a frame file can hold a line
    // past the longest string.
    require(e.number() == err::outOfStringSpace &&
                std::max(header.size(), footer.size()) > maxStringLength,
            "writeTextBulletin raised error " + std::to_string(e.number()));
    return;
  }
  require(ch.atEndOfFile(4) && ch.atEndOfFile(5), "a frame file was not read to its end");
  ch.closeAllChannels();
  const std::string got = host.contents("/work/OUT.ASC").value_or("");

  Layout l;
  l.text("%CL");
  l.endLine();
  for (const std::string& line : modelLines(header)) {
    l.text(line);
    l.endLine();
  }
  const std::size_t layoutFrom = l.out.size();
  const auto open = [&] {
    l.text(pipeColour5);
    l.text(pipeColour4);
  };
  const auto close = [&] {
    l.tab(80);
    l.text(" ");
    l.endLine();
  };
  open();
  l.tab(32);
  l.text("Statistics for ");
  l.text(s.logDate);
  close();
  open();
  l.tab(32);
  l.text("------------------------");
  close();
  // The later line of a place when there is one.
  const auto place = [](const std::string& classic, const std::string& later) -> const std::string& {
    return later.empty() ? classic : later;
  };
  const std::tuple<const std::string&, const char*, std::int16_t> rows[] = {
      {place(s.totalMinsLine, s.activityLine), "Chat attempts.......:", s.chatAttempts},
      {place(s.percentLine, s.callersLine), "Chats entered.......:", s.chatsEntered},
      {s.newUsersLine, "Time bank entries...:", s.timeBankEntries},
      {s.publicPostsLine, "  Mins deposited....:", s.minsDeposited},
      {s.downloadsLine, "  Mins withdrawn....:", s.minsWithdrawn},
      {s.uploadsLine, "Voting booth entries:", s.votingBoothEntries},
  };
  for (const auto& [left, label, n] : rows) {
    open();
    l.tab(13);
    l.text(left);
    l.tab(54);
    l.text(label);
    l.count(n);
    close();
  }
  const std::tuple<const char*, std::int16_t, const char*, std::int16_t> pairs[] = {
      {"Doors opened........:", s.doorsOpened, "  New topics........:", s.newTopics},
      {"Dropped Carriers....:", s.droppedCarriers, "  New choices.......:", s.newChoices},
      {"QWK downloads.......:", s.qwkDownloads, "REP uploads.........:", s.repUploads},
  };
  for (const auto& [leftLabel, leftValue, rightLabel, rightValue] : pairs) {
    open();
    l.tab(13);
    l.text(leftLabel);
    l.count(leftValue);
    l.tab(54);
    l.text(rightLabel);
    l.count(rightValue);
    close();
  }
  open();
  l.tab(13);
  l.text(creditLine);
  close();
  l.out = l.out.substr(0, layoutFrom) + withoutBlanksPastColumn79(l.out.substr(layoutFrom));
  for (const std::string& line : modelLines(footer)) {
    l.text(line);
    l.endLine();
  }
  l.text("%PA");
  l.endLine();

  // Bounded: frame lines at most double, twelve layout lines of their
  // fields plus at most three tabs and a line end each, the credit.
  std::size_t fieldBytes = s.logDate.size() + pipeColour4.size() * 12 + pipeColour5.size() * 12;
  for (const std::string* line : {&s.totalMinsLine, &s.activityLine, &s.percentLine,
                                  &s.callersLine, &s.newUsersLine,
                                  &s.publicPostsLine, &s.downloadsLine, &s.uploadsLine}) {
    fieldBytes += line->size();
  }
  const std::size_t bound = 2 * (header.size() + footer.size()) + fieldBytes + 12 * 400 + 10;
  require(got.size() <= bound, "the text bulletin is larger than its parts allow");
  require(got == l.out, "the text bulletin differs from its layout");
}

}  // namespace vornel::fuzz
