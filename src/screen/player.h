#pragma once
// What the players of the three kinds of display file share: bytes fed in
// pieces (so a caller may look at the screen between them), the end at the
// first Ctrl-Z, and the notes a player makes of commands it could not play
// as written.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.h"

namespace vornel::screen {

/// Ctrl-Z: DOS's end of a text file. Nothing after it is shown.
inline constexpr char endOfFile = '\x1a';

/// A command that was cut short or out of range, where the cursor stood.
struct PlayNote {
  int row = 0;     ///< grid row, 0-based
  int column = 0;  ///< 0-based
  std::string what;
};

class Player {
 public:
  explicit Player(Screen& screen) : screen_(screen) {}
  virtual ~Player() = default;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  /// Plays the next bytes of the file; every byte's cells get a stamp
  /// (its place in the file, counted from 1).
  void feed(std::string_view bytes);
  /// Passes over bytes the program replaces (a code), playing nothing.
  void skip(std::size_t count) { offset_ += static_cast<std::uint32_t>(count); }
  /// The file is over: a command still open is noted as cut short.
  void finish();
  bool ended() const { return ended_; }
  const std::vector<PlayNote>& notes() const { return notes_; }

 protected:
  virtual void play(std::uint8_t byte) = 0;
  /// At the file's end: shows what is held back and tells what command
  /// was left open (empty when none).
  virtual std::string finishPlaying() = 0;
  /// The moves every player takes from the terminal: CR, LF, BS, TAB and
  /// BEL; false for any other byte.
  bool control(std::uint8_t byte);
  void note(std::string what);

  Screen& screen_;

 private:
  std::vector<PlayNote> notes_;
  std::uint32_t offset_ = 0;
  bool ended_ = false;
  bool finished_ = false;
};

/// ANSI as BBS art uses it. `iceColours` only changes how bit 7 is shown,
/// not what is stored.
class AnsiPlayer : public Player {
 public:
  using Player::Player;

 protected:
  void play(std::uint8_t byte) override;
  std::string finishPlaying() override;

 private:
  void perform(std::uint8_t final);
  void selectGraphics();
  void eraseDisplay(int how);
  void eraseLine(int how);
  int parameter(std::size_t n, int otherwise) const;
  void setAttribute();

  enum class State { text, escape, sequence } state_ = State::text;
  std::vector<int> parameters_;
  bool private_ = false;
  int savedRow_ = 0, savedColumn_ = 0;
  // The colours as SGR sets them; the attribute is made from them.
  int foreground_ = 7, background_ = 0;
  bool bold_ = false, blink_ = false, reverse_ = false;
};

/// The pipe codes of the text bulletin: "|" and two digits.
class PipePlayer : public Player {
 public:
  using Player::Player;

 protected:
  void play(std::uint8_t byte) override;
  std::string finishPlaying() override;

 private:
  void text(std::uint8_t byte);
  std::string held_;  // "|" and the digits so far
};

/// AVATAR: AVT/0, the AVT/0+ extensions, and the ESC [ n D the program
/// writes after each figure.
class AvatarPlayer : public Player {
 public:
  using Player::Player;

 protected:
  void play(std::uint8_t byte) override;
  std::string finishPlaying() override;

 private:
  void start(std::uint8_t byte);
  void perform();
  void repeatPattern(const std::string& command);
  bool figureBack(std::uint8_t byte);
  std::size_t argumentsWanted() const;

  std::string command_;  // the command so far, from its first byte
  std::string escape_;   // ESC [ digits so far
  int repeating_ = 0;    // inside a pattern being repeated
};

enum class FileKind { ansi, avatar, pipe };

/// The kind a file's extension names (.ANS, .AVT, .ASC, any case); ANSI
/// for any other.
FileKind kindOfName(std::string_view name);

/// The player of that kind, drawing into `screen`.
std::unique_ptr<Player> makePlayer(FileKind kind, Screen& screen);

/// The screen a whole file plays to.
Screen play(std::string_view bytes, FileKind kind);

}  // namespace vornel::screen
