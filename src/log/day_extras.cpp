#include "log/day_extras.h"

#include <algorithm>

#include "dos/strings.h"
#include "log/scan_keys.h"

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

// "FeedBack sent......: 2" (to 1.25) or "Feedback        : 2" (from 1.30):
// the label at the start of the line, as Renegade writes the summary, and
// nothing but dots and blanks up to the colon. Lines with blanks in front
// are events, whose words may be a caller's.
bool isSummaryLine(std::string_view line, std::string_view label) {
  if (!startsCaseless(line, label)) return false;
  const std::size_t colon = line.find_first_not_of(". ", label.size());
  return colon != std::string_view::npos && line[colon] == ':';
}

// How the lines noteExtraLine reads begin, after their blanks: a logon
// line with or without "* " and blanks in front (three blanks and more
// stand for any number), the two summary lines, and, read without the
// filter, a logon line behind a colour code ("^3Logon node", " ^9* ^5Logon").
constexpr LineKey extraKeys[] = {
    {"logon node ", true, '\0'}, {"* logon node ", true, '\0'}, {"*  logon node ", true, '\0'},
    {"*   ", false, '\0'},       {"feedback", true, '\0'},      {"critical errors", true, '\0'},
    {"^0lo", true, '\0'},        {"^1lo", true, '\0'},          {"^2lo", true, '\0'},
    {"^3lo", true, '\0'},        {"^4lo", true, '\0'},          {"^5lo", true, '\0'},
    {"^6lo", true, '\0'},        {"^7lo", true, '\0'},          {"^8lo", true, '\0'},
    {"^9lo", true, '\0'},        {"^0* ", false, '\0'},         {"^1* ", false, '\0'},
    {"^2* ", false, '\0'},       {"^3* ", false, '\0'},         {"^4* ", false, '\0'},
    {"^5* ", false, '\0'},       {"^6* ", false, '\0'},         {"^7* ", false, '\0'},
    {"^8* ", false, '\0'},       {"^9* ", false, '\0'},
};

// `line` without its colour codes ("^" and a digit).
std::string withoutColourCodes(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '^' && i + 1 < line.size() && isDigit(line[i + 1])) {
      ++i;
    } else {
      out += line[i];
    }
  }
  return out;
}

}  // namespace

const ScanKeys& dayExtrasKeys() {
  // Made once; never changed after.
  static const ScanKeys keys(extraKeys);
  return keys;
}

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
  if (first == '^') {
    // Only as the keys begin: a colour code, then "lo" or "* ".
    const bool keyed = text.size() >= 4 && isDigit(text[1]) &&
                       (startsCaseless(text.substr(2), "lo") || text.substr(2, 2) == "* ");
    if (keyed && extras.codedLogonLine.empty() && logonHour(withoutColourCodes(text)) >= 0) {
      extras.codedLogonLine = std::string(line);
    }
  } else if (first == 'l' || first == '*') {
    const int hour = logonHour(text);
    if (hour >= 0) ++extras.logonsByHour[static_cast<std::size_t>(hour)];
  } else if (first == 'f') {
    if (isSummaryLine(line, "Feedback sent") || isSummaryLine(line, "Feedback")) {
      extras.feedbackLine = std::string(line);
    }
  } else if (first == 'c') {
    if (isSummaryLine(line, "Critical errors")) extras.criticalErrorsLine = std::string(line);
  }
}

std::string codedLineOfDay(const std::string& codedKeyLine, const DayExtras& extras,
                           bool stripCarets) {
  return codedKeyLine.empty() && !stripCarets ? extras.codedLogonLine : codedKeyLine;
}

}  // namespace vornel
