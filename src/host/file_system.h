#pragma once
// The file system as the host offers it: owning handles for files,
// directories and directory locks, and the race-free primitives on them
// (open relative to a directory handle, create unnamed or exclusive, link
// or replace, exchange, sync, list, stat, lock). What the program does with
// them (publishing a bulletin, protecting its inputs) is written above.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vornel {

/// How a host request failed. The channel layer turns each class into
/// the run-time error number the sysop sees.
enum class HostFailure : std::uint8_t {
  none,
  missingFile,       ///< the file does not exist
  missingDirectory,  ///< a directory of the path does not exist
  sharingConflict,   ///< another holder has the file locked or busy
  refused,           ///< access refused for any other reason
  noHandle,          ///< no file handle left
  noDirectoryRoom,   ///< no room for a new directory entry
  shortWrite,        ///< the system took fewer bytes than asked (disk full)
  writeProtected,    ///< device: the medium is write-protected
  notReady,          ///< device: the drive is not ready
  media,             ///< device: media not recognised or damaged
  writeFault,        ///< device: write fault
  invalidUnit,       ///< device: no such unit, or not a file at all
  deviceOther,       ///< device: any other failure
  nameTaken,         ///< an exclusive creation or a link met an existing name
  unsupported,       ///< this file system cannot do it (no unnamed files, no exchange)
};

/// Why a request failed, where its class alone does not say and the host
/// can tell; the program words it for the sysop.
enum class HostReason : std::uint8_t {
  none,
  directory,      ///< a directory where a file was asked for
  notADirectory,  ///< something else where a directory was asked for
  kernelFile,     ///< a file of a kernel file system, not of data
  pipe,           ///< a pipe where a plain file was asked for
  device,         ///< a device where a plain file was asked for
  readOnlyFileSystem,
  symbolicLink,
  noRoomOnDevice,      ///< POSIX: no room left on the device
  quotaUsedUp,         ///< POSIX: the user's disk quota is used up
  permissionDenied,    ///< POSIX: EACCES
  notPermitted,        ///< POSIX: EPERM
  accessDenied,        ///< Windows: access denied
  diskWriteProtected,  ///< Windows: the disk is write-protected
  noRoomOnDisk,        ///< Windows: the disk is full
  openElsewhere,       ///< Windows: another program has the file open
  lockedElsewhere,     ///< Windows: another program has locked the file
  windowsError,        ///< Windows gave only its error number, `code`
};

/// What a host request came to: how it failed, with why (`reason`) or, where
/// the host has no reason for it, the system's own words ("input/output
/// error"). It converts to and from the class, so a caller that needs no
/// words handles it as one.
struct HostResult {
  HostFailure kind = HostFailure::none;
  HostReason reason = HostReason::none;
  std::string cause;
  std::uint32_t code = 0;  ///< the system's number for a windowsError
  HostResult() = default;
  HostResult(HostFailure k) : kind(k) {}
  HostResult(HostFailure k, HostReason r, std::uint32_t c = 0) : kind(k), reason(r), code(c) {}
  HostResult(HostFailure k, std::string c) : kind(k), cause(std::move(c)) {}
  operator HostFailure() const { return kind; }
};

/// Identifies a file on the host independently of the name it was reached by.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

enum class EntryKind : std::uint8_t { missing, regular, directory, device };

/// What a path names right now (symbolic links followed).
struct EntryInfo {
  EntryKind kind = EntryKind::missing;
  bool readOnly = false;  ///< the owner's write bit is clear
  FileId id;
  /// The last component of the path is itself a symbolic link (on Windows:
  /// a reparse point), whatever it points to, dangling included.
  bool symbolicLink = false;
};

/// Who may do what with a file, as the platform keeps it: POSIX mode bits,
/// owner and group; on Windows the attribute bits in `mode`.
struct Permissions {
  std::uint32_t mode = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
};

/// One entry of a directory as it stands, its link not followed.
struct EntryStatus {
  /// missing also when the entry cannot be looked at; `failure` then says why.
  EntryKind kind = EntryKind::missing;
  bool symbolicLink = false;  ///< kind is then what it points to, or missing
  bool readOnly = false;      ///< the owner's write bit is clear
  FileId id;
  Permissions permissions;
  HostResult failure = HostFailure::none;
};

/// One name of a directory listing, as the host spells it.
struct DirEntry {
  std::string name;
  EntryKind kind = EntryKind::regular;
  bool readOnly = false;
  bool hidden = false;  ///< hosts without the attribute leave it clear
  bool system = false;
};

