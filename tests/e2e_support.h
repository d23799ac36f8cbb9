#pragma once
// Running the real binary in a scratch directory.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vornel::e2e {

/// A fresh directory under the system's temporary directory, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string at(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  /// The file's bytes, or nullopt when it does not exist.
  std::optional<std::string> read(const std::string& name) const;
  /// Every name in the directory, sorted.
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

/// The program under test is the POSIX binary built beside the tests, or
/// the one named by the environment: VORNEL_BINARY (a path) and
/// VORNEL_BINARY_PLATFORM ("Windows" for vornel.exe run through a wrapper).
bool binaryIsWindows();

/// The POSIX host built from POSIX alone (VORNEL_PORTABLE_POSIX): no
/// nameless files, and no file system types to tell the kernel's files by.
#ifdef VORNEL_PORTABLE_POSIX
inline constexpr bool portablePosixHost = true;
#else
inline constexpr bool portablePosixHost = false;
#endif

/// Whether the binary under test tells the kernel's files (/proc, /sys,
/// mqueue) from files of data: the Linux and the Windows host do.
inline bool tellsKernelFiles() { return binaryIsWindows() || !portablePosixHost; }

/// What every run prints first.
inline const std::string banner = std::string("Vornel\n") +
                                  "Daily bulletins from the Renegade SysOp log\n" +
                                  "version 3.0 for " + (binaryIsWindows() ? "Windows" : "POSIX") +
                                  "\n";

/// The console of a run stopped by an error: the banner, then the report.
inline std::string stopped(const std::string& report) { return banner + "\n" + report + "\n"; }

struct RunResult {
  int status = -1;  ///< exit status, or -1 when the program did not exit normally
  /// Everything written to stdout, the console text, and to stderr, the
  /// diagnostics and warnings, lines ended by LF: a Windows binary's CR LF
  /// line ends are turned into LF only when it ends every line so (one bare
  /// LF leaves its output as it was, and the test fails).
  std::string out;
  std::string err;
  std::string bytes;  ///< stdout exactly as written
};

/// Runs the program in `dir` with `args`, stdin from /dev/null.
RunResult runProgram(const std::string& dir, const std::vector<std::string>& args);

/// runProgram with stdout and stderr on one pipe: `out` holds both, in the
/// order they were written; `err` stays empty.
RunResult runProgramOneStream(const std::string& dir, const std::vector<std::string>& args);

/// Runs the program as runProgram does, in a user and mount namespace of its
/// own in which the shell commands `mounts` ran first (run as root there, in
/// `dir`): /proc hidden, say. nullopt, with the reason in `whyNot`, where
/// the machine allows no such namespace.
std::optional<RunResult> runInMountNamespace(const std::string& dir, const std::string& mounts,
                                             const std::vector<std::string>& args,
                                             std::string& whyNot);

/// The command that runs the program under test with `args`.
std::vector<std::string> programCommand(const std::vector<std::string>& args);

/// A process started with pipes: `in` is the write end of its stdin, `out`
/// and `err` the read ends of its stdout and stderr.
struct Child {
  pid_t pid = -1;
  int in = -1;
  int out = -1;
  int err = -1;
};

/// Starts `command` (its first word found on PATH) in `dir`, its standard
/// streams on pipes.
Child startWithPipes(const std::string& dir, const std::vector<std::string>& command);

/// Reads `fd` until `text` has appeared in what it gave, all of which is
/// added to `seen`; false when the stream ends first.
bool readUntil(int fd, const std::string& text, std::string& seen);

/// Reads `fd` to its end, adding what it gives to `seen`, and closes it.
void readToEnd(int fd, std::string& seen);

/// Starts the program in `dir` with `args`, stdin, stdout and stderr on
/// /dev/null but for the descriptors in `closed`; the caller waits for the
/// process it gets.
pid_t startProgram(const std::string& dir, const std::vector<std::string>& args,
                   const std::vector<int>& closed = {});

/// True once the process has `path` open (as /proc shows); false when it
/// ends first or ten seconds pass.
bool waitUntilOpen(pid_t pid, const std::string& path);

/// A sparse log of a terabyte of NULs: a run cannot end its scan before a
/// test has done what it waits to do.
void writeEndlessLog(const std::string& path);

/// The bytes of a file under the source tree.
std::string sourceFile(const std::string& relative);

}  // namespace vornel::e2e
