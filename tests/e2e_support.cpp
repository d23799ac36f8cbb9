/*
 * Runs the program under test as a child process and gives the tests its exit status and output,
 * along with the scratch folders and source files they compare against. A command is the program's
 * path plus the test's arguments; its words are laid out before the fork, and the child enters the
 * test's folder before it becomes the program. The calls that run to the end drain the pipes first
 * and reap the child afterwards. Those that only start a program hand back its pid, which the
 * caller has to wait for. Environment variables choose the binary and say whether its output needs
 * Windows line ends taken out.
 */
#include "e2e_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace vornel::e2e {

namespace {
// The fixtures' logs are of days long past: every run is told it has no
// date to hold them against, but for a test that gives one.
const bool clockDateUnknown = [] { return ::setenv("VORNEL_TEST_TODAY", "none", 0) == 0; }();
}  // namespace

// mkdtemp fills in the X's in place, so `pattern` is first the template and then the name of the
// folder made.
ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vornel-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // With an error code the removal reports failure instead of throwing, which from a destructor
  // would end the test program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Missing parent folders are made first, so "board/LOGS/SYSOP1.LOG" works in a fresh folder. A
// file already there is replaced.
void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  std::filesystem::create_directories(std::filesystem::path(at(name)).parent_path());
  std::ofstream out(at(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// No value means the file could not be opened; an empty file gives an empty string, so tests can
// tell the two apart.
std::optional<std::string> ScratchDir::read(const std::string& name) const {
  std::ifstream in(at(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> ScratchDir::names() const {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(path_)) {
    out.push_back(e.path().filename().string());
  }
  // Directory iteration has no set order; sorting lets a test compare the whole list.
  std::sort(out.begin(), out.end());
  return out;
}

bool binaryIsWindows() {
  const char* platform = std::getenv("VORNEL_BINARY_PLATFORM");
  return platform != nullptr && std::string(platform) == "Windows";
}

namespace {

// An environment variable set to nothing counts as unset and falls back to the path compiled in.
std::string programPath() {
  const char* binary = std::getenv("VORNEL_BINARY");
  return binary != nullptr && *binary != 0 ? binary : VORNEL_BINARY;
}

// The console text with LF line ends, when every line ended in CR LF.
std::string withUnixLineEnds(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // One bare LF gives the whole text back untouched: "a\r\nb\r\n" becomes "a\nb\n", but
    // "a\r\nb\n" stays as it is, so a mixed output still shows in a comparison.
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return bytes;
    // Only a CR right before an LF is dropped; a lone CR is kept.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

}  // namespace

std::vector<std::string> programCommand(const std::vector<std::string>& args) {
  std::vector<std::string> command{programPath()};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

namespace {

// A command's words as execvp takes them, made before the fork: a test may
// run threads, and a child of a threaded process may not allocate (under
// AddressSanitizer it can wait for ever on a lock another thread held).
class ArgVector {
 public:
  explicit ArgVector(std::vector<std::string> words) : words_(std::move(words)) {
    for (std::string& w : words_) pointers_.push_back(w.data());
    // execvp finds the end of the list by this null.
    pointers_.push_back(nullptr);
  }
  char* const* get() const { return pointers_.data(); }

 private:
  // `pointers_` points into these strings, so they must not change once the constructor is done,
  // and a copy of the object would still point at the original's words.
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// In the child: stdin from /dev/null, stdout to `out` and stderr to `err`,
// the descriptors in `closed` closed, then `command` (its first word the
// program, found on PATH). Nothing here allocates.
[[noreturn]] void execCommand(const std::string& dir, const ArgVector& command, int out, int err,
                              const std::vector<int>& closed = {}) {
  int devNull = ::open("/dev/null", O_RDONLY);
  ::dup2(devNull, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  // Closed after the three dup2 calls, so listing 0, 1 or 2 really leaves the program without that
  // stream.
  for (int fd : closed) ::close(fd);
  // _exit skips the exit handlers and buffered output copied from the test process. A run that
  // could not start shows as status 127.
  if (::chdir(dir.c_str()) != 0) ::_exit(127);
  ::execvp(command.get()[0], command.get());
  ::_exit(127);
}

// The command that makes a user and mount namespace (and an IPC one, for
// mqueue), runs `mounts` in it with sh, then `command`.
std::vector<std::string> inMountNamespace(const std::string& mounts,
                                          const std::vector<std::string>& command) {
  // The last "sh" becomes $0 and the command's words $1 onwards, so "$@" passes them on without a
  // second round of quoting. If the mounts fail, && keeps the command from running.
  std::vector<std::string> wrapped{"unshare", "--user", "--map-root-user", "--mount", "--ipc",
                                   "sh", "-c", mounts + " && exec \"$@\"", "sh"};
  wrapped.insert(wrapped.end(), command.begin(), command.end());
  return wrapped;
}

RunResult runCommand(const std::string& dir, const std::vector<std::string>& command) {
  int outFds[2];
  int errFds[2];
  if (::pipe(outFds) != 0 || ::pipe(errFds) != 0) throw std::runtime_error("pipe failed");
  const ArgVector argv(command);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(outFds[0]);
    ::close(errFds[0]);
    execCommand(dir, argv, outFds[1], errFds[1]);
  }
  ::close(outFds[1]);
  ::close(errFds[1]);
  // The parent's write ends are closed by now; otherwise the reads below would never see the end
  // of a stream.
  RunResult result;
  // Both streams at once, so neither pipe fills while the other is read.
  pollfd fds[2] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
  std::string* into[2] = {&result.out, &result.err};
  int openStreams = 2;
  while (openStreams > 0) {
    if (::poll(fds, 2, -1) < 0) break;
    for (int k = 0; k < 2; ++k) {
      // A hang-up without data also sets revents; the read then returns 0 and the stream is closed
      // below.
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[k]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[k].fd);
        // poll skips negative descriptors, so the other stream can be waited for alone.
        fds[k].fd = -1;
        --openStreams;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status and gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // `bytes` keeps stdout exactly as it came; only `out` and `err` have their line ends changed.
  result.bytes = result.out;
  if (binaryIsWindows()) {
    result.out = withUnixLineEnds(result.bytes);
    result.err = withUnixLineEnds(result.err);
  }
  return result;
}

}  // namespace

RunResult runProgram(const std::string& dir, const std::vector<std::string>& args) {
  return runCommand(dir, programCommand(args));
}

// Both streams share one pipe, so `out` holds them in the order they were written and `err` stays
// empty.
RunResult runProgramOneStream(const std::string& dir, const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const ArgVector argv(programCommand(args));
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    execCommand(dir, argv, fds[1], fds[1]);
  }
  ::close(fds[1]);
  RunResult result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.bytes = result.out;
  if (binaryIsWindows()) result.out = withUnixLineEnds(result.bytes);
  return result;
}

std::optional<RunResult> runInMountNamespace(const std::string& dir, const std::string& mounts,
                                             const std::vector<std::string>& args,
                                             std::string& whyNot) {
  // Trying the same mounts with "true" first tells a machine that cannot make them from a failure
  // of the program itself. `whyNot` is set only when no result is returned.
  const RunResult probe = runCommand(dir, inMountNamespace(mounts, {"true"}));
  if (probe.status != 0) {
    whyNot = "no user and mount namespace with \"" + mounts + "\" here (unshare: status " +
             std::to_string(probe.status) + ", " + probe.err + ")";
    return std::nullopt;
  }
  return runCommand(dir, inMountNamespace(mounts, programCommand(args)));
}

Child startWithPipes(const std::string& dir, const std::vector<std::string>& command) {
  int in[2];
  int out[2];
  int err[2];
  // Close-on-exec: no other child keeps a pipe of this one open.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
      ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  const ArgVector argv(command);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // The copies at 0 to 2 do not inherit close-on-exec, so they outlast execvp while the
    // originals go.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execvp(argv.get()[0], argv.get());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // The caller gets the write end of stdin and the read ends of stdout and stderr, and has to
  // close them.
  return {pid, in[1], out[0], err[0]};
}

bool readUntil(int fd, const std::string& text, std::string& seen) {
  // Only text that arrives during this call counts. The search runs over `seen`, so a text split
  // between two reads is found; but if one read brings "one two" while waiting for "one", a later
  // call for "two" does not look back at it.
  const std::size_t start = seen.size();
  while (seen.find(text, start) == std::string::npos) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// Unlike readUntil, this closes `fd`, which must not be used afterwards.
void readToEnd(int fd, std::string& seen) {
  for (;;) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
}

pid_t startProgram(const std::string& dir, const std::vector<std::string>& args,
                   const std::vector<int>& closed) {
  const ArgVector argv(programCommand(args));
  pid_t pid = ::fork();
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_WRONLY);
    execCommand(dir, argv, devNull, devNull, closed);
  }
  return pid;
}

// `path` must be spelled as the links under /proc give it: absolute, with symbolic links resolved.
bool waitUntilOpen(pid_t pid, const std::string& path) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  // A minute bounds a run that never gets there; wine on a loaded machine
  // can take seconds just to start one.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    // A process or descriptor that vanishes meanwhile gives an error code here, not an exception,
    // and simply does not match.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fds, ec)) {
      std::error_code linkError;
      if (std::filesystem::read_symlink(e.path(), linkError) == path) return true;
    }
    // This reaps the child if it has ended, so the caller cannot collect its status after that.
    // When the deadline passes, the child is still running.
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
    std::this_thread::yield();
  }
  return false;
}

void writeEndlessLog(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // ftruncate sets a length of 2^40 bytes without writing data; the hole reads as zeros. The shift
  // is done in off_t because it would overflow an int.
  if (fd < 0 || ::ftruncate(fd, off_t{1} << 40) != 0) throw std::runtime_error("no sparse log");
  ::close(fd);
}

std::string sourceFile(const std::string& relative) {
  std::ifstream in(std::string(VORNEL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  // A missing fixture throws, so it cannot pass for an empty file in a comparison.
  if (!in) throw std::runtime_error("missing source file " + relative);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vornel::e2e
