// The host on POSIX systems.

#include "host/platform_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

namespace vornel {

namespace {

EntryKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::regular;
  if (S_ISDIR(mode)) return EntryKind::directory;
  // Character and block devices, pipes and sockets: none is a file to read
  // a log from or write a bulletin into.
  return EntryKind::device;
}

std::string parentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

/// The failure class of an errno value from an open, read or write of `path`.
HostFailure classifyErrno(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return isDirectory(parentOf(path)) ? HostFailure::missingFile
                                         : HostFailure::missingDirectory;
    case ENOTDIR: return HostFailure::missingDirectory;
    case EACCES: case EPERM: case EISDIR: case ELOOP: case ENAMETOOLONG:
      return HostFailure::refused;
    case ETXTBSY: case EBUSY: case EAGAIN:
      return HostFailure::sharingConflict;
    case EMFILE: case ENFILE: return HostFailure::noHandle;
    case ENOSPC: case EDQUOT: return HostFailure::shortWrite;
    case EROFS: return HostFailure::writeProtected;
    case ENOMEDIUM: return HostFailure::notReady;
    case EMEDIUMTYPE: return HostFailure::media;
    case ENXIO: case ENODEV: return HostFailure::invalidUnit;
    case EIO: return HostFailure::deviceOther;
    default: return HostFailure::refused;
  }
}

class PosixHost : public Host {
 public:
  HostFailure openForReading(const std::string& path, FileHandle& handle) override;
  HostFailure createForWriting(const std::string& path, FileHandle& handle) override;
  HostFailure readBlock(FileHandle handle, char* buffer, std::size_t size,
                        std::size_t& got) override;
  HostFailure writeBlock(FileHandle handle, const char* data, std::size_t size,
                         std::size_t& written) override;
  void closeFile(FileHandle handle) override;
  FileId identity(FileHandle handle) override;
  EntryInfo inspect(const std::string& path) override;
  HostFailure currentDirectory(std::string& path) override;
  HostFailure listDirectory(const std::string& path, std::vector<DirEntry>& entries) override;
  bool stdinIsTerminal() override;
  bool stdoutIsTerminal() override;
  void clearScreen() override;
  void writeLine(const std::string& text) override;
  void waitForKey() override;
  std::uint32_t hundredthsSinceMidnight() override;
};

}  // namespace

HostFailure PosixHost::openForReading(const std::string& path, FileHandle& handle) {
  // O_NONBLOCK keeps a pipe that appeared under the name from hanging the run.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return classifyErrno(errno, path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? HostFailure::refused : HostFailure::invalidUnit;
  }
  ::fcntl(fd, F_SETFL, 0);
  handle = fd;
  return HostFailure::none;
}

HostFailure PosixHost::createForWriting(const std::string& path, FileHandle& handle) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return HostFailure::refused;
    if (!S_ISREG(st.st_mode)) return HostFailure::invalidUnit;
    // A file whose owner may not write it is read-only, even to root.
    if ((st.st_mode & S_IWUSR) == 0) return HostFailure::refused;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    HostFailure f = classifyErrno(errno, path);
    return f == HostFailure::shortWrite ? HostFailure::noDirectoryRoom : f;
  }
  handle = fd;
  return HostFailure::none;
}

HostFailure PosixHost::readBlock(FileHandle handle, char* buffer, std::size_t size,
                                 std::size_t& got) {
  for (;;) {
    ssize_t n = ::read(handle, buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return HostFailure::none;
    }
    if (errno != EINTR) {
      got = 0;
      return classifyErrno(errno, "");
    }
  }
}

HostFailure PosixHost::writeBlock(FileHandle handle, const char* data, std::size_t size,
                                  std::size_t& written) {
  written = 0;
  while (written < size) {
    ssize_t n = ::write(handle, data + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      HostFailure f = classifyErrno(errno, "");
      return f == HostFailure::deviceOther ? HostFailure::writeFault : f;
    }
    if (n == 0) return HostFailure::shortWrite;
    written += static_cast<std::size_t>(n);
  }
  return HostFailure::none;
}

void PosixHost::closeFile(FileHandle handle) { ::close(handle); }

FileId PosixHost::identity(FileHandle handle) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

EntryInfo PosixHost::inspect(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {kindOf(st.st_mode), (st.st_mode & S_IWUSR) == 0,
          {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}};
}

HostFailure PosixHost::currentDirectory(std::string& path) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return HostFailure::invalidUnit;
  path = buffer;
  return HostFailure::none;
}

HostFailure PosixHost::listDirectory(const std::string& path, std::vector<DirEntry>& entries) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return classifyErrno(errno, path);
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    EntryInfo info = inspect(childPath(path, name));
    entries.push_back({name, info.kind == EntryKind::missing ? EntryKind::regular : info.kind,
                       info.readOnly});
  }
  HostFailure f = errno != 0 ? classifyErrno(errno, path) : HostFailure::none;
  ::closedir(dir);
  return f;
}

bool PosixHost::stdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }
bool PosixHost::stdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void PosixHost::clearScreen() { writeAll(STDOUT_FILENO, "\x1b[H\x1b[2J"); }

void PosixHost::writeLine(const std::string& text) { writeAll(STDOUT_FILENO, text + "\n"); }

void PosixHost::waitForKey() {
  // Give the sysop a moment to see the report before keys count.
  struct timespec pause {0, 300 * 1000 * 1000};
  ::nanosleep(&pause, nullptr);
  struct termios saved {};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  struct termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSAFLUSH discards the keys typed ahead in the same request that turns
  // echo off: a key typed once the terminal is raw is never thrown away.
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  char key = 0;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

std::uint32_t PosixHost::hundredthsSinceMidnight() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  ::localtime_r(&now.tv_sec, &local);
  auto seconds = static_cast<std::uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  return seconds * 100 + static_cast<std::uint32_t>(now.tv_nsec / 10000000);
}

std::unique_ptr<Host> makePlatformHost() { return std::make_unique<PosixHost>(); }

}  // namespace vornel
