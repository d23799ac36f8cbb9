/*
 * Tells what code stands at an "@" in a template and lists the codes of each mode. A mode's codeAt
 * asks the bulletin layer's own figures, built on empty data, so the lengths of codes are not
 * repeated here. Widths come from separate functions that go by the code's letters and length. The
 * modes table ties these together: modeOfName picks a row by file name, and CodeNames turns a row
 * back into Figures so that expandText can write the codes themselves.
 */
#include "screen/template_codes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "bulletin/expand.h"
#include "bulletin/figures.h"
#include "bulletin/history_expand.h"
#include "bulletin/history_figures.h"
#include "bulletin/placeholders.h"
#include "bulletin/year_expand.h"
#include "bulletin/year_figures.h"

namespace vornel::screen {

namespace {

const Placeholder* placeholderOf(std::string_view code) {
  const auto at = std::find_if(placeholders.begin(), placeholders.end(),
                               [&](const Placeholder& p) { return p.code == code; });
  return at == placeholders.end() ? nullptr : &*at;
}

// A code as the expander finds it, from the mode's figures (any will do:
// only the code's length is asked), and the widest text it may show.
CodeAt codeFrom(const Figures& figures, std::string_view t, std::size_t at,
                std::size_t (*widest)(std::string_view code, std::size_t length)) {
  const std::string_view rest = t.substr(at + 1);
  // Too few bytes follow the "@" to make a code. The length covers what is left, so a caller that
  // adds it to its position lands at the end of the text.
  if (rest.size() < 2) return {false, t.size() - at, 0};
  const std::optional<CodeText> code = figures.codeAt(rest);
  // The default length of 3 steps over "@XY" as a unit.
  if (!code) return {};
  // The 1 is the "@" itself, which figures.codeAt is not given. "@NC07" with no covered blanks
  // gives 1 + 4 + 0 = 5, while widest is asked with the 4.
  return {true, 1 + code->length + code->covered, widest(rest, code->length), code->covered};
}

std::size_t dayWidest(std::string_view rest, std::size_t) {
  const Placeholder* p = placeholderOf(rest.substr(0, 2));
  return p == nullptr ? 0 : p->widest;
}

CodeAt dayCodeAt(std::string_view t, std::size_t at) {
  static const SummaryValues none;
  return codeFrom(none, t, at, dayWidest);
}

std::vector<CodeLine> dayCodeLines() {
  std::vector<CodeLine> lines;
  for (const Placeholder& p : placeholders) {
    lines.push_back({"@" + std::string(p.code), std::string(p.meaning), p.widest});
  }
  return lines;
}

// A period figure takes two bytes, a day's four; bars (@BXYdd) and graph
// rows (@Hrh) fill their fields.
std::size_t historyWidest(std::string_view rest, std::size_t length) {
  if (length == 2) return historyCodeInfo(rest.substr(0, 2)).periodWidest;
  if (length == 4) return historyCodeInfo(rest.substr(0, 2)).dayWidest;
  return 0;
}

CodeAt historyCodeAtFor(std::string_view t, std::size_t at) {
  // Made once, on first use, and kept for later calls; codes is built from noDays, so the order of
  // the two matters.
  static const HistoryFigures noDays({});
  static const PeriodCodes codes(noDays);
  return codeFrom(codes, t, at, historyWidest);
}

std::vector<CodeLine> historyCodeLines() {
  std::vector<CodeLine> lines;
  for (const std::string_view code : historyCodes) {
    const HistoryCodeInfo info = historyCodeInfo(code);
    const std::string meaning = code == "LD" ? "the dates of the period's first and last log"
                                             : "the period's " + std::string(info.meaning);
    lines.push_back({"@" + std::string(code), meaning, info.periodWidest});
  }
  for (const std::string_view code : historyCodes) {
    const HistoryCodeInfo info = historyCodeInfo(code);
    const std::string meaning =
        code == "LD" ? "day dd's log date, or \"no log\"" : "day dd's " + std::string(info.meaning);
    lines.push_back({"@" + std::string(code) + "dd", meaning + " (01 the newest)", info.dayWidest});
  }
  lines.push_back({"@BXYdd", "a bar of day dd's figure of code XY, as long as its field", 0});
  lines.push_back({"@Hrh", "row r (1 the top) of an h-row graph of the calls by hour", 0});
  return lines;
}

// A month's figure takes four bytes, the 12 months' two, all time's three
// (@AXY); bars (@BXYmm, @BSPss) fill their fields.
std::size_t yearWidest(std::string_view rest, std::size_t length) {
  const std::string_view two = rest.substr(0, 2);
  // The fixed names come before the tests by length: an "SN" code with its slot is four bytes long
  // and would otherwise be looked up as a month's figure.
  if (two == "TD") return 10;  // "10-17-2026"
  if (two == "TC" || two == "SP") return 0;
  if (two == "SN") return 6;  // "115200"
  // Length 3 is asked for as well as the 'A', so a two-byte code beginning with A would still be
  // read as a 12-month one.
  if (rest[0] == 'A' && length == 3) return yearCodeInfo(rest.substr(1, 2)).allTimeWidest;
  if (length == 2) return yearCodeInfo(two).twelveWidest;
  if (length == 4) return yearCodeInfo(two).monthWidest;
  return 0;
}

CodeAt yearCodeAtFor(std::string_view t, std::size_t at) {
  static const YearFigures noDays(HistoryLayout::r120, YearTally{}, std::nullopt);
  static const YearCodes codes(noDays);
  CodeAt code = codeFrom(codes, t, at, yearWidest);
  if (code.known && at + 3 <= t.size()) {
    const std::string_view rest = t.substr(at + 1);
    // An 'A' or 'B' in front is a prefix to the code proper: "@ADO" is looked up as "DO", the same
    // as "@DO" and "@DO01".
    const std::string_view two = rest[0] == 'A' || rest[0] == 'B' ? rest.substr(1, 2) : rest.substr(0, 2);
    code.alwaysEmpty = yearCodeInfo(two).alwaysEmpty;
  }
  return code;
}

std::vector<CodeLine> yearCodeLines() {
  std::vector<CodeLine> lines;
  for (const std::string_view code : yearCodes) {
    const YearCodeInfo info = yearCodeInfo(code);
    lines.push_back({"@" + std::string(code), "the 12 months' " + std::string(info.meaning),
                     info.twelveWidest});
  }
  for (const std::string_view code : yearCodes) {
    const YearCodeInfo info = yearCodeInfo(code);
    lines.push_back({"@" + std::string(code) + "mm",
                     "month mm's " + std::string(info.meaning) + " (01 the newest)",
                     info.monthWidest});
  }
  for (const std::string_view code : yearCodes) {
    const YearCodeInfo info = yearCodeInfo(code);
    lines.push_back({"@A" + std::string(code), std::string(info.meaning) + " since the first record",
                     info.allTimeWidest});
  }
  // Listed by hand; the 6 and 10 below repeat the widths in yearWidest and have to change with
  // them.
  lines.push_back({"@BXYmm", "a bar of month mm's figure of code XY, as long as its field", 0});
  lines.push_back({"@SPss", "the calls at speed slot ss (00 other, 01 300 bps ... 20 115200)", 0});
  lines.push_back({"@SNss", "speed slot ss's speed", 6});
  lines.push_back({"@BSPss", "a bar of speed slot ss's calls, as long as its field", 0});
  lines.push_back({"@SP", "all the calls by speed over the 12 months", 0});
  lines.push_back({"@TD", "the busiest day ever: its date", 10});
  lines.push_back({"@TC", "the busiest day ever: its calls", 0});
  return lines;
}

// clang-format off
const std::array<TemplateMode, 3> modes = {{
    {"day bulletin", "GRAVU", dayCodeAt, dayCodeLines},
    {"history bulletin (--days)", "GRAVH", historyCodeAtFor, historyCodeLines},
    {"year bulletin (--year)", "GRAVY", yearCodeAtFor, yearCodeLines},
}};
// clang-format on

// Each code's own text as its figure.
class CodeNames : public Figures {
 public:
  // Keeps a reference, so the mode has to outlive the object; codesInPlace makes one for a single
  // call.
  explicit CodeNames(const TemplateMode& mode) : mode_(mode) {}
  std::optional<CodeText> codeAt(std::string_view rest) const override {
    // rest begins after the "@", but the mode's codeAt expects to start on it.
    const std::string t = "@" + std::string(rest);
    const CodeAt code = mode_.codeAt(t, 0);
    if (!code.known) return std::nullopt;
    // Takes the "@" and the covered blanks off again: 5 for "@NC07" becomes 4, and the text is the
    // first 4 + 1 bytes, "@NC07" itself. Covered is given as 0, so blanks after a code stay in the
    // art.
    const std::size_t length = code.length - 1 - code.covered;
    return CodeText{length, t.substr(0, length + 1), 0};
  }

 private:
  const TemplateMode& mode_;
};

}  // namespace

std::span<const TemplateMode> templateModes() { return modes; }

std::string codesInPlace(std::string_view t, const TemplateMode& mode) {
  return expandText(t, CodeNames(mode));
}

const TemplateMode& modeOfName(std::string_view name) {
  // Cuts off a path in either slash style or a drive letter: "/bbs/gravh7.avt" becomes
  // "gravh7.avt".
  const std::size_t slash = name.find_last_of("/\\:");
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  for (const TemplateMode& m : modes) {
    if (name.size() < m.prefix.size()) continue;
    // The name's letters are raised but the prefix's are not, so prefixes in modes have to be
    // upper case.
    const bool match =
        std::equal(m.prefix.begin(), m.prefix.end(), name.begin(),
                   [](char a, char b) { return a == std::toupper(static_cast<unsigned char>(b)); });
    if (match) return m;
  }
  // The day bulletin has to stay first in modes, as it is the fallback.
  return modes.front();
}

}  // namespace vornel::screen
