#pragma once
// The console: the classic text on stdout, lines for people on stderr, and
// the one key a sysop presses after a stop report.

#include <string>

namespace vornel {

class Console {
 public:
  virtual ~Console() = default;
  virtual bool stdinIsTerminal() = 0;
  virtual bool stdoutIsTerminal() = 0;
  virtual void clearScreen() = 0;
  /// Writes one line and the host's line end.
  virtual void writeLine(const std::string& text) = 0;
  /// Writes one line for people, apart from the console text (stderr).
  virtual void writeDiagnostic(const std::string& text) = 0;
  /// Discards keys typed ahead, then waits for one key, unechoed.
  virtual void waitForKey() = 0;
  /// What the banner's version line names as the system, e.g. "POSIX".
  virtual std::string platformName() = 0;
};

}  // namespace vornel