/// An open file; closed when destroyed.
class File {
 public:
  virtual ~File() = default;
  /// Reads at most `size` bytes; `got` is 0 at the end of the file.
  virtual HostResult read(char* buffer, std::size_t size, std::size_t& got) = 0;
  /// Writes `size` bytes. `written` tells how many the system took, also on
  /// failure; fewer than asked with no other failure is reported as shortWrite.
  virtual HostResult write(const char* data, std::size_t size, std::size_t& written) = 0;
  /// Flushes the file's bytes to the disk.
  virtual HostResult sync() = 0;
  virtual FileId identity() = 0;
  /// Gives the file these permissions, as far as the process may.
  virtual void setPermissions(const Permissions& permissions) = 0;
};

/// The name of the file in a bulletins' directory that runs take turns by.
inline constexpr char lockFileName[] = ".vornel.lock";

/// What lay under the lock file's name that a run may not take as its own
/// lock file: never written, moved or removed, the run takes turns by the
/// directory's own lock instead.
enum class StrangeLockFile : std::uint8_t {
  none,
  symbolicLink,  ///< a symbolic link, whatever it points to
  directory,
  notAFile,      ///< a pipe, a device or a socket
  otherNames,    ///< a file with other names (a hard link)
  otherOwner,    ///< a file of a user who is neither the run's nor the directory's owner
  input,         ///< one of the run's inputs
  unopenable,    ///< a file the run may not open for writing
};

/// A directory lock; let go when destroyed (or when the process ends).
class DirectoryLock {
 public:
  virtual ~DirectoryLock() = default;
};

/// Whether a file, by its identity, is one of the run's inputs.
using InputTest = std::function<bool(const FileId&)>;

/// What a host found under the lock file's name, in the terms of the one
/// rule of what a run may take (`strangenessOf`).
struct FoundLockFile {
  enum class Kind : std::uint8_t { file, symbolicLink, directory, other } kind = Kind::file;
  std::uint32_t names = 1;         ///< its names (hard links)
  bool ownedByStranger = false;    ///< by neither the run's user nor the directory's owner
  std::optional<FileId> identity;  ///< for the input test; none: not asked yet
};

/// A run takes as its lock file only a plain file with that one name,
/// owned by its user or the directory's owner, that is none of its inputs.
StrangeLockFile strangenessOf(const FoundLockFile& found, const InputTest& isInput);

/// Who holds a directory's lock, as its lock file is signed.
struct LockHolder {
  std::string process;  ///< its process number
  std::string machine;  ///< the machine it runs on when not this one; else empty
  friend bool operator==(const LockHolder&, const LockHolder&) = default;
};

/// What a lock request came to.
struct LockOutcome {
  HostResult failure = HostFailure::none;
  /// Set when the lock file's name held something the run may not take
  /// (then `held`, when taken, is the directory's own lock).
  StrangeLockFile found = StrangeLockFile::none;
  std::unique_ptr<DirectoryLock> held;
};

