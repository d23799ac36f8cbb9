#include "checks.h"

#include <cstdlib>
#include <string>
#include <string_view>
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

  // The frame: the screen clear, the header's lines, the layout, the
  // footer's lines and the pause, each line ended by CR LF.
  std::string opening = "%CL\r\n";
  for (const std::string& line : modelLines(header)) opening += line + "\r\n";
  std::string closing;
  for (const std::string& line : modelLines(footer)) closing += line + "\r\n";
  closing += "%PA\r\n";
  require(got.size() >= opening.size() + closing.size() && got.starts_with(opening) &&
              got.ends_with(closing),
          "the frame files are not copied around the layout line by line");
  const std::string layout =
      got.substr(opening.size(), got.size() - opening.size() - closing.size());

  // The layout itself is fixed by the tables of text_bulletin_test.cpp and
  // the end-to-end bulletins; here only what holds for any fields. Every
  // line ends in CR LF and begins with the two colour codes; no line's
  // padding reaches column 80.
  require(layout.ends_with("\r\n"), "the layout's last line is not ended");
  // A text with a line end of its own starts a line the rules do not lay
  // out (and a blank before that end may stand past column 79): no field
  // of a real run has one, and such a text is not looked for.
  const auto oneLine = [](std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
  };
  // Less their trailing blanks, which may stand past column 79.
  const std::string colours = pipeColour5 + pipeColour4;
  require(!oneLine(colours) ||
              layout.starts_with(std::string_view(colours).substr(0, colours.find_last_not_of(' ') + 1)),
          "the first line lacks its colour codes");
  require(withoutBlanksPastColumn79(layout) == layout, "a line is padded past column 79");

  // What the record shows, each whole and in order: the date, the line of
  // each of the six places (the later line of the first two when there is
  // one), the credit; the counts in decimal, each between blanks or after
  // its minus. The private mail line is not shown at all.
  const auto shown = [](const std::string& classic, const std::string& later) {
    return later.empty() ? classic : later;
  };
  std::size_t at = 0;
  for (const std::string& text :
       {s.logDate, shown(s.totalMinsLine, s.activityLine), shown(s.percentLine, s.callersLine),
        s.newUsersLine, s.publicPostsLine, s.downloadsLine, s.uploadsLine,
        std::string(creditLine)}) {
    if (!oneLine(text)) continue;
    // Less its own trailing blanks, which may stand past column 79.
    const std::string_view whole = std::string_view(text).substr(0, text.find_last_not_of(' ') + 1);
    const std::size_t found = layout.find(whole, at);
    require(found != std::string::npos, "a field is missing or out of order: \"" + text + "\"");
    at = found + whole.size();
  }
  for (const DayStatsCount& c : dayStatsCounts) {
    const std::int16_t v = s.*c.field;
    // The blank after it may stand past column 79, and so be left out.
    const std::string figure = (v < 0 ? "-" : " ") + std::to_string(std::abs(static_cast<long>(v)));
    require(layout.find(figure + " ") != std::string::npos ||
                layout.find(figure + "\r\n") != std::string::npos,
            std::string(c.name) + " is not shown");
  }

  // Bounded: frame lines at most double, twelve layout lines of their
  // fields plus at most three tabs and a line end each, the credit.
  std::size_t fieldBytes = s.logDate.size() + pipeColour4.size() * 12 + pipeColour5.size() * 12;
  for (const std::string* line :
       {&s.totalMinsLine, &s.activityLine, &s.percentLine, &s.callersLine, &s.newUsersLine,
        &s.publicPostsLine, &s.downloadsLine, &s.uploadsLine}) {
    fieldBytes += line->size();
  }
  const std::size_t bound = 2 * (header.size() + footer.size()) + fieldBytes + 12 * 400 + 10;
  require(got.size() <= bound, "the text bulletin is larger than its parts allow");
}

}  // namespace vornel::fuzz
