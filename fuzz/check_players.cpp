/*
 * Plays the same bytes twice, once whole and once in two pieces, and requires both screens to
 * match cell by cell; the first screen's bounds are tested before its rows drive the comparison,
 * and both renderers get it last.
 */
#include "check_players.h"

#include "checks.h"
#include "screen/html_page.h"
#include "screen/terminal_text.h"

namespace vornel::fuzz {

namespace {

void require(bool ok, const char* what) {
  if (!ok) throw BrokenProperty(what);
}

screen::Screen playInPieces(std::string_view input, screen::FileKind kind, std::size_t cut) {
  screen::Screen s;
  const auto player = screen::makePlayer(kind, s);
  player->feed(input.substr(0, cut));
  player->feed(input.substr(cut));
  player->finish();
  return s;
}

}  // namespace

void checkPlayer(std::string_view input, screen::FileKind kind) {
  const screen::Screen whole = screen::play(input, kind);
  require(whole.rows() >= 0 && whole.rows() <= screen::maxRows, "rows outside the grid");
  require(whole.column() >= 0 && whole.column() < screen::columns, "cursor outside the columns");
  require(whole.row() >= whole.windowTop() && whole.row() < whole.windowTop() + screen::windowRows,
          "cursor outside the window");
  // The input picks its own cut: a first byte of 200 in 150 bytes cuts at 50. Empty input is kept
  // from a modulo by zero.
  const std::size_t cut = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % input.size();
  const screen::Screen again = playInPieces(input, kind, cut);
  // Must precede the loop, which uses the row count of one screen to index both.
  require(again.rows() == whole.rows(), "another number of rows from the same bytes");
  for (int r = 0; r < whole.rows(); ++r) {
    for (int c = 0; c < screen::columns; ++c) {
      require(whole.at(r, c) == again.at(r, c), "another cell from the same bytes");
    }
  }
  // Both renderers take any screen.
  require(!screen::htmlPage(whole, "t", "d", false).empty(), "no page");
  require(screen::terminalText(whole, true).size() >= static_cast<std::size_t>(whole.rows()) * 80,
          "rows missing from the terminal text");
}

}  // namespace vornel::fuzz
