#include "screen/player.h"

namespace vornel::screen {

namespace {

bool isDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

void PipePlayer::play(std::uint8_t byte) {
  if (held_.empty()) {
    if (byte == '|') {
      held_ = "|";
    } else {
      text(byte);
    }
    return;
  }
  if (!isDigit(byte)) {
    // No colour code: the "|" and any digit are shown as they stand.
    const std::string shown = held_;
    held_.clear();
    for (const char c : shown) text(static_cast<std::uint8_t>(c));
    play(byte);
    return;
  }
  held_ += static_cast<char>(byte);
  if (held_.size() < 3) return;
  const int code = (held_[1] - '0') * 10 + (held_[2] - '0');
  held_.clear();
  const auto now = screen_.attribute;
  if (code < 16) {
    // The foreground; background and blink stay.
    screen_.attribute = static_cast<std::uint8_t>((now & 0xF0) | code);
  } else if (code < 24) {
    // The background; the foreground stays and blink goes.
    screen_.attribute = static_cast<std::uint8_t>((code - 16) << 4 | (now & 0x0F));
  }
  // 24 to 99 change nothing, but their digits are not shown either.
}

void PipePlayer::text(std::uint8_t byte) {
  if (!control(byte)) screen_.put(byte);
}

std::string PipePlayer::finishPlaying() {
  const std::string shown = held_;
  held_.clear();
  for (const char c : shown) text(static_cast<std::uint8_t>(c));
  return {};
}

}  // namespace vornel::screen