/// An open directory. Every request names an entry of this directory, never
/// a path: renaming or replacing the directory's own name changes nothing.
class Directory {
 public:
  virtual ~Directory() = default;
  virtual FileId identity() = 0;
  /// The directory's own path as the system resolves its handle, every
  /// link and alias behind it; empty where the system cannot tell.
  virtual std::string path() { return {}; }
  /// The entry `name`, not following it when it is a link.
  virtual EntryStatus entry(const std::string& name) = 0;
  /// Every name in it but "." and "..", hidden ones included.
  virtual HostResult names(std::vector<std::string>& names) = 0;
  /// A new file with no name, open for writing; unsupported where the
  /// file system (or the process) cannot make one and name it later.
  virtual HostResult createUnnamed(std::unique_ptr<File>& file) = 0;
  /// A new file under `name`, open for writing; nameTaken when the name is
  /// in use. Until the name is renamed or removed, an interrupt of the run
  /// removes it.
  virtual HostResult createExclusive(const std::string& name, std::unique_ptr<File>& file) = 0;
  /// Gives an unnamed file of this directory the name `name` (nameTaken
  /// when it is in use).
  virtual HostResult link(File& file, const std::string& name) = 0;
  /// Moves `from` to `to` in one step, replacing whatever `to` held.
  virtual HostResult rename(const std::string& from, const std::string& to) = 0;
  /// Swaps the files under two names in one step; missingFile when `b` does
  /// not exist; unsupported where the file system cannot.
  virtual HostResult exchange(const std::string& a, const std::string& b) = 0;
  /// False once the directory is known to refuse exchange (and where it
  /// never swaps): a caller can then skip what it does only for a swap.
  virtual bool mayExchange() { return true; }
  /// Moves an unpublished file from one hidden name to another, replacing
  /// nothing; an interrupt of the run then removes it under the new one.
  virtual HostResult renameUnpublished(const std::string& from, const std::string& to) {
    return rename(from, to);
  }
  /// Moves `from` to `to` only if `to` is free (nameTaken otherwise);
  /// unsupported where the file system cannot tell in one step.
  virtual HostResult renameIfFree(const std::string& from, const std::string& to) = 0;
  virtual HostResult remove(const std::string& name) = 0;
  /// Waits, as long as replacing it would, until the file under `name` may
  /// be replaced (on Windows: no other program keeps it open without
  /// sharing its deletion); sharingConflict when it stays held. Where a
  /// name is never held, at once.
  virtual HostResult awaitReplaceable(const std::string& name) {
    (void)name;
    return HostFailure::none;
  }
  /// Flushes the directory's entries to the disk.
  virtual HostResult sync() = 0;
  /// An exclusive lock on the directory, waiting up to `waitSeconds` for
  /// another holder to let go (0: one try); sharingConflict when it does not.
  /// Only a process that may write into the directory can hold it: a reader
  /// cannot keep a run from its bulletins. It leaves nothing in the
  /// directory once let go (the POSIX host's lock file stays after a kill
  /// that nothing can catch, with no lock on it, for the next run to take).
  /// A file the run did not just make is never written: what lies under the
  /// lock file's name is taken over only when it is a plain file of one
  /// name, the run's user's or the directory owner's, that `isInput` does
  /// not claim, and left by a run that is gone.
  virtual LockOutcome takeLock(unsigned waitSeconds, const InputTest& isInput) = 0;
  HostResult lock(unsigned waitSeconds, std::unique_ptr<DirectoryLock>& held) {
    LockOutcome o = takeLock(waitSeconds, {});
    held = std::move(o.held);
    return o.failure;
  }
  /// Who holds the lock, while another run holds it and the host can tell.
  virtual std::optional<LockHolder> lockHolder() { return std::nullopt; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Paths are host paths (already resolved by the channel layer).

  /// Opens an existing regular file for reading only; devices, pipes and
  /// kernel files are invalidUnit, a directory refused.
  virtual HostResult openForReading(const std::string& path, std::unique_ptr<File>& file) = 0;
  /// Opens a directory once, for everything done in it after.
  virtual HostResult openDirectory(const std::string& path, std::unique_ptr<Directory>& dir) = 0;
  /// Makes the directory `path` in one that exists (missingDirectory when
  /// its parent does not); none also when a directory is there already.
  virtual HostResult makeDirectory(const std::string& path) = 0;
  /// What lies at `path` now; kind is missing when nothing does.
  virtual EntryInfo inspect(const std::string& path) = 0;
  /// `path` with every symbolic link, "." and ".." and alias (such as
  /// /proc/self/cwd) resolved, as the system reaches what it names (its
  /// directory's, when the last part names nothing); as given where the
  /// system cannot tell.
  virtual std::string resolvedPath(const std::string& path) { return path; }
  /// The current directory as an absolute host path.
  virtual HostResult currentDirectory(std::string& path) = 0;
  /// Every entry of a directory but "." and "..", in the host's own order.
  /// An entry that cannot be inspected (a dangling link) is passed over.
  virtual HostResult listDirectory(const std::string& path, std::vector<DirEntry>& entries) = 0;

  // Host paths. Their separators are the host's business; the layers above
  // handle a path only as components from the root down. The defaults are
  // POSIX paths.

  /// The components of an absolute host path, from the root down.
  virtual std::vector<std::string> splitPath(const std::string& path) const;
  /// The host path of the root directory.
  virtual std::string rootPath() const;
  /// The host path of `name` inside `directory`.
  virtual std::string childPath(const std::string& directory, const std::string& name) const;

  // Drives. `letter` is 'A' to 'Z', or 0 for the drive of the current
  // directory; a drive the host does not have gives invalidUnit.

  /// The root of a drive as a host path.
  virtual HostResult driveRoot(char letter, std::string& path) = 0;
  /// The current directory of a drive as an absolute host path.
  virtual HostResult driveDirectory(char letter, std::string& path) = 0;

  // The operating system's own error behind a failure, for the message that
  // names it: a failure class alone cannot tell a directory from a
  // read-only file system.

  /// A host path as the platform writes it for people (C:\RG\SYSOP1.LOG).
  virtual std::string shownPath(const std::string& hostPath) const { return hostPath; }

  /// Hears when a request starts to wait for another program to let go of
  /// a file (on Windows: a caller's node showing yesterday's bulletin): the
  /// file as the platform writes it, and the longest wait in seconds.
  using HeldFileListener = std::function<void(const std::string& path, unsigned seconds)>;
  void onHeldFile(HeldFileListener listener) { heldFileListener_ = std::move(listener); }
  /// What a host (or a directory it opened) calls as it starts such a wait.
  void heldFile(const std::string& path, unsigned seconds) const {
    if (heldFileListener_) heldFileListener_(path, seconds);
  }

 private:
  HeldFileListener heldFileListener_;
};

}  // namespace vornel
