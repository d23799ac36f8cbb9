// The host on POSIX systems.

#include "host/platform_host.h"

#include "host/descriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
// Linux's extras; the portable build uses none of them and takes the ways
// other POSIX systems (and Linux file systems without them) take.
#ifndef VORNEL_PORTABLE_POSIX
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#endif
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
#ifdef ENOMEDIUM
    case ENOMEDIUM: return HostFailure::notReady;
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE: return HostFailure::media;
#endif
    case ENXIO: case ENODEV: return HostFailure::invalidUnit;
    case EIO: return HostFailure::deviceOther;
    default: return HostFailure::refused;
  }
}

HostFailure creationFailure(int error) {
  HostFailure f = classifyErrno(error, "");
  return f == HostFailure::shortWrite ? HostFailure::noDirectoryRoom : f;
}

// The failure `kind` of the system's error, with why where its class is
// not already precise (a missing file or directory, no handle left are),
// else the system's own words.
HostResult failed(HostFailure kind, int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EMFILE:
    case ENFILE: return kind;
    case EISDIR: return {kind, HostReason::directory};
    case EROFS: return {kind, HostReason::readOnlyFileSystem};
    case ELOOP: return {kind, HostReason::symbolicLink};
    case ENOSPC: return {kind, HostReason::noRoomOnDevice};
    case EDQUOT: return {kind, HostReason::quotaUsedUp};
    case EACCES: return {kind, HostReason::permissionDenied};
    case EPERM: return {kind, HostReason::notPermitted};
    default: break;
  }
  std::string text = std::strerror(error);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return {kind, std::move(text)};
}

HostResult noted(int error, const std::string& path) {
  return failed(classifyErrno(error, path), error);
}

HostResult notedCreation(int error) { return failed(creationFailure(error), error); }

// File systems whose files are windows on the kernel, not data: reading one
// can block or never end, writing one changes the system. Every such file
// system the kernel names a magic number for; the ones that hold data as a
// disk does (tmpfs, ramfs, hugetlbfs) are not among them.
[[maybe_unused]] bool isKernelFileSystem(unsigned long type) {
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
#ifdef VORNEL_PORTABLE_POSIX
  // POSIX names no file system types: the kernel's files read as files.
  (void)fd;
  return false;
#else
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  return isKernelFileSystem(static_cast<unsigned long>(fs.f_type));
#endif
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

#ifndef VORNEL_PORTABLE_POSIX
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
#endif

[[maybe_unused]] bool cannotDoIt(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// What the host and everything it opened share: how it was asked to
// behave and the machine's name (asked of the system once).
struct HostState {
  PlatformOptions options;
  std::string machine;
};

// What the entry `name` of `directory` is: the link itself looked at first,
// only a link needs a second look, at its target.
EntryStatus statusAt(int directory, const char* name) {
  EntryStatus e;
  struct stat st {};
  if (::fstatat(directory, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) e.failure = noted(errno, "");
    return e;
  }
  if (S_ISLNK(st.st_mode)) {
    e.symbolicLink = true;
    if (::fstatat(directory, name, &st, 0) != 0) return e;
  }
  e.kind = kindOf(st.st_mode);
  e.readOnly = (st.st_mode & S_IWUSR) == 0;
  e.id = idOf(st);
  e.permissions = {static_cast<std::uint32_t>(st.st_mode), static_cast<std::uint32_t>(st.st_uid),
                   static_cast<std::uint32_t>(st.st_gid)};
  return e;
}

EntryInfo inspectAt(int directory, const char* name) {
  const EntryStatus e = statusAt(directory, name);
  return {e.kind, e.readOnly, e.id, e.symbolicLink};
}

class PosixFile : public File {
 public:
  explicit PosixFile(Descriptor fd) : own_(std::move(fd)), fd_(own_.get()) {}
  PosixFile(Descriptor fd, const struct stat& st)
      : own_(std::move(fd)), fd_(own_.get()), identity_(st) {}
  int fd() const { return fd_; }

  HostResult read(char* buffer, std::size_t size, std::size_t& got) override {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return HostFailure::none;
      }
      if (errno != EINTR) {
        got = 0;
        return noted(errno, "");
      }
    }
  }

  HostResult write(const char* data, std::size_t size, std::size_t& written) override {
    written = 0;
    while (written < size) {
      ssize_t n = ::write(fd_, data + written, size - written);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        HostResult f = noted(errno, "");
        if (f == HostFailure::deviceOther) f.kind = HostFailure::writeFault;
        return f;
      }
      if (n == 0) return HostFailure::shortWrite;
      written += static_cast<std::size_t>(n);
    }
    return HostFailure::none;
  }

  HostResult sync() override {
    return ::fsync(fd_) == 0 ? HostResult(HostFailure::none) : noted(errno, "");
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
  Descriptor own_;
  int fd_;
  HandleIdentity identity_;
};

