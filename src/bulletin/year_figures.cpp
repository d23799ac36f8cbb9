/*
 * Works out the figures of a board's year from its whole days. YearTally gathers the days by month
 * as they are read: the month in hand stays open in 64 bits, and entering another puts it away,
 * packed or whole. YearFigures takes its totals from a filled tally, all days together and the 12
 * months ending with the last whole day's, and works out the texts and numbers in its constructor,
 * so a day added to the tally later does not reach it. The place of a code in codeKinds is also
 * its place in codes_, which is how the getters find it.
 */
#include "bulletin/year_figures.h"

#include <algorithm>
#include <stdexcept>

#include "bulletin/renegade_size.h"

namespace vornel {

// The same 12 codes stand in codeKinds as Shows::nothing. Nothing here ties the two lists
// together, so a code that gains a figure has to leave both.
const std::array<std::string_view, yearEmptyCodeCount> yearEmptyCodes = {
    "VC", "VN", "VE", "MW", "MD", "TE", "CE", "CA", "RU", "QD", "DC", "DO"};

namespace {

constexpr std::int64_t minutesPerDay = 1440;
constexpr std::array<std::string_view, 12> monthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Each code and what it shows, in the order of yearCodes (made from it):
// the one table the lookups below read, so a code is compared once, not
// once a question.
enum class Shows { counter, size, dates, days, share, nothing };
struct CodeKind {
  std::string_view code;
  Shows shows;
  std::size_t counter;  // for a counter or a size
};
// A code here has to be two capitals, because codePlaces turns its letters straight into an index.
// The third value counts for counters and sizes alone; the 0 of the other rows is not read.
constexpr std::array<CodeKind, yearCodeCount> codeKinds = {{
    {"TM", Shows::counter, counter::minutes},
    {"DK", Shows::size, counter::downloadKb},
    {"UK", Shows::size, counter::uploadKb},
    {"UN", Shows::counter, counter::uploads},
    {"LD", Shows::dates, 0},
    {"VC", Shows::nothing, 0},
    {"VN", Shows::nothing, 0},
    {"VE", Shows::nothing, 0},
    {"MW", Shows::nothing, 0},
    {"MD", Shows::nothing, 0},
    {"TE", Shows::nothing, 0},
    {"CE", Shows::nothing, 0},
    {"CA", Shows::nothing, 0},
    {"RU", Shows::nothing, 0},
    {"QD", Shows::nothing, 0},
    {"DC", Shows::nothing, 0},
    {"DO", Shows::nothing, 0},
    {"DN", Shows::counter, counter::downloads},
    {"PM", Shows::counter, counter::mail},
    {"NU", Shows::counter, counter::newUsers},
    {"NC", Shows::counter, counter::calls},
    {"PA", Shows::share, 0},
    {"PP", Shows::counter, counter::posts},
    {"FB", Shows::counter, counter::feedback},
    {"ER", Shows::counter, counter::errors},
    {"DY", Shows::days, 0},
}};

constexpr std::size_t capitals = 26;
constexpr std::size_t capitalPairs = capitals * capitals;

// Each code of two capitals' place in codeKinds, yearCodeCount for the others.
constexpr std::array<std::uint8_t, capitalPairs> codePlaces = [] {
  std::array<std::uint8_t, capitalPairs> places{};
  // A miss cannot be marked with 0, which is the place of "TM"; yearCodeCount is one past the last
  // place and still fits a byte.
  places.fill(static_cast<std::uint8_t>(yearCodeCount));
  for (std::size_t i = 0; i < yearCodeCount; ++i) {
    const std::string_view c = codeKinds[i].code;
    // The first letter picks a row of 26 and the second the place in it: "TM" is 19 * 26 + 12 =
    // 506.
    places[static_cast<std::size_t>(c[0] - 'A') * capitals + static_cast<std::size_t>(c[1] - 'A')] =
        static_cast<std::uint8_t>(i);
  }
  return places;
}();

// The place of a code in codeKinds, or yearCodeCount for anything else. Callers have to test for
// that before they index with it.
std::size_t indexOf(std::string_view code) {
  if (code.size() != 2) return yearCodeCount;
  // A character below 'A' gives a negative difference, which wraps to a large unsigned value ('0'
  // gives 239), so the one comparison with 26 turns away both sides of the alphabet.
  const auto first = static_cast<unsigned char>(code[0] - 'A');
  const auto second = static_cast<unsigned char>(code[1] - 'A');
  if (first >= capitals || second >= capitals) return yearCodeCount;
  return codePlaces[std::size_t{first} * capitals + second];
}

bool isEmptyCode(std::string_view code) {
  const std::size_t i = indexOf(code);
  return i < yearCodeCount && codeKinds[i].shows == Shows::nothing;
}

// Code `i`'s number for a group of days (sizes in tenths of a KB), as
// Renegade works a day's share out: minutes * 100 div (1440 * days).
std::optional<std::int64_t> numberOf(std::size_t i, const DayTotals& t) {
  const CodeKind k = codeKinds[i];
  // A group without days has no number at all, which keeps "no record" apart from a count of 0 and
  // keeps the share from dividing by zero.
  if (t.days == 0) return std::nullopt;
  switch (k.shows) {
    case Shows::counter: return t.sums[k.counter];
    case Shows::size: return t.sums[k.counter] * 10;
    case Shows::days: return t.days;
    // The share is of the group's whole time and is cut, not rounded: 1440 minutes over 3 days
    // give 144000 / 4320 = 33.
    case Shows::share: return t.sums[counter::minutes] * 100 / (minutesPerDay * t.days);
    case Shows::dates:
    case Shows::nothing: break;
  }
  return std::nullopt;
}

// No number gives an empty text, while a count of 0 gives "0".
std::string textOf(std::size_t i, const std::optional<std::int64_t>& n) {
  if (!n) return {};
  return codeKinds[i].shows == Shows::size ? renegadeSize(*n) : std::to_string(*n);
}

// Days may be counted without a date among them, and the text is then empty. firstDay and lastDay
// are set together, so testing one is enough. A single date stands alone, without "to".
std::string datesOf(const DayTotals& t) {
  if (!t.firstDay) return {};
  const std::string first = logDateText(dateOfDayNumber(*t.firstDay));
  const std::string last = logDateText(dateOfDayNumber(*t.lastDay));
  return first == last ? first : first + " to " + last;
}

// Undoes the year * 12 + month - 1 of a month's key: 24320 is 2026 with 8 left over, "Sep 2026".
std::string monthName(std::int64_t monthCount) {
  const std::int64_t year = monthCount / 12;
  return std::string(monthNames[static_cast<std::size_t>(monthCount % 12)]) + " " +
         std::to_string(year);
}

// Has to count as enterMonthOf makes openKey_, or YearFigures would ask the tally for the wrong
// months. As the count runs on over the new year, taking 1 from January gives December of the year
// before.
std::int64_t monthCountOf(std::int64_t day) {
  const CalendarDate d = dateOfDayNumber(day);
  return static_cast<std::int64_t>(d.year) * 12 + (d.month - 1);
}

}  // namespace

const std::array<std::string_view, yearCodeCount> yearCodes = [] {
  std::array<std::string_view, yearCodeCount> codes;
  for (std::size_t i = 0; i < yearCodeCount; ++i) codes[i] = codeKinds[i].code;
  return codes;
}();

YearCodeInfo yearCodeInfo(std::string_view code) {
  if (isEmptyCode(code)) return {"nothing: a HISTORY.DAT record has no such figure", 0, 0, 0, true};
  // The widths are those of "Sep 2026" and of two dates of 10 columns with " to " between them.
  if (code == "LD") return {"first and last date (a month: its name)", 8, 24, 24};
  if (code == "DY") return {"days online", 2, 3, 5};
  if (code == "PA") return {"share of the day's minutes online", 3, 3, 3};
  if (code == "DK" || code == "UK") {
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
    // The widths stay 0 here, which marks a count of no fixed width. A code found nowhere gets an
    // empty meaning.
    if (c == code) return {meaning};
  }
  return {};
}

bool YearFigures::isCode(std::string_view code) { return indexOf(code) < yearCodeCount; }

void DayTotals::add(const DayTotals& t) {
  days += t.days;
  for (std::size_t c = 0; c < counter::count; ++c) sums[c] += t.sums[c];
  for (std::size_t s = 0; s < speedSlots; ++s) speeds[s] += t.speeds[s];
  // A group without dates must leave the range as it is. When this one has no range yet, value_or
  // takes the other's days, so the first dated group sets both ends.
  if (t.firstDay) {
    firstDay = std::min(firstDay.value_or(*t.firstDay), *t.firstDay);
    lastDay = std::max(lastDay.value_or(*t.lastDay), *t.lastDay);
  }
}

namespace {

// The arrays of a month go through this template; a call with a DayTotals and a PackedMonth takes
// the overload below. It writes even the values that do not fit, cut to 32 bits, so after false
// `narrow` has to be thrown away.
template <typename Wide, typename Narrow>
bool packInto(const Wide& wide, Narrow& narrow) {
  bool fits = true;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    fits = fits && wide[i] >= 0 && wide[i] <= UINT32_MAX;
    narrow[i] = static_cast<std::uint32_t>(wide[i]);
  }
  return fits;
}

// A month's totals packed into `p`; false when one of its figures does not fit.
bool packInto(const DayTotals& t, PackedMonth& p) {
  if (t.days > UINT32_MAX || !packInto(t.sums, p.sums) || !packInto(t.speeds, p.speeds)) {
    return false;
  }
  p.days = static_cast<std::uint32_t>(t.days);
  if (t.firstDay) {
    // Every date a record gives is a 32-bit day number.
    if (*t.firstDay < INT32_MIN || *t.lastDay > INT32_MAX) return false;
    p.firstDay = static_cast<std::int32_t>(*t.firstDay);
    p.lastDay = static_cast<std::int32_t>(*t.lastDay);
  }
  return true;
}

DayTotals unpacked(const PackedMonth& p) {
  DayTotals t;
  t.days = p.days;
  std::copy(p.sums.begin(), p.sums.end(), t.sums.begin());
  std::copy(p.speeds.begin(), p.speeds.end(), t.speeds.begin());
  // A packed month has no mark for a missing date, so having days is taken to mean having dates.
  // That holds because YearTally puts undated days in undated_, never in a month.
  if (p.days > 0) {
    t.firstDay = p.firstDay;
    t.lastDay = p.lastDay;
  }
  return t;
}

// What unpacked(p) would add to `t`, without a DayTotals between.
void addPacked(DayTotals& t, const PackedMonth& p) {
  t.days += p.days;
  for (std::size_t c = 0; c < counter::count; ++c) t.sums[c] += p.sums[c];
  for (std::size_t s = 0; s < speedSlots; ++s) t.speeds[s] += p.speeds[s];
  // Without days the two dates are mere zeros, and would pull the range to day 0.
  if (p.days == 0) return;
  if (!t.firstDay || p.firstDay < *t.firstDay) t.firstDay = p.firstDay;
  if (!t.lastDay || p.lastDay > *t.lastDay) t.lastDay = p.lastDay;
}

}  // namespace

