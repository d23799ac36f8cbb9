#include "log/log_scan.h"

#include "log/classify.h"

namespace vornel {

std::string stripCaretCodes(const std::string& line, std::string& caretLastChar) {
  std::string result;
  result.reserve(line.size());
  for (const char c : line) {
    // The memory outlives the line: a caret that ends one line takes the
    // first byte of the next non-empty one with it.
    const bool afterCaret = caretLastChar == "^";
    caretLastChar.assign(1, c);
    if (c != '^' && !afterCaret) result.push_back(c);
  }
  return result;
}

void scanLog(Channels& channels, int channel, bool stripCarets, DayStats& stats) {
  std::string caretLastChar;
  while (!channels.atEndOfFile(channel)) {
    std::string currentLine = channels.readLine(channel);
    if (stripCarets) currentLine = stripCaretCodes(currentLine, caretLastChar);
    classifyLine(currentLine, stats);
  }
}

}  // namespace vornel
