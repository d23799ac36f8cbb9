#include "bulletin/text_bulletin.h"

#include <string>

#include "dos/strings.h"

namespace vornel {

void writeCount(Channels& channels, int channel, std::int16_t value) {
  // intToText already carries the "-"; a blank takes its place otherwise.
  const std::string digits = intToText(value);
  channels.writeText(channel, value < 0 ? digits + " " : " " + digits + " ");
}

namespace {

// Pads `channel` with blanks so the next byte lands in column `n` (1..255);
// a line already past that column is ended first.
void tabTo(Channels& channels, int channel, int n) {
  const int target = n - 1;
  const int column = channels.column(channel);
  if (column > target) {
    // Text never wraps by itself, so a field that ran long pushes the rest
    // of its line onto a fresh one.
    channels.endLine(channel);
    channels.writeText(channel, std::string(static_cast<std::size_t>(target), ' '));
    return;
  }
  channels.writeText(channel, std::string(static_cast<std::size_t>(target - column), ' '));
}

// Copies every line of input channel `from` to `to`, each ended with CR LF.
void copyFrameFile(Channels& channels, int from, int to) {
  while (!channels.atEndOfFile(from)) {
    channels.writeText(to, channels.readLine(from));
    channels.endLine(to);
  }
}


// One labelled figure of a layout line.
struct Figure {
  std::string_view label;
  std::int16_t DayStats::*field;
};

void openLine(Channels& channels, int out, const std::string& pipeColour5,
              const std::string& pipeColour4) {
  channels.writeText(out, pipeColour5);
  channels.writeText(out, pipeColour4);
}

void closeLine(Channels& channels, int out) {
  tabTo(channels, out, 80);
  channels.writeText(out, " ");
  channels.endLine(out);
}

void writeFigure(Channels& channels, int out, const DayStats& stats, const Figure& figure) {
  channels.writeText(out, figure.label);
  writeCount(channels, out, stats.*(figure.field));
}

}  // namespace

void writeTextBulletin(Channels& channels, int out, int header, int footer,
                       const std::string& pipeColour5, const std::string& pipeColour4,
                       const DayStats& stats, std::string_view credit) {
  channels.writeText(out, "%CL");
  channels.endLine(out);
  copyFrameFile(channels, header, out);

  openLine(channels, out, pipeColour5, pipeColour4);
  tabTo(channels, out, 32);
  channels.writeText(out, "Statistics for ");
  channels.writeText(out, stats.logDate);
  closeLine(channels, out);

  openLine(channels, out, pipeColour5, pipeColour4);
  tabTo(channels, out, 32);
  channels.writeText(out, "------------------------");
  closeLine(channels, out);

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
    openLine(channels, out, pipeColour5, pipeColour4);
    tabTo(channels, out, 13);
    channels.writeText(out, stats.*(later ? row.laterLeft : row.left));
    tabTo(channels, out, 54);
    writeFigure(channels, out, stats, row.right);
    closeLine(channels, out);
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
    openLine(channels, out, pipeColour5, pipeColour4);
    tabTo(channels, out, 13);
    writeFigure(channels, out, stats, row.left);
    tabTo(channels, out, 54);
    writeFigure(channels, out, stats, row.right);
    closeLine(channels, out);
  }

  openLine(channels, out, pipeColour5, pipeColour4);
  tabTo(channels, out, 13);
  channels.writeText(out, credit);
  closeLine(channels, out);

  copyFrameFile(channels, footer, out);
  channels.writeText(out, "%PA");
  channels.endLine(out);
}

}  // namespace vornel