// A month lies in one place at a time, open, packed or whole, so adding up all the places counts
// no day twice.
DayTotals YearTally::all() const {
  DayTotals all = undated_;
  if (isOpen_) all.add(open_);
  for (const auto& [key, month] : packed_) addPacked(all, month);
  for (const auto& [key, month] : whole_) all.add(month);
  return all;
}

std::optional<DayTotals> YearTally::month(std::int64_t key) const {
  if (isOpen_ && key == openKey_) return open_;
  if (const auto at = packed_.find(key); at != packed_.end()) return unpacked(at->second);
  if (const auto at = whole_.find(key); at != whole_.end()) return at->second;
  return std::nullopt;
}

void YearTally::closeMonth() {
  // The entry is made first and packed in place. When a figure does not fit, the half-written
  // entry goes and the month is kept in whole_ instead. The key is in neither map before this, as
  // enterMonthOf took it out on opening the month.
  const auto at = packed_.try_emplace(openKey_).first;
  if (!packInto(open_, at->second)) {
    packed_.erase(at);
    whole_.emplace(openKey_, open_);
  }
}

void YearTally::enterMonthOf(std::int64_t day) {
  // This has to come before openKey_ changes, since closeMonth files the totals under it.
  if (isOpen_) closeMonth();
  const CalendarDate d = dateOfDayNumber(day);
  // These bounds let YearTally::add pass the next days of the month without working out a date.
  // They start as 1 and 0, a range no day is in, so the first dated day comes here too.
  monthFirst_ = day - (d.day - 1);
  monthLast_ = monthFirst_ + daysInMonth(d.year, d.month) - 1;
  openKey_ = static_cast<std::int64_t>(d.year) * 12 + (d.month - 1);
  isOpen_ = true;
  // A month the file comes back to goes on from its totals so far.
  open_ = DayTotals{};
  if (const auto at = packed_.find(openKey_); at != packed_.end()) {
    open_ = unpacked(at->second);
    // The stored totals are taken out, not just copied: left in the map, they would be counted by
    // all() beside the open month.
    packed_.erase(at);
  } else if (const auto whole = whole_.find(openKey_); whole != whole_.end()) {
    open_ = whole->second;
    whole_.erase(whole);
  }
}

