#include "bulletin/year_figures.h"

#include <algorithm>
#include <stdexcept>

#include "bulletin/renegade_size.h"

namespace vornel {

const std::array<std::string_view, yearCodeCount> yearCodes = {
    "TM", "DK", "UK", "UN", "LD", "VC", "VN", "VE", "MW", "MD", "TE", "CE", "CA",
    "RU", "QD", "DC", "DO", "DN", "PM", "NU", "NC", "PA", "PP", "FB", "ER", "DY"};

const std::array<std::string_view, yearEmptyCodeCount> yearEmptyCodes = {
    "VC", "VN", "VE", "MW", "MD", "TE", "CE", "CA", "RU", "QD", "DC", "DO"};

namespace {

constexpr std::int64_t minutesPerDay = 1440;
constexpr std::array<std::string_view, 12> monthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::size_t indexOf(std::string_view code) {
  return static_cast<std::size_t>(std::find(yearCodes.begin(), yearCodes.end(), code) -
                                  yearCodes.begin());
}

// Which counter a code shows; nothing for the codes worked out otherwise.
std::optional<std::size_t> counterOf(std::string_view code) {
  if (code == "TM") return counter::minutes;
  if (code == "NC") return counter::calls;
  if (code == "NU") return counter::newUsers;
  if (code == "PP") return counter::posts;
  if (code == "PM") return counter::mail;
  if (code == "FB") return counter::feedback;
  if (code == "ER") return counter::errors;
  if (code == "UN") return counter::uploads;
  if (code == "DN") return counter::downloads;
  if (code == "UK") return counter::uploadKb;
  if (code == "DK") return counter::downloadKb;
  return std::nullopt;
}

bool isSize(std::string_view code) { return code == "DK" || code == "UK"; }

bool isEmptyCode(std::string_view code) {
  return std::find(yearEmptyCodes.begin(), yearEmptyCodes.end(), code) != yearEmptyCodes.end();
}

// A code's number for a group of days (sizes in tenths of a KB), as
// Renegade works a day's share out: minutes * 100 div (1440 * days).
std::optional<std::int64_t> numberOf(std::string_view code, const DayTotals& t) {
  if (t.days == 0 || code == "LD" || isEmptyCode(code)) return std::nullopt;
  if (code == "DY") return t.days;
  if (code == "PA") return t.sums[counter::minutes] * 100 / (minutesPerDay * t.days);
  const std::size_t c = *counterOf(code);
  return isSize(code) ? t.sums[c] * 10 : t.sums[c];
}

std::string textOf(std::string_view code, const std::optional<std::int64_t>& n) {
  if (!n) return {};
  return isSize(code) ? renegadeSize(*n) : std::to_string(*n);
}

std::string datesOf(const DayTotals& t) {
  if (!t.firstDay) return {};
  const std::string first = logDateText(dateOfDayNumber(*t.firstDay));
  const std::string last = logDateText(dateOfDayNumber(*t.lastDay));
  return first == last ? first : first + " to " + last;
}

std::string monthName(std::int64_t monthCount) {
  const std::int64_t year = monthCount / 12;
  return std::string(monthNames[static_cast<std::size_t>(monthCount % 12)]) + " " +
         std::to_string(year);
}

std::int64_t monthCountOf(std::int64_t day) {
  const CalendarDate d = dateOfDayNumber(day);
  return static_cast<std::int64_t>(d.year) * 12 + (d.month - 1);
}

}  // namespace

YearCodeInfo yearCodeInfo(std::string_view code) {
  if (isEmptyCode(code)) return {"nothing: a HISTORY.DAT record has no such figure", 0, 0, 0, true};
  if (code == "LD") return {"first and last date (a month: its name)", 8, 24, 24};
  if (code == "DY") return {"days online", 2, 3, 5};
  if (code == "PA") return {"share of the day's minutes online", 3, 3, 3};
  if (isSize(code)) {
    // Up to the terabytes Renegade writes: "1,023.9 TB" and more.
    return {code == "DK" ? "KB downloaded" : "KB uploaded", 10, 10, 10};
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> counts = {{
      {"TM", "minutes online"},
      {"NC", "calls"},
      {"NU", "new users"},
      {"PP", "public posts"},
      {"PM", "private mail"},
      {"FB", "feedback sent"},
      {"ER", "critical errors"},
      {"UN", "files uploaded"},
      {"DN", "files downloaded"},
  }};
  for (const auto& [c, meaning] : counts) {
    if (c == code) return {meaning};
  }
  return {};
}

bool YearFigures::isCode(std::string_view code) { return indexOf(code) < yearCodeCount; }

void DayTotals::add(const HistoryRecord& r) {
  ++days;
  for (std::size_t c = 0; c < counter::count; ++c) sums[c] += r.counters[c];
  for (std::size_t s = 0; s < speedSlots; ++s) speeds[s] += r.speeds[s];
  if (r.day) {
    firstDay = std::min(firstDay.value_or(*r.day), *r.day);
    lastDay = std::max(lastDay.value_or(*r.day), *r.day);
  }
}

void DayTotals::add(const DayTotals& t) {
  days += t.days;
  for (std::size_t c = 0; c < counter::count; ++c) sums[c] += t.sums[c];
  for (std::size_t s = 0; s < speedSlots; ++s) speeds[s] += t.speeds[s];
  if (t.firstDay) {
    firstDay = std::min(firstDay.value_or(*t.firstDay), *t.firstDay);
    lastDay = std::max(lastDay.value_or(*t.lastDay), *t.lastDay);
  }
}

DayTotals YearTally::all() const {
  DayTotals all = undated_;
  for (const auto& [month, totals] : byMonth_) all.add(totals);
  return all;
}

void YearTally::add(const HistoryRecord& r) {
  if (!r.day) {
    undated_.add(r);
  } else {
    if (*r.day < monthFirst_ || *r.day > monthLast_) {
      const CalendarDate d = dateOfDayNumber(*r.day);
      monthFirst_ = *r.day - (d.day - 1);
      monthLast_ = monthFirst_ + daysInMonth(d.year, d.month) - 1;
      month_ = &byMonth_[static_cast<std::int64_t>(d.year) * 12 + (d.month - 1)];
    }
    month_->add(r);
  }
  const std::int64_t calls = r.counters[counter::calls];
  if (calls > 0 && (!busiestDay_ || calls > busiestDay_->calls)) {
    busiestDay_ = BusiestDay{r.day ? logDateText(dateOfDayNumber(*r.day)) : std::string(), calls};
  }
}

YearFigures::YearFigures(HistoryLayout layout, const YearTally& tally,
                         std::optional<std::int64_t> lastWholeDay)
    : busiestDay_(tally.busiestDay()) {
  const DayTotals all = tally.all();
  DayTotals twelve;
  std::array<DayTotals, yearMonths> months;
  std::optional<std::int64_t> newest;
  if (lastWholeDay) newest = monthCountOf(*lastWholeDay);
  for (std::size_t m = 0; newest && m < yearMonths; ++m) {
    const auto at = tally.byMonth().find(*newest - static_cast<std::int64_t>(m));
    if (at == tally.byMonth().end()) continue;
    months[m] = at->second;
    twelve.add(at->second);
  }
  speeds_ = twelve.speeds;
  hasSpeeds_ = layout == HistoryLayout::r120 && twelve.days > 0;

  for (std::size_t c = 0; c < yearCodeCount; ++c) {
    const std::string_view name = yearCodes[c];
    Code& code = codes_[c];
    code.twelve = name == "LD" ? datesOf(twelve) : textOf(name, numberOf(name, twelve));
    code.allTime = name == "LD" ? datesOf(all) : textOf(name, numberOf(name, all));
    for (std::size_t m = 0; m < yearMonths; ++m) {
      if (name == "LD") {
        if (newest) code.monthTexts[m] = monthName(*newest - static_cast<std::int64_t>(m));
        continue;
      }
      code.monthNumbers[m] = numberOf(name, months[m]);
      code.monthTexts[m] = textOf(name, code.monthNumbers[m]);
    }
  }
}

const YearFigures::Code& YearFigures::code(std::string_view c) const {
  const std::size_t i = indexOf(c);
  if (i >= yearCodeCount) throw std::out_of_range("no year code");
  return codes_[i];
}

const std::string& YearFigures::twelveMonths(std::string_view c) const { return code(c).twelve; }

const std::string& YearFigures::monthText(std::string_view c, int month) const {
  return code(c).monthTexts.at(static_cast<std::size_t>(month - 1));
}

std::optional<std::int64_t> YearFigures::monthNumber(std::string_view c, int month) const {
  return code(c).monthNumbers.at(static_cast<std::size_t>(month - 1));
}

std::int64_t YearFigures::busiestMonth(std::string_view c) const {
  std::int64_t most = 0;
  for (const auto& n : code(c).monthNumbers) most = std::max(most, n.value_or(0));
  return most;
}

const std::string& YearFigures::allTime(std::string_view c) const { return code(c).allTime; }

std::optional<std::int64_t> YearFigures::speedCalls(std::size_t slot) const {
  if (!hasSpeeds_ || slot >= speedSlots) return std::nullopt;
  return speeds_[slot];
}

std::string YearFigures::speedName(std::size_t slot) const {
  if (!speedCalls(slot)) return {};
  return slot == 0 ? "other" : std::to_string(slotSpeeds[slot]);
}

std::int64_t YearFigures::busiestSpeed() const {
  if (!hasSpeeds_) return 0;
  return *std::max_element(speeds_.begin(), speeds_.end());
}

std::optional<std::int64_t> YearFigures::speedTotal() const {
  if (!hasSpeeds_) return std::nullopt;
  std::int64_t sum = 0;
  for (const std::int64_t n : speeds_) sum += n;
  return sum;
}

}  // namespace vornel
