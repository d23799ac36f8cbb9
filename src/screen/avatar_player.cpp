/*
 * Draws an AVATAR byte stream one byte at a time. A byte goes first to a command being gathered,
 * then to a held ESC sequence, and otherwise starts a command, clears, moves the cursor or is
 * drawn. Once argumentsWanted() finds the command complete, perform() carries it out; a repeated
 * pattern goes back through play(), so commands inside it work too. finishPlaying() deals with
 * what is still held at the end.
 */
#include "screen/player.h"

#include <algorithm>
#include <cstdio>

namespace vornel::screen {

namespace {

constexpr std::uint8_t clearScreen = 0x0c;  // ^L
constexpr std::uint8_t repeatChar = 0x19;   // ^Y
constexpr std::uint8_t command = 0x16;      // ^V
constexpr std::uint8_t escape = 0x1b;
// What ^L leaves as the current attribute: cyan on black.
constexpr std::uint8_t defaultAttribute = 0x03;

std::uint8_t byteAt(const std::string& s, std::size_t n) { return static_cast<std::uint8_t>(s[n]); }

std::string hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// Names a command for the notes: 08 after ^V gives ^V^H, since '@' + 8 is 'H', while 30 gives "^V
// 30".
std::string commandName(const std::string& c) {
  if (byteAt(c, 0) == repeatChar) return "^Y";
  if (c.size() < 2) return "^V";
  const std::uint8_t b = byteAt(c, 1);
  if (b >= 1 && b <= 26) return std::string("^V^") + static_cast<char>('@' + b);
  return "^V " + hex(b);
}

}  // namespace

// Counts the whole command, its own bytes included, so ^V^H with row and column is 4. The answer
// changes as bytes arrive: ^V asks for 2 until its second byte is known, and ^V^Y for 3 until its
// length is in; a length of 4 then makes 8.
std::size_t AvatarPlayer::argumentsWanted() const {
  if (byteAt(command_, 0) == repeatChar) return 3;
  if (command_.size() < 2) return 2;
  switch (byteAt(command_, 1)) {
    case 0x01: return 3;
    case 0x08: return 4;
    case 0x0a:
    case 0x0b: return 7;
    case 0x0c: return 5;
    case 0x0d: return 6;
    case 0x19:
      // ^V^Y n, the n bytes of the pattern, the count.
      return command_.size() < 3 ? 3 : 4 + static_cast<std::size_t>(byteAt(command_, 2));
    default: return 2;
  }
}

void AvatarPlayer::play(std::uint8_t byte) {
  // Gathering comes first so that arguments are taken as data: in 16 01 0C the last byte is an
  // attribute, not a clear.
  if (!command_.empty()) {
    command_ += static_cast<char>(byte);
    if (command_.size() == argumentsWanted()) perform();
    return;
  }
  if (!escape_.empty() || byte == escape) {
    // On false the held bytes are already drawn, and this byte still has to be played below.
    if (figureBack(byte)) return;
  }
  if (byte == command || byte == repeatChar) {
    command_ = static_cast<char>(byte);
  } else if (byte == clearScreen) {
    screen_.insertMode = false;
    screen_.clear();
    screen_.attribute = defaultAttribute;
  } else if (!control(byte)) {
    screen_.put(byte);
  }
}

// ESC [ n D, which follows every figure; any other ESC and what came with
// it are shown as they stand, as an AVATAR terminal shows them.
bool AvatarPlayer::figureBack(std::uint8_t byte) {
  const bool digit = byte >= '0' && byte <= '9';
  // The size limit holds at most six digits, which keeps the stoi() below within an int.
  if ((escape_.empty() && byte == escape) || (escape_.size() == 1 && byte == '[') ||
      (escape_.size() >= 2 && digit && escape_.size() < 8)) {
    escape_ += static_cast<char>(byte);
    return true;
  }
  if (escape_.size() >= 2 && byte == 'D') {
    const int n = escape_.size() == 2 ? 1 : std::stoi(escape_.substr(2));
    escape_.clear();
    screen_.left(std::max(1, n));
    return true;
  }
  const std::string shown = escape_;
  escape_.clear();
  std::string seen = "ESC" + shown.substr(1);
  if (byte >= 0x20 && byte < 0x7f) seen += static_cast<char>(byte);
  note(seen + " is shown as text: AVATAR plays no ANSI but the figures' ESC[nD");
  for (const char c : shown) screen_.put(static_cast<std::uint8_t>(c));
  return false;
}

void AvatarPlayer::perform() {
  const std::string c = std::move(command_);
  // Must be empty before anything is played, because repeatPattern() sends bytes through play(),
  // which gathers into command_ again.
  command_.clear();
  const auto arg = [&](std::size_t n) { return byteAt(c, n); };
  if (arg(0) == repeatChar) {
    for (int n = 0; n < arg(2); ++n) screen_.put(arg(1));
    return;
  }
  const std::uint8_t what = arg(1);
  if (what != 0x19) screen_.insertMode = false;
  const int row = screen_.row() - screen_.windowTop();
  const int column = screen_.column();
  switch (what) {
    case 0x01: screen_.attribute = arg(2); return;
    case 0x02: screen_.attribute = static_cast<std::uint8_t>(screen_.attribute | 0x80); return;
    case 0x03: screen_.up(1); return;
    case 0x04: screen_.down(1); return;
    case 0x05: screen_.left(1); return;
    case 0x06: screen_.right(1); return;
    case 0x07: screen_.eraseToLineEnd(screen_.attribute); return;
    case 0x08:
      // Noted before the move, so the note keeps the place where the command was met; the move is
      // still made.
      if (arg(2) < 1 || arg(2) > windowRows || arg(3) < 1 || arg(3) > columns) {
        note("^V^H to row " + std::to_string(arg(2)) + ", column " + std::to_string(arg(3)) +
             " is off the screen");
      }
      screen_.moveTo(arg(2) - 1, arg(3) - 1);
      return;
    case 0x09: screen_.insertMode = true; return;
    case 0x0a:
    case 0x0b: {
      if (arg(3) < 1 || arg(4) < 1 || arg(5) > windowRows || arg(6) > columns || arg(3) > arg(5) ||
          arg(4) > arg(6)) {
        note(commandName(c) + " area is off the screen");
      }
      const int lines = what == 0x0a ? arg(2) : -arg(2);
      screen_.scroll(arg(3) - 1, arg(4) - 1, arg(5) - 1, arg(6) - 1, lines);
      return;
    }
    case 0x0c:
      screen_.attribute = arg(2);
      screen_.fill(row, column, row + arg(3) - 1, column + arg(4) - 1, ' ', arg(2));
      return;
    case 0x0d:
      screen_.attribute = arg(2);
      screen_.fill(row, column, row + arg(4) - 1, column + arg(5) - 1, arg(3), arg(2));
      return;
    case 0x0e: screen_.deleteCharacter(); return;
    case 0x19: repeatPattern(c); return;
    default:
      // As the BBS's own console takes it: both bytes dropped.
      note("unknown AVATAR command " + commandName(c));
      return;
  }
}

void AvatarPlayer::repeatPattern(const std::string& c) {
  // Refusing a pattern inside a pattern keeps the recursion through play() one level deep.
  if (repeating_ > 0) {
    note("^V^Y inside a repeated pattern is not repeated");
    return;
  }
  // In 16 19 04 'a' 16 01 1F 02 the pattern is the 4 bytes from index 3 and the count is the last
  // byte, so 'a' is drawn twice, first in the old attribute and then in 1F.
  const std::string pattern = c.substr(3, c.size() - 4);
  const int times = byteAt(c, c.size() - 1);
  ++repeating_;
  for (int n = 0; n < times; ++n) {
    for (const char b : pattern) play(static_cast<std::uint8_t>(b));
  }
  --repeating_;
}

std::string AvatarPlayer::finishPlaying() {
  // Byte 0 continues no ESC sequence, so what is held gets drawn; the 0 itself is not.
  if (!escape_.empty()) figureBack(0);
  if (command_.empty()) return {};
  const std::string open = commandName(command_);
  command_.clear();
  return open + " cut short by the end of the file";
}

}  // namespace vornel::screen
