#pragma once
// The console: the classic text on stdout, lines for people on stderr, and
// the one key a sysop presses after a stop report.

#include <memory>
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
  /// While the returned object lives, writeLine's text is UTF-8 with colour
  /// sequences, and a console on stdout shows it as such, whatever code page
  /// it is set to; stdout sent elsewhere gets the bytes as they are. A
  /// terminal that takes UTF-8 as it is needs nothing.
  class Utf8Lines {
   public:
    virtual ~Utf8Lines() = default;
  };
  virtual std::unique_ptr<Utf8Lines> writeUtf8Lines() { return std::make_unique<Utf8Lines>(); }
  /// What the banner's version line names as the system, e.g. "POSIX".
  virtual std::string platformName() = 0;
};

}  // namespace vornel
