#include "checks.h"

#include <algorithm>
#include <vector>

#include "bulletin/history_expand.h"
#include "bulletin/history_figures.h"
#include "dos/channels.h"
#include "models.h"

namespace vornel::fuzz {

namespace {

// A period of three days, the middle one lost, with figures of every kind:
// sizes of two releases, minutes, a date, counts of 0 and at the 16-bit limit.
HistoryFigures periodFigures() {
  std::vector<HistoryDay> days(3);
  days[0].hasLog = true;
  days[0].stats.logDate = "12-21-2026";
  days[0].stats.totalMinsLine = "Total mins active..: 187";
  days[0].stats.percentLine = "Percent of activity: 12 (5 calls)";
  days[0].stats.downloadsLine = "Downloads today....: 2-650 KB";
  days[0].stats.doorsOpened = 32767;
  days[0].extras.logonsByHour[6] = 3;
  days[0].extras.logonsByHour[23] = 1;
  days[0].extras.feedbackLine = "FeedBack sent......: 2";
  days[2].hasLog = true;
  days[2].stats.logDate = "12-19-1998";
  days[2].stats.percentLine = "Percent of activity: 0 (9 calls)";
  days[2].stats.downloadsLine = "Downloads today....: 3-1657k";
  days[2].extras.logonsByHour[6] = 5;
  return HistoryFigures(days);
}

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The history template rules, written out once more from their
// description: a figure or bar and the cursor-back over it, nothing for an
// empty one.
std::string backOver(const std::string& s) {
  return s.empty() ? s : s + "\x1b[" + std::to_string(s.size()) + "D";
}

std::int64_t fieldAfter(std::string_view rest) {
  if (rest.size() >= 3 && rest[0] == '\x1b' && rest[1] == '[') {
    std::size_t i = 2;
    std::int64_t n = 0;
    while (i < rest.size() && isDigit(rest[i]) && n < 10000) n = n * 10 + (rest[i++] - '0');
    if (i < rest.size() && rest[i] == 'C') return i == 2 ? 1 : n;
  }
  std::int64_t rights = 0;
  while (rest.substr(2 * static_cast<std::size_t>(rights)).starts_with("\x16\x06")) ++rights;
  if (rights > 0) return rights;
  std::size_t blanks = 0;
  while (blanks < rest.size() && rest[blanks] == ' ') ++blanks;
  return static_cast<std::int64_t>(blanks);
}

// A bar or graph row drawn over the blanks of its field stands in their
// place: they are not written, the cursor goes back over the rest only.
// The template's bytes it took after the code.
std::size_t drawnInField(std::string& out, const std::string& drawn, std::string_view after) {
  std::size_t blanks = 0;
  while (blanks < after.size() && after[blanks] == ' ') ++blanks;
  const std::size_t covered = std::min(blanks, drawn.size());
  out += drawn;
  if (drawn.size() > covered) out += "\x1b[" + std::to_string(drawn.size() - covered) + "D";
  return covered;
}

// 0 stands for no day: too few bytes, a non-digit and "00" all give it.
int dayOf(std::string_view two) {
  if (two.size() < 2 || !isDigit(two[0]) || !isDigit(two[1])) return 0;
  return (two[0] - '0') * 10 + (two[1] - '0');
}

std::string model(std::string_view t, const HistoryFigures& f) {
  std::string out;
  std::size_t i = 0;
  while (i < t.size()) {
    if (t[i] != '@') {
      out += t[i++];
      continue;
    }
    const std::string_view rest = t.substr(i + 1);
    if (rest.size() < 2) {
      out += t.substr(i);
      break;
    }
    if (rest[0] == 'H' && rest.size() >= 3 && isDigit(rest[1]) && isDigit(rest[2]) &&
        rest[1] >= '1' && rest[1] <= rest[2]) {
      // No field, no row, as for a bar.
      const std::int64_t field = fieldAfter(rest.substr(3));
      const std::string row =
          field == 0 ? std::string()
                     : hourGraphRow(f.logonsByHour(), rest[1] - '0', rest[2] - '0',
                                    static_cast<int>(std::max<std::int64_t>(1, field / 24)));
      i += 4 + drawnInField(out, row, rest.substr(3));
      continue;
    }
    const std::string barCode(rest.substr(1, 2));
    if (rest[0] == 'B' && rest.size() >= 5 && HistoryFigures::isCode(barCode) && barCode != "LD" &&
        dayOf(rest.substr(3, 2)) > 0) {
      const int day = dayOf(rest.substr(3, 2));
      const std::int64_t value =
          day <= f.dayCount() ? std::max<std::int64_t>(0, f.dayNumber(barCode, day).value_or(0)) : 0;
      const std::string bar =
          horizontalBar(barHalfCells(value, f.busiest(barCode), fieldAfter(rest.substr(5))));
      i += 6 + drawnInField(out, bar, rest.substr(5));
      continue;
    }
    const std::string code(rest.substr(0, 2));
    if (!HistoryFigures::isCode(code)) {
      out += code;
      i += 3;
      continue;
    }
    const int day = dayOf(rest.substr(2, 2));
    if (day == 0) {
      out += backOver(f.period(code));
      i += 3;
    } else {
      if (day <= f.dayCount()) out += backOver(f.dayText(code, day));
      i += 5;
    }
  }
  return out;
}

}  // namespace

void checkHistoryExpansion(std::string_view input) {
  static const HistoryFigures figures = periodFigures();
  const std::string templateBytes(input);
  const std::string got = expandedOnBoard(
      templateBytes, "GRAVH1.ANS", 1,
      [&](Channels& ch, int in, int out) { expandHistoryTemplate(ch, in, out, figures); });
  require(got == model(pictureOf(templateBytes), figures),
          "the history bulletin differs from the rules");
}

}  // namespace vornel::fuzz
