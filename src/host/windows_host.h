#pragma once
// The host layer on Windows. Host paths are written with "/" like the
// POSIX ones, a drive root as "X:/" (and the program's own "/X:/..."); the
// host turns them into Windows paths itself.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "host/host.h"

namespace vornel {

class WindowsHost : public Host {
 public:
  /// `publishPatience`: how long publishing waits for another program
  /// to let go of the bulletin's name.
  explicit WindowsHost(std::chrono::milliseconds publishPatience = std::chrono::seconds(5))
      : publishPatience_(publishPatience) {}
  ~WindowsHost() override;
  WindowsHost(const WindowsHost&) = delete;
  WindowsHost& operator=(const WindowsHost&) = delete;

  HostFailure openForReading(const std::string& path, FileHandle& handle) override;
  HostFailure createUnpublished(const std::string& path, FileHandle& handle) override;
  HostFailure publish(FileHandle handle, const std::string& path) override;
  HostFailure readBlock(FileHandle handle, char* buffer, std::size_t size,
                        std::size_t& got) override;
  HostFailure writeBlock(FileHandle handle, const char* data, std::size_t size,
                         std::size_t& written) override;
  void closeFile(FileHandle handle) override;
  FileId identity(FileHandle handle) override;
  EntryInfo inspect(const std::string& path) override;
  HostFailure currentDirectory(std::string& path) override;
  HostFailure listDirectory(const std::string& path, std::vector<DirEntry>& entries) override;
  HostFailure driveRoot(char letter, std::string& path) override;
  HostFailure driveDirectory(char letter, std::string& path) override;
  HostFailure lockDirectoryOf(const std::string& path, unsigned waitSeconds) override;
  void unlockDirectories() override;
  bool stdinIsTerminal() override;
  bool stdoutIsTerminal() override;
  void clearScreen() override;
  void writeLine(const std::string& text) override;
  void writeDiagnostic(const std::string& text) override;
  void waitForKey() override;
  std::uint32_t hundredthsSinceMidnight() override;
  std::string platformName() override;

 private:
  /// A new file not yet under its bulletin's name.
  struct Unpublished {
    std::string hiddenPath;        ///< its Windows path
    unsigned long attributes = 0;  ///< what it gets when published
  };
  FileHandle keep(void* systemHandle);
  void* systemHandle(FileHandle handle) const;
  void dropUnpublished(FileHandle handle);

  std::chrono::milliseconds publishPatience_;
  /// By FileHandle; null where free, INVALID_HANDLE_VALUE once published.
  std::vector<void*> open_;
  std::map<FileHandle, Unpublished> unpublished_;
  std::vector<void*> locks_;  ///< the mutexes of locked directories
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
/// then the conflict is the answer.
HostFailure replaceFile(const std::string& from, const std::string& to,
                        std::chrono::milliseconds patience);

}  // namespace vornel
