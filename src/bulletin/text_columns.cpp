/*
 * Measures lines in screen columns instead of bytes, then trims only trailing blanks to the room
 * left after the last non-blank byte.
 */
#include "bulletin/text_columns.h"

namespace vornel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t textColumns(std::string_view line) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '|' && i + 2 < line.size() && isDigit(line[i + 1]) && isDigit(line[i + 2])) {
      // Stops on the second digit; the loop's own increment moves past it.
      i += 2;  // a colour code
    } else {
      ++columns;
    }
  }
  return columns;
}

std::string_view withinTextWidth(std::string_view line) {
  const std::size_t lastKept = line.find_last_not_of(' ');
  const std::size_t body = lastKept == std::string_view::npos ? 0 : lastKept + 1;
  const std::size_t used = textColumns(line.substr(0, body));
  // Comparing first keeps the unsigned subtraction from wrapping: 70 used columns leave room for 9
  // blanks, 85 leave none.
  const std::size_t room = used < lastTextColumn ? lastTextColumn - used : 0;
  const std::size_t blanks = line.size() - body;
  return line.substr(0, body + (blanks < room ? blanks : room));
}

}  // namespace vornel
