#pragma once
// A terminal a test can show a bulletin on and read back: a tmux server of
// its own with one 80x25 pane; CP437 bytes are converted to UTF-8 first.

#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace vornel::e2e {

inline constexpr int screenColumns = 80;
inline constexpr int screenRows = 25;

bool commandExists(const std::string& name);
std::string quoted(const std::string& s);
/// Runs a shell command; its stdout, and whether it ended with status 0.
std::pair<std::string, bool> shell(const std::string& command);
std::u32string decodeUtf8(const std::string& s);
std::string cp437ToUtf8(const ScratchDir& dir, const std::string& bytes);

using Screen = std::vector<std::u32string>;  // screenRows rows of screenColumns cells

/// The screen with every cell outside ASCII shown as "#".
std::string describe(const Screen& screen);

class Terminal {
 public:
  /// A pane of `columns` x `rows`, 80x25 unless said.
  explicit Terminal(const ScratchDir& dir, int columns = screenColumns, int rows = screenRows);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool started() const { return started_; }
  /// Shows the CP437 bytes on a cleared screen and reads the screen back.
  Screen show(const std::string& cp437);
  /// The same for text already in UTF-8 (with its colours).
  Screen showUtf8(const std::string& utf8);
  /// Shows UTF-8 text and reads the pane back with its colours
  /// (capture-pane -e): a line a row, SGR sequences among the characters.
  std::string captureWithColours(const std::string& utf8);

 private:
  const ScratchDir& dir_;
  std::string tmux_;
  int columns_;
  int rows_;
  void draw(const std::string& utf8);
  bool started_ = false;
  int shown_ = 0;
};

}  // namespace vornel::e2e