std::optional<BusiestDay> YearTally::busiestDay() const {
  // A day has to beat the count so far to be taken, so 0 still means that no day had a call. The
  // busiest day may be an undated one, and its date is then an empty text.
  if (busiestCalls_ == 0) return std::nullopt;
  return BusiestDay{busiestDate_ ? logDateText(dateOfDayNumber(*busiestDate_)) : std::string(),
                    busiestCalls_};
}

YearFigures::YearFigures(HistoryLayout layout, const YearTally& tally,
                         std::optional<std::int64_t> lastWholeDay)
    : busiestDay_(tally.busiestDay()) {
  const DayTotals all = tally.all();
  DayTotals twelve;
  std::array<DayTotals, yearMonths> months;
  std::optional<std::int64_t> newest;
  if (lastWholeDay) newest = monthCountOf(*lastWholeDay);
  // Month 0 is the newest. A month without records keeps its empty totals, which numberOf later
  // turns into no figure; without a last whole day all 12 stay so.
  for (std::size_t m = 0; newest && m < yearMonths; ++m) {
    const std::optional<DayTotals> month = tally.month(*newest - static_cast<std::int64_t>(m));
    if (!month) continue;
    months[m] = *month;
    twelve.add(*month);
  }
  speeds_ = twelve.speeds;
  // Needs a day within the 12 months, so a file whose records are all older shows no speeds rather
  // than zeros.
  hasSpeeds_ = layout == HistoryLayout::r120 && twelve.days > 0;

  for (std::size_t c = 0; c < yearCodeCount; ++c) {
    Code& code = codes_[c];
    const Shows shows = codeKinds[c].shows;
    if (shows == Shows::nothing) continue;
    if (shows == Shows::dates) {
      code.twelve = datesOf(twelve);
      code.allTime = datesOf(all);
      // A month is named whether or not it has days, so a table can still label its empty rows.
      for (std::size_t m = 0; newest && m < yearMonths; ++m)
        code.monthTexts[m] = monthName(*newest - static_cast<std::int64_t>(m));
      continue;
    }
    // Worked out from the summed days and not from the monthly figures, which matters for the
    // share: it is weighted by each month's days.
    code.twelve = textOf(c, numberOf(c, twelve));
    code.allTime = textOf(c, numberOf(c, all));
    for (std::size_t m = 0; m < yearMonths; ++m) {
      code.monthNumbers[m] = numberOf(c, months[m]);
      code.monthTexts[m] = textOf(c, code.monthNumbers[m]);
    }
  }
}

// Throws std::out_of_range for an unknown code; isCode tells beforehand.
const YearFigures::Code& YearFigures::code(std::string_view c) const {
  const std::size_t i = indexOf(c);
  if (i >= yearCodeCount) throw std::out_of_range("no year code");
  return codes_[i];
}

const std::string& YearFigures::twelveMonths(std::string_view c) const { return code(c).twelve; }

const std::string& YearFigures::monthText(std::string_view c, int month) const {
  // Month 0 becomes a huge index after the cast, so at() throws for it just as for 13.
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

// A slot nobody called at gives 0; nothing means there are no speeds to show or no such slot.
std::optional<std::int64_t> YearFigures::speedCalls(std::size_t slot) const {
  if (!hasSpeeds_ || slot >= speedSlots) return std::nullopt;
  return speeds_[slot];
}

std::string YearFigures::speedName(std::size_t slot) const {
  // This also keeps the slot within slotSpeeds before it is read below.
  if (!speedCalls(slot)) return {};
  return slot == 0 ? "other" : std::to_string(slotSpeeds[slot]);
}

// The most calls any slot has, slot 0 included, and not the speed of that slot.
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
