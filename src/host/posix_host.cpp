// The host on POSIX systems.

#include "host/platform_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <map>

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

std::string baseNameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The hidden names a bulletin lies under between its creation (where
/// O_TMPFILE is not supported) or its linking and its publishing. The
/// BBS opens no name starting with a dot; the next run sweeps leftovers.
std::string hiddenPrefix(const std::string& name) { return "." + name + ".vornel-"; }

std::string hiddenName(const std::string& name, unsigned attempt) {
  return hiddenPrefix(name) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

HostFailure creationFailure(int error) {
  HostFailure f = classifyErrno(error, "");
  return f == HostFailure::shortWrite ? HostFailure::noDirectoryRoom : f;
}

// File systems whose files are windows on the kernel, not data: reading one
// can block or never end, writing one changes the system. Every such file
// system the kernel names a magic number for; the ones that hold data as a
// disk does (tmpfs, ramfs, hugetlbfs) are not among them.
bool isKernelFileSystem(unsigned long type) {
  switch (type) {
    case 0x9fa0:      // proc
    case 0x62656572:  // sysfs
    case 0x64626720:  // debugfs
    case 0x74726163:  // tracefs
    case 0x27e0eb:    // cgroup
    case 0x63677270:  // cgroup2
    case 0x7655821:   // resctrl
    case 0x73636673:  // securityfs
    case 0x5a3c69f0:  // apparmorfs
    case 0xf97cff8c:  // selinuxfs
    case 0x43415d53:  // smackfs
    case 0xcafe4a11:  // bpf
    case 0x6165676c:  // pstore
    case 0x62656570:  // configfs
    case 0xde5e81e4:  // efivarfs
    case 0x42494e4d:  // binfmt_misc
    case 0x65735543:  // fusectl
    case 0x1cd1:      // devpts
    case 0x19800202:  // mqueue
    case 0x6e736673:  // nsfs
    case 0x50494446:  // pidfs
    case 0x50495045:  // pipefs
    case 0x534f434b:  // sockfs
    case 0x09041934:  // anon_inodefs
    case 0x62646576:  // bdev
    case 0x444d4142:  // dma-buf
    case 0x5345434d:  // secretmem
    case 0x454d444d:  // devmem
    case 0x6c6f6f70:  // binderfs
    case 0x9fa1:      // openprom
    case 0x9fa2:      // usbdevfs
    case 0x67596969:  // rpc_pipefs
    case 0x6e667364:  // nfsd
    case 0xabba1974:  // xenfs
    case 0xaee71ee7:  // gadgetfs
    case 0xa647361:   // functionfs
      return true;
    default:
      return false;
  }
}

bool onPseudoFileSystem(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  return isKernelFileSystem(static_cast<unsigned long>(fs.f_type));
}

// Hidden files not yet published, for the interrupt handler to remove.
// A signal handler can reach only static storage; nothing else is global.
constexpr std::size_t maxPendingNames = 8;
std::array<std::array<char, PATH_MAX>, maxPendingNames> pendingNames{};
volatile sig_atomic_t pendingUsed[maxPendingNames] = {};

void removePendingAndDie(int signalNumber) {
  for (std::size_t i = 0; i < maxPendingNames; ++i) {
    if (pendingUsed[i] != 0) ::unlink(pendingNames[i].data());
  }
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

int rememberPending(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < maxPendingNames; ++i) {
    if (pendingUsed[i] != 0) continue;
    std::memcpy(pendingNames[i].data(), path.c_str(), path.size() + 1);
    pendingUsed[i] = 1;
    return static_cast<int>(i);
  }
  return -1;
}

void forgetPending(int slot) {
  if (slot >= 0) pendingUsed[static_cast<std::size_t>(slot)] = 0;
}

// Interrupts and hang-ups end the run as they always did, but first take
// away any hidden file the run made.
void installInterruptCleanup() {
  struct sigaction action {};
  action.sa_handler = removePendingAndDie;
  ::sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&action.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal ignored by whoever started the run stays ignored.
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

/// Holds SIGINT, SIGTERM and SIGHUP while it lives.
class InterruptsHeld {
 public:
  InterruptsHeld() {
    sigset_t set;
    ::sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~InterruptsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t saved_;
};

// What an earlier run killed while publishing `name` left behind.
void removeLeftovers(int directory, const std::string& name) {
  const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  const std::string prefix = hiddenPrefix(name);
  while (dirent* e = ::readdir(dir)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) {
      ::unlinkat(directory, e->d_name, 0);
    }
  }
  ::closedir(dir);
}

// The bits, owner and group of the file a new bulletin replaces.
void takeOver(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not ours to give away: the file stays the run's own.
    }
  }
  ::fchmod(fd, old.st_mode & 07777);
}

// A descriptor the caller left closed would be the first file the run
// opens: a bulletin could then receive the stop report.
void reopenClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

class PosixHost : public Host {
 public:
  PosixHost() {
    reopenClosedStandardDescriptors();
    installInterruptCleanup();
    // A console nobody reads (stdout a closed pipe) loses its text, not the
    // bulletins: the write fails quietly instead of killing the run.
    ::signal(SIGPIPE, SIG_IGN);
  }
  ~PosixHost() override { unlockDirectories(); }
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
  struct Unpublished {
    int directory = -1;      ///< the directory it is published in
    std::string name;        ///< the name it is published under
    std::string hiddenName;  ///< empty while the file has no name
    int pendingSlot = -1;    ///< the handler's slot for the hidden name, or -1
  };
  HostFailure createIn(Unpublished& u, const std::string& path, FileHandle& handle);
  HostFailure createHidden(Unpublished& u, const std::string& path, int& fd);
  HostFailure linkHidden(int fd, Unpublished& u);

  std::map<FileHandle, Unpublished> unpublished_;
  std::vector<int> locks_;
};

}  // namespace

