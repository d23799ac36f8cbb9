/*
 * Feeds a file's bytes to a player, counting them and stopping at the first Ctrl-Z, and picks the
 * player for a kind of file. play() runs the whole path: makePlayer(), feed(), then finish(),
 * where the player deals with what it still holds.
 */
#include "screen/player.h"

#include <cctype>

namespace vornel::screen {

void Player::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (ended_) return;
    ++offset_;
    // Tested before the player sees the byte, so Ctrl-Z ends the file even in the middle of a
    // command.
    if (c == endOfFile) {
      ended_ = true;
      finish();
      return;
    }
    screen_.stamp = offset_;
    play(static_cast<std::uint8_t>(c));
  }
}

void Player::finish() {
  ended_ = true;
  // Both a Ctrl-Z and the caller may finish the player; the second call adds no note.
  if (finished_) return;
  finished_ = true;
  const std::string open = finishPlaying();
  if (!open.empty()) note(open);
}

bool Player::control(std::uint8_t byte) {
  switch (byte) {
    case '\r': screen_.carriageReturn(); return true;
    case '\n': screen_.lineFeed(); return true;
    case '\b': screen_.backspace(); return true;
    case '\t': screen_.tab(); return true;
    case '\a':  // a beep, nothing drawn
      return true;
    default: return false;
  }
}

void Player::note(std::string what) {
  // Takes the cursor as it stands now, so a note made after a move shows the new place.
  notes_.push_back({screen_.row(), screen_.column(), std::move(what)});
}

FileKind kindOfName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  std::string extension;
  if (dot != std::string_view::npos) {
    for (const char c : name.substr(dot + 1)) {
      // toupper() is undefined for negative values other than EOF, hence the unsigned char.
      extension += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  if (extension == "AVT") return FileKind::avatar;
  if (extension == "ASC") return FileKind::pipe;
  return FileKind::ansi;
}

std::unique_ptr<Player> makePlayer(FileKind kind, Screen& screen) {
  switch (kind) {
    case FileKind::avatar: return std::make_unique<AvatarPlayer>(screen);
    case FileKind::pipe: return std::make_unique<PipePlayer>(screen);
    case FileKind::ansi: break;
  }
  return std::make_unique<AnsiPlayer>(screen);
}

Screen play(std::string_view bytes, FileKind kind) {
  Screen screen;
  const auto player = makePlayer(kind, screen);
  player->feed(bytes);
  player->finish();
  return screen;
}

}  // namespace vornel::screen
