/*
 * Plays a template onto a Screen and gathers what would go wrong for a caller. The loop in
 * checkTemplate feeds the player the bytes between codes and has it skip the codes themselves,
 * noting the place and stamp of those that will hold a figure. Field widths are measured after the
 * whole file has played, because art drawn later can land in a field. The player's notes, the
 * wrapped rows and the height are added last, and the list is then sorted by place.
 */
#include "screen/template_check.h"

#include <algorithm>

#include "screen/template_codes.h"

namespace vornel::screen {

namespace {

struct Field {
  int row, column;
  std::uint32_t stamp;  // of the last byte before the code
  std::string code;
  std::size_t widest;
};

// The columns a figure at the field's place may take before it meets art
// drawn there, or drawn later over it; never column 80, where a terminal
// wraps and the cursor could not come back.
std::size_t fieldWidth(const Screen& s, const Field& f) {
  int c = f.column;
  while (c < columns - 1) {
    const Cell& cell = s.at(f.row, c);
    // A later stamp ends the field even when the cell is a blank, since that blank would wipe out
    // part of the figure.
    if (cell.stamp > f.stamp || !isBlankGlyph(cell.glyph)) break;
    ++c;
  }
  return static_cast<std::size_t>(c - f.column);
}

std::string shown(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Control bytes show as a caret and a letter: 0x16 + 0x40 is 0x56, so "^V".
    out += b >= 0x20 && b < 0x7f ? std::string(1, c)
                                 : "^" + std::string(1, static_cast<char>((b & 0x1f) + '@'));
  }
  return out;
}

}  // namespace

std::vector<Finding> checkTemplate(std::string_view name, std::string_view bytes, FileKind kind) {
  // find gives npos when there is no end-of-file byte, and min turns that into the size. The byte
  // itself stays in t and goes to the player with the last feed, but codes are looked for before
  // it.
  const std::size_t end = std::min(bytes.find(endOfFile), bytes.size());
  const std::string_view t = bytes.substr(0, end + (end < bytes.size() ? 1 : 0));
  Screen screen;
  const auto player = makePlayer(kind, screen);
  std::vector<Finding> findings;
  std::vector<Field> fields;
  const TemplateMode& mode = modeOfName(name);
  std::size_t at = 0;
  // The pipe codes of a text file are the BBS's: the program copies them.
  while (kind != FileKind::pipe && at < end) {
    const std::size_t next = std::min(t.find('@', at), end);
    player->feed(t.substr(at, next - at));
    at = next;
    if (at == end) break;
    const CodeAt code = mode.codeAt(t.substr(0, end), at);
    const std::string text(t.substr(at, code.length));
    // An "@" with fewer than two bytes after it comes back shorter than 3 and is passed over
    // without a finding.
    if (!code.known && code.length == 3) {
      findings.push_back({screen.row() + 1, screen.column() + 1,
                          shown(text) + " is no code: the program writes " + shown(text.substr(1)) +
                              " in its place"});
    } else if (code.known && code.alwaysEmpty) {
      findings.push_back({screen.row() + 1, screen.column() + 1,
                          shown(text) + " is always empty in a " + std::string(mode.name) +
                              ": the program writes nothing in its place"});
    } else if (code.known && code.widest > 0) {
      fields.push_back({screen.row(), screen.column(), screen.stamp, text, code.widest});
    }
    player->skip(code.length);
    at += code.length;
  }
  player->feed(t.substr(at));
  player->finish();

  for (const Field& f : fields) {
    const std::size_t width = fieldWidth(screen, f);
    if (width < f.widest) {
      findings.push_back({f.row + 1, f.column + 1,
                          f.code + " may need " + std::to_string(f.widest) +
                              " columns, the field has " + std::to_string(width)});
    }
  }
  for (const PlayNote& n : player->notes()) findings.push_back({n.row + 1, n.column + 1, n.what});
  for (const int row : screen.wrappedRows()) {
    findings.push_back({row + 1, columns, "the row runs past column 80 and wraps"});
  }
  if (screen.rows() > callerRows) {
    findings.push_back({callerRows + 1, 1,
                        "the screen has " + std::to_string(screen.rows()) + " rows; callers see " +
                            std::to_string(callerRows)});
  }
  // Stable, so findings at one place keep the order they were added in.
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  return findings;
}

std::string findingLine(std::string_view name, const Finding& f) {
  return std::string(name) + ":" + std::to_string(f.row) + ":" + std::to_string(f.column) + ": " +
         f.what;
}

}  // namespace vornel::screen
