#include "checks.h"

#include <limits>

#include "bulletin/placeholders.h"
#include "dos/channels.h"
#include "log/classify.h"
#include "log/log_scan.h"
#include "models.h"
#include "scan_checks.h"

namespace vornel::fuzz {

void checkLogScan(std::string_view input) {
  Fields fields(input);
  const std::uint8_t flags = fields.byte();
  const bool stripCarets = (flags & 1) != 0;
  DayStats stats;
  if ((flags & 2) != 0) {
    // Figures carried in near the top, so that a few lines reach the 16-bit
    // limit without a log of half a megabyte.
    for (const DayStatsCount& c : dayStatsCounts) {
      stats.*c.field = c.minutes ? static_cast<std::int16_t>(fields.word())
                                 : static_cast<std::int16_t>(32767 - fields.byte());
    }
  }
  const std::string log = fields.rest();

  // The same bytes after filler lines that put them across the end of the
  // first block, against the line reader, with a read failure at times.
  {
    const std::size_t before = (flags >> 2) * 7;  // 0 to 441 bytes before the block's end
    std::string padded;
    while (padded.size() + 12 < inputBufferSize - before) padded += "^1Filler^0\r\n";
    padded.append(inputBufferSize - before - padded.size(), ' ');
    padded += log;
    const std::size_t failAfter = (flags & 4) != 0 ? padded.size() - log.size() / 2
                                                    : std::numeric_limits<std::size_t>::max();
    checkScanAgainstLineReader(log, stripCarets, 0, std::numeric_limits<std::size_t>::max());
    checkScanAgainstLineReader(padded, stripCarets, (flags & 2) != 0 ? 32000 : 0, failAfter);
  }

  // The same day line by line from the model of reading and filtering,
  // each line classified on its own but the one after "Chat attempt:",
  // which is the caller's words (filtered all the same).
  DayStats expected = stats;
  int expectedError = 0;
  char last = 0;
  try {
    NextLine next = NextLine::anyLine;
    for (std::string& line : modelLines(log)) {
      const std::string text = stripCarets ? modelStrip(line, last) : line;
      if (next == NextLine::callersWords) {
        next = NextLine::anyLine;
        continue;
      }
      next = classifyLine(text, expected);
    }
  } catch (const RunError& e) {
    expectedError = e.number();
  }

  FakeHost host;
  host.addFile("/work/SYSOP1.LOG", log);
  Channels ch(host);
  ch.openChannel("SYSOP1.LOG", 1, ChannelMode::Input);
  try {
    scanLog(ch, 1, stripCarets, stats);
  } catch (const RunError& e) {
    // Counters and sums stop at the 16-bit limit; only a long file can
    // hold a line past the longest string.
    require(e.number() == err::overflow ||
                (e.number() == err::outOfStringSpace && log.size() > maxStringLength),
            "scanLog raised error " + std::to_string(e.number()));
    require(log.size() > maxStringLength || e.number() == expectedError,
            "scanLog stopped where the line-by-line model does not");
    return;
  }
  require(log.size() > maxStringLength || (expectedError == 0 && stats == expected),
          "scanLog differs from reading, filtering and classifying line by line");
  require(ch.atEndOfFile(1), "the scan stopped before the end");

  // Each slot by its key; the later lines that take the place of a classic
  // one have their own key (the downloads line kept its key).
  struct Captured {
    const std::string* line;
    std::string_view key;
    std::string_view laterKey;
  };
  const Captured captured[] = {
      {&stats.totalMinsLine, "Total mins", "Total mins"},
      {&stats.activityLine, "Activity  ", "Activity  "},
      {&stats.percentLine, "Percent of", "Percent of"},
      {&stats.callersLine, "Callers   ", "Callers   "},
      {&stats.newUsersLine, "New users.", "New Users "},
      {&stats.publicPostsLine, "Public pos", "Public Pos"},
      {&stats.privateMailLine, "Private ma", "Private Ma"},
      {&stats.downloadsLine, "Downloads ", "Downloads "},
      {&stats.uploadsLine, "Uploads to", "Uploads   "},
  };
  for (const auto& [line, key, laterKey] : captured) {
    if (line->empty()) continue;
    const std::string text = trimLeading(*line);
    require(text.rfind(key, 0) == 0 || text.rfind(laterKey, 0) == 0,
            "captured a line without its key");
    require(!stripCarets || line->find('^') == std::string::npos, "a caret passed the filter");
  }
  require(stats.totalMinsLine.empty() || stats.activityLine.empty(),
          "both lines of the minutes' place kept");
  require(stats.percentLine.empty() || stats.callersLine.empty(),
          "both lines of the percentage's place kept");
  require(stats.logDate.find(' ') == std::string::npos, "the log date holds a blank");
  for (const DayStatsCount& c : dayStatsCounts) {
    require(c.minutes || stats.*c.field >= 0, "a counter went negative");
  }

  // The summary values never stop the run, and every text value is cut
  // from its own line.
  const SummaryValues values = deriveSummaryValues(stats);
  const auto value = [&](std::string_view code) {
    const std::string* v = values.lookup(code);
    require(v != nullptr, "no value for " + std::string(code));
    return *v;
  };
  // A later "Activity" line carries the percentage as well as the minutes.
  const bool later = !stats.activityLine.empty();
  const std::string* minutesFrom = later ? &stats.activityLine : &stats.totalMinsLine;
  const std::string* percentFrom = later ? &stats.activityLine : &stats.percentLine;
  const std::string* callsFrom = stats.callersLine.empty() ? &stats.percentLine : &stats.callersLine;
  const std::pair<std::string_view, const std::string*> cut[] = {
      {"TM", minutesFrom},         {"PA", percentFrom},   {"NC", callsFrom},
      {"NU", &stats.newUsersLine},   {"PP", &stats.publicPostsLine}, {"PM", &stats.privateMailLine},
      {"DN", &stats.downloadsLine},  {"DK", &stats.downloadsLine}, {"UN", &stats.uploadsLine},
      {"UK", &stats.uploadsLine},    {"LD", &stats.logDate},
  };
  for (const auto& [code, line] : cut) {
    require(line->find(value(code)) != std::string::npos,
            std::string(code) + " is not part of its line");
  }
  require(value("LD") == stats.logDate, "LD is not the log date");
  for (const Placeholder& p : placeholders) {
    if (p.count == nullptr) continue;
    require(value(p.code) == std::to_string(stats.*p.count),
            std::string(p.code) + " is not its count");
  }
  ch.closeAllChannels();
  require(host.contents("/work/SYSOP1.LOG") == log, "the scan changed the log");
}

}  // namespace vornel::fuzz
