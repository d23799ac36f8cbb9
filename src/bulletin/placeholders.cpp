#include "bulletin/placeholders.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "dos/strings.h"

namespace vornel {
namespace {

constexpr long toEnd = static_cast<long>(maxStringLength);

long length(const std::string& s) { return static_cast<long>(s.size()); }

std::string trimBoth(const std::string& s) { return trimLeading(trimTrailing(s)); }

// The text of `s` before the first of `stops`, all of it without one.
std::string beforeFirstOf(const std::string& s, std::initializer_list<std::string_view> stops) {
  long stop = length(s) + 1;
  for (const std::string_view end : stops) {
    const long at = findFirst(s, end);
    if (at > 0) stop = std::min(stop, at);
  }
  return leftOf(s, stop - 1);
}

// "264 Minutes (18%)" (Renegade 1.30 on) gives 264 minutes; a classic line
// gives its whole value.
std::string totalMinutes(const DayStats& s) {
  if (s.activityLine.empty()) return valueAfterColon(s.totalMinsLine);
  return beforeFirstOf(valueAfterColon(s.activityLine), {" "});
}

// "264 Minutes (18%)" gives 18, nothing without the "("; a classic percent
// line gives its text before the "(", all of it without one. "Callers"
// carries no percentage.
std::string activity(const DayStats& s) {
  if (!s.activityLine.empty()) {
    const std::string text = valueAfterColon(s.activityLine);
    const long p = findFirst(text, "(");
    return p > 0 ? trimBoth(beforeFirstOf(midOf(text, p + 1, toEnd), {"%", ")"})) : "";
  }
  if (!s.callersLine.empty()) return {};
  const std::string text = valueAfterColon(s.percentLine);
  const long p = findFirst(text, "(");
  return p > 0 ? trimBoth(leftOf(text, p - 1)) : text;
}

// Renegade prints the call count as "18 (7 calls)"; older boards had "(6 of 9)";
// 1.30 on, "Callers" holds it alone.
std::string callCount(const DayStats& s) {
  if (!s.callersLine.empty()) return valueAfterColon(s.callersLine);
  const std::string text = valueAfterColon(s.percentLine);
  const long p = findFirst(text, "(");
  if (p == 0) return {};
  return beforeFirstOf(midOf(text, p + 1, toEnd), {" ", ")"});
}

// "files-size": Y2K-era Renegade writes "2-1657k", 1.19 on "0-0 KB" or "3-1.6 MB".
struct Transfers {
  std::string files;
  std::string size;
};

// Renegade 1.30 on joins them with " / ": "3 / 1.6 MB".
Transfers splitAtSlash(const std::string& text) {
  const long slash = findFirst(text, "/");
  if (slash == 0) return {text, {}};
  return {trimBoth(leftOf(text, slash - 1)), trimBoth(midOf(text, slash + 1, toEnd))};
}

Transfers splitTransfers(const std::string& line) {
  const std::string text = valueAfterColon(line);
  const long d = findFirst(text, "-");
  if (d == 0) return splitAtSlash(text);
  const long k = findFirst(text, "k") - 1;
  // With a "k" the size keeps its historic cut, which counts from the
  // start of the text rather than from the "-".
  return {trimLeading(leftOf(text, d - 1)), midOf(text, d + 1, k >= 0 ? k : toEnd)};
}

template <std::string DayStats::*line>
std::string afterColon(const DayStats& s) {
  return valueAfterColon(s.*line);
}

std::string logDate(const DayStats& s) { return s.logDate; }
std::string downloadFiles(const DayStats& s) { return splitTransfers(s.downloadsLine).files; }
std::string downloadSize(const DayStats& s) { return splitTransfers(s.downloadsLine).size; }
std::string uploadFiles(const DayStats& s) { return splitTransfers(s.uploadsLine).files; }
std::string uploadSize(const DayStats& s) { return splitTransfers(s.uploadsLine).size; }

std::size_t codeIndex(std::string_view code) {
  const auto at = std::find_if(placeholders.begin(), placeholders.end(),
                               [&](const Placeholder& p) { return p.code == code; });
  return static_cast<std::size_t>(at - placeholders.begin());
}

}  // namespace

// The widest figures as Renegade logs them: a day has 1,440 minutes and
// 100 percent; sizes are "1,023 KB" or one decimal of MB up ("1,023.9 MB");
// the dates "12-21-2026"; counts and the numbers of its summary lines stop at
// 32767 (a signed 16-bit count).
constinit const std::array<Placeholder, summaryCodeCount> placeholders = {{
    {"TM", nullptr, totalMinutes, "total minutes active", 4},
    {"DK", nullptr, downloadSize, "size downloaded", 10},
    {"UK", nullptr, uploadSize, "size uploaded", 10},
    {"UN", nullptr, uploadFiles, "files uploaded", widestCount},
    {"LD", nullptr, logDate, "the log's date", 10},
    {"VC", &DayStats::newChoices, nullptr, "new voting choices", widestCount},
    {"VN", &DayStats::newTopics, nullptr, "new voting topics", widestCount},
    {"VE", &DayStats::votingBoothEntries, nullptr, "voting booth entries", widestCount},
    {"MW", &DayStats::minsWithdrawn, nullptr, "minutes withdrawn from the time bank", widestCount},
    {"MD", &DayStats::minsDeposited, nullptr, "minutes deposited in the time bank", widestCount},
    {"TE", &DayStats::timeBankEntries, nullptr, "time bank entries", widestCount},
    {"CE", &DayStats::chatsEntered, nullptr, "chats entered", widestCount},
    {"CA", &DayStats::chatAttempts, nullptr, "chat attempts", widestCount},
    {"RU", &DayStats::repUploads, nullptr, "REP packets uploaded", widestCount},
    {"QD", &DayStats::qwkDownloads, nullptr, "QWK packets downloaded", widestCount},
    {"DC", &DayStats::droppedCarriers, nullptr, "dropped carriers", widestCount},
    {"DO", &DayStats::doorsOpened, nullptr, "doors opened", widestCount},
    {"DN", nullptr, downloadFiles, "files downloaded", widestCount},
    {"PM", nullptr, afterColon<&DayStats::privateMailLine>, "private mail sent", widestCount},
    {"NU", nullptr, afterColon<&DayStats::newUsersLine>, "new users", widestCount},
    {"NC", nullptr, callCount, "number of calls", widestCount},
    {"PA", nullptr, activity, "percent of the day active", 3},
    {"PP", nullptr, afterColon<&DayStats::publicPostsLine>, "public posts", widestCount},
}};

const std::string* SummaryValues::lookup(std::string_view code) const {
  const std::size_t i = codeIndex(code);
  return i < values_.size() ? &values_[i] : nullptr;
}

std::optional<CodeText> SummaryValues::codeAt(std::string_view rest) const {
  const std::string* value = lookup(rest.substr(0, 2));
  if (value == nullptr) return std::nullopt;
  return CodeText{2, *value};
}

std::string valueAfterColon(const std::string& line) {
  return trimBoth(rightOf(line, length(line) - findFirst(line, ":")));
}

SummaryValues deriveSummaryValues(const DayStats& stats) {
  std::array<std::string, summaryCodeCount> values;
  for (std::size_t i = 0; i < placeholders.size(); ++i) {
    const Placeholder& p = placeholders[i];
    values[i] = p.count != nullptr ? intToText(stats.*p.count) : p.text(stats);
  }
  return SummaryValues(std::move(values));
}

}  // namespace vornel
