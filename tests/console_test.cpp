// The console on a real pseudo-terminal: the screen clear, the report, the
// key prompt and what happens when stdin or stdout is not a terminal.
// Each test waits for what it needs to see (a text, a terminal mode, the
// end of the program), bounded by seconds; nothing here waits for a time.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace vornel::e2e {
namespace {

using Clock = std::chrono::steady_clock;
// Only a run that fails waits this long; a loaded machine needs far less.
constexpr auto patience = std::chrono::seconds(60);

const std::string report = "File not found in module VORNEL30 at address 000C:0001";
const std::string prompt = "Hit any key to return to system";
const std::string clear = "\x1b[H\x1b[2J";

enum class Stdin { terminal, devNull };

// The program under a fresh pty, on a board whose log is missing, so the
// run stops with 53 after the banner. Keys in `typedAhead` are in the
// terminal's input (their echo seen) before the program starts.
class Child {
 public:
  Child(Stdin in, const std::optional<std::string>& stdoutFile,
        const std::string& typedAhead = "") {
    dir_.write("GRAVU1.ANS", "a");
    dir_.write("GRAVU1.AVT", "v");
    dir_.write("ascii.hdr", "");
    dir_.write("ascii.ftr", "");
    std::string binary = VORNEL_BINARY;
    std::string log = "missing.log";
    std::string out = "out";
    char* argv[] = {binary.data(), log.data(), out.data(), nullptr};
    const std::string outPath = stdoutFile ? dir_.at(*stdoutFile) : "";
    const std::string errPath = dir_.at("stderr.txt");
    int gate[2];
    if (::pipe(gate) != 0) return;
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      ::close(gate[1]);
      char go = 0;
      if (::read(gate[0], &go, 1) != 1) ::_exit(127);
      ::close(gate[0]);
      if (::chdir(dir_.path().c_str()) != 0) ::_exit(127);
      if (in == Stdin::devNull) ::dup2(::open("/dev/null", O_RDONLY), 0);
      if (stdoutFile) ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      // The diagnostic goes apart from the console, so the screen is the console alone.
      ::dup2(::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      ::execv(argv[0], argv);
      ::_exit(127);
    }
    ::close(gate[0]);
    if (pid_ > 0 && !typedAhead.empty()) {
      type(typedAhead);
      typedAheadEchoed_ = readUntil(typedAhead);
    }
    const char go = 1;
    if (::write(gate[1], &go, 1) != 1) pid_ = -1;
    ::close(gate[1]);
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  bool typedAheadEchoed() const { return typedAheadEchoed_; }
  void type(const std::string& keys) const {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  /// Reads the terminal until `needle` shows, the terminal closes or `limit` passes.
  bool readUntil(const std::string& needle, Clock::duration limit = patience) {
    const auto deadline = Clock::now() + limit;
    while (screen_.find(needle) == std::string::npos) {
      if (!readSome(deadline)) return false;
    }
    return true;
  }
  /// Reads until the program closes the terminal; false when it outlives `limit`.
  bool readToEnd(Clock::duration limit = patience) {
    const auto deadline = Clock::now() + limit;
    while (readSome(deadline)) {
    }
    return closed_;
  }
  /// Reads the terminal until the program has it raw and unechoed (its key
  /// wait), false when the program ends first or `limit` passes.
  bool waitForKeyWait(Clock::duration limit = patience) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      termios t{};
      if (::tcgetattr(master_, &t) == 0 && (t.c_lflag & (ECHO | ICANON)) == 0) return true;
      if (!stillRunning()) return false;
      // Paces the checks of the mode; what is waited for is the mode itself.
      readSome(std::min(deadline, Clock::now() + std::chrono::milliseconds(10)));
    }
    return false;
  }
  bool stillRunning() {
    if (!exited_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
    return !exited_;
  }
  /// The exit status, once the program has closed the terminal.
  int exitStatus() {
    if (!exited_ && ::waitpid(pid_, &status_, 0) != pid_) return -1;
    exited_ = true;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  /// Echo and line editing, as the program leaves the terminal.
  bool terminalCooked() const {
    termios t{};
    return ::tcgetattr(master_, &t) == 0 && (t.c_lflag & ECHO) != 0 && (t.c_lflag & ICANON) != 0;
  }
  const std::string& screen() const { return screen_; }
  /// What the program wrote to stderr.
  std::string diagnostics() const { return dir_.read("stderr.txt").value_or("<none>"); }
  const ScratchDir& dir() const { return dir_; }

 private:
  bool readSome(Clock::time_point deadline) {
    if (closed_) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buffer[512];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      closed_ = true;  // EIO: the program's side of the terminal is gone
      return false;
    }
    screen_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  ScratchDir dir_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool closed_ = false;
  bool exited_ = false;
  bool typedAheadEchoed_ = false;
  int status_ = 0;
  std::string screen_;
};

TEST(Console, OnATerminalTheStopWaitsForOneUnechoedKey) {
  Child c(Stdin::terminal, std::nullopt, "qz");
  ASSERT_TRUE(c.started());
  ASSERT_TRUE(c.typedAheadEchoed()) << c.screen();
  ASSERT_TRUE(c.readUntil(prompt + "\r\n")) << c.screen();
  // The keys typed ahead must not end the wait: the program discards them
  // as it turns echo off, so it is still waiting once the terminal is raw.
  ASSERT_TRUE(c.waitForKeyWait()) << "the keys typed ahead ended the wait";
  c.type("j");
  ASSERT_TRUE(c.readToEnd()) << "one key did not end the run";
  EXPECT_EQ(c.exitStatus(), 53);

  const std::string& s = c.screen();
  const auto cleared = s.find(clear);
  const auto banner = s.find("Vornel\r\n");
  const auto stop = s.find("\r\n" + report + "\r\n\r\n" + prompt + "\r\n");
  ASSERT_NE(cleared, std::string::npos) << s;
  ASSERT_NE(stop, std::string::npos) << s;
  EXPECT_LT(cleared, banner);
  EXPECT_LT(banner, stop);
  // After the prompt only the line end: the key is not echoed.
  EXPECT_EQ(s.substr(s.find(prompt) + prompt.size()), "\r\n\r\n");
  EXPECT_EQ(s.find('j'), std::string::npos);
  EXPECT_TRUE(c.terminalCooked());
}

TEST(Console, RedirectedOutputGetsNoPromptNoWaitAndNoEscapes) {
  Child c(Stdin::terminal, "console.txt");
  ASSERT_TRUE(c.started());
  ASSERT_TRUE(c.readToEnd()) << "the run waited for a key";
  EXPECT_EQ(c.exitStatus(), 53);
  EXPECT_EQ(c.screen(), "");
  EXPECT_EQ(c.dir().read("console.txt"),
            "Vornel\n"
            "Daily bulletins from the Renegade SysOp log\n"
            "version 3.0 for POSIX\n"
            "\n" + report + "\n");
  EXPECT_EQ(c.diagnostics(), "vornel: cannot open the log \"MISSING.LOG\" (" +
                                 c.dir().at("MISSING.LOG") + "): no such file\n");
}

TEST(Console, InputFromNullGetsNoPromptNoWait) {
  Child c(Stdin::devNull, std::nullopt);
  ASSERT_TRUE(c.started());
  ASSERT_TRUE(c.readToEnd()) << "the run waited for a key";
  EXPECT_EQ(c.exitStatus(), 53);
  EXPECT_EQ(c.screen(), clear +
                            "Vornel\r\n"
                            "Daily bulletins from the Renegade SysOp log\r\n"
                            "version 3.0 for POSIX\r\n"
                            "\r\n" + report + "\r\n");
}

}  // namespace
}  // namespace vornel::e2e
