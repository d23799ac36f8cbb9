#include "bulletin/year_expand.h"

#include <algorithm>
#include <optional>

#include "bulletin/history_expand.h"

namespace vornel {
namespace {

using Kind = YearCode::Kind;

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Two digits at `at` as a number, nothing when there are not two.
std::optional<int> twoDigitsAt(std::string_view t, std::size_t at) {
  if (at + 2 > t.size() || !isDigit(t[at]) || !isDigit(t[at + 1])) return std::nullopt;
  return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

// "@BSPss", a speed's bar, or "@BXYmm", month mm's (01 to 99).
bool barAt(std::string_view t, std::size_t at, YearCode& found) {
  if (t[at + 1] != 'B' || at + 6 > t.size()) return false;
  const std::string code(t.substr(at + 2, 2));
  const std::optional<int> n = twoDigitsAt(t, at + 4);
  if (!n) return false;
  if (code == "SP") {
    found = {Kind::speedBar, code, *n, 6};
    return true;
  }
  if (!YearFigures::isCode(code) || code == "LD" || *n == 0) return false;
  found = {Kind::bar, code, *n, 6};
  return true;
}

// "@AXY", since the first record.
bool allTimeAt(std::string_view t, std::size_t at, YearCode& found) {
  if (t[at + 1] != 'A' || at + 4 > t.size()) return false;
  const std::string code(t.substr(at + 2, 2));
  if (!YearFigures::isCode(code)) return false;
  found = {Kind::allTime, code, 0, 4};
  return true;
}

// "@SPss", "@SNss" and "@SP"; "@TD" and "@TC".
bool speedOrBusiestAt(std::string_view t, std::size_t at, YearCode& found) {
  const std::string_view code = t.substr(at + 1, 2);
  if (code == "TD" || code == "TC") {
    found = {code == "TD" ? Kind::busiestDate : Kind::busiestCalls, {}, 0, 3};
    return true;
  }
  if (code != "SP" && code != "SN") return false;
  const std::optional<int> slot = twoDigitsAt(t, at + 3);
  if (slot) {
    found = {code == "SP" ? Kind::speedCalls : Kind::speedName, {}, *slot, 5};
    return true;
  }
  if (code == "SN") return false;
  found = {Kind::speedTotal, {}, 0, 3};
  return true;
}

// "@XY", the 12 months' figure, or "@XYmm", month mm's.
bool figureAt(std::string_view t, std::size_t at, YearCode& found) {
  const std::string code(t.substr(at + 1, 2));
  if (!YearFigures::isCode(code)) return false;
  const int month = twoDigitsAt(t, at + 3).value_or(0);
  found = {month == 0 ? Kind::twelveMonths : Kind::month, code, month, month == 0 ? 3u : 5u};
  return true;
}

std::string numberText(const std::optional<std::int64_t>& n) {
  return n ? std::to_string(*n) : std::string();
}

class Expansion {
 public:
  Expansion(const std::string& t, const YearFigures& f) : t_(t), f_(f) {}

  // The piece for the "@" at `at`, and where the template goes on after it.
  std::string piece(std::size_t& at) const {
    const YearCode found = yearCodeAt(t_, at);
    const std::size_t code = at;
    at += found.length;
    const auto slot = static_cast<std::size_t>(found.number);
    switch (found.kind) {
      case Kind::none:
        // No code: its two bytes are written without the "@"; an "@" at
        // the very end is kept as it stands.
        return t_.substr(code + (found.length < 3 ? 0 : 1), found.length < 3 ? found.length : 2);
      case Kind::twelveMonths: return textInPlace(f_.twelveMonths(found.code));
      case Kind::month:
        return found.number <= yearMonths ? textInPlace(f_.monthText(found.code, found.number))
                                          : "";
      case Kind::bar: {
        std::int64_t value = 0;
        if (found.number <= yearMonths) {
          value = std::max<std::int64_t>(0, f_.monthNumber(found.code, found.number).value_or(0));
        }
        return barOf(value, f_.busiestMonth(found.code), at);
      }
      case Kind::allTime: return textInPlace(f_.allTime(found.code));
      case Kind::speedCalls: return textInPlace(numberText(f_.speedCalls(slot)));
      case Kind::speedName: return textInPlace(f_.speedName(slot));
      case Kind::speedBar:
        return barOf(std::max<std::int64_t>(0, f_.speedCalls(slot).value_or(0)), f_.busiestSpeed(),
                     at);
      case Kind::speedTotal: return textInPlace(numberText(f_.speedTotal()));
      case Kind::busiestDate: return f_.busiestDay() ? textInPlace(f_.busiestDay()->date) : "";
      case Kind::busiestCalls:
        return f_.busiestDay() ? textInPlace(std::to_string(f_.busiestDay()->calls)) : "";
    }
    return {};
  }

 private:
  std::string barOf(std::int64_t value, std::int64_t busiest, std::size_t fieldAt) const {
    return textInPlace(horizontalBar(barHalfCells(value, busiest, historyFieldAt(t_, fieldAt))));
  }

  const std::string& t_;
  const YearFigures& f_;
};

}  // namespace

YearCode yearCodeAt(std::string_view t, std::size_t at) {
  YearCode found;
  if (at + 3 > t.size()) {
    found.length = t.size() - at;
    return found;
  }
  if (barAt(t, at, found) || allTimeAt(t, at, found) || speedOrBusiestAt(t, at, found) ||
      figureAt(t, at, found)) {
    return found;
  }
  return found;
}

std::string expandYearText(const std::string& t, const YearFigures& figures) {
  const Expansion expansion(t, figures);
  std::string out;
  std::size_t at = 0;
  while (at < t.size()) {
    const std::size_t next = t.find('@', at);
    const std::size_t end = next == std::string::npos ? t.size() : next;
    out.append(t, at, end - at);
    at = end;
    if (at < t.size()) out += expansion.piece(at);
  }
  return out;
}

void expandYearTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                        const YearFigures& figures) {
  channels.writeText(bulletinChannel,
                     expandYearText(readTemplateText(channels, templateChannel), figures));
}

}  // namespace vornel
