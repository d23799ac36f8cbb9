#include "screen/template_codes.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "bulletin/history_expand.h"
#include "bulletin/history_figures.h"
#include "bulletin/placeholders.h"

namespace vornel::screen {

namespace {

const Placeholder* placeholderOf(std::string_view code) {
  const auto at = std::find_if(placeholders.begin(), placeholders.end(),
                               [&](const Placeholder& p) { return p.code == code; });
  return at == placeholders.end() ? nullptr : &*at;
}

CodeAt dayCodeAt(std::string_view t, std::size_t at) {
  if (at + 3 > t.size()) return {false, t.size() - at, 0};
  const Placeholder* p = placeholderOf(t.substr(at + 1, 2));
  if (p == nullptr) return {};
  return {true, 3, p->widest};
}

std::vector<CodeLine> dayCodeLines() {
  std::vector<CodeLine> lines;
  for (const Placeholder& p : placeholders) {
    lines.push_back({"@" + std::string(p.code), std::string(p.meaning), p.widest});
  }
  return lines;
}

CodeAt historyCodeAtFor(std::string_view t, std::size_t at) {
  const HistoryCode c = historyCodeAt(t, at);
  using Kind = HistoryCode::Kind;
  switch (c.kind) {
    case Kind::none: return {false, c.length, 0};
    case Kind::period: return {true, c.length, historyCodeInfo(c.code).periodWidest};
    case Kind::day: return {true, c.length, historyCodeInfo(c.code).dayWidest};
    case Kind::bar:
    case Kind::graphRow: break;
  }
  return {true, c.length, 0};
}

std::vector<CodeLine> historyCodeLines() {
  std::vector<CodeLine> lines;
  for (const std::string_view code : historyCodes) {
    const HistoryCodeInfo info = historyCodeInfo(code);
    lines.push_back(
        {"@" + std::string(code), "the period's " + std::string(info.meaning), info.periodWidest});
  }
  for (const std::string_view code : historyCodes) {
    const HistoryCodeInfo info = historyCodeInfo(code);
    lines.push_back({"@" + std::string(code) + "dd",
                     "day dd's " + std::string(info.meaning) + " (01 the newest)", info.dayWidest});
  }
  lines.push_back({"@BXYdd", "a bar of day dd's figure of code XY, as long as its field", 0});
  lines.push_back({"@Hrh", "row r (1 the top) of an h-row graph of the calls by hour", 0});
  return lines;
}

// clang-format off
const std::array<TemplateMode, 2> modes = {{
    {"day bulletin", "GRAVU", dayCodeAt, dayCodeLines},
    {"history bulletin (--days)", "GRAVH", historyCodeAtFor, historyCodeLines},
}};
// clang-format on

}  // namespace

std::span<const TemplateMode> templateModes() { return modes; }

const TemplateMode& modeOfName(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\:");
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  for (const TemplateMode& m : modes) {
    if (name.size() < m.prefix.size()) continue;
    const bool match =
        std::equal(m.prefix.begin(), m.prefix.end(), name.begin(),
                   [](char a, char b) { return a == std::toupper(static_cast<unsigned char>(b)); });
    if (match) return m;
  }
  return modes.front();
}

}  // namespace vornel::screen
