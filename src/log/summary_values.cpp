#include "log/summary_values.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "run/strings.h"

namespace vornel {
namespace {

constexpr long toEnd = static_cast<long>(maxStringLength);

long length(const std::string& s) { return static_cast<long>(s.size()); }

std::string trimBoth(const std::string& s) { return trimLeading(trimTrailing(s)); }

std::size_t codeIndex(std::string_view code) {
  return static_cast<std::size_t>(std::find(summaryCodes.begin(), summaryCodes.end(), code) -
                                  summaryCodes.begin());
}

// The text of `s` before the first of `stops`, all of it without one.
std::string beforeFirstOf(const std::string& s, std::initializer_list<std::string_view> stops) {
  long stop = length(s) + 1;
  for (const std::string_view end : stops) {
    const long at = findFirst(s, end);
    if (at > 0) stop = std::min(stop, at);
  }
  return leftOf(s, stop - 1);
}

// Renegade prints the call count as "18 (7 calls)"; older boards had "(6 of 9)".
std::string callCount(const std::string& percentText, long p) {
  if (p == 0) return {};
  return beforeFirstOf(midOf(percentText, p + 1, toEnd), {" ", ")"});
}

// Renegade 1.30 on writes "Callers         : 7" in place of the percent
// line and "Activity        : 264 Minutes (18%)" in place of the minutes.
bool hasLabel(const std::string& line, std::string_view label) {
  return trimLeading(line).starts_with(label);
}

bool isActivityLine(const std::string& totalMinsLine) { return hasLabel(totalMinsLine, "Activity"); }
bool isCallersLine(const std::string& percentLine) { return hasLabel(percentLine, "Callers"); }

// "264 Minutes (18%)" gives 264.
std::string activityMinutes(const std::string& activityText) {
  return beforeFirstOf(activityText, {" "});
}

// "264 Minutes (18%)" gives 18; nothing without the "(".
std::string activityPercent(const std::string& activityText) {
  const long p = findFirst(activityText, "(");
  if (p == 0) return {};
  return trimBoth(beforeFirstOf(midOf(activityText, p + 1, toEnd), {"%", ")"}));
}

// TM, PA and NC: from the classic minutes and percent lines, or from the
// later "Activity" and "Callers" lines, each by the label it carries.
void setActivityAndCalls(SummaryValues& values, const DayStats& stats) {
  const std::string minutesText = valueAfterColon(stats.totalMinsLine);
  const std::string percentText = valueAfterColon(stats.percentLine);
  const bool activity = isActivityLine(stats.totalMinsLine);
  const bool callers = isCallersLine(stats.percentLine);
  const long p = findFirst(percentText, "(");

  values.set("TM", activity ? activityMinutes(minutesText) : minutesText);
  if (activity) {
    values.set("PA", activityPercent(minutesText));
  } else if (callers) {
    values.set("PA", "");
  } else {
    values.set("PA", p > 0 ? trimBoth(leftOf(percentText, p - 1)) : percentText);
  }
  values.set("NC", callers ? percentText : callCount(percentText, p));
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

Transfers splitTransfers(const std::string& text) {
  const long d = findFirst(text, "-");
  if (d == 0) return splitAtSlash(text);
  const long k = findFirst(text, "k") - 1;
  // With a "k" the size keeps its historic cut, which counts from the
  // start of the text rather than from the "-".
  return {trimLeading(leftOf(text, d - 1)), midOf(text, d + 1, k >= 0 ? k : toEnd)};
}

}  // namespace

const std::string* SummaryValues::lookup(std::string_view code) const {
  const std::size_t i = codeIndex(code);
  return i < values_.size() ? &values_[i] : nullptr;
}

void SummaryValues::set(std::string_view code, std::string value) {
  // Only deriveSummaryValues sets values, with listed codes; others are dropped.
  const std::size_t i = codeIndex(code);
  if (i < values_.size()) values_[i] = std::move(value);
}

std::string valueAfterColon(const std::string& line) {
  return trimBoth(rightOf(line, length(line) - findFirst(line, ":")));
}

SummaryValues deriveSummaryValues(const DayStats& stats) {
  SummaryValues values;
  const Transfers downloads = splitTransfers(valueAfterColon(stats.downloadsLine));
  const Transfers uploads = splitTransfers(valueAfterColon(stats.uploadsLine));

  setActivityAndCalls(values, stats);
  values.set("NU", valueAfterColon(stats.newUsersLine));
  values.set("PP", valueAfterColon(stats.publicPostsLine));
  values.set("PM", valueAfterColon(stats.privateMailLine));
  values.set("DN", downloads.files);
  values.set("DK", downloads.size);
  values.set("DO", intToText(stats.doorsOpened));
  values.set("DC", intToText(stats.droppedCarriers));
  values.set("UN", uploads.files);
  values.set("UK", uploads.size);
  values.set("QD", intToText(stats.qwkDownloads));
  values.set("RU", intToText(stats.repUploads));
  values.set("CA", intToText(stats.chatAttempts));
  values.set("CE", intToText(stats.chatsEntered));
  values.set("TE", intToText(stats.timeBankEntries));
  values.set("MD", intToText(stats.minsDeposited));
  values.set("MW", intToText(stats.minsWithdrawn));
  values.set("VE", intToText(stats.votingBoothEntries));
  values.set("VN", intToText(stats.newTopics));
  values.set("VC", intToText(stats.newChoices));
  values.set("LD", stats.logDate);
  return values;
}

}  // namespace vornel
