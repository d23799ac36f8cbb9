/*
 * Turns a run of daily logs into a display text and an optional number for each code, per day and
 * for the period as a whole. The constructor does nearly all the work: each day's record goes
 * through deriveSummaryValues, dayFigure makes a text and a number of each result, and the numbers
 * are summed into the period's text. The accessors then read what was stored, by code and by day,
 * with day 1 at index 0. An absent figure stays distinct from a figure of 0 until busiest folds
 * the two together.
 */
#include "bulletin/history_figures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "bulletin/placeholders.h"
#include "bulletin/renegade_size.h"
#include "dos/strings.h"

namespace vornel {

// The day's codes, in the day's order, then the period's own.
const std::array<std::string_view, historyCodeCount> historyCodes = [] {
  std::array<std::string_view, historyCodeCount> codes{};
  for (std::size_t i = 0; i < summaryCodeCount; ++i) codes[i] = placeholders[i].code;
  codes[summaryCodeCount] = "FB";
  codes[summaryCodeCount + 1] = "ER";
  return codes;
}();

namespace {

constexpr std::int64_t minutesPerDay = 1440;

// An unknown code gives historyCodeCount, the end of the table, and isCode and code both test for
// that value.
std::size_t indexOf(std::string_view code) {
  const auto at = std::find(historyCodes.begin(), historyCodes.end(), code);
  return static_cast<std::size_t>(at - historyCodes.begin());
}

bool isSize(std::string_view code) { return code == "DK" || code == "UK"; }

// A figure's number: what textToNumber reads, whole, kept to a range no
// sum of 99 days can leave.
std::optional<std::int64_t> numberOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const double n = std::trunc(textToNumber(text));
  // The clamp comes before the cast because converting a double beyond the integer's range is
  // undefined. At the limit 99 days add up to 9.9e13, which fits in 64 bits even when multiplied
  // by 100 for the PA share.
  return static_cast<std::int64_t>(std::clamp(n, -1e12, 1e12));
}

// The day's display string and number of a code, as the day run derives it.
struct DayFigure {
  std::string text;
  std::optional<std::int64_t> number;
};

DayFigure dayFigure(std::string_view code, const HistoryDay& day, const SummaryValues& values) {
  if (!day.hasLog) return {code == "LD" ? std::string(noLogText) : std::string(), std::nullopt};
  // These two come from the extras and are not in placeholders, so they must be handled before the
  // lookup below, which would return nullptr for them.
  if (code == "FB" || code == "ER") {
    const std::string text =
        valueAfterColon(code == "FB" ? day.extras.feedbackLine : day.extras.criticalErrorsLine);
    return {text, numberOf(text)};
  }
  const std::string& text = *values.lookup(code);
  if (code == "LD") return {text, std::nullopt};
  if (isSize(code)) {
    // Written one way for the whole history, whichever release logged the day.
    const std::optional<TenthsOfKb> size = readRenegadeSize(text);
    // "1657k" is read as 16570 tenths and shown as "1.6 MB"; a text that is no size is shown as it
    // stands and has no number.
    return {size ? renegadeSize(*size) : text, size};
  }
  return {text, numberOf(text)};
}

// Days of 5, none and 7 give 12, and a single day of 0 gives 0; the sum is absent only when no day
// has a number.
std::optional<std::int64_t> sumOf(const std::vector<std::optional<std::int64_t>>& numbers) {
  std::optional<std::int64_t> sum;
  for (const auto& n : numbers) {
    if (n) sum = sum.value_or(0) + *n;
  }
  return sum;
}

// "12-15-2026 to 12-21-2026": the oldest and the newest date logged.
std::string periodDates(const std::vector<HistoryDay>& days) {
  std::string first, last;
  for (const HistoryDay& d : days) {
    if (!d.hasLog || d.stats.logDate.empty()) continue;
    // Days come newest first, so the first date met stays as the newest while the other is
    // overwritten down to the oldest. The order is taken from the list, as the dates themselves
    // are not compared for age.
    if (last.empty()) last = d.stats.logDate;
    first = d.stats.logDate;
  }
  if (first == last) return first;
  return first + " to " + last;
}

}  // namespace

