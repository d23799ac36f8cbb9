#include "bulletin/history_expand.h"

#include <algorithm>

#include "dos/strings.h"

namespace vornel {
namespace {

constexpr int hours = 24;

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Two digits at `at`, 1 to 99, or 0.
int dayAt(const std::string& t, std::size_t at) {
  if (at + 2 > t.size() || !isDigit(t[at]) || !isDigit(t[at + 1])) return 0;
  return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

bool hasNumbers(std::string_view code) { return code != "LD"; }

class Expansion {
 public:
  Expansion(const std::string& t, const HistoryFigures& f) : t_(t), f_(f) {}

  // The piece for the "@" at `at`, and where the template goes on after it.
  std::string piece(std::size_t& at) const {
    const std::string_view code = std::string_view(t_).substr(at + 1, 2);
    if (code.size() < 2) {  // an "@" at the very end is kept as it stands
      const std::string rest = t_.substr(at);
      at = t_.size();
      return rest;
    }
    std::string out;
    if (graphRow(at, out) || bar(at, out) || figure(at, out)) return out;
    at += 3;  // no code: its two bytes are written without the "@"
    return std::string(code);
  }

 private:
  bool graphRow(std::size_t& at, std::string& out) const {
    if (t_[at + 1] != 'H' || !isDigit(t_[at + 2]) || at + 3 >= t_.size() || !isDigit(t_[at + 3])) {
      return false;
    }
    const int row = t_[at + 2] - '0';
    const int rows = t_[at + 3] - '0';
    if (row < 1 || row > rows) return false;
    at += 4;
    const auto perHour = static_cast<int>(std::max<std::int64_t>(1, fieldAfterCode(t_, at) / hours));
    out = textInPlace(hourGraphRow(f_.logonsByHour(), row, rows, perHour));
    return true;
  }

  bool bar(std::size_t& at, std::string& out) const {
    if (t_[at + 1] != 'B' || at + 6 > t_.size()) return false;
    const std::string code = t_.substr(at + 2, 2);
    const int day = dayAt(t_, at + 4);
    if (!HistoryFigures::isCode(code) || !hasNumbers(code) || day == 0) return false;
    at += 6;
    std::int64_t value = 0;
    if (day <= f_.dayCount()) value = std::max<std::int64_t>(0, f_.dayNumber(code, day).value_or(0));
    out = textInPlace(horizontalBar(barHalfCells(value, f_.busiest(code), fieldAfterCode(t_, at))));
    return true;
  }

  bool figure(std::size_t& at, std::string& out) const {
    const std::string code = t_.substr(at + 1, 2);
    if (!HistoryFigures::isCode(code)) return false;
    const int day = dayAt(t_, at + 3);
    at += day == 0 ? 3 : 5;
    if (day == 0) {
      out = textInPlace(f_.period(code));
    } else {
      out = day <= f_.dayCount() ? textInPlace(f_.dayText(code, day)) : "";
    }
    return true;
  }

  const std::string& t_;
  const HistoryFigures& f_;
};

std::string readWhole(Channels& channels, int channel) {
  std::string t;
  while (!channels.atEndOfFile(channel)) t += channels.readChars(channel, 1);
  return t;
}

}  // namespace

std::string textInPlace(const std::string& text) {
  if (text.empty()) return text;
  return text + "\x1b[" + std::to_string(text.size()) + "D";
}

std::int64_t fieldAfterCode(const std::string& t, std::size_t at) {
  if (t.compare(at, 2, "\x1b[") == 0) {
    std::size_t i = at + 2;
    std::int64_t n = 0;
    while (i < t.size() && isDigit(t[i]) && n < 10000) n = n * 10 + (t[i++] - '0');
    if (i < t.size() && t[i] == 'C') return i == at + 2 ? 1 : n;
  }
  std::size_t i = at;
  while (i < t.size() && t[i] == ' ') ++i;
  return static_cast<std::int64_t>(i - at);
}

std::int64_t barHalfCells(std::int64_t value, std::int64_t busiest, std::int64_t width) {
  if (value <= 0 || busiest <= 0 || width <= 0) return 0;
  const std::int64_t whole = 2 * width;
  const std::int64_t half = (2 * std::min(value, busiest) * whole + busiest) / (2 * busiest);
  return std::clamp<std::int64_t>(half, 1, whole);
}

std::string horizontalBar(std::int64_t halfCells) {
  std::string bar(static_cast<std::size_t>(halfCells / 2), fullBlock);
  if (halfCells % 2 != 0) bar += leftHalfBlock;
  return bar;
}

std::string hourGraphRow(const std::array<std::int64_t, 24>& logons, int row, int rows,
                         int perHour) {
  const std::int64_t busiest = *std::max_element(logons.begin(), logons.end());
  const int level = rows - row;  // 0 for the bottom row
  std::string out;
  for (const std::int64_t n : logons) {
    const std::int64_t half = barHalfCells(n, busiest, rows);
    const char cell = half >= 2 * (level + 1) ? fullBlock
                      : half == 2 * level + 1 ? lowerHalfBlock
                                              : ' ';
    out.append(static_cast<std::size_t>(perHour), cell);
  }
  return out;
}

void expandCodes(Channels& channels, int templateChannel, int bulletinChannel,
                 const std::function<std::string(const std::string&, std::size_t&)>& piece) {
  const std::string t = readWhole(channels, templateChannel);
  std::size_t at = 0;
  while (at < t.size()) {
    const std::size_t next = t.find('@', at);
    const std::size_t end = next == std::string::npos ? t.size() : next;
    channels.writeText(bulletinChannel, std::string_view(t).substr(at, end - at));
    at = end;
    if (at < t.size()) channels.writeText(bulletinChannel, piece(t, at));
  }
}

void expandHistoryTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                           const HistoryFigures& figures) {
  expandCodes(channels, templateChannel, bulletinChannel,
              [&](const std::string& t, std::size_t& at) { return Expansion(t, figures).piece(at); });
}

}  // namespace vornel