// The lock that makes runs writing into one directory take turns. Only a
// process that may write into the directory can hold it: it is a write
// lock (an open file description lock, which the kernel grants only on a
// file open for writing; `flock` in the portable build) on a lock file in
// the directory, which a process must create, needing write permission in
// the directory, or open for writing, which its bits give only to those
// who may write there. A reader can neither create it nor open it at all,
// so it can hold no lock on it, of any kind.
//
// The file is only ever the run's own: it is made nameless (or under a
// hidden name), signed and locked before it takes the lock file's name, so
// another run never sees it unsigned, and never written after. A file found
// under the name is never written either: a dead run's (a plain file of one
// name, the run's user's or the directory owner's, not an input, with no
// lock on it and no live signer) is replaced by the run's own in one
// rename; anything else is left alone and the run takes turns by the
// directory's own lock. The holder removes its file as it lets go (an
// interrupt too); after a kill -9 it stays, with no lock on it, for the
// next run to replace.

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

// One try at the write lock on an open lock file; false when another holds it.
bool lockOpenFile(int fd) {
#ifdef VORNEL_PORTABLE_POSIX
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
#else
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  if (errno != EINVAL) return false;
  // A kernel without them: the process's own lock, which is all a run needs.
  return ::fcntl(fd, F_SETLK, &lock) == 0;
#endif
}

// Whether another holds the lock on the lock file open on `fd` (read only).
bool lockedByAnother(int fd) {
#ifdef VORNEL_PORTABLE_POSIX
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return true;
  ::flock(fd, LOCK_UN);
  return false;
#else
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) {
    lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &lock) != 0) return false;
  }
  return lock.l_type != F_UNLCK;
