// The host on POSIX systems.

#include "host/platform_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
#include <optional>
#include <map>
#include <random>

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

HostFailure creationFailure(int error) {
  HostFailure f = classifyErrno(error, "");
  return f == HostFailure::shortWrite ? HostFailure::noDirectoryRoom : f;
}

// Where the requests of one host and of what it opened leave the system's
// words for their last failure.
struct FailureCause {
  std::string text;
};

// The system's error in words, where its failure class is not already
// precise (a missing file or directory, no handle left are).
std::string wordsForErrno(int error) {
  switch (error) {
    case ENOENT: case ENOTDIR: case EMFILE: case ENFILE: return {};
    case EISDIR: return "a directory";
    case EROFS: return "a read-only file system";
    case ELOOP: return "a symbolic link";
    case ENOSPC: return "no room left on the device";
    case EDQUOT: return "the disk quota is used up";
    case EACCES: return "permission denied";
    case EPERM: return "operation not permitted";
    default: break;
  }
  std::string text = std::strerror(error);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

// classifyErrno, the system's words kept in `cause`.
HostFailure noted(FailureCause* cause, int error, const std::string& path) {
  if (cause != nullptr) cause->text = wordsForErrno(error);
  return classifyErrno(error, path);
}

HostFailure notedCreation(FailureCause* cause, int error) {
  if (cause != nullptr) cause->text = wordsForErrno(error);
  return creationFailure(error);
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

FileId idOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// What an open file or directory is never changes: asked of its handle once.
class HandleIdentity {
 public:
  HandleIdentity() = default;
  explicit HandleIdentity(const struct stat& st) : id_(idOf(st)), known_(true) {}
  FileId of(int fd) {
    struct stat st {};
    if (!known_ && ::fstat(fd, &st) == 0) {
      id_ = idOf(st);
      known_ = true;
    }
    return id_;
  }

 private:
  FileId id_;
  bool known_ = false;
};

// Names made by createExclusive or link and not yet renamed or removed, for
// the interrupt handler to remove. A signal handler can reach only static
// storage; nothing else is global.
constexpr std::size_t maxPendingNames = 8;
constexpr std::size_t longestPendingName = 256;
struct PendingName {
  int directory;
  std::array<char, longestPendingName> name;
};
std::array<PendingName, maxPendingNames> pendingNames{};
volatile sig_atomic_t pendingUsed[maxPendingNames] = {};

void removePendingAndDie(int signalNumber) {
  for (std::size_t i = 0; i < maxPendingNames; ++i) {
    if (pendingUsed[i] != 0) ::unlinkat(pendingNames[i].directory, pendingNames[i].name.data(), 0);
  }
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

void rememberPending(int directory, const std::string& name) {
  if (name.size() >= longestPendingName) return;
  for (std::size_t i = 0; i < maxPendingNames; ++i) {
    if (pendingUsed[i] != 0) continue;
    pendingNames[i].directory = directory;
    std::memcpy(pendingNames[i].name.data(), name.c_str(), name.size() + 1);
    pendingUsed[i] = 1;
    return;
  }
}

void forgetPending(int directory, const std::string& name) {
  for (std::size_t i = 0; i < maxPendingNames; ++i) {
    if (pendingUsed[i] != 0 && pendingNames[i].directory == directory &&
        name == pendingNames[i].name.data()) {
      pendingUsed[i] = 0;
    }
  }
}

void forgetPendingIn(int directory) {
  for (std::size_t i = 0; i < maxPendingNames; ++i) {
    if (pendingNames[i].directory == directory) pendingUsed[i] = 0;
  }
}

/// Holds SIGINT, SIGTERM and SIGHUP while it lives.
class InterruptsHeld : public Processes::Held {
 public:
  InterruptsHeld() {
    sigset_t set;
    ::sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~InterruptsHeld() override { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t saved_;
};

// The kernel's renameat2 flags, for C libraries that do not name them.
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

int renameAt2(int directory, const char* from, const char* to, unsigned flags) {
  return static_cast<int>(::syscall(SYS_renameat2, directory, from, directory, to, flags));
}

bool cannotDoIt(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

class PosixFile : public File {
 public:
  PosixFile(int fd, FailureCause* cause) : fd_(fd), cause_(cause) {}
  PosixFile(int fd, const struct stat& st, FailureCause* cause)
      : fd_(fd), cause_(cause), identity_(st) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;
  int fd() const { return fd_; }

  HostFailure read(char* buffer, std::size_t size, std::size_t& got) override {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return HostFailure::none;
      }
      if (errno != EINTR) {
        got = 0;
        return noted(cause_, errno, "");
      }
    }
  }

  HostFailure write(const char* data, std::size_t size, std::size_t& written) override {
    written = 0;
    while (written < size) {
      ssize_t n = ::write(fd_, data + written, size - written);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        HostFailure f = noted(cause_, errno, "");
        return f == HostFailure::deviceOther ? HostFailure::writeFault : f;
      }
      if (n == 0) return HostFailure::shortWrite;
      written += static_cast<std::size_t>(n);
    }
    return HostFailure::none;
  }

  HostFailure sync() override {
    return ::fsync(fd_) == 0 ? HostFailure::none : noted(cause_, errno, "");
  }

  FileId identity() override { return identity_.of(fd_); }

  void setPermissions(const Permissions& p) override {
    if (p.mode == 0) return;  // a first bulletin keeps what creation gave it
    if (::fchown(fd_, static_cast<uid_t>(p.owner), static_cast<gid_t>(p.group)) != 0) {
      if (::fchown(fd_, static_cast<uid_t>(-1), static_cast<gid_t>(p.group)) != 0) {
        // Not ours to give away: the file stays the run's own.
      }
    }
    ::fchmod(fd_, static_cast<mode_t>(p.mode & 07777));
  }

 private:
  int fd_;
  FailureCause* cause_;
  HandleIdentity identity_;
};

// The lock that makes runs writing into one directory take turns. Only a
// process that may write into the directory can hold it: it is a write
// lock (an open file description lock, which the kernel grants only on a
// file open for writing) on a lock file in the directory, which a process
// must create, needing write permission in the directory, or open for
// writing, which its bits give only to those who may write there. A reader
// can neither create it nor open it at all, so it can hold no lock on it,
// of any kind. The file lives only while a run holds it: the holder
// removes it before letting go (an interrupt too), and a waiter that gets
// a file no longer under the name starts over. After a kill -9 it stays,
// with no lock on it, and the next run takes it over and removes it.
constexpr const char* lockFileName = ".vornel.lock";

// Writers of the directory may open the lock file; nobody else. In a
// sticky directory only its owner: anyone may create files there, but not
// replace another's bulletins.
mode_t lockFileMode(const struct stat& directory) {
  mode_t mode = S_IRUSR | S_IWUSR;
  if ((directory.st_mode & S_ISVTX) != 0) return mode;
  if ((directory.st_mode & S_IWGRP) != 0) mode |= S_IRGRP | S_IWGRP;
  if ((directory.st_mode & S_IWOTH) != 0) mode |= S_IROTH | S_IWOTH;
  return mode;
}

int lockRequest(int fd, bool query, struct flock& lock) {
  lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
  const int r = ::fcntl(fd, query ? F_OFD_GETLK : F_OFD_SETLK, &lock);
  if (r == 0 || errno != EINVAL) return r;
#endif
  // A kernel without them: the process's own lock, which is all a run needs.
  return ::fcntl(fd, query ? F_GETLK : F_SETLK, &lock);
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string thisMachine() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// When a process started, in the kernel's clock ticks since boot: a
// process id used again is then not taken for the run that wrote a lock
// file. Empty where /proc cannot tell.
std::string processStart(pid_t pid) {
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text(1024, '\0');
  const ssize_t got = ::read(fd, text.data(), text.size());
  ::close(fd);
  if (got <= 0) return {};
  text.resize(static_cast<std::size_t>(got));
  // The fields after the command's closing parenthesis; the start is the 20th.
  std::size_t at = text.rfind(')');
  for (int field = 0; field < 20 && at != std::string::npos; ++field) at = text.find(' ', at + 1);
  if (at == std::string::npos) return {};
  return text.substr(at + 1, text.find(' ', at + 1) - at - 1);
}

// What a lock file says of the run that holds it: "PID MACHINE START".
struct LockSignature {
  std::string pid;
  std::string machine;
  std::string start;
};

std::optional<LockSignature> signatureOf(int fd) {
  std::string text(320, '\0');
  const ssize_t got = ::pread(fd, text.data(), text.size() - 1, 0);
  if (got <= 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(got));
  if (text.back() != '\n') return std::nullopt;
  text.pop_back();
  LockSignature s;
  const std::size_t first = text.find(' ');
  if (first == 0 || first == std::string::npos) return std::nullopt;
  s.pid = text.substr(0, first);
  if (s.pid.size() > 9 || s.pid.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const std::size_t second = text.find(' ', first + 1);
  s.machine = text.substr(first + 1, second == std::string::npos ? second : second - first - 1);
  if (second != std::string::npos) s.start = text.substr(second + 1);
  return s;
}

// A file system that gives each spelling of a name an identity of its own
// (FAT through FUSE) gives each run a lock of its own on one file: there
// the signature of a run of this machine that still lives tells that the
// lock is held.
bool signedByAnotherLiveRun(const LockSignature& s) {
  if (s.machine != thisMachine()) return false;  // its own lock must tell
  const auto pid = static_cast<pid_t>(std::stol(s.pid));
  if (pid <= 0 || pid == ::getpid()) return false;
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  const std::string start = processStart(pid);
  return start.empty() || s.start.empty() || start == s.start;
}

// The lock file as its holder leaves it: owned as the directory is, open
// to the directory's writers, and signed with its process and machine.
// Only the file of a killed run holds a signature to empty first (asked
// once the lock is held): emptying a file makes ext4 write its new bytes
// out at the close, a disk write for a file that is removed unread.
void signLockFile(int fd, const struct stat& directory) {
  if (::fchown(fd, directory.st_uid, directory.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), directory.st_gid) != 0) {
    // Not ours to give away: the run's own group writes the directory.
  }
  ::fchmod(fd, lockFileMode(directory));
  const std::string signature =
      std::to_string(::getpid()) + " " + thisMachine() + " " + processStart(::getpid()) + "\n";
  struct stat file {};
  const bool empty = ::fstat(fd, &file) == 0 && file.st_size == 0;
  if (empty || ::ftruncate(fd, 0) == 0) writeAll(fd, signature);
}

// One try at the lock file of `directory`: sharingConflict while another
// run holds it (or something this run may not open lies under its name).
HostFailure takeLockFile(int directory, int& fd) {
  struct stat dir {};
  if (::fstat(directory, &dir) != 0) return classifyErrno(errno, "");
  fd = ::openat(directory, lockFileName,
                O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
  if (fd < 0) {
    const int error = errno;
    struct stat there {};
    if (::fstatat(directory, lockFileName, &there, AT_SYMLINK_NOFOLLOW) == 0) {
      return HostFailure::sharingConflict;
    }
    // No file and none can be made: the bulletin's own creation says why.
    return creationFailure(error);
  }
  struct stat st {};
  struct flock lock {};
  struct stat named {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || lockRequest(fd, false, lock) != 0 ||
      // Its holder took it away as it let go: the next try takes the new one.
      ::fstatat(directory, lockFileName, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !sameFile(named, st)) {
    ::close(fd);
    fd = -1;
    return HostFailure::sharingConflict;
  }
  if (const auto s = signatureOf(fd); s && signedByAnotherLiveRun(*s)) {
    ::close(fd);
    fd = -1;
    return HostFailure::sharingConflict;
  }
  signLockFile(fd, dir);
  return HostFailure::none;
}

// "process 1234" (and "on bbs2" when another machine's) while a run holds
// the lock file of `directory`; empty when none does or it cannot be read.
std::string holderOfLockFile(int directory) {
  const int fd = ::openat(directory, lockFileName,
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {};
  struct flock lock {};
  const bool locked = lockRequest(fd, true, lock) == 0 && lock.l_type != F_UNLCK;
  const std::optional<LockSignature> s = signatureOf(fd);
  ::close(fd);
  if (!s || (!locked && !signedByAnotherLiveRun(*s))) return {};
  return "process " + s->pid + (s->machine == thisMachine() ? "" : " on " + s->machine);
}

// In a sticky directory anyone may create a file but not replace another's:
// a lock file there that neither the directory's owner, nor root, nor this
// run's user made was put there by another user, who may not write these
// bulletins. It is left alone and does not stop the run, which takes turns
// by the directory's own lock instead (any reader of such a directory may
// take that one, as any user may create a file in it).
bool plantedLockFile(int directory) {
  struct stat dir {};
  struct stat file {};
  if (::fstat(directory, &dir) != 0 || (dir.st_mode & S_ISVTX) == 0) return false;
  if (::fstatat(directory, lockFileName, &file, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return file.st_uid != dir.st_uid && file.st_uid != 0 && file.st_uid != ::geteuid();
}

// The directory's own lock, for a sticky directory with a planted lock file.
class PosixDirectoryFlock : public DirectoryLock {
 public:
  explicit PosixDirectoryFlock(int fd) : fd_(fd) {}
  ~PosixDirectoryFlock() override { ::close(fd_); }
  PosixDirectoryFlock(const PosixDirectoryFlock&) = delete;
  PosixDirectoryFlock& operator=(const PosixDirectoryFlock&) = delete;

 private:
  int fd_;
};

// One try at it; sharingConflict while another run holds it.
HostFailure takeDirectoryFlock(int directory, std::unique_ptr<DirectoryLock>& held) {
  const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return classifyErrno(errno, "");
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return HostFailure::sharingConflict;
  }
  held = std::make_unique<PosixDirectoryFlock>(fd);
  return HostFailure::none;
}

class PosixLock : public DirectoryLock {
 public:
  // `directory` is the lock's own descriptor of the directory.
  PosixLock(int directory, int fd) : directory_(directory), fd_(fd) {
    rememberPending(directory_, lockFileName);
  }
  ~PosixLock() override {
    InterruptsHeld held;
    struct stat st {};
    struct stat named {};
    if (::fstat(fd_, &st) == 0 &&
        ::fstatat(directory_, lockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(st, named)) {
      ::unlinkat(directory_, lockFileName, 0);
    }
    forgetPendingIn(directory_);
    ::close(fd_);
    ::close(directory_);
  }
  PosixLock(const PosixLock&) = delete;
  PosixLock& operator=(const PosixLock&) = delete;

 private:
  int directory_;
  int fd_;
};

class PosixDirectory : public Directory {
 public:
  PosixDirectory(int fd, bool unnamedFiles, FailureCause* cause)
      : fd_(fd), unnamedFiles_(unnamedFiles), cause_(cause) {}
  ~PosixDirectory() override {
    forgetPendingIn(fd_);
    ::close(fd_);
  }
  PosixDirectory(const PosixDirectory&) = delete;
  PosixDirectory& operator=(const PosixDirectory&) = delete;

  FileId identity() override { return identity_.of(fd_); }

  EntryStatus entry(const std::string& name) override {
    EntryStatus e;
    struct stat st {};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) e.failure = noted(cause_, errno, "");
      return e;
    }
    if (S_ISLNK(st.st_mode)) {
      e.symbolicLink = true;
      if (::fstatat(fd_, name.c_str(), &st, 0) != 0) return e;
    }
    e.kind = kindOf(st.st_mode);
    e.readOnly = (st.st_mode & S_IWUSR) == 0;
    e.id = idOf(st);
    e.permissions = {static_cast<std::uint32_t>(st.st_mode), static_cast<std::uint32_t>(st.st_uid),
                     static_cast<std::uint32_t>(st.st_gid)};
    return e;
  }

  HostFailure names(std::vector<std::string>& names) override {
    // A description of its own: the directory's handle keeps its place.
    const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return noted(cause_, errno, "");
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      ::close(fd);
      return HostFailure::refused;
    }
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    const HostFailure f = errno != 0 ? noted(cause_, errno, "") : HostFailure::none;
    ::closedir(dir);
    return f;
  }

  HostFailure createUnnamed(std::unique_ptr<File>& file) override {
    // Naming such a file later needs /proc/self/fd (or a privilege). Asked
    // once: the answer holds for the directory as long as the run.
    if (unnamedFiles_ && !procChecked_) {
      procChecked_ = true;
      unnamedFiles_ = ::access("/proc/self/fd", X_OK) == 0;
    }
    if (!unnamedFiles_) return HostFailure::unsupported;
    const int fd = ::openat(fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return notedCreation(cause_, errno);
      }
      unnamedFiles_ = false;  // the file system cannot
      return HostFailure::unsupported;
    }
    file = std::make_unique<PosixFile>(fd, cause_);
    return HostFailure::none;
  }

  HostFailure createExclusive(const std::string& name, std::unique_ptr<File>& file) override {
    const int fd = ::openat(fd_, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return errno == EEXIST ? HostFailure::nameTaken : notedCreation(cause_, errno);
    rememberPending(fd_, name);
    file = std::make_unique<PosixFile>(fd, cause_);
    return HostFailure::none;
  }

  HostFailure link(File& file, const std::string& name) override {
    const int fd = static_cast<PosixFile&>(file).fd();
    const std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(fd, "", fd_, name.c_str(), AT_EMPTY_PATH) != 0 &&
        ::linkat(AT_FDCWD, fdPath.c_str(), fd_, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return errno == EEXIST ? HostFailure::nameTaken : notedCreation(cause_, errno);
    }
    rememberPending(fd_, name);
    return HostFailure::none;
  }

  HostFailure rename(const std::string& from, const std::string& to) override {
    if (::renameat(fd_, from.c_str(), fd_, to.c_str()) != 0) return notedCreation(cause_, errno);
    forgetPending(fd_, from);
    return HostFailure::none;
  }

  HostFailure exchange(const std::string& a, const std::string& b) override {
    if (renameAt2(fd_, a.c_str(), b.c_str(), RENAME_EXCHANGE) == 0) return HostFailure::none;
    if (errno == ENOENT) return HostFailure::missingFile;
    return cannotDoIt(errno) ? HostFailure::unsupported : notedCreation(cause_, errno);
  }

  HostFailure renameIfFree(const std::string& from, const std::string& to) override {
    if (renameAt2(fd_, from.c_str(), to.c_str(), RENAME_NOREPLACE) == 0) {
      forgetPending(fd_, from);
      return HostFailure::none;
    }
    if (errno == EEXIST) return HostFailure::nameTaken;
    return cannotDoIt(errno) ? HostFailure::unsupported : notedCreation(cause_, errno);
  }

  HostFailure remove(const std::string& name) override {
    const int failed = ::unlinkat(fd_, name.c_str(), 0);
    const int error = errno;
    forgetPending(fd_, name);
    return failed == 0 ? HostFailure::none : noted(cause_, error, "");
  }

  HostFailure sync() override {
    return ::fsync(fd_) == 0 ? HostFailure::none : noted(cause_, errno, "");
  }

  HostFailure lock(unsigned waitSeconds, std::unique_ptr<DirectoryLock>& held) override {
    held.reset();
    struct timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
      int fd = -1;
      const HostFailure f =
          plantedLockFile(fd_) ? takeDirectoryFlock(fd_, held) : takeLockFile(fd_, fd);
      if (f == HostFailure::none && held) return f;
      if (f == HostFailure::none) {
        InterruptsHeld interrupts;  // from here an interrupt takes the file away
        const int directory = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (directory < 0) {
          ::unlinkat(fd_, lockFileName, 0);
          ::close(fd);
          return HostFailure::noHandle;
        }
        held = std::make_unique<PosixLock>(directory, fd);
        return HostFailure::none;
      }
      struct timespec now {};
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      if (f != HostFailure::sharingConflict ||
          now.tv_sec - start.tv_sec >= static_cast<time_t>(waitSeconds)) {
        return f;
      }
      struct timespec pause {0, 50 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
  }

  std::string lockHolder() override { return holderOfLockFile(fd_); }

 private:
  int fd_;
  bool unnamedFiles_;
  FailureCause* cause_;
  bool procChecked_ = false;
  HandleIdentity identity_;
};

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
  explicit PosixHost(const PlatformOptions& options) : options_(options) {}
  HostFailure openForReading(const std::string& path, std::unique_ptr<File>& file) override;
  HostFailure openDirectory(const std::string& path, std::unique_ptr<Directory>& dir) override;
  HostFailure makeDirectory(const std::string& path) override;
  EntryInfo inspect(const std::string& path) override;
  HostFailure currentDirectory(std::string& path) override;
  HostFailure listDirectory(const std::string& path, std::vector<DirEntry>& entries) override;
  HostFailure driveRoot(char letter, std::string& path) override;
  HostFailure driveDirectory(char letter, std::string& path) override;
  bool stdinIsTerminal() override;
  bool stdoutIsTerminal() override;
  void clearScreen() override;
  void writeLine(const std::string& text) override;
  void writeDiagnostic(const std::string& text) override;
  void waitForKey() override;
  std::string platformName() override;
  std::uint32_t hundredthsSinceMidnight() override;
  CalendarDate today() override;
  void pause(unsigned hundredths) override;
  std::uint64_t processId() override { return static_cast<std::uint64_t>(::getpid()); }
  std::string machineName() override;
  std::uint32_t userId() override { return static_cast<std::uint32_t>(::geteuid()); }
  bool processLives(std::uint64_t id) override;
  std::uint64_t unpredictableNumber() override;
  std::unique_ptr<Held> holdInterrupts() override { return std::make_unique<InterruptsHeld>(); }
  std::string failureCause() const override { return cause_.text; }
  void forgetFailureCause() override { cause_.text.clear(); }

 private:
  PlatformOptions options_;
  std::string machine_;  ///< asked of the system once
  FailureCause cause_;
};

}  // namespace

HostFailure PosixHost::openForReading(const std::string& path, std::unique_ptr<File>& file) {
  // O_NONBLOCK keeps a pipe that appeared under the name from hanging the
  // run; what was opened is then inspected on the handle, never by name.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return noted(&cause_, errno, path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || onPseudoFileSystem(fd)) {
    ::close(fd);
    cause_.text = S_ISDIR(st.st_mode)   ? "a directory"
                  : S_ISREG(st.st_mode) ? "a kernel file, not a file of data"
                  : S_ISFIFO(st.st_mode) ? "a pipe, not a plain file"
                                         : "a device, not a plain file";
    return S_ISDIR(st.st_mode) ? HostFailure::refused : HostFailure::invalidUnit;
  }
  ::fcntl(fd, F_SETFL, 0);
  file = std::make_unique<PosixFile>(fd, st, &cause_);
  return HostFailure::none;
}

HostFailure PosixHost::openDirectory(const std::string& path, std::unique_ptr<Directory>& dir) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return HostFailure::missingDirectory;
    return noted(&cause_, errno, path);
  }
  if (onPseudoFileSystem(fd)) {
    ::close(fd);
    return HostFailure::invalidUnit;
  }
  dir = std::make_unique<PosixDirectory>(fd, options_.unnamedFiles, &cause_);
  return HostFailure::none;
}

HostFailure PosixHost::makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return HostFailure::none;
  const int error = errno;
  struct stat st {};
  if (error == EEXIST && ::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return HostFailure::none;
    cause_.text = "not a directory";
    return HostFailure::refused;
  }
  if (error == ENOENT || error == ENOTDIR) return HostFailure::missingDirectory;
  return notedCreation(&cause_, error);
}

EntryInfo inspectAt(int directory, const char* name) {
  struct stat st {};
  // The link itself first; only a link needs a second look, at its target.
  if (::fstatat(directory, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  const bool symbolic = S_ISLNK(st.st_mode);
  if (symbolic && ::fstatat(directory, name, &st, 0) != 0) {
    EntryInfo dangling;
    dangling.symbolicLink = true;
    return dangling;
  }
  return {kindOf(st.st_mode), (st.st_mode & S_IWUSR) == 0, idOf(st), symbolic};
}

EntryInfo PosixHost::inspect(const std::string& path) { return inspectAt(AT_FDCWD, path.c_str()); }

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
  const int fd = ::dirfd(dir);
  for (;;) {
    // readdir reports an error only through errno, which the inspect of the
    // previous entry may have set (an entry removed meanwhile, say).
    errno = 0;
    dirent* e = ::readdir(dir);
    if (e == nullptr) break;
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    EntryInfo info = inspectAt(fd, e->d_name);
    // A name that cannot be inspected (a dangling link) is not a file to
    // find; the failed inspection must not read as a failed listing.
    if (info.kind != EntryKind::missing) entries.push_back({name, info.kind, info.readOnly});
    errno = 0;
  }
  HostFailure f = errno != 0 ? classifyErrno(errno, path) : HostFailure::none;
  ::closedir(dir);
  return f;
}

bool PosixHost::stdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }
bool PosixHost::stdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void PosixHost::clearScreen() { writeAll(STDOUT_FILENO, "\x1b[H\x1b[2J"); }

void PosixHost::writeLine(const std::string& text) { writeAll(STDOUT_FILENO, text + "\n"); }

void PosixHost::writeDiagnostic(const std::string& text) { writeAll(STDERR_FILENO, text + "\n"); }

void PosixHost::waitForKey() {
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

CalendarDate PosixHost::today() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  if (::localtime_r(&now, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void PosixHost::pause(unsigned hundredths) {
  struct timespec wait {static_cast<time_t>(hundredths / 100),
                        static_cast<long>(hundredths % 100) * 10 * 1000 * 1000};
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

std::string PosixHost::machineName() {
  if (machine_.empty()) {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0) machine_ = name;
  }
  return machine_;
}

bool PosixHost::processLives(std::uint64_t id) {
  if (id == 0 || id > static_cast<std::uint64_t>(INT_MAX)) return false;
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

// getrandom needs no descriptor, and no instructions probed first as
// std::random_device does (each probe a trip to the hypervisor in a
// virtual machine); a kernel without it has the device.
std::uint64_t PosixHost::unpredictableNumber() {
  std::uint64_t number = 0;
  if (::getrandom(&number, sizeof number, 0) == static_cast<ssize_t>(sizeof number)) return number;
  std::random_device device;
  return std::uniform_int_distribution<std::uint64_t>()(device);
}

std::string PosixHost::platformName() { return "POSIX"; }

std::vector<std::string> commandArguments(int argc, char** argv) {
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

std::unique_ptr<Host> makePlatformHost(const PlatformOptions& options) {
  return std::make_unique<PosixHost>(options);
}

void prepareProcess() {
  reopenClosedStandardDescriptors();
  installInterruptCleanup();
  // A console nobody reads (stdout a closed pipe) loses its text, not the
  // bulletins: the write fails quietly instead of killing the run.
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace vornel
