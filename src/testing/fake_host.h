#pragma once
// An in-memory host for tests: a tree of files and directories, a scripted
// console and clock, and faults injected per path.

#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace vornel {

class FakeHost : public Host {
 public:
  struct Node {
    EntryKind kind = EntryKind::regular;
    std::string bytes;
    bool readOnly = false;
    bool hidden = false;
    bool system = false;
    std::uint32_t owner = 0;
    std::uint64_t inode = 0;
    // Injected faults.
    HostResult openFailure = HostFailure::none;  ///< refuse every open
    HostResult readFailure = HostFailure::none;  ///< fail reads once `readFailAfter` bytes are read
    std::size_t readFailAfter = 0;
    HostResult writeFailure = HostFailure::none;   ///< fail writes past `writeCapacity` bytes
    std::optional<std::size_t> writeCapacity;      ///< the file takes at most this many bytes
  };

  /// The current directory starts as /work, which exists.
  FakeHost();

  /// Adds or replaces a regular file; missing parent directories are made.
  Node& addFile(const std::string& path, std::string bytes = {});
  Node& addDirectory(const std::string& path);
  Node& addDevice(const std::string& path);
  /// A second name for an existing node (a hard link).
  void addLink(const std::string& path, const std::string& target);
  /// A symbolic link: reads and inspections reach `target`, which may be missing.
  void addSymlink(const std::string& path, const std::string& target);
  void remove(const std::string& path);
  bool exists(const std::string& path) const;
  /// The bytes of a file; an absent file gives nullopt.
  std::optional<std::string> contents(const std::string& path) const;
  Node* node(const std::string& path);

  std::string cwd = "/work";
  bool cwdFails = false;
  HostResult listFailure = HostFailure::none;    ///< every listing fails so
  int handleLimit = 64;                          ///< open handles before noHandle
  bool stdinTerminal = false;
  bool stdoutTerminal = false;
  std::uint32_t clock = 0;
  std::vector<std::string> console;  ///< lines written; "<clear>" for a clear
  std::vector<std::string> diagnostics;  ///< lines written apart from the console
  int keysAwaited = 0;
  /// Publishing under these (normalised) paths fails so.
  std::map<std::string, HostResult> publishFailures;
  bool lockHeldElsewhere = false;  ///< the bulletins' directory is locked by another run
  LockHolder lockHolder{"1234", ""};  ///< who, as the host tells it
  /// The system's words every injected failure comes with ("a read-only
  /// file system"); empty: only the causes the fake tells itself.
  std::string failureCauseText;
  unsigned lockWaitAsked = 0;      ///< the wait of the last lock request
  bool locked = false;
  bool lockedAtKeyWait = false;  ///< the lock was held while a key was awaited
  int unflushedNames = 0;        ///< names renamed or swapped since a directory was last flushed
  int directoryFlushes = 0;
  bool lockedAtFlush = false;    ///< the lock was held at the last directory flush

  /// Bulletins are made nameless (as with O_TMPFILE); cleared, under a
  /// hidden name, as on file systems that cannot.
  bool unnamedFiles = true;
  /// Two names are swapped in one step (renameat2's exchange); cleared, as
  /// on file systems that cannot.
  bool exchanges = true;
  /// Names are found whatever their case, and every spelling of a name gives
  /// the file another identity, as FAT does through FUSE.
  bool identityPerSpelling = false;
  /// Runs just before each step that gives a name to a bulletin (its
  /// path): what a hostile user might do to the names around the run then.
  std::function<void(FakeHost&, const std::string&)> beforePublish;
  std::uint64_t pid = 4242;
  std::vector<std::uint64_t> livingProcesses;
  int interruptsHeld = 0;  ///< holds asked for that have not ended
  std::uint64_t numbersDrawn = 0;

  HostResult openForReading(const std::string& path, std::unique_ptr<File>& file) override;
  HostResult openDirectory(const std::string& path, std::unique_ptr<Directory>& dir) override;
  HostResult makeDirectory(const std::string& path) override;
  EntryInfo inspect(const std::string& path) override;
  std::string resolvedPath(const std::string& path) override;
  HostResult currentDirectory(std::string& path) override;
  HostResult listDirectory(const std::string& path, std::vector<DirEntry>& entries) override;
  HostResult driveRoot(char letter, std::string& path) override;
  HostResult driveDirectory(char letter, std::string& path) override;
  bool stdinIsTerminal() override { return stdinTerminal; }
  bool stdoutIsTerminal() override { return stdoutTerminal; }
  void clearScreen() override { console.push_back("<clear>"); }
  void writeLine(const std::string& text) override { console.push_back(text); }
  void writeDiagnostic(const std::string& text) override { diagnostics.push_back(text); }
  void waitForKey() override {
    ++keysAwaited;
    lockedAtKeyWait = locked;
  }
  std::string platformName() override { return "POSIX"; }
  std::uint32_t hundredthsSinceMidnight() override { return clock; }
  /// Unknown unless a test sets it, so that no log is old to the fake.
  CalendarDate date;
  CalendarDate today() override { return date; }
  void pause(unsigned) override {}
  std::uint64_t processId() override { return pid; }
  std::string machineName() override { return "fake"; }
  std::uint32_t userId() override { return 0; }
  bool processLives(std::uint64_t id) override;
  /// Another number each time, the same in every test.
  std::uint64_t unpredictableNumber() override { return ++numbersDrawn * 0x9e3779b97f4a7c15u; }
  std::unique_ptr<Held> holdInterrupts() override;

  int openHandles() const { return static_cast<int>(open_.size()); }
  /// Files no name leads to: unpublished files left behind.
  int namelessFiles() const;

 private:
  class FakeFile;
  class FakeDirectory;
  class FakeLock;
  struct Open {
    std::uint64_t inode;
    std::size_t position;
    std::string spelling;  ///< the path it was opened by
  };
  /// An injected failure with the words `failureCauseText` gives it.
  HostResult told(HostResult failure) const {
    if (failure != HostFailure::none && !failureCauseText.empty()) failure.cause = failureCauseText;
    return failure;
  }
  std::string normal(const std::string& path) const;
  /// The stored name `path` leads to, case ignored where names are so.
  std::string stored(const std::string& path) const;
  FileId idOf(std::uint64_t inode, const std::string& spelling) const;
  std::string pathOfInode(std::uint64_t inode) const;
  Node* find(const std::string& path);
  std::string followed(const std::string& path) const;
  Node* parentOf(const std::string& path);
  Node* byInode(std::uint64_t inode);
  void makeParents(const std::string& path);
  void dropIfUnreached(std::uint64_t inode);

  std::map<std::string, std::uint64_t> names_;  ///< normalised path -> inode
  std::map<std::string, std::string> symlinks_;  ///< normalised path -> target
  std::map<std::uint64_t, Node> nodes_;
  std::map<int, Open> open_;
  std::uint64_t nextInode_ = 1;
  int nextHandle_ = 3;
};

}  // namespace vornel