#endif
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// When a process started, so that a process id used again is not taken
// for the run that signed a lock file: in the kernel's clock ticks since
// boot where /proc tells; empty where it cannot.
std::string processStart(pid_t pid) {
#ifdef VORNEL_PORTABLE_POSIX
  (void)pid;
  return {};
#else
  const Descriptor fd(::open(("/proc/" + std::to_string(pid) + "/stat").c_str(),
                             O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return {};
  std::string text(1024, '\0');
  const ssize_t got = ::read(fd.get(), text.data(), text.size());
  if (got <= 0) return {};
  text.resize(static_cast<std::size_t>(got));
  // The fields after the command's closing parenthesis; the start is the 20th.
  std::size_t at = text.rfind(')');
  for (int field = 0; field < 20 && at != std::string::npos; ++field) at = text.find(' ', at + 1);
  if (at == std::string::npos) return {};
  return text.substr(at + 1, text.find(' ', at + 1) - at - 1);
#endif
}

// This run's start as its signature gives it: the kernel's, or where no
// system can tell another process's, the second it first signed (which a
// waiting run cannot check, but which tells a signature from a plant).
const std::string& ownStart() {
  static const std::string start = [] {
    std::string s = processStart(::getpid());
    return s.empty() ? "t" + std::to_string(static_cast<long long>(::time(nullptr))) : s;
  }();
  return start;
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
// lock is held. A signature with no start names no run: anyone may write
// "1 host", and process 1 always lives.
bool signedByAnotherLiveRun(const LockSignature& s, const std::string& machine) {
  if (s.machine != machine || s.start.empty()) return false;  // its own lock must tell
  const auto pid = static_cast<pid_t>(std::stol(s.pid));
  if (pid <= 0 || pid == ::getpid()) return false;
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  const std::string start = processStart(pid);
  return start.empty() || start == s.start;
}

// What the entry `st` under the lock file's name is to a run of user
// `user` in the directory `dir`, when it is not a file the run may take.
// `isInput` is asked only of a file open on the handle the run examines.
StrangeLockFile strangeness(const struct stat& st, const struct stat& dir, uid_t user,
                            const InputTest& isInput = {}) {
  FoundLockFile found;
  if (S_ISLNK(st.st_mode)) {
    found.kind = FoundLockFile::Kind::symbolicLink;
  } else if (S_ISDIR(st.st_mode)) {
    found.kind = FoundLockFile::Kind::directory;
  } else if (!S_ISREG(st.st_mode)) {
    found.kind = FoundLockFile::Kind::other;
  }
  found.names = static_cast<std::uint32_t>(st.st_nlink);
  found.ownedByStranger = st.st_uid != user && st.st_uid != dir.st_uid;
  if (isInput) found.identity = idOf(st);
  return strangenessOf(found, isInput);
}

// The directory's own lock, where the lock file's name holds something
// the run may not take.
class PosixDirectoryFlock : public DirectoryLock {
 public:
  explicit PosixDirectoryFlock(Descriptor fd) : fd_(std::move(fd)) {}

 private:
  Descriptor fd_;
};

class PosixLock : public DirectoryLock {
 public:
  // `directory` is the lock's own descriptor of the directory, under which
  // the lock file's name is already the interrupt's to remove.
  PosixLock(Descriptor directory, Descriptor file)
      : directory_(std::move(directory)), file_(std::move(file)) {}
  ~PosixLock() override {
    InterruptsHeld held;
    struct stat st {};
    struct stat named {};
    if (::fstat(file_.get(), &st) == 0 &&
        ::fstatat(directory_.get(), lockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(st, named)) {
      ::unlinkat(directory_.get(), lockFileName, 0);
    }
    forgetPendingIn(directory_.get());
  }
  PosixLock(const PosixLock&) = delete;
  PosixLock& operator=(const PosixLock&) = delete;

 private:
  Descriptor directory_;
  Descriptor file_;
};

bool cannotLink(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS ||
         error == EMLINK || error == EXDEV || error == EINVAL;
}

// One run's making of its lock: its own file, signed and locked before it
// takes the name, or what lies under the name examined.
// getrandom needs no descriptor, and no instructions probed first as
// std::random_device does (each probe a trip to the hypervisor in a
// virtual machine); a kernel without it has the device.
std::uint64_t unpredictable() {
#ifndef VORNEL_PORTABLE_POSIX
  std::uint64_t number = 0;
  if (::getrandom(&number, sizeof number, 0) == static_cast<ssize_t>(sizeof number)) return number;
#endif
  std::random_device device;
  return std::uniform_int_distribution<std::uint64_t>()(device);
}

// A name of the run's own beside the lock file's, to sign a file under
// before it takes the lock file's name.
std::string hiddenLockName() {
  char tail[17];
  std::snprintf(tail, sizeof tail, "%016llx", static_cast<unsigned long long>(unpredictable()));
  return std::string(lockFileName) + ".vornel-" + std::to_string(::getpid()) + "-" + tail;
}

class LockMaking {
 public:
  LockMaking(Descriptor directory, const struct stat& dirStat, const std::string& machine,
             const PlatformOptions& options, const InputTest& isInput)
      : dir_(std::move(directory)),
        dirStat_(dirStat),
        machine_(machine),
        options_(options),
        isInput_(isInput) {}
  ~LockMaking() { dropHidden(); }
  LockMaking(const LockMaking&) = delete;
  LockMaking& operator=(const LockMaking&) = delete;

  enum class Result : std::uint8_t { taken, held, again, strange, failed };
  Result take();
  HostResult failure() const { return failure_; }
  StrangeLockFile found() const { return found_; }
  std::unique_ptr<DirectoryLock> lock() {
    return std::make_unique<PosixLock>(std::move(dir_), std::move(own_));
  }

 private:
  void step(const char* call) const {
    if (options_.beforeLockCall) options_.beforeLockCall(call);
  }
  Result failedWith(int error) {
    failure_ = creationFailure(error);
    return Result::failed;
  }
  bool makeOwn();
  bool makeNameless();
  bool makeHidden();
  bool sign();
  enum class Naming : std::uint8_t { named, taken, cannot, failed };
  Naming nameOwn();
  Naming nameIfFree();
  Result claimThenRename();
  Result examineTaken();
  bool giveHiddenName();
  Result replace();
  void dropHidden();

  Descriptor dir_;
  struct stat dirStat_;
  const std::string& machine_;
  const PlatformOptions& options_;
  const InputTest& isInput_;
  Descriptor own_;      ///< the run's own lock file
  std::string hidden_;  ///< the name it lies under before it takes the lock's; empty: none
  Descriptor foundFile_;
  HostResult failure_ = HostFailure::none;
  StrangeLockFile found_ = StrangeLockFile::none;
};

// The hidden name goes, with the interrupt's claim on it.
void LockMaking::dropHidden() {
  if (hidden_.empty()) return;
  InterruptsHeld held;
  step("unlinkat");
  ::unlinkat(dir_.get(), hidden_.c_str(), 0);
  forgetPending(dir_.get(), hidden_);
  hidden_.clear();
}

bool LockMaking::makeNameless() {
#ifdef VORNEL_PORTABLE_POSIX
  return false;
#else
  // Naming it later needs /proc/self/fd (or a privilege).
  if (!options_.unnamedFiles || ::access("/proc/self/fd", X_OK) != 0) return false;
  step("openat");
  own_.reset(::openat(dir_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  return own_.valid();
#endif
}

bool LockMaking::makeHidden() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = hiddenLockName();
    // The name is the interrupt's to remove before it exists.
    InterruptsHeld held;
    rememberPending(dir_.get(), name);
    step("openat");
    own_.reset(::openat(dir_.get(), name.c_str(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (own_.valid()) {
      hidden_ = name;
      return true;
    }
    const int error = errno;
    forgetPending(dir_.get(), name);
    if (error != EEXIST) {
      failure_ = creationFailure(error);
      return false;
    }
  }
  failure_ = HostFailure::noDirectoryRoom;
  return false;
}

// Owned as the directory is, open to the directory's writers, signed with
// its process, machine and start, and locked.
bool LockMaking::sign() {
  step("fchown");
  if (::fchown(own_.get(), dirStat_.st_uid, dirStat_.st_gid) != 0 &&
      ::fchown(own_.get(), static_cast<uid_t>(-1), dirStat_.st_gid) != 0) {
    // Not ours to give away: the run's own group writes the directory.
  }
  step("fchmod");
  ::fchmod(own_.get(), lockFileMode(dirStat_));
  const std::string signature = std::to_string(::getpid()) + " " + machine_ + " " + ownStart() + "\n";
  step("write");
  writeAll(own_.get(), signature);
  step("fcntl");
  if (!lockOpenFile(own_.get())) {
    failure_ = HostFailure::sharingConflict;
    return false;
  }
  return true;
}

bool LockMaking::makeOwn() {
  if (!makeNameless() && !makeHidden()) return false;
  return sign();
}

// Gives the run's file the lock file's name if it is free, in one step.
LockMaking::Naming LockMaking::nameIfFree() {
  int result = -1;
  if (hidden_.empty()) {
#ifndef VORNEL_PORTABLE_POSIX
    step("linkat");
    result = ::linkat(own_.get(), "", dir_.get(), lockFileName, AT_EMPTY_PATH);
    if (result != 0 && errno != EEXIST) {
      const std::string path = "/proc/self/fd/" + std::to_string(own_.get());
      step("linkat");
      result = ::linkat(AT_FDCWD, path.c_str(), dir_.get(), lockFileName, AT_SYMLINK_FOLLOW);
    }
#endif
  } else {
    // A rename to a free name first: the file never has two names, which
    // a run looking in would take for a planted link.
#ifndef VORNEL_PORTABLE_POSIX
    step("renameat2");
    result = renameAt2(dir_.get(), hidden_.c_str(), lockFileName, RENAME_NOREPLACE);
    if (result == 0) {
      forgetPending(dir_.get(), hidden_);
      hidden_.clear();
    }
    if (result != 0 && cannotLink(errno)) {
#endif
      step("linkat");
      result = ::linkat(dir_.get(), hidden_.c_str(), dir_.get(), lockFileName, 0);
#ifndef VORNEL_PORTABLE_POSIX
    }
#endif
  }
  if (result == 0) return Naming::named;
  if (errno == EEXIST) return Naming::taken;
  if (cannotLink(errno)) return Naming::cannot;
  failure_ = creationFailure(errno);
  return Naming::failed;
}

LockMaking::Naming LockMaking::nameOwn() {
  // The lock file's name is the interrupt's before the file takes it.
  InterruptsHeld held;
  rememberPending(dir_.get(), lockFileName);
  const Naming n = nameIfFree();
  if (n != Naming::named) forgetPending(dir_.get(), lockFileName);
  return n;
}

// Where the file system can neither link nor rename only to a free name
// (FAT): the name is claimed by an empty file made exclusively, which the
// run's own signed file then replaces. The empty one is a run's in the
// making to the others for a moment (see examineTaken).
LockMaking::Result LockMaking::claimThenRename() {
  if (hidden_.empty() && !giveHiddenName()) return Result::failed;
  InterruptsHeld held;
  rememberPending(dir_.get(), lockFileName);
  step("openat");
  const Descriptor claim(::openat(dir_.get(), lockFileName,
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                                  0600));
  if (!claim.valid()) {
    const int error = errno;
    forgetPending(dir_.get(), lockFileName);
    return error == EEXIST ? examineTaken() : failedWith(error);
  }
  step("renameat");
  if (::renameat(dir_.get(), hidden_.c_str(), dir_.get(), lockFileName) != 0) {
    const int error = errno;
    ::unlinkat(dir_.get(), lockFileName, 0);
    forgetPending(dir_.get(), lockFileName);
    return failedWith(error);
  }
  forgetPending(dir_.get(), hidden_);
  hidden_.clear();
  return Result::taken;
}

// A nameless file takes a hidden name, to replace a dead run's file by.
bool LockMaking::giveHiddenName() {
#ifdef VORNEL_PORTABLE_POSIX
  return false;
#else
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = hiddenLockName();
    InterruptsHeld held;
    rememberPending(dir_.get(), name);
    const std::string path = "/proc/self/fd/" + std::to_string(own_.get());
    step("linkat");
    if (::linkat(own_.get(), "", dir_.get(), name.c_str(), AT_EMPTY_PATH) == 0 ||
        ::linkat(AT_FDCWD, path.c_str(), dir_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      hidden_ = name;
      return true;
    }
    const int error = errno;
    forgetPending(dir_.get(), name);
    if (error != EEXIST) {
      failure_ = creationFailure(error);
      return false;
    }
  }
  failure_ = HostFailure::noDirectoryRoom;
  return false;
#endif
}

// Where a file can be named only by a link, a run's lock file has two
// names for a moment: its hidden one goes just after. It is then locked
// and signed with its run's start, which no planted link is: a file of
// the directory's is only opened to read, never written.
bool namedFromItsHiddenName(int directory) {
  const Descriptor fd(
      ::openat(directory, lockFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat opened {};
  if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return false;
  if (!lockedByAnother(fd.get())) return false;
  const std::optional<LockSignature> s = signatureOf(fd.get());
  return s && !s->start.empty();
}

// What lies under the lock file's name: a live run's (held), a dead run's
// (replaced by the run's own), or something no run may take (strange).
LockMaking::Result LockMaking::examineTaken() {
  struct stat there {};
  step("fstatat");
  if (::fstatat(dir_.get(), lockFileName, &there, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Result::again : failedWith(errno);
  }
  found_ = strangeness(there, dirStat_, ::geteuid());
  if (found_ == StrangeLockFile::otherNames && namedFromItsHiddenName(dir_.get())) {
    return Result::held;
  }
  if (found_ != StrangeLockFile::none) return Result::strange;
  // Open only to lock it: nothing of it is ever written.
  step("openat");
  foundFile_.reset(::openat(dir_.get(), lockFileName,
                           O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!foundFile_.valid()) {
    if (errno == ENOENT || errno == ELOOP) return Result::again;
    found_ = StrangeLockFile::unopenable;
    return Result::strange;
  }
  struct stat opened {};
  step("fstat");
  if (::fstat(foundFile_.get(), &opened) != 0 || !sameFile(opened, there)) return Result::again;
  found_ = strangeness(opened, dirStat_, ::geteuid(), isInput_);
  if (found_ != StrangeLockFile::none) return Result::strange;
  step("fcntl");
  if (!lockOpenFile(foundFile_.get())) return Result::held;
  // Its holder took it away as it let go: the next try meets the new one.
  struct stat named {};
  step("fstatat");
  if (::fstatat(dir_.get(), lockFileName, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !sameFile(named, opened)) {
    return Result::again;
  }
  step("pread");
  const std::optional<LockSignature> s = signatureOf(foundFile_.get());
  if (s && signedByAnotherLiveRun(*s, machine_)) return Result::held;
  // Unsigned and new: a run claiming the name where it cannot be given in
  // one step, about to put its signed file there.
  const time_t age = ::time(nullptr) - opened.st_mtime;
  if (!s && age >= 0 && age < 3) return Result::held;
  return replace();
}

// A dead run's lock file gives way to the run's own in one rename; it is
// kept locked until then, so a run that opened it too waits and meets the
// new one.
LockMaking::Result LockMaking::replace() {
  if (hidden_.empty() && !giveHiddenName()) return Result::failed;
  InterruptsHeld held;
  rememberPending(dir_.get(), lockFileName);
  step("renameat");
  if (::renameat(dir_.get(), hidden_.c_str(), dir_.get(), lockFileName) != 0) {
    const int error = errno;
    forgetPending(dir_.get(), lockFileName);
    return failedWith(error);
  }
  forgetPending(dir_.get(), hidden_);
  hidden_.clear();
  foundFile_.reset();
  return Result::taken;
}

LockMaking::Result LockMaking::take() {
  if (!makeOwn()) return Result::failed;
  switch (nameOwn()) {
    case Naming::named:
      dropHidden();
      return Result::taken;
    case Naming::taken:
      return examineTaken();
    case Naming::cannot:
      return claimThenRename();
    case Naming::failed:
      break;
  }
  return Result::failed;
}

// Who holds the lock file of `directory`; none when no run does or it
// cannot be read.
std::optional<LockHolder> holderOfLockFile(int directory, const std::string& machine) {
  struct stat there {};
  if (::fstatat(directory, lockFileName, &there, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(there.st_mode) || there.st_nlink != 1) {
    return std::nullopt;
  }
  const Descriptor fd(::openat(directory, lockFileName,
                               O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat opened {};
  if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
    return std::nullopt;
  }
  const bool locked = lockedByAnother(fd.get());
  const std::optional<LockSignature> s = signatureOf(fd.get());
  if (!s || (!locked && !signedByAnotherLiveRun(*s, machine))) return std::nullopt;
  return LockHolder{s->pid, s->machine == machine ? "" : s->machine};
}

// One try at the directory's own lock; sharingConflict while another holds it.
HostResult takeDirectoryFlock(int directory, std::unique_ptr<DirectoryLock>& held) {
  Descriptor fd(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return classifyErrno(errno, "");
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return HostFailure::sharingConflict;
  held = std::make_unique<PosixDirectoryFlock>(std::move(fd));
  return HostFailure::none;
}

// The path the system gives an open directory, every link behind it.
std::string pathOfDirectory(int fd) {
#ifdef VORNEL_PORTABLE_POSIX
  // Asked of the process's own current directory, which is put back.
  const Descriptor here(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!here.valid() || ::fchdir(fd) != 0) return {};
  char buffer[PATH_MAX];
  const bool got = ::getcwd(buffer, sizeof buffer) != nullptr;
  if (::fchdir(here.get()) != 0 || !got) return {};
  return buffer;
#else
  char buffer[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer) || buffer[0] != '/') return {};
  return std::string(buffer, static_cast<std::size_t>(n));
#endif
}

class PosixDirectory : public Directory {
 public:
  PosixDirectory(Descriptor fd, std::shared_ptr<HostState> state)
      : own_(std::move(fd)),
        fd_(own_.get()),
        unnamedFiles_(state->options.unnamedFiles),
        state_(std::move(state)) {}
  ~PosixDirectory() override { forgetPendingIn(fd_); }
  PosixDirectory(const PosixDirectory&) = delete;
  PosixDirectory& operator=(const PosixDirectory&) = delete;

  FileId identity() override { return identity_.of(fd_); }

  std::string path() override { return pathOfDirectory(fd_); }

  EntryStatus entry(const std::string& name) override { return statusAt(fd_, name.c_str()); }

  HostResult names(std::vector<std::string>& names) override {
    // A description of its own: the directory's handle keeps its place.
    Descriptor fd(::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return noted(errno, "");
    DIR* dir = ::fdopendir(fd.get());
    if (dir == nullptr) return HostFailure::refused;
    fd.release();  // the stream's now
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    const HostResult f = errno != 0 ? noted(errno, "") : HostResult();
    ::closedir(dir);
    return f;
  }

  HostResult createUnnamed(std::unique_ptr<File>& file) override {
#ifdef VORNEL_PORTABLE_POSIX
    (void)file;
    return HostFailure::unsupported;
#else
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
        return notedCreation(errno);
      }
      unnamedFiles_ = false;  // the file system cannot
      return HostFailure::unsupported;
    }
    file = std::make_unique<PosixFile>(Descriptor(fd));
    return HostFailure::none;
#endif
  }

  HostResult createExclusive(const std::string& name, std::unique_ptr<File>& file) override {
    const int fd = ::openat(fd_, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return errno == EEXIST ? HostResult(HostFailure::nameTaken) : notedCreation(errno);
    rememberPending(fd_, name);
    file = std::make_unique<PosixFile>(Descriptor(fd));
    return HostFailure::none;
  }

  HostResult link(File& file, const std::string& name) override {
#ifdef VORNEL_PORTABLE_POSIX
    // Only a nameless file is linked, and this build makes none.
    (void)file;
    (void)name;
    return HostFailure::unsupported;
#else
    const int fd = static_cast<PosixFile&>(file).fd();
    const std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(fd, "", fd_, name.c_str(), AT_EMPTY_PATH) != 0 &&
        ::linkat(AT_FDCWD, fdPath.c_str(), fd_, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return errno == EEXIST ? HostResult(HostFailure::nameTaken) : notedCreation(errno);
    }
    rememberPending(fd_, name);
    return HostFailure::none;
#endif
  }

  HostResult rename(const std::string& from, const std::string& to) override {
    if (::renameat(fd_, from.c_str(), fd_, to.c_str()) != 0) return notedCreation(errno);
    forgetPending(fd_, from);
    return HostFailure::none;
  }

  HostResult exchange(const std::string& a, const std::string& b) override {
#ifdef VORNEL_PORTABLE_POSIX
    (void)a;
    (void)b;
    return HostFailure::unsupported;
#else
    if (renameAt2(fd_, a.c_str(), b.c_str(), RENAME_EXCHANGE) == 0) return HostFailure::none;
    if (errno == ENOENT) return HostFailure::missingFile;
    if (!cannotDoIt(errno)) return notedCreation(errno);
    exchanges_ = false;
    return HostFailure::unsupported;
#endif
  }

#ifdef VORNEL_PORTABLE_POSIX
  bool mayExchange() override { return false; }
#else
  bool mayExchange() override { return exchanges_; }
#endif

  HostResult renameUnpublished(const std::string& from, const std::string& to) override {
    // The new name is the interrupt's before it exists (the caller holds
    // interrupts); the old one is forgotten once it is gone.
#ifdef VORNEL_PORTABLE_POSIX
    (void)from;
    (void)to;
    return HostFailure::unsupported;
#else
    rememberPending(fd_, to);
    if (renameAt2(fd_, from.c_str(), to.c_str(), RENAME_NOREPLACE) != 0) {
      const int error = errno;
      forgetPending(fd_, to);
      if (error == EEXIST) return HostFailure::nameTaken;
      return cannotDoIt(error) ? HostResult(HostFailure::unsupported) : notedCreation(error);
    }
#endif
    forgetPending(fd_, from);
    return HostFailure::none;
  }

  HostResult renameIfFree(const std::string& from, const std::string& to) override {
#ifdef VORNEL_PORTABLE_POSIX
    (void)from;
    (void)to;
    return HostFailure::unsupported;
#else
    if (renameAt2(fd_, from.c_str(), to.c_str(), RENAME_NOREPLACE) == 0) {
      forgetPending(fd_, from);
      return HostFailure::none;
    }
    if (errno == EEXIST) return HostFailure::nameTaken;
    return cannotDoIt(errno) ? HostResult(HostFailure::unsupported) : notedCreation(errno);
#endif
  }

  HostResult remove(const std::string& name) override {
    const int failed = ::unlinkat(fd_, name.c_str(), 0);
    const int error = errno;
    forgetPending(fd_, name);
    return failed == 0 ? HostResult(HostFailure::none) : noted(error, "");
  }

  HostResult sync() override {
    return ::fsync(fd_) == 0 ? HostResult(HostFailure::none) : noted(errno, "");
  }

  LockOutcome takeLock(unsigned waitSeconds, const InputTest& isInput) override {
    LockOutcome out;
    struct timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (int again = 0;;) {
      HostResult f = tryLock(isInput, out);
      if (f == HostFailure::none) return out;
      // A lock file that went as it was looked at: looked at again at once.
      if (f == HostFailure::missingFile && ++again < 3) continue;
      if (f == HostFailure::missingFile) f = HostFailure::sharingConflict;
      struct timespec now {};
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      if (f != HostFailure::sharingConflict ||
          now.tv_sec - start.tv_sec >= static_cast<time_t>(waitSeconds)) {
        out.failure = f;
        return out;
      }
      struct timespec pause {0, 50 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
  }

  std::optional<LockHolder> lockHolder() override { return holderOfLockFile(fd_, state_->machine); }

 private:
  // One try: none with `out.held` set, missingFile to look again at once,
  // sharingConflict while another holds it, or what failed.
  HostResult tryLock(const InputTest& isInput, LockOutcome& out) {
    struct stat dirStat {};
    if (::fstat(fd_, &dirStat) != 0) return classifyErrno(errno, "");
    Descriptor own(::fcntl(fd_, F_DUPFD_CLOEXEC, 0));
    if (!own.valid()) return HostFailure::noHandle;
    LockMaking making(std::move(own), dirStat, state_->machine, state_->options, isInput);
    switch (making.take()) {
      case LockMaking::Result::taken:
        out.found = StrangeLockFile::none;
        out.held = making.lock();
        return HostFailure::none;
      case LockMaking::Result::strange:
        out.found = making.found();
        return takeDirectoryFlock(fd_, out.held);
      case LockMaking::Result::held: return HostFailure::sharingConflict;
      case LockMaking::Result::again: return HostFailure::missingFile;
      case LockMaking::Result::failed: break;
    }
    return making.failure();
  }

  Descriptor own_;
  int fd_;
  bool unnamedFiles_;
  std::shared_ptr<HostState> state_;  ///< outlives the host when the directory does
  bool procChecked_ = false;
  bool exchanges_ = true;  ///< cleared once the file system refused a swap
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
    Descriptor opened(::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY));
    // Opened on the lowest free number, which may be `fd` itself: it stays.
    if (opened.get() == fd) opened.release();
    if (opened.valid()) ::dup2(opened.get(), fd);
  }
}

class PosixHost : public Host {
 public:
  explicit PosixHost(const PlatformOptions& options) {
    state_->options = options;
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0) state_->machine = name;
  }
  HostResult openForReading(const std::string& path, std::unique_ptr<File>& file) override;
  HostResult openDirectory(const std::string& path, std::unique_ptr<Directory>& dir) override;
  HostResult makeDirectory(const std::string& path) override;
  EntryInfo inspect(const std::string& path) override;
  std::string resolvedPath(const std::string& path) override;
  HostResult currentDirectory(std::string& path) override;
  HostResult listDirectory(const std::string& path, std::vector<DirEntry>& entries) override;
  HostResult driveRoot(char letter, std::string& path) override;
  HostResult driveDirectory(char letter, std::string& path) override;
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

 private:
  std::shared_ptr<HostState> state_ = std::make_shared<HostState>();
};

}  // namespace

HostResult PosixHost::openForReading(const std::string& path, std::unique_ptr<File>& file) {
  // O_NONBLOCK keeps a pipe that appeared under the name from hanging the
  // run; what was opened is then inspected on the handle, never by name.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return noted(errno, path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || onPseudoFileSystem(fd.get())) {
    if (S_ISDIR(st.st_mode)) return {HostFailure::refused, HostReason::directory};
    return {HostFailure::invalidUnit, S_ISREG(st.st_mode)    ? HostReason::kernelFile
                                      : S_ISFIFO(st.st_mode) ? HostReason::pipe
                                                             : HostReason::device};
  }
  ::fcntl(fd.get(), F_SETFL, 0);
  file = std::make_unique<PosixFile>(std::move(fd), st);
  return HostFailure::none;
}

HostResult PosixHost::openDirectory(const std::string& path, std::unique_ptr<Directory>& dir) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOENT || errno == ENOTDIR) return HostFailure::missingDirectory;
    return noted(errno, path);
  }
  if (onPseudoFileSystem(fd.get())) return HostFailure::invalidUnit;
  dir = std::make_unique<PosixDirectory>(std::move(fd), state_);
  return HostFailure::none;
}

HostResult PosixHost::makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return HostFailure::none;
  const int error = errno;
  struct stat st {};
  if (error == EEXIST && ::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return HostFailure::none;
    return {HostFailure::refused, HostReason::notADirectory};
  }
  if (error == ENOENT || error == ENOTDIR) return HostFailure::missingDirectory;
  return notedCreation(error);
}

EntryInfo PosixHost::inspect(const std::string& path) { return inspectAt(AT_FDCWD, path.c_str()); }

std::string PosixHost::resolvedPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) != nullptr) return buffer;
  // Nothing there (yet): where its directory is.
  const std::string parent = parentOf(path);
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || ::realpath(parent.c_str(), buffer) == nullptr) return path;
  const std::string directory = buffer;
  return (directory == "/" ? "" : directory) + path.substr(slash);
}

HostResult PosixHost::currentDirectory(std::string& path) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return HostFailure::invalidUnit;
  path = buffer;
  return HostFailure::none;
}

// The whole file tree is drive C:, its current directory the process's.
HostResult PosixHost::driveRoot(char letter, std::string& path) {
  if (letter != 0 && letter != 'C') return HostFailure::invalidUnit;
  path = rootPath();
  return HostFailure::none;
}

HostResult PosixHost::driveDirectory(char letter, std::string& path) {
  if (letter != 0 && letter != 'C') return HostFailure::invalidUnit;
  return currentDirectory(path);
}

HostResult PosixHost::listDirectory(const std::string& path, std::vector<DirEntry>& entries) {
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

std::string PosixHost::machineName() { return state_->machine; }

bool PosixHost::processLives(std::uint64_t id) {
  if (id == 0 || id > static_cast<std::uint64_t>(INT_MAX)) return false;
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

std::uint64_t PosixHost::unpredictableNumber() { return unpredictable(); }

std::string PosixHost::platformName() { return "POSIX"; }

std::vector<std::string> commandArguments(int argc, char** argv) {
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

std::unique_ptr<Host> makePlatformHost(const PlatformOptions& options) {
  return std::make_unique<PosixHost>(options);
}

// A signal ends the process in its handler: nothing is left to decide.
int finishProcess(int status) { return status; }

void prepareProcess() {
  reopenClosedStandardDescriptors();
  installInterruptCleanup();
  // A console nobody reads (stdout a closed pipe) loses its text, not the
  // bulletins: the write fails quietly instead of killing the run.
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace vornel
