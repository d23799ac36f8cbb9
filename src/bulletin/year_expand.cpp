#include "bulletin/year_expand.h"

#include <algorithm>

#include "bulletin/expand.h"
#include "bulletin/history_expand.h"

namespace vornel {
namespace {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Two digits at `at` as a number, nothing when there are not two.
std::optional<int> twoDigitsAt(std::string_view t, std::size_t at) {
  if (at + 2 > t.size() || !isDigit(t[at]) || !isDigit(t[at + 1])) return std::nullopt;
  return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

std::string numberText(const std::optional<std::int64_t>& n) {
  return n ? std::to_string(*n) : std::string();
}

// A bar of `value` against `busiest` in the field after a code of `length`.
CodeText barText(std::size_t length, std::int64_t value, std::int64_t busiest,
                 std::string_view rest) {
  const std::string_view after = rest.substr(length);
  return drawnInField(length, horizontalBar(barHalfCells(value, busiest, fieldAt(after))), after);
}

}  // namespace

// By the first letter: no figure's code begins with B, A or S, and of those
// beginning with T only TD and TC are the busiest day's.
std::optional<CodeText> YearCodes::codeAt(std::string_view rest) const {
  switch (rest[0]) {
    case 'B': return bar(rest);
    case 'A': return allTime(rest);
    case 'S': return speedOrBusiest(rest);
    case 'T':
      if (rest[1] == 'D' || rest[1] == 'C') return speedOrBusiest(rest);
      break;
    default: break;
  }
  return figure(rest);
}

// @BSPss, a speed's bar; @BXYmm, month mm's (01 to 99).
std::optional<CodeText> YearCodes::bar(std::string_view rest) const {
  if (rest[0] != 'B' || rest.size() < 5) return std::nullopt;
  const std::string_view code = rest.substr(1, 2);
  const std::optional<int> n = twoDigitsAt(rest, 3);
  if (!n) return std::nullopt;
  if (code == "SP") {
    const auto slot = static_cast<std::size_t>(*n);
    return barText(5, std::max<std::int64_t>(0, f_.speedCalls(slot).value_or(0)), f_.busiestSpeed(),
                   rest);
  }
  if (!YearFigures::isCode(code) || code == "LD" || *n == 0) return std::nullopt;
  std::int64_t value = 0;
  if (*n <= yearMonths) value = std::max<std::int64_t>(0, f_.monthNumber(code, *n).value_or(0));
  return barText(5, value, f_.busiestMonth(code), rest);
}

// @AXY, since the first record.
std::optional<CodeText> YearCodes::allTime(std::string_view rest) const {
  if (rest[0] != 'A' || rest.size() < 3) return std::nullopt;
  const std::string_view code = rest.substr(1, 2);
  if (!YearFigures::isCode(code)) return std::nullopt;
  return CodeText{3, f_.allTime(code)};
}

// @SPss, @SNss and @SP; @TD and @TC.
std::optional<CodeText> YearCodes::speedOrBusiest(std::string_view rest) const {
  const std::string_view code = rest.substr(0, 2);
  if (code == "TD" || code == "TC") {
    const auto& b = f_.busiestDay();
    if (!b) return CodeText{2, {}};
    return CodeText{2, code == "TD" ? b->date : std::to_string(b->calls)};
  }
  if (code != "SP" && code != "SN") return std::nullopt;
  const std::optional<int> n = twoDigitsAt(rest, 2);
  if (!n) {
    if (code == "SN") return std::nullopt;
    return CodeText{2, numberText(f_.speedTotal())};
  }
  const auto slot = static_cast<std::size_t>(*n);
  return CodeText{4, code == "SP" ? numberText(f_.speedCalls(slot)) : f_.speedName(slot)};
}

// @XY, the 12 months'; @XYmm, month mm's.
std::optional<CodeText> YearCodes::figure(std::string_view rest) const {
  const std::string_view code = rest.substr(0, 2);
  if (!YearFigures::isCode(code)) return std::nullopt;
  const int month = twoDigitsAt(rest, 2).value_or(0);
  if (month == 0) return CodeText{2, f_.twelveMonths(code)};
  return CodeText{4, month <= yearMonths ? f_.monthText(code, month) : std::string()};
}

std::string expandYearText(const std::string& t, const YearFigures& figures) {
  return expandText(t, YearCodes(figures));
}

void expandYearTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                        const YearFigures& figures) {
  expandTemplate(channels, templateChannel, bulletinChannel, YearCodes(figures));
}

}  // namespace vornel
