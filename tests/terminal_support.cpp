#include "terminal_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vornel::e2e {

bool commandExists(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Closes the quotes around each inner quote, escapes it and reopens them: a'b becomes 'a'\''b'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command; its stdout, and whether it ended with status 0.
std::pair<std::string, bool> shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {out, false};
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return {out, ::pclose(pipe) == 0};
}

std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    // The lead byte keeps its low payload bits: E2 96 88 has extra 2, so E2 & 0F gives 2, and the
    // two following bytes bring it to U+2588.
    char32_t c = extra == 0 ? b : b & (0x3Fu >> extra);
    // The size check keeps a sequence cut off at the end of the string from reading past it.
    for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < s.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3Fu);
    }
    out += c;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string cp437ToUtf8(const ScratchDir& dir, const std::string& bytes) {
  dir.write("cp437.bin", bytes);
  auto [out, ok] = shell("iconv -f CP437 -t UTF-8 " + quoted(dir.at("cp437.bin")));
  EXPECT_TRUE(ok) << "iconv failed";
  return out;
}

using Screen = std::vector<std::u32string>;  // screenRows rows of screenColumns cells

std::string describe(const Screen& screen) {
  std::string out;
  for (const auto& row : screen) {
    for (char32_t c : row) out += c < 0x80 ? static_cast<char>(c) : '#';
    out += '\n';
  }
  return out;
}

Terminal::Terminal(const ScratchDir& dir, int columns, int rows)
    : dir_(dir), tmux_("env -u TMUX LC_ALL=C.UTF-8 tmux -S " + quoted(dir.at("tmux.sock")) + " -f /dev/null"),
      columns_(columns), rows_(rows) {
  // An empty prompt leaves no text of the shell's own among the cells, and the status line would
  // otherwise take a row from the pane.
  started_ = shell(tmux_ + " new-session -d -x " + std::to_string(columns) + " -y " +
                   std::to_string(rows) + " -s caller 'env PS1= ENV= sh'" +
                   " \\; set-option -g status off").second;
}

Terminal::~Terminal() { shell(tmux_ + " kill-server 2>/dev/null"); }

Screen Terminal::show(const std::string& cp437) { return showUtf8(cp437ToUtf8(dir_, cp437)); }

// Shows the UTF-8 text on a cleared screen, waiting until it is drawn.
void Terminal::draw(const std::string& utf8) {
  const std::string file = "shown" + std::to_string(++shown_) + ".txt";
  dir_.write(file, utf8);
  // The title is set after the cat, in the same output stream: once tmux
  // reports it, it has drawn everything before it.
  const std::string title = "shown-" + std::to_string(shown_);
  const std::string keys = "printf '\\033[H\\033[2J'; cat " + quoted(dir_.at(file)) +
                           "; printf '\\033]2;" + title + "\\033\\\\'";
  shell(tmux_ + " send-keys -t caller " + quoted(keys) + " Enter");
  bool drawn = false;
  // Up to a minute, so that a tmux that never draws fails the test
  // rather than hanging it; a loaded machine draws well within it.
  for (int i = 0; i < 1200 && !drawn; ++i) {
    drawn = shell(tmux_ + " display-message -p -t caller '#{pane_title}'").first == title + "\n";
    if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(drawn) << "the terminal did not finish drawing " << file;
}

std::string Terminal::captureWithColours(const std::string& utf8) {
  draw(utf8);
  return shell(tmux_ + " capture-pane -e -p -t caller").first;
}

// Shows the UTF-8 text on a cleared screen and reads the screen back.
Screen Terminal::showUtf8(const std::string& utf8) {
  draw(utf8);
  Screen screen;
  const std::u32string text = decodeUtf8(shell(tmux_ + " capture-pane -p -t caller").first);
  std::u32string row;
  for (char32_t c : text) {
    if (c == U'\n') {
      screen.push_back(row);
      row.clear();
    } else {
      row += c;
    }
  }
  screen.resize(static_cast<std::size_t>(rows_));
  for (auto& r : screen) r.resize(static_cast<std::size_t>(columns_), U' ');
  return screen;
}

}  // namespace vornel::e2e
