#include "bulletin/history_expand.h"

#include <algorithm>

#include "dos/strings.h"

namespace vornel {
namespace {

constexpr int hours = 24;

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Two digits at `at`, 1 to 99, or 0.
int dayAt(std::string_view t, std::size_t at) {
  if (at + 2 > t.size() || !isDigit(t[at]) || !isDigit(t[at + 1])) return 0;
  return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

bool hasNumbers(std::string_view code) { return code != "LD"; }

// "@Hrh": row r (1 to h) of an h-row graph.
bool graphRowAt(std::string_view t, std::size_t at, HistoryCode& found) {
  if (at + 3 >= t.size() || t[at + 1] != 'H' || !isDigit(t[at + 2]) || !isDigit(t[at + 3])) {
    return false;
  }
  const int row = t[at + 2] - '0';
  const int rows = t[at + 3] - '0';
  if (row < 1 || row > rows) return false;
  found = {HistoryCode::Kind::graphRow, {}, 0, row, rows, 4};
  return true;
}

// "@BXYdd": a bar of day dd's XY.
bool barAt(std::string_view t, std::size_t at, HistoryCode& found) {
  if (t[at + 1] != 'B' || at + 6 > t.size()) return false;
  const std::string code(t.substr(at + 2, 2));
  const int day = dayAt(t, at + 4);
  if (!HistoryFigures::isCode(code) || !hasNumbers(code) || day == 0) return false;
  found = {HistoryCode::Kind::bar, code, day, 0, 0, 6};
  return true;
}

// "@XY", the period's figure, or "@XYdd", day dd's.
bool figureAt(std::string_view t, std::size_t at, HistoryCode& found) {
  const std::string code(t.substr(at + 1, 2));
  if (!HistoryFigures::isCode(code)) return false;
  const int day = dayAt(t, at + 3);
  found = {day == 0 ? HistoryCode::Kind::period : HistoryCode::Kind::day,
           code,
           day,
           0,
           0,
           day == 0 ? 3u : 5u};
  return true;
}

class Expansion {
 public:
  Expansion(const std::string& t, const HistoryFigures& f) : t_(t), f_(f) {}

  // The piece for the "@" at `at`, and where the template goes on after it.
  std::string piece(std::size_t& at) const {
    const HistoryCode found = historyCodeAt(t_, at);
    const std::size_t code = at;
    at += found.length;
    switch (found.kind) {
      case HistoryCode::Kind::none:
        // No code: its two bytes are written without the "@"; an "@" at
        // the very end is kept as it stands.
        return t_.substr(code + (found.length < 3 ? 0 : 1), found.length < 3 ? found.length : 2);
      case HistoryCode::Kind::graphRow: {
        const auto perHour =
            static_cast<int>(std::max<std::int64_t>(1, historyFieldAt(t_, at) / hours));
        return textInPlace(hourGraphRow(f_.logonsByHour(), found.row, found.rows, perHour));
      }
      case HistoryCode::Kind::bar: {
        std::int64_t value = 0;
        if (found.day <= f_.dayCount()) {
          value = std::max<std::int64_t>(0, f_.dayNumber(found.code, found.day).value_or(0));
        }
        return textInPlace(
            horizontalBar(barHalfCells(value, f_.busiest(found.code), historyFieldAt(t_, at))));
      }
      case HistoryCode::Kind::period: return textInPlace(f_.period(found.code));
      case HistoryCode::Kind::day:
        return found.day <= f_.dayCount() ? textInPlace(f_.dayText(found.code, found.day)) : "";
    }
    return {};
  }

 private:
  const std::string& t_;
  const HistoryFigures& f_;
};

}  // namespace

std::string textInPlace(const std::string& text) {
  if (text.empty()) return text;
  return text + "\x1b[" + std::to_string(text.size()) + "D";
}

std::string readTemplateText(Channels& channels, int channel) {
  std::string t;
  while (!channels.atEndOfFile(channel)) t += channels.readChars(channel, 1);
  return t;
}

HistoryCode historyCodeAt(std::string_view t, std::size_t at) {
  HistoryCode found;
  if (at + 3 > t.size()) {
    found.length = t.size() - at;
    return found;
  }
  if (graphRowAt(t, at, found) || barAt(t, at, found) || figureAt(t, at, found)) return found;
  return found;
}

std::int64_t historyFieldAt(std::string_view t, std::size_t at) {
  if (t.compare(at, 2, "\x1b[") == 0) {
    std::size_t i = at + 2;
    std::int64_t n = 0;
    while (i < t.size() && isDigit(t[i]) && n < 10000) n = n * 10 + (t[i++] - '0');
    if (i < t.size() && t[i] == 'C') return i == at + 2 ? 1 : n;
  }
  // AVATAR's cursor-right, ^V^F, once for each column.
  std::int64_t rights = 0;
  while (t.compare(at + 2 * static_cast<std::size_t>(rights), 2, "\x16\x06") == 0) ++rights;
  if (rights > 0) return rights;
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

std::string expandHistoryText(const std::string& t, const HistoryFigures& figures) {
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

void expandHistoryTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                           const HistoryFigures& figures) {
  channels.writeText(bulletinChannel,
                     expandHistoryText(readTemplateText(channels, templateChannel), figures));
}

}  // namespace vornel
