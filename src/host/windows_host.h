#pragma once
// The host layer on Windows. Host paths are written with "/" like the
// POSIX ones, a drive root as "X:/" (and the program's own "/X:/..."); the
// host turns them into Windows paths itself.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace vornel {

class WindowsHost : public Host {
 public:
  /// `publishPatience`: how long publishing waits for another program
  /// to let go of the bulletin's name; as long as a run waits for another
  /// run's lock.
  explicit WindowsHost(std::chrono::milliseconds publishPatience = std::chrono::seconds(60))
      : publishPatience_(publishPatience) {}

  HostResult openForReading(const std::string& path, std::unique_ptr<File>& file) override;
  HostResult openDirectory(const std::string& path, std::unique_ptr<Directory>& dir) override;
  HostResult makeDirectory(const std::string& path) override;
  EntryInfo inspect(const std::string& path) override;
  HostResult currentDirectory(std::string& path) override;
  HostResult listDirectory(const std::string& path, std::vector<DirEntry>& entries) override;
  HostResult driveRoot(char letter, std::string& path) override;
  HostResult driveDirectory(char letter, std::string& path) override;
  bool stdinIsTerminal() override;
  bool stdoutIsTerminal() override;
  void clearScreen() override;
  void writeLine(const std::string& text) override;
  void writeDiagnostic(const std::string& text) override;
  std::unique_ptr<Utf8Lines> writeUtf8Lines() override;
  void waitForKey() override;
  std::string platformName() override;
  std::uint32_t hundredthsSinceMidnight() override;
  CalendarDate today() override;
  void pause(unsigned hundredths) override;
  std::uint64_t processId() override;
  std::string machineName() override;
  std::uint32_t userId() override { return 0; }
  bool processLives(std::uint64_t id) override;
  std::uint64_t unpredictableNumber() override;
  std::unique_ptr<Held> holdInterrupts() override;
  std::string shownPath(const std::string& hostPath) const override;

  /// The failure `kind` that Windows' `error` came to, with why.
  static HostResult failed(HostFailure kind, unsigned long error);

 private:
  std::chrono::milliseconds publishPatience_;
  // Set while writeUtf8Lines' answer lives and stdout is a console.
  bool utf8Console_ = false;
};

/// The failure class of a Windows error code from a request on `path`.
HostFailure classifyWindowsError(unsigned long error);

/// The Windows spelling of a host path: "/X:/a/b" and "X:/a/b" become
/// "X:\a\b", "X:" becomes "X:\", and "/server/share/a" becomes "\\server\share\a".
std::string windowsPath(const std::string& hostPath);

/// A host path from a Windows one: backslashes become "/", and only a
/// root keeps a closing one.
std::string hostPathFrom(const std::string& windowsPath);

/// True when the last component of a path names a device that Windows
/// keeps in every directory (CON, NUL, AUX, PRN, COM1-9, LPT1-9, with or
/// without an extension).
bool namesReservedDevice(const std::string& path);

/// The arguments of a Windows command line after the program's name, split
/// as Windows splits them, in code page 437: the bytes a DOS program got
/// from the same batch file on a Western console.
std::vector<std::string> argumentsOf(const wchar_t* commandLine);

/// Moves `from` over `to` in one replace, writing it through to the disk.
/// While another program holds `to` (a sharing or lock conflict, or a refusal
/// while it is open) the move is tried again until `patience` has passed;
/// then the conflict is the answer. `waiting` is called once, when the
/// first try finds the name held.
HostFailure replaceFile(const std::string& from, const std::string& to,
                        std::chrono::milliseconds patience,
                        const std::function<void()>& waiting = {});

}  // namespace vornel
