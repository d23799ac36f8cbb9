#pragma once
// The host layer: the only door to the operating system. Everything the
// program asks of files, directories, the console and the clock goes
// through Host, so tests can swap in FakeHost and inject faults.

#include <cstddef>
#include <cstdint>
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

/// One name of a directory listing, as the host spells it.
struct DirEntry {
  std::string name;
  EntryKind kind = EntryKind::regular;
  bool readOnly = false;
  bool hidden = false;  ///< hosts without the attribute leave it clear
  bool system = false;
};

using FileHandle = int;

class Host {
 public:
  virtual ~Host() = default;

  // Files. Paths are host paths (already resolved by the channel layer).

  /// Opens an existing regular file for reading only.
  virtual HostFailure openForReading(const std::string& path, FileHandle& handle) = 0;
  /// Creates a new file in the directory of `path`, nameless or under a
  /// hidden name the BBS never opens, and opens it for writing only. The
  /// file at `path` is not touched: the new one takes that name only by
  /// publish(); closed unpublished, it is dropped and leaves nothing.
  /// Refused when `path` is a symbolic link, a directory or an existing file
  /// whose owner may not write it; invalidUnit when it is no regular file.
  /// The new file has the permission bits of the file at `path` (and its
  /// owner and group where the process may set them), or 0666 less the umask.
  /// Leftovers of an earlier run killed while it published `path` are removed.
  virtual HostFailure createUnpublished(const std::string& path, FileHandle& handle) = 0;
  /// Flushes an unpublished file to disk, gives it the name `path` in one
  /// step (whatever the name held is replaced, never written into), then
  /// flushes the directory. The handle stays open until closeFile().
  virtual HostFailure publish(FileHandle handle, const std::string& path) = 0;
  /// Reads at most `size` bytes; `got` is 0 at the end of the file.
  virtual HostFailure readBlock(FileHandle handle, char* buffer, std::size_t size,
                                std::size_t& got) = 0;
  /// Writes `size` bytes. `written` tells how many the system took, also on failure;
  /// fewer than asked with no other failure is reported as shortWrite.
  virtual HostFailure writeBlock(FileHandle handle, const char* data, std::size_t size,
                                 std::size_t& written) = 0;
  /// Closes a file; an unpublished one is dropped.
  virtual void closeFile(FileHandle handle) = 0;
  /// The identity of an open file.
  virtual FileId identity(FileHandle handle) = 0;
  /// What lies at `path` now; kind is missing when nothing does.
  virtual EntryInfo inspect(const std::string& path) = 0;

  // Directories.

  /// The current directory as an absolute host path.
  virtual HostFailure currentDirectory(std::string& path) = 0;
  /// Every entry of a directory but "." and "..", in the host's own order.
  /// An entry that cannot be inspected (a dangling link) is passed over.
  virtual HostFailure listDirectory(const std::string& path, std::vector<DirEntry>& entries) = 0;
  /// Takes an exclusive lock on the directory `path` lies in, which leaves
  /// nothing behind in it, waiting up to `waitSeconds` for another holder
  /// to let go (0: one try); sharingConflict when it does not. Held until
  /// unlockDirectories() or the end of the process.
  virtual HostFailure lockDirectoryOf(const std::string& path, unsigned waitSeconds) = 0;
  virtual void unlockDirectories() = 0;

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
  virtual HostFailure driveRoot(char letter, std::string& path) = 0;
  /// The current directory of a drive as an absolute host path.
  virtual HostFailure driveDirectory(char letter, std::string& path) = 0;

  // Console.

  virtual bool stdinIsTerminal() = 0;
  virtual bool stdoutIsTerminal() = 0;
  virtual void clearScreen() = 0;
  /// Writes one line and the host's line end.
  virtual void writeLine(const std::string& text) = 0;
  /// Writes one line for people, apart from the console text (stderr).
  virtual void writeDiagnostic(const std::string& text) = 0;
  /// Waits a moment, discards keys typed ahead, then waits for one key, unechoed.
  virtual void waitForKey() = 0;

  // Clock.

  /// Time of day in hundredths of a second since midnight.
  virtual std::uint32_t hundredthsSinceMidnight() = 0;

  /// What the banner's version line names as the system, e.g. "POSIX".
  virtual std::string platformName() = 0;
};

}  // namespace vornel
