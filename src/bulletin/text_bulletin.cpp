#include "bulletin/text_bulletin.h"

#include <string>

#include "bulletin/text_columns.h"
#include "dos/strings.h"

namespace vornel {

namespace {

// A sign byte (blank or "-"), the decimal digits and one blank.
std::string countText(std::int16_t value) {
  // intToText already carries the "-"; a blank takes its place otherwise.
  const std::string digits = intToText(value);
  return value < 0 ? digits + " " : " " + digits + " ";
}

}  // namespace

void writeCount(Channels& channels, int channel, std::int16_t value) {
  channels.writeText(channel, countText(value));
}

namespace {

// One line of the layout, held until it ends: its tabs count bytes as the
// channel does, but blanks that would stand past the last column are never
// written.
class LayoutLine {
 public:
  LayoutLine(Channels& channels, int out) : channels_(channels), out_(out) {}

  void text(std::string_view s) {
    for (char c : s) {
      held_ += c;
      if (c == '\r') {
        column_ = 0;
      } else if (static_cast<unsigned char>(c) >= 0x20) {
        column_ = static_cast<std::uint8_t>(column_ + 1);
      }
    }
  }

  // Pads with blanks so the next byte lands in column `n` (1..255); a line
  // already past that column is ended first.
  void tabTo(int n) {
    const int target = n - 1;
    if (column_ > target) {
      // Text never wraps by itself, so a field that ran long pushes the rest
      // of its line onto a fresh one.
      text("\r\n");
      text(std::string(static_cast<std::size_t>(target), ' '));
      return;
    }
    text(std::string(static_cast<std::size_t>(target - column_), ' '));
  }

  // Writes the held text, each of its lines within the screen's width, and CR LF.
  void end() {
    const std::string_view held = held_;
    std::size_t from = 0;
    for (std::size_t at; (at = held.find("\r\n", from)) != std::string_view::npos; from = at + 2) {
      channels_.writeText(out_, withinTextWidth(held.substr(from, at - from)));
      channels_.endLine(out_);
    }
    channels_.writeText(out_, withinTextWidth(held.substr(from)));
    channels_.endLine(out_);
    held_.clear();
    column_ = 0;
  }

 private:
  Channels& channels_;
  int out_;
  std::string held_;
  std::uint8_t column_ = 0;  // lines start after a CR LF
};

// One labelled figure of a layout line.
struct Figure {
  std::string_view label;
  std::int16_t DayStats::*field;
};

void openLine(LayoutLine& line, const std::string& pipeColour5, const std::string& pipeColour4) {
  line.text(pipeColour5);
  line.text(pipeColour4);
}

void closeLine(LayoutLine& line) {
  line.tabTo(80);
  line.text(" ");
  line.end();
}

void writeFigure(LayoutLine& line, const DayStats& stats, const Figure& figure) {
  line.text(figure.label);
  line.text(countText(stats.*(figure.field)));
}

}  // namespace

void copyFrameFile(Channels& channels, int from, int to) {
  while (!channels.atEndOfFile(from)) {
    channels.writeText(to, channels.readLine(from));
    channels.endLine(to);
  }
}

void writeFramedBulletin(Channels& channels, int out, int header, int footer,
                         const std::function<void()>& body) {
  channels.writeText(out, "%CL");
  channels.endLine(out);
  copyFrameFile(channels, header, out);
  body();
  copyFrameFile(channels, footer, out);
  channels.writeText(out, "%PA");
  channels.endLine(out);
}

namespace {

void writeLayout(Channels& channels, int out, const std::string& pipeColour5,
                 const std::string& pipeColour4, const DayStats& stats, std::string_view credit) {
  LayoutLine line(channels, out);

  openLine(line, pipeColour5, pipeColour4);
  line.tabTo(32);
  line.text("Statistics for ");
  line.text(stats.logDate);
  closeLine(line);

  openLine(line, pipeColour5, pipeColour4);
  line.tabTo(32);
  line.text("------------------------");
  closeLine(line);

  // Lines 3 to 8: a captured log line on the left, a figure on the right.
  // The first two places hold the classic line or the one Renegade 1.30
  // on writes instead, whichever the log gave.
  struct CapturedRow {
    std::string DayStats::*left;
    std::string DayStats::*laterLeft;
    Figure right;
  };
  const CapturedRow capturedRows[] = {
      {&DayStats::totalMinsLine, &DayStats::activityLine,
       {"Chat attempts.......:", &DayStats::chatAttempts}},
      {&DayStats::percentLine, &DayStats::callersLine,
       {"Chats entered.......:", &DayStats::chatsEntered}},
      {&DayStats::newUsersLine, nullptr, {"Time bank entries...:", &DayStats::timeBankEntries}},
      {&DayStats::publicPostsLine, nullptr, {"  Mins deposited....:", &DayStats::minsDeposited}},
      {&DayStats::downloadsLine, nullptr, {"  Mins withdrawn....:", &DayStats::minsWithdrawn}},
      {&DayStats::uploadsLine, nullptr,
       {"Voting booth entries:", &DayStats::votingBoothEntries}},
  };
  for (const CapturedRow& row : capturedRows) {
    const bool later = row.laterLeft != nullptr && !(stats.*(row.laterLeft)).empty();
    openLine(line, pipeColour5, pipeColour4);
    line.tabTo(13);
    line.text(stats.*(later ? row.laterLeft : row.left));
    line.tabTo(54);
    writeFigure(line, stats, row.right);
    closeLine(line);
  }

  // Lines 9 to 11: a figure on each side.
  struct CountRow {
    Figure left;
    Figure right;
  };
  const CountRow countRows[] = {
      {{"Doors opened........:", &DayStats::doorsOpened},
       {"  New topics........:", &DayStats::newTopics}},
      {{"Dropped Carriers....:", &DayStats::droppedCarriers},
       {"  New choices.......:", &DayStats::newChoices}},
      {{"QWK downloads.......:", &DayStats::qwkDownloads},
       {"REP uploads.........:", &DayStats::repUploads}},
  };
  for (const CountRow& row : countRows) {
    openLine(line, pipeColour5, pipeColour4);
    line.tabTo(13);
    writeFigure(line, stats, row.left);
    line.tabTo(54);
    writeFigure(line, stats, row.right);
    closeLine(line);
  }

  openLine(line, pipeColour5, pipeColour4);
  line.tabTo(13);
  line.text(credit);
  closeLine(line);
}

}  // namespace

void writeTextBulletin(Channels& channels, int out, int header, int footer,
                       const std::string& pipeColour5, const std::string& pipeColour4,
                       const DayStats& stats, std::string_view credit) {
  writeFramedBulletin(channels, out, header, footer,
                      [&] { writeLayout(channels, out, pipeColour5, pipeColour4, stats, credit); });
}

}  // namespace vornel
