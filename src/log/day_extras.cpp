#include "log/day_extras.h"

#include <algorithm>

#include "dos/strings.h"

namespace vornel {
namespace {

std::string_view withoutBlanks(std::string_view s) {
  s.remove_prefix(std::min(s.size(), s.find_first_not_of(' ')));
  return s;
}

bool startsCaseless(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (asciiLower(s[i]) != asciiLower(prefix[i])) return false;
  }
  return true;
}

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "h:mm am" or "h:mm AM" at the start of `s`: the hour on a 24-hour clock.
int hourOfTime(std::string_view s) {
  s = withoutBlanks(s);
  std::size_t i = 0;
  int hour = 0;
  while (i < s.size() && i < 2 && isDigit(s[i])) hour = hour * 10 + (s[i++] - '0');
  if (i == 0 || i + 3 > s.size() || s[i] != ':' || !isDigit(s[i + 1]) || !isDigit(s[i + 2])) {
    return -1;
  }
  const std::string_view rest = withoutBlanks(s.substr(i + 3));
  const bool am = startsCaseless(rest, "am");
  const bool pm = startsCaseless(rest, "pm");
  if ((!am && !pm) || hour < 1 || hour > 12) return -1;
  return hour % 12 + (pm ? 12 : 0);
}

}  // namespace

// Every Renegade writes the logon time inside the brackets:
//   Logon node 1 [6:52 am  Mon Dec 21, 2026] (33600 baud)      1.19 to 1.25
//   Logon node 1 [6:52 AM  Mon Dec 21, 2026] (Keyboard)        Y2K releases
//   * Logon Node 1 [ 7:05 AM Tue Oct 26 2021 ] (...)           1.30 on
int logonHour(std::string_view line) {
  std::string_view text = withoutBlanks(line);
  if (text.starts_with("* ")) text = withoutBlanks(text.substr(2));
  if (!startsCaseless(text, "Logon node ")) return -1;
  const std::size_t open = text.find('[');
  if (open == std::string_view::npos) return -1;
  return hourOfTime(text.substr(open + 1));
}

void noteExtraLine(std::string_view line, DayExtras& extras) {
  const std::string_view text = withoutBlanks(line);
  if (text.empty()) return;
  const char first = asciiLower(text[0]);
  if (first == 'l' || first == '*') {
    const int hour = logonHour(text);
    if (hour >= 0) ++extras.logonsByHour[static_cast<std::size_t>(hour)];
  } else if (first == 'f') {
    // "FeedBack sent......: 2" to 1.25, "Feedback        : 2" from 1.30.
    if (startsCaseless(text, "Feedback ") || startsCaseless(text, "Feedback sent.")) {
      extras.feedbackLine = std::string(text);
    }
  } else if (first == 'c') {
    if (startsCaseless(text, "Critical errors")) extras.criticalErrorsLine = std::string(text);
  }
}

}  // namespace vornel