HostFailure PosixHost::openForReading(const std::string& path, FileHandle& handle) {
  // O_NONBLOCK keeps a pipe that appeared under the name from hanging the
  // run; what was opened is then inspected on the handle, never by name.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return classifyErrno(errno, path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || onPseudoFileSystem(fd)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? HostFailure::refused : HostFailure::invalidUnit;
  }
  ::fcntl(fd, F_SETFL, 0);
  handle = fd;
  return HostFailure::none;
}

HostFailure PosixHost::createUnpublished(const std::string& path, FileHandle& handle) {
  // Everything from here to the publishing goes through the directory's
  // handle: renaming or replacing the directory meanwhile changes nothing.
  Unpublished u;
  u.name = baseNameOf(path);
  u.directory = ::open(parentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (u.directory < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return HostFailure::missingDirectory;
    return classifyErrno(errno, parentOf(path));
  }
  HostFailure f = createIn(u, path, handle);
  if (f != HostFailure::none) {
    ::close(u.directory);
    return f;
  }
  unpublished_[handle] = u;
  return HostFailure::none;
}

HostFailure PosixHost::createIn(Unpublished& u, const std::string& path, FileHandle& handle) {
  if (onPseudoFileSystem(u.directory)) return HostFailure::invalidUnit;
  struct stat old {};
  const bool replacing = ::fstatat(u.directory, u.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (replacing) {
    if (S_ISLNK(old.st_mode) || S_ISDIR(old.st_mode)) return HostFailure::refused;
    if (!S_ISREG(old.st_mode)) return HostFailure::invalidUnit;
    // A file whose owner may not write it is read-only, even to root.
    if ((old.st_mode & S_IWUSR) == 0) return HostFailure::refused;
  }
  removeLeftovers(u.directory, u.name);
  // Nameless first: a kill of any kind then leaves nothing at all. Naming
  // such a file later needs /proc/self/fd (or a privilege).
  // Without /proc the answer is "not supported" whatever access() left in
  // errno: the hidden name then serves.
  int fd = -1;
  int error = EOPNOTSUPP;
  if (::access("/proc/self/fd", X_OK) == 0) {
    fd = ::openat(u.directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) error = errno;
  }
  if (fd < 0 && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)) {
    if (HostFailure f = createHidden(u, path, fd); f != HostFailure::none) return f;
  } else if (fd < 0) {
    return creationFailure(error);
  }
  if (replacing) takeOver(fd, old);
  handle = fd;
  return HostFailure::none;
}

HostFailure PosixHost::createHidden(Unpublished& u, const std::string& path, int& fd) {
  for (unsigned attempt = 0;; ++attempt) {
    u.hiddenName = hiddenName(u.name, attempt);
    InterruptsHeld held;  // the name is known to the handler before it exists
    u.pendingSlot = rememberPending(childPath(parentOf(path), u.hiddenName));
    fd = ::openat(u.directory, u.hiddenName.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd >= 0) return HostFailure::none;
    const int error = errno;
    forgetPending(u.pendingSlot);
    u.hiddenName.clear();
    if (error == EEXIST && attempt < 100) continue;
    return creationFailure(error);
  }
}

// Gives a nameless file a hidden name, so that a rename can publish it.
HostFailure PosixHost::linkHidden(int fd, Unpublished& u) {
  const std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
  for (unsigned attempt = 0;; ++attempt) {
    u.hiddenName = hiddenName(u.name, attempt);
    if (::linkat(fd, "", u.directory, u.hiddenName.c_str(), AT_EMPTY_PATH) == 0 ||
        ::linkat(AT_FDCWD, fdPath.c_str(), u.directory, u.hiddenName.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
      return HostFailure::none;
    }
    const int error = errno;
    u.hiddenName.clear();
    if (error == EEXIST && attempt < 100) continue;
    return creationFailure(error);
  }
}

HostFailure PosixHost::publish(FileHandle handle, const std::string&) {
  auto it = unpublished_.find(handle);
  if (it == unpublished_.end()) return HostFailure::refused;
  Unpublished& u = it->second;
  if (::fsync(handle) != 0) {
    HostFailure f = classifyErrno(errno, "");
    return f == HostFailure::deviceOther ? HostFailure::writeFault : f;
  }
  HostFailure f = HostFailure::none;
  {
    // An interrupt now waits until the name is the bulletin's or gone.
    InterruptsHeld held;
    if (u.hiddenName.empty()) f = linkHidden(handle, u);
    if (f == HostFailure::none &&
        ::renameat(u.directory, u.hiddenName.c_str(), u.directory, u.name.c_str()) != 0) {
      f = creationFailure(errno);
      ::unlinkat(u.directory, u.hiddenName.c_str(), 0);
    }
    forgetPending(u.pendingSlot);
    u.pendingSlot = -1;
    u.hiddenName.clear();
  }
  if (f == HostFailure::none) ::fsync(u.directory);
  ::close(u.directory);
  unpublished_.erase(it);
  return f;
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

void PosixHost::closeFile(FileHandle handle) {
  auto it = unpublished_.find(handle);
  if (it != unpublished_.end()) {
    Unpublished& u = it->second;
    InterruptsHeld held;
    if (!u.hiddenName.empty()) ::unlinkat(u.directory, u.hiddenName.c_str(), 0);
    forgetPending(u.pendingSlot);
    ::close(u.directory);
    unpublished_.erase(it);
  }
  ::close(handle);
}

FileId PosixHost::identity(FileHandle handle) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

EntryInfo PosixHost::inspect(const std::string& path) {
  struct stat link {};
  const bool symbolic = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    EntryInfo dangling;
    dangling.symbolicLink = symbolic;
    return dangling;
  }
  return {kindOf(st.st_mode), (st.st_mode & S_IWUSR) == 0,
          {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
          symbolic};
}

HostFailure PosixHost::currentDirectory(std::string& path) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return HostFailure::invalidUnit;
  path = buffer;
  return HostFailure::none;
}

// The whole file tree is drive C:, its current directory the process's.
HostFailure PosixHost::driveRoot(char letter, std::string& path) {
  if (letter != 0 && letter != 'C') return HostFailure::invalidUnit;
  path = rootPath();
  return HostFailure::none;
}

HostFailure PosixHost::driveDirectory(char letter, std::string& path) {
  if (letter != 0 && letter != 'C') return HostFailure::invalidUnit;
  return currentDirectory(path);
}

HostFailure PosixHost::listDirectory(const std::string& path, std::vector<DirEntry>& entries) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return classifyErrno(errno, path);
  for (;;) {
    // readdir reports an error only through errno, which the inspect of the
    // previous entry may have set (an entry removed meanwhile, say).
    errno = 0;
    dirent* e = ::readdir(dir);
    if (e == nullptr) break;
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    EntryInfo info = inspect(childPath(path, name));
    // A name that cannot be inspected (a dangling link) is not a file to
    // find; the failed inspection must not read as a failed listing.
    if (info.kind != EntryKind::missing) entries.push_back({name, info.kind, info.readOnly});
    errno = 0;
  }
  HostFailure f = errno != 0 ? classifyErrno(errno, path) : HostFailure::none;
  ::closedir(dir);
  return f;
}

HostFailure PosixHost::lockDirectoryOf(const std::string& path, unsigned waitSeconds) {
  int fd = ::open(parentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return classifyErrno(errno, parentOf(path));
  struct timespec start {};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (now.tv_sec - start.tv_sec >= static_cast<time_t>(waitSeconds)) {
      ::close(fd);
      return HostFailure::sharingConflict;
    }
    struct timespec pause {0, 50 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  locks_.push_back(fd);
  return HostFailure::none;
}

void PosixHost::unlockDirectories() {
  for (int fd : locks_) ::close(fd);
  locks_.clear();
}

bool PosixHost::stdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }
bool PosixHost::stdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void PosixHost::clearScreen() { writeAll(STDOUT_FILENO, "\x1b[H\x1b[2J"); }

void PosixHost::writeLine(const std::string& text) { writeAll(STDOUT_FILENO, text + "\n"); }

void PosixHost::writeDiagnostic(const std::string& text) { writeAll(STDERR_FILENO, text + "\n"); }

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

std::string PosixHost::platformName() { return "POSIX"; }

std::unique_ptr<Host> makePlatformHost() { return std::make_unique<PosixHost>(); }

}  // namespace vornel
