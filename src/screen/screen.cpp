/*
 * Keeps the drawn grid as one flat row-major vector and slides a 25-row window down it. Cursor
 * rows are grid rows, so put draws through setCell and cellAt, which grows the vector on demand,
 * while moveTo, fill and scroll take window rows and add windowTop_. lineFeed pulls the window
 * down, and moving the cursor up stops at its top. Reading through at does not grow the grid: a
 * place outside it reads as a plain blank.
 */
#include "screen/screen.h"

#include <algorithm>

namespace vornel::screen {

namespace {

const Cell blank{};

}  // namespace

// Attribute 0x9F gives 1 when bit 7 means blink and 9 with iCE colours: the & 7 masks that bit
// out, and the 8 brings it back.
int backgroundOf(std::uint8_t attribute, bool iceColours) {
  const int base = (attribute >> 4) & 7;
  return iceColours && (attribute & 0x80) != 0 ? base + 8 : base;
}

bool isBlankGlyph(std::uint8_t glyph) { return glyph == ' ' || glyph == 0x00 || glyph == 0xFF; }

const Cell& Screen::at(int row, int column) const {
  if (row < 0 || row >= rows() || column < 0 || column >= columns) return blank;
  return cells_[static_cast<std::size_t>(row * columns + column)];
}

Cell* Screen::cellAt(int gridRow, int column) {
  // The limit is tested before the resize, so a cursor that has run past row 3999 loses its cells
  // and sets cutOff_ instead of taking memory.
  if (gridRow >= maxRows) {
    cutOff_ = true;
    return nullptr;
  }
  if (gridRow >= rows()) cells_.resize(static_cast<std::size_t>((gridRow + 1) * columns));
  return &cells_[static_cast<std::size_t>(gridRow * columns + column)];
}

void Screen::setCell(int gridRow, int column, Cell cell) {
  if (Cell* c = cellAt(gridRow, column)) *c = cell;
}

void Screen::put(std::uint8_t glyph) {
  if (insertMode && row_ < rows()) {
    // From the right end inwards, so a cell is copied before its own place is overwritten; the one
    // in column 79 falls off.
    for (int c = columns - 1; c > column_; --c) setCell(row_, c, at(row_, c - 1));
  }
  setCell(row_, column_, current(glyph));
  if (++column_ == columns) {
    if (wrapped_.empty() || wrapped_.back() != row_) wrapped_.push_back(row_);
    column_ = 0;
    lineFeed();
  }
}

void Screen::lineFeed() {
  ++row_;
  // With windowTop_ 0, stepping onto row 25 makes the top row 1, which leaves the cursor on the
  // window's last row.
  if (row_ >= windowTop_ + windowRows) windowTop_ = row_ - windowRows + 1;
}

// Column 5 goes to 8; column 75 would go to 80 and is held at 79.
void Screen::tab() { column_ = std::min(columns - 1, (column_ / 8 + 1) * 8); }

void Screen::up(int n) { row_ = std::max(windowTop_, row_ - std::max(n, 0)); }
void Screen::down(int n) { row_ = std::min(windowTop_ + windowRows - 1, row_ + std::max(n, 0)); }
void Screen::left(int n) { column_ = std::max(0, column_ - std::max(n, 0)); }
void Screen::right(int n) { column_ = std::min(columns - 1, column_ + std::max(n, 0)); }

void Screen::moveTo(int windowRow, int column) {
  row_ = windowTop_ + std::clamp(windowRow, 0, windowRows - 1);
  column_ = std::clamp(column, 0, columns - 1);
}

void Screen::clear() {
  cells_.clear();
  row_ = column_ = windowTop_ = 0;
}

void Screen::eraseToLineEnd(std::uint8_t erase) {
  if (row_ >= rows() && erase == plainAttribute) return;  // blank already
  for (int c = column_; c < columns; ++c) setCell(row_, c, {' ', erase, stamp});
}

void Screen::deleteCharacter() {
  for (int c = column_; c < columns - 1; ++c) setCell(row_, c, at(row_, c + 1));
  setCell(row_, columns - 1, current(' '));
}

void Screen::fill(int top, int left, int bottom, int right, std::uint8_t glyph,
                  std::uint8_t fillAttribute) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, windowRows - 1);
  right = std::min(right, columns - 1);
  // Plain blanks below the last row change nothing a caller sees, and do
  // not make the screen taller.
  if (glyph == ' ' && fillAttribute == plainAttribute)
    bottom = std::min(bottom, rows() - 1 - windowTop_);
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) setCell(windowTop_ + r, c, {glyph, fillAttribute, stamp});
  }
}

void Screen::scroll(int top, int left, int bottom, int right, int lines) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, windowRows - 1);
  right = std::min(right, columns - 1);
  const int height = bottom - top + 1;
  if (height <= 0 || left > right) return;
  if (lines == 0 || lines >= height || -lines >= height) {
    fill(top, left, bottom, right, ' ', attribute);
    return;
  }
  const int from = lines > 0 ? top : bottom;
  const int step = lines > 0 ? 1 : -1;
  const int moved = height - std::abs(lines);
  for (int i = 0; i < moved; ++i) {
    const int r = from + i * step;
    for (int c = left; c <= right; ++c) {
      setCell(windowTop_ + r, c, at(windowTop_ + r + lines, c));
    }
  }
  if (lines > 0) {
    fill(bottom - lines + 1, left, bottom, right, ' ', attribute);
  } else {
    fill(top, left, top - lines - 1, right, ' ', attribute);
  }
}

}  // namespace vornel::screen