HistoryCodeInfo historyCodeInfo(std::string_view code) {
  // Sums of 99 days of counts that stop at 32767: 3,243,933 at most.
  constexpr std::size_t widestSum = 7;
  if (code == "FB") return {"feedback sent", widestCount, widestSum};
  if (code == "ER") return {"critical errors", widestCount, widestSum};
  for (const Placeholder& p : placeholders) {
    if (p.code != code) continue;
    if (code == "LD") return {p.meaning, p.widest, 24};  // "12-15-2026 to 12-21-2026"
    if (code == "TM") return {p.meaning, p.widest, 6};   // 99 days of 1,440 minutes
    if (isSize(code) || code == "PA") return {p.meaning, p.widest, p.widest};
    return {p.meaning, p.widest, widestSum};
  }
  return {};
}

bool HistoryFigures::isCode(std::string_view code) { return indexOf(code) < historyCodeCount; }

HistoryFigures::HistoryFigures(const std::vector<HistoryDay>& days) : days_(days) {
  std::vector<SummaryValues> values;
  for (const HistoryDay& d : days_) values.push_back(deriveSummaryValues(d.stats));
  for (std::size_t c = 0; c < historyCodeCount; ++c) {
    Code& code = codes_[c];
    for (std::size_t d = 0; d < days_.size(); ++d) {
      DayFigure f = dayFigure(historyCodes[c], days_[d], values[d]);
      code.dayTexts.push_back(std::move(f.text));
      code.dayNumbers.push_back(f.number);
    }
    const std::optional<std::int64_t> sum = sumOf(code.dayNumbers);
    if (isSize(historyCodes[c])) {
      code.period = sum ? renegadeSize(*sum) : "";
    } else if (historyCodes[c] != "LD" && historyCodes[c] != "PA") {
      code.period = sum ? std::to_string(*sum) : "";
    }
  }
  codes_[indexOf("LD")].period = periodDates(days_);

  // As Renegade works out a day's share: minutes * 100 div 1440, here over
  // the days that logged their minutes.
  const Code& minutes = codes_[indexOf("TM")];
  const auto minuteDays = std::count_if(minutes.dayNumbers.begin(), minutes.dayNumbers.end(),
                                        [](const auto& n) { return n.has_value(); });
  // Without any logged minutes the sum is absent and the divisor 0, so PA keeps its empty period.
  if (minuteDays > 0) {
    // Multiplying first saves the share from integer division: 48700 / 2880 gives 16, where 487 /
    // 2880 would give 0.
    const std::int64_t share = *sumOf(minutes.dayNumbers) * 100 / (minutesPerDay * minuteDays);
    codes_[indexOf("PA")].period = std::to_string(share);
  }

  for (const HistoryDay& d : days_) {
    for (std::size_t h = 0; h < 24; ++h) logonsByHour_[h] += d.extras.logonsByHour[h];
  }
}

// Throws for an unknown code. The reference points into this object, so what period and dayText
// return lives only as long as it does.
const HistoryFigures::Code& HistoryFigures::code(std::string_view code) const {
  const std::size_t i = indexOf(code);
  if (i >= historyCodeCount) throw std::out_of_range("no history code");
  return codes_[i];
}

const std::string& HistoryFigures::period(std::string_view c) const { return code(c).period; }

// Day 0 wraps round to a huge index, so at() throws for it just as for a day past the last.
const std::string& HistoryFigures::dayText(std::string_view c, int day) const {
  return code(c).dayTexts.at(static_cast<std::size_t>(day - 1));
}

std::optional<std::int64_t> HistoryFigures::dayNumber(std::string_view c, int day) const {
  return code(c).dayNumbers.at(static_cast<std::size_t>(day - 1));
}

std::int64_t HistoryFigures::busiest(std::string_view c) const {
  std::int64_t most = 0;
  for (const auto& n : code(c).dayNumbers) most = std::max(most, n.value_or(0));
  return most;
}

}  // namespace vornel
