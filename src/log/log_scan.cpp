#include "log/log_scan.h"

#include <cstring>

#include "log/classify.h"

namespace vornel {

namespace {

// Filters `line` into `result`, whose storage the scan reuses. A byte goes
// when it is a "^" or follows one; runs without a caret are copied whole.
void stripInto(std::string_view line, std::string& caretLastChar, std::string& result) {
  result.resize(line.size());
  if (line.empty()) return;  // an empty line leaves the memory as it was
  char* out = result.data();
  const char* p = line.data();
  const char* const end = p + line.size();
  // The memory outlives the line: a caret that ends one line takes the
  // first byte of the next non-empty one with it.
  bool afterCaret = caretLastChar == "^";
  for (;;) {
    if (afterCaret) {
      while (p != end && *p == '^') ++p;
      if (p == end) break;
      ++p;  // the byte after the last caret of the run
    }
    const void* caret = std::memchr(p, '^', static_cast<std::size_t>(end - p));
    const char* const stop = caret ? static_cast<const char*>(caret) : end;
    std::memcpy(out, p, static_cast<std::size_t>(stop - p));
    out += stop - p;
    if (stop == end) break;
    p = stop + 1;
    afterCaret = true;
  }
  result.resize(static_cast<std::size_t>(out - result.data()));
  caretLastChar.assign(1, line.back());
}

// "^" and a digit after leading blanks: how Renegade colours a line it logs.
bool startsWithColourCode(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  return i + 1 < line.size() && line[i] == '^' && line[i + 1] >= '0' && line[i + 1] <= '9';
}

bool hasDaySummary(const DayStats& stats) {
  // The texts after the log date are the seven summary lines.
  for (std::size_t i = 1; i < dayStatsTexts.size(); ++i) {
    if (!(stats.*dayStatsTexts[i].field).empty()) return true;
  }
  return false;
}

}  // namespace

std::string stripCaretCodes(const std::string& line, std::string& caretLastChar) {
  std::string result;
  stripInto(line, caretLastChar, result);
  return result;
}

LogWarnings scanLog(Channels& channels, int channel, bool stripCarets, DayStats& stats) {
  LogWarnings warnings;
  std::string caretLastChar;
  std::string spill;
  std::string filtered;
  while (!channels.atEndOfFile(channel)) {
    const std::string_view line = channels.readLineView(channel, spill);
    if (stripCarets) {
      stripInto(line, caretLastChar, filtered);
      classifyLine(filtered, stats);
    } else {
      // Looked for only until found, so a coloured log costs one look.
      if (!warnings.unfilteredColourCodes) {
        warnings.unfilteredColourCodes = startsWithColourCode(line);
      }
      classifyLine(line, stats);
    }
  }
  warnings.noDayHeader = stats.logDate.empty();
  warnings.noDaySummary = !hasDaySummary(stats);
  return warnings;
}

}  // namespace vornel
