#include "bulletin/year_expand.h"

#include <algorithm>

#include "bulletin/history_expand.h"

namespace vornel {
namespace {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Two digits at `at` as a number, nothing when there are not two.
std::optional<int> twoDigitsAt(const std::string& t, std::size_t at) {
  if (at + 2 > t.size() || !isDigit(t[at]) || !isDigit(t[at + 1])) return std::nullopt;
  return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

// A month number, 1 to 99 (past 12 a month with nothing), or 0.
int monthAt(const std::string& t, std::size_t at) { return twoDigitsAt(t, at).value_or(0); }

std::string numberText(const std::optional<std::int64_t>& n) {
  return n ? std::to_string(*n) : std::string();
}

class Expansion {
 public:
  Expansion(const std::string& t, const YearFigures& f) : t_(t), f_(f) {}

  std::string piece(std::size_t& at) const {
    if (at + 3 > t_.size()) {  // an "@" at the very end is kept as it stands
      const std::string rest = t_.substr(at);
      at = t_.size();
      return rest;
    }
    std::string out;
    if (bar(at, out) || allTime(at, out) || speed(at, out) || busiestDay(at, out) ||
        figure(at, out)) {
      return out;
    }
    at += 3;  // no code: its two bytes are written without the "@"
    return t_.substr(at - 2, 2);
  }

 private:
  std::string barOf(std::int64_t value, std::int64_t busiest, std::size_t fieldAt) const {
    return textInPlace(horizontalBar(barHalfCells(value, busiest, fieldAfterCode(t_, fieldAt))));
  }

  bool bar(std::size_t& at, std::string& out) const {
    if (t_[at + 1] != 'B' || at + 6 > t_.size()) return false;
    const std::string code = t_.substr(at + 2, 2);
    const std::optional<int> n = twoDigitsAt(t_, at + 4);
    if (!n) return false;
    if (code == "SP") {
      at += 6;
      const auto slot = static_cast<std::size_t>(*n);
      out = barOf(std::max<std::int64_t>(0, f_.speedCalls(slot).value_or(0)), f_.busiestSpeed(), at);
      return true;
    }
    if (!YearFigures::isCode(code) || code == "LD" || *n == 0) return false;
    at += 6;
    std::int64_t value = 0;
    if (*n <= yearMonths) value = std::max<std::int64_t>(0, f_.monthNumber(code, *n).value_or(0));
    out = barOf(value, f_.busiestMonth(code), at);
    return true;
  }

  bool allTime(std::size_t& at, std::string& out) const {
    if (t_[at + 1] != 'A' || at + 4 > t_.size()) return false;
    const std::string code = t_.substr(at + 2, 2);
    if (!YearFigures::isCode(code)) return false;
    at += 4;
    out = textInPlace(f_.allTime(code));
    return true;
  }

  bool speed(std::size_t& at, std::string& out) const {
    const std::string code = t_.substr(at + 1, 2);
    if (code != "SP" && code != "SN") return false;
    const std::optional<int> slot = twoDigitsAt(t_, at + 3);
    if (!slot) {
      if (code == "SN") return false;
      at += 3;
      out = textInPlace(numberText(f_.speedTotal()));
      return true;
    }
    at += 5;
    const auto s = static_cast<std::size_t>(*slot);
    out = textInPlace(code == "SN" ? f_.speedName(s) : numberText(f_.speedCalls(s)));
    return true;
  }

  bool busiestDay(std::size_t& at, std::string& out) const {
    const std::string code = t_.substr(at + 1, 2);
    if (code != "TD" && code != "TC") return false;
    at += 3;
    const auto& b = f_.busiestDay();
    if (b) out = textInPlace(code == "TD" ? b->date : std::to_string(b->calls));
    return true;
  }

  bool figure(std::size_t& at, std::string& out) const {
    const std::string code = t_.substr(at + 1, 2);
    if (!YearFigures::isCode(code)) return false;
    const int month = monthAt(t_, at + 3);
    at += month == 0 ? 3 : 5;
    if (month == 0) {
      out = textInPlace(f_.twelveMonths(code));
    } else if (month <= yearMonths) {
      out = textInPlace(f_.monthText(code, month));
    }
    return true;
  }

  const std::string& t_;
  const YearFigures& f_;
};

}  // namespace

void expandYearTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                        const YearFigures& figures) {
  expandCodes(channels, templateChannel, bulletinChannel,
              [&](const std::string& t, std::size_t& at) { return Expansion(t, figures).piece(at); });
}

}  // namespace vornel
