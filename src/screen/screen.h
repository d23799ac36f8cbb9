#pragma once
// What a caller's screen holds after a display file is played: an 80-column
// grid of CP437 cells, each with its colour attribute, that grows a row at a
// time as the file scrolls, and the cursor over a 25-row window of it.

#include <cstdint>
#include <vector>

namespace vornel::screen {

inline constexpr int columns = 80;
/// The rows of a caller's screen; the window the cursor moves in.
inline constexpr int windowRows = 25;
/// Rows past these are not kept: no bulletin comes near, and a huge file
/// cannot take the memory.
inline constexpr int maxRows = 4000;

/// White on black, the colour a display starts in.
inline constexpr std::uint8_t plainAttribute = 0x07;

/// VGA text attribute: bits 0-3 the foreground (bit 3 bright), 4-6 the
/// background, 7 blink (or, with iCE colours, a bright background).
struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t attribute = plainAttribute;
  /// Which source byte last wrote the cell (0: none), for the template check.
  std::uint32_t stamp = 0;
  bool operator==(const Cell& other) const {
    return glyph == other.glyph && attribute == other.attribute;
  }
};

/// A cell's background colour as it is shown (0-15).
int backgroundOf(std::uint8_t attribute, bool iceColours);
/// A glyph that leaves the whole cell in the background colour.
bool isBlankGlyph(std::uint8_t glyph);

class Screen {
 public:
  /// Rows that hold a written cell; never more than maxRows.
  int rows() const { return static_cast<int>(cells_.size() / columns); }
  const Cell& at(int row, int column) const;

  // The cursor: a row of the grid (0 the first) and a column (0-79).
  int row() const { return row_; }
  int column() const { return column_; }
  /// The grid row the window's first row stands on.
  int windowTop() const { return windowTop_; }

  std::uint8_t attribute = plainAttribute;
  /// Cells written from now on carry this stamp.
  std::uint32_t stamp = 0;
  /// Writing a glyph pushes the rest of its row right.
  bool insertMode = false;
  /// The rows (grid, 0-based) where writing column 80 wrapped the cursor.
  const std::vector<int>& wrappedRows() const { return wrapped_; }
  /// True once something was to be drawn past maxRows.
  bool cutOff() const { return cutOff_; }

  /// Draws a glyph at the cursor in the current attribute and moves on,
  /// to the next row after column 80, scrolling the window at its foot.
  void put(std::uint8_t glyph);
  void carriageReturn() { column_ = 0; }
  void lineFeed();
  void backspace() { left(1); }
  /// To the next tab stop (every 8 columns), drawing nothing.
  void tab();

  // Moves that stop at the window's edges.
  void up(int n);
  void down(int n);
  void left(int n);
  void right(int n);
  /// To a 0-based place of the window, kept inside it.
  void moveTo(int windowRow, int column);

  /// Everything gone, the cursor home.
  void clear();
  /// From the cursor to the end of its row, blanks in `attribute`.
  void eraseToLineEnd(std::uint8_t attribute);
  /// The cell at the cursor removed, the rest of the row moved left.
  void deleteCharacter();
  /// Window rows top..bottom and columns left..right (0-based, inclusive,
  /// kept inside the window) filled with `glyph` in `attribute`.
  void fill(int top, int left, int bottom, int right, std::uint8_t glyph, std::uint8_t attribute);
  /// That area moved up (`lines` > 0) or down (< 0), the lines it leaves
  /// filled with blanks in the current attribute.
  void scroll(int top, int left, int bottom, int right, int lines);

 private:
  Cell* cellAt(int gridRow, int column);  // grows the grid; nullptr past maxRows
  void setCell(int gridRow, int column, Cell cell);  // a copy: the grid may grow
  Cell current(std::uint8_t glyph) const { return {glyph, attribute, stamp}; }

  std::vector<Cell> cells_;
  int row_ = 0;
  int column_ = 0;
  int windowTop_ = 0;
  bool cutOff_ = false;
  std::vector<int> wrapped_;
};

}  // namespace vornel::screen
