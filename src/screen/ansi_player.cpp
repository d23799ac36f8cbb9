#include "screen/player.h"

#include <algorithm>
#include <array>

namespace vornel::screen {

namespace {

constexpr std::uint8_t escape = 0x1b;
// Larger counts mean no more than these; they keep the sums in range.
constexpr int largestParameter = 9999;
constexpr std::size_t mostParameters = 16;

// SGR's colour order (black, red, green, yellow, blue, magenta, cyan,
// white) in the VGA's.
constexpr std::array<int, 8> vgaColour = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

void AnsiPlayer::play(std::uint8_t byte) {
  switch (state_) {
    case State::text:
      if (byte == escape) {
        state_ = State::escape;
      } else if (!control(byte)) {
        screen_.put(byte);
      }
      return;
    case State::escape:
      state_ = State::text;
      if (byte == '[') {
        state_ = State::sequence;
        parameters_.assign(1, -1);
        private_ = false;
        return;
      }
      play(byte);  // a lone ESC is dropped; the byte after it is text
      return;
    case State::sequence: break;
  }
  if (byte >= '0' && byte <= '9') {
    int& p = parameters_.back();
    p = std::min(largestParameter, std::max(p, 0) * 10 + (byte - '0'));
  } else if (byte == ';') {
    if (parameters_.size() < mostParameters) parameters_.push_back(-1);
  } else if (byte == '?' || byte == '=' || byte == '<' || byte == '>') {
    private_ = true;
  } else if (byte >= 0x40 && byte <= 0x7e) {
    state_ = State::text;
    perform(byte);
  } else if (byte < 0x20 || byte > 0x7e) {
    // Not part of any sequence: the sequence is given up, the byte shown.
    state_ = State::text;
    play(byte);
  }
}

std::string AnsiPlayer::finishPlaying() {
  return state_ == State::text ? std::string() : "ANSI sequence cut short by the end of the file";
}

int AnsiPlayer::parameter(std::size_t n, int otherwise) const {
  return n < parameters_.size() && parameters_[n] >= 0 ? parameters_[n] : otherwise;
}

void AnsiPlayer::perform(std::uint8_t final) {
  // A count left out or 0 moves one place; a place left out or 0 is the first.
  const int count = std::max(1, parameter(0, 1));
  switch (final) {
    case 'A': screen_.up(count); return;
    case 'B': screen_.down(count); return;
    case 'C': screen_.right(count); return;
    case 'D': screen_.left(count); return;
    case 'H':
    case 'f':
      screen_.moveTo(std::max(1, parameter(0, 1)) - 1, std::max(1, parameter(1, 1)) - 1);
      return;
    case 's':
      savedRow_ = screen_.row() - screen_.windowTop();
      savedColumn_ = screen_.column();
      return;
    case 'u': screen_.moveTo(savedRow_, savedColumn_); return;
    case 'J': eraseDisplay(parameter(0, 0)); return;
    case 'K': eraseLine(parameter(0, 0)); return;
    case 'm': selectGraphics(); return;
    case 'h':
    case 'l':  // modes (line wrap, screen size): the screen stays 80 columns
      return;
    default:
      // As the BBS's own console shows it: the final byte, as text.
      screen_.put(final);
      return;
  }
}

void AnsiPlayer::eraseDisplay(int how) {
  const int row = screen_.row() - screen_.windowTop();
  const int column = screen_.column();
  if (how == 2) {
    screen_.clear();
  } else if (how == 0) {
    screen_.eraseToLineEnd(screen_.attribute);
    screen_.fill(row + 1, 0, windowRows - 1, columns - 1, ' ', screen_.attribute);
  } else if (how == 1) {
    screen_.fill(0, 0, row - 1, columns - 1, ' ', screen_.attribute);
    screen_.fill(row, 0, row, column, ' ', screen_.attribute);
  }
}

void AnsiPlayer::eraseLine(int how) {
  const int row = screen_.row() - screen_.windowTop();
  if (how == 0) {
    screen_.eraseToLineEnd(screen_.attribute);
  } else if (how == 1) {
    screen_.fill(row, 0, row, screen_.column(), ' ', screen_.attribute);
  } else if (how == 2) {
    screen_.fill(row, 0, row, columns - 1, ' ', screen_.attribute);
  }
}

void AnsiPlayer::selectGraphics() {
  for (std::size_t n = 0; n < parameters_.size(); ++n) {
    const int p = parameter(n, 0);
    if (p == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = blink_ = reverse_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 2 || p == 22) {
      bold_ = false;
    } else if (p == 5) {
      blink_ = true;
    } else if (p == 25) {
      blink_ = false;
    } else if (p == 7) {
      reverse_ = true;
    } else if (p == 27) {
      reverse_ = false;
    } else if (p >= 30 && p <= 37) {
      foreground_ = vgaColour[static_cast<std::size_t>(p - 30)];
    } else if (p >= 40 && p <= 47) {
      background_ = vgaColour[static_cast<std::size_t>(p - 40)];
    }
  }
  setAttribute();
}

void AnsiPlayer::setAttribute() {
  // Bold brightens the foreground, also when reverse puts the foreground
  // colour behind the text.
  const int ink = reverse_ ? background_ : foreground_;
  const int paper = reverse_ ? foreground_ : background_;
  screen_.attribute =
      static_cast<std::uint8_t>(ink | (bold_ ? 8 : 0) | paper << 4 | (blink_ ? 0x80 : 0));
}

}  // namespace vornel::screen
