/*
 * Declares the POSIX implementation of the Host interface, so callers holding a Host reach files,
 * directories, the terminal and the clock without POSIX calls of their own. File and directory
 * operations return a HostFailure and hand results back through reference parameters.
 */
#pragma once
// The host layer on POSIX systems.

#include "host/host.h"

namespace vornel {

class PosixHost : public Host {
 public:
  HostFailure openForReading(const std::string& path, FileHandle& handle) override;
  HostFailure createForWriting(const std::string& path, FileHandle& handle) override;
  // The byte count travels in got, apart from the failure, because a POSIX read may deliver fewer
  // bytes than size.
  HostFailure readBlock(FileHandle handle, char* buffer, std::size_t size,
                        std::size_t& got) override;
  HostFailure writeBlock(FileHandle handle, const char* data, std::size_t size,
                         std::size_t& written) override;
  // Takes the handle by value, so the caller's variable keeps its old value after the close and
  // must not be reused.
  void closeFile(FileHandle handle) override;
  FileId identity(FileHandle handle) override;
  EntryInfo inspect(const std::string& path) override;
  HostFailure currentDirectory(std::string& path) override;
  HostFailure listDirectory(const std::string& path, std::vector<DirEntry>& entries) override;
  HostFailure driveRoot(char letter, std::string& path) override;
  HostFailure driveDirectory(char letter, std::string& path) override;
  bool stdinIsTerminal() override;
  bool stdoutIsTerminal() override;
  void clearScreen() override;
  void writeLine(const std::string& text) override;
  void waitForKey() override;
  // A full day is 24 * 60 * 60 * 100 = 8,640,000 hundredths, which fits easily in 32 bits.
  std::uint32_t hundredthsSinceMidnight() override;
  std::string platformName() override;
};

/// The failure class of an errno value from an open, read or write of `path`.
HostFailure classifyErrno(int error, const std::string& path);

}  // namespace vornel
