// End-to-end: the lock file is only ever the run's own. Whatever another
// user, a killed run or a mistake left under its name keeps every byte,
// its owner and its mode; the run takes turns another way and says what it
// found. Signals at each step of the lock's making leave nothing behind.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/run.h"
#include "e2e_support.h"
#include "host/platform_host.h"

namespace vornel::e2e {
namespace {

struct Board {
  ScratchDir dir;
  ScratchDir elsewhere;
  Board() {
    dir.write("sysop.log", "Renegade SysOp Log for 07/18/21\r\nTotal mins active..: 6\r\n");
    dir.write("ascii.hdr", "header\r\n");
    dir.write("ascii.ftr", "");
    dir.write("GRAVU1.ANS", "@TM");
    dir.write("GRAVU1.AVT", "<@TM>");
  }
};

struct FileState {
  std::optional<std::string> bytes;
  uid_t owner = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  friend bool operator==(const FileState&, const FileState&) = default;
};

FileState stateOf(const std::string& path) {
  FileState s;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return s;
  s.owner = st.st_uid;
  s.mode = st.st_mode;
  s.links = st.st_nlink;
  if (S_ISREG(st.st_mode)) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    char buffer[4096];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    if (fd >= 0) ::close(fd);
    s.bytes = bytes;
  }
  return s;
}

std::string warningFor(const Board& b, const std::string& what) {
  return "vornel: warning: " + std::filesystem::canonical(b.dir.path()).string() +
         "/.vornel.lock " + what +
         " (it was left as it is; runs take turns by a lock on the directory meanwhile)\n";
}

// Each plant under the lock file's name that no run may take: the run
// publishes all the same, says what it found in one line, and the plant
// (and whatever it leads to) keeps its bytes, owner and mode.
TEST(LockFile, WhatNoRunMayTakeIsLeftAsItIsAndNamed) {
  if (binaryIsWindows()) GTEST_SKIP() << "the POSIX host's lock file";
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    std::function<std::string(Board&)> plant;  ///< the file to watch afterwards
    std::string words;
    bool needsRoot = false;
    std::vector<std::string> args = {"sysop.log", "out"};
  } cases[] = {
      {"a hard link to the log",
       [](Board& b) {
         ::link(b.dir.at("sysop.log").c_str(), b.dir.at(".vornel.lock").c_str());
         return b.dir.at("sysop.log");
       },
       "is another name of a file (a hard link): remove that name"},
      {"a hard link to the header",
       [](Board& b) {
         ::link(b.dir.at("ascii.hdr").c_str(), b.dir.at(".vornel.lock").c_str());
         return b.dir.at("ascii.hdr");
       },
       "is another name of a file (a hard link): remove that name"},
      {"a hard link to the ANSI template",
       [](Board& b) {
         ::link(b.dir.at("GRAVU1.ANS").c_str(), b.dir.at(".vornel.lock").c_str());
         return b.dir.at("GRAVU1.ANS");
       },
       "is another name of a file (a hard link): remove that name"},
      {"a hard link to the AVATAR template",
       [](Board& b) {
         ::link(b.dir.at("GRAVU1.AVT").c_str(), b.dir.at(".vornel.lock").c_str());
         return b.dir.at("GRAVU1.AVT");
       },
       "is another name of a file (a hard link): remove that name"},
      {"a hard link to another user's file",
       [](Board& b) {
         b.elsewhere.write("shadow", "root:*:0:0\n");
         ::chown(b.elsewhere.at("shadow").c_str(), 65534, 65534);
         ::chmod(b.elsewhere.at("shadow").c_str(), 0640);
         ::link(b.elsewhere.at("shadow").c_str(), b.dir.at(".vornel.lock").c_str());
         return b.elsewhere.at("shadow");
       },
       "is another name of a file (a hard link): remove that name", true},
      {"a symbolic link to the log",
       [](Board& b) {
         ::symlink("sysop.log", b.dir.at(".vornel.lock").c_str());
         return b.dir.at("sysop.log");
       },
       "is a symbolic link: remove it"},
      {"a dangling symbolic link",
       [](Board& b) {
         ::symlink("nowhere", b.dir.at(".vornel.lock").c_str());
         return b.dir.at(".vornel.lock");
       },
       "is a symbolic link: remove it"},
      {"a pipe",
       [](Board& b) {
         ::mkfifo(b.dir.at(".vornel.lock").c_str(), 0600);
         return b.dir.at(".vornel.lock");
       },
       "is not a plain file (a pipe or a device): remove it"},
      {"a directory",
       [](Board& b) {
         ::mkdir(b.dir.at(".vornel.lock").c_str(), 0700);
         return b.dir.at(".vornel.lock");
       },
       "is a directory: remove it"},
      {"a hard link to an older log of a history run",
       [](Board& b) {
         b.dir.write("SYSOP1.LOG", "Renegade SysOp Log for 07/18/21\r\nTotal mins active..: 6\r\n");
         b.dir.write("SYSOP2.LOG", "Renegade SysOp Log for 07/17/21\r\nTotal mins active..: 5\r\n");
         b.dir.write("GRAVH1.ANS", "a");
         b.dir.write("GRAVH1.AVT", "v");
         ::link(b.dir.at("SYSOP2.LOG").c_str(), b.dir.at(".vornel.lock").c_str());
         return b.dir.at("SYSOP2.LOG");
       },
       "is another name of a file (a hard link): remove that name", false,
       {"--days", "2", "SYSOP1.LOG", "week"}},
      {"a file of another owner",
       [](Board& b) {
         b.dir.write(".vornel.lock", "99999 gone 1\n");
         ::chown(b.dir.at(".vornel.lock").c_str(), 65534, 65534);
         return b.dir.at(".vornel.lock");
       },
       "belongs to a user who owns neither the run nor the directory: remove it", true},
  };
  for (const Case& c : cases) {
    if (c.needsRoot && !root) continue;
    Board b;
    const std::string watched = c.plant(b);
    const FileState before = stateOf(watched);
    const FileState lockBefore = stateOf(b.dir.at(".vornel.lock"));
    const RunResult r = runProgram(b.dir.path(), c.args);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.out;
    EXPECT_EQ(r.err, warningFor(b, c.words)) << c.what;
    EXPECT_EQ(stateOf(watched), before) << c.what;
    EXPECT_EQ(stateOf(b.dir.at(".vornel.lock")), lockBefore) << c.what;
    const bool history = c.args[0] == "--days";
    EXPECT_TRUE(b.dir.read(history ? "WEEK.ANS" : "OUT.ANS")) << c.what;
    if (!history) {
      EXPECT_EQ(b.dir.read("OUT.ANS"), "6\x1b[1D") << c.what;
    }
    EXPECT_EQ(b.dir.read("sysop.log"), "Renegade SysOp Log for 07/18/21\r\nTotal mins active..: 6\r\n")
        << c.what;
  }
}

// The log itself named as the lock file: by identity an input, never taken.
TEST(LockFile, AnInputUnderTheLockFilesNameIsNeverTaken) {
  if (binaryIsWindows()) GTEST_SKIP() << "the POSIX host's lock file";
  Board b;
  b.dir.write(".vornel.lock", "Renegade SysOp Log for 07/18/21\r\nTotal mins active..: 7\r\n");
  const FileState before = stateOf(b.dir.at(".vornel.lock"));
  const RunResult r = runProgram(b.dir.path(), {".vornel.lock", "out"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.err, warningFor(b, "is a file this run reads: give it another name"));
  EXPECT_EQ(stateOf(b.dir.at(".vornel.lock")), before);
  EXPECT_EQ(b.dir.read("OUT.ANS"), "7\x1b[1D");
}

// Where a run can name its lock file only by a link, the file has its
// hidden name too for a moment. Locked and signed with a start, that is a
// live run's: the next one waits for it, and writes nothing meanwhile.
TEST(LockFile, ARunsLockFileStillUnderItsHiddenNameTooIsWaitedFor) {
  if (binaryIsWindows()) GTEST_SKIP() << "the POSIX host's lock file";
  Board b;
  for (const char* name : {"OUT.ASC", "OUT.ANS", "OUT.AVT"}) b.dir.write(name, "old");
  const std::string hidden = b.dir.at(".vornel.lock.vornel-12345-00c0ffee00c0ffee");
  b.dir.write(".vornel.lock.vornel-12345-00c0ffee00c0ffee", "12345 elsewhere 99\n");
  ASSERT_EQ(::link(hidden.c_str(), b.dir.at(".vornel.lock").c_str()), 0);
  const int held = ::open(hidden.c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  // Both kinds of lock, for the build that uses either.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
  const FileState before = stateOf(hidden);
  ::setenv("VORNEL_TEST_LOCK_WAIT", "0", 1);
  const RunResult r = runProgram(b.dir.path(), {"sysop.log", "out"});
  ::unsetenv("VORNEL_TEST_LOCK_WAIT");
  ::close(held);
  EXPECT_EQ(r.status, 70) << r.out << r.err;
  EXPECT_EQ(stateOf(hidden), before);
  for (const char* name : {"OUT.ASC", "OUT.ANS", "OUT.AVT"}) EXPECT_EQ(b.dir.read(name), "old");
}

// A lock file a run left behind (a kill -9) is replaced by the run's own,
// whatever its signature says, as long as no live run of this machine
// signed it with its start: a planted "1 host" names no run.
TEST(LockFile, AnUnlockedFileWithNoLiveSignerIsReplacedNotWritten) {
  if (binaryIsWindows()) GTEST_SKIP() << "the POSIX host's lock file";
  char machine[256] = {};
  ::gethostname(machine, sizeof machine - 1);
  for (const std::string& signature :
       std::vector<std::string>{"1 " + std::string(machine) + "\n", "99999 gone\n",
                                "99999 " + std::string(machine) + " 5\n",
        std::string("not a signature"), std::string()}) {
    Board b;
    b.dir.write(".vornel.lock", signature);
    // Older than a claim in the making (an unsigned file a run is about to
    // replace by its signed one): a leftover.
    const struct timespec old[2] = {{1, 0}, {1, 0}};
    ::utimensat(AT_FDCWD, b.dir.at(".vornel.lock").c_str(), old, 0);
    // A second name kept only to see the file's bytes afterwards would make
    // it a file of two names: its inode is watched instead.
    struct stat planted {};
    ASSERT_EQ(::stat(b.dir.at(".vornel.lock").c_str(), &planted), 0);
    const int keep = ::open(b.dir.at(".vornel.lock").c_str(), O_RDONLY);
    const RunResult r = runProgram(b.dir.path(), {"sysop.log", "out"});
    EXPECT_EQ(r.status, 0) << signature << r.out << r.err;
    EXPECT_EQ(r.err, "") << signature;
    EXPECT_FALSE(b.dir.read(".vornel.lock")) << signature;
    // The old file was never written: its bytes are what was planted.
    std::string bytes(64, '\0');
    const ssize_t got = ::pread(keep, bytes.data(), bytes.size(), 0);
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    EXPECT_EQ(bytes, signature);
    ::close(keep);
  }
}

// An interrupt at each system call of the lock's making (by its nameless
// file, by a hidden name, over a dead run's file) ends the run with
// yesterday's bulletins and no lock file or hidden name of its own left.
TEST(LockFile, AnInterruptAtEachStepOfTheLocksMakingLeavesNothing) {
  if (binaryIsWindows()) GTEST_SKIP() << "the POSIX host's lock file, in-process";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool unnamed : {true, false}) {
      for (const bool leftover : {false, true}) {
        int steps = 0;
        for (int at = 1;; ++at) {
          Board b;
          for (const char* name : {"OUT.ASC", "OUT.ANS", "OUT.AVT"}) b.dir.write(name, "old");
          if (leftover) b.dir.write(".vornel.lock", "99999 gone 1\n");
          const std::vector<std::string> before = b.dir.names();
          const pid_t child = ::fork();
          if (child == 0) {
            prepareProcess();
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            if (::chdir(b.dir.path().c_str()) != 0) ::_exit(100);
            PlatformOptions options;
            options.unnamedFiles = unnamed;
            int calls = 0;
            options.beforeLockCall = [&](const char*) {
              if (++calls == at) ::raise(signal);
            };
            RunOptions noWait;
            noWait.lockWaitSeconds = 0;
            const int status = runVornel(*makePlatformHost(options), "sysop.log out", noWait);
            ::_exit(status);
          }
          int status = 0;
          ASSERT_EQ(::waitpid(child, &status, 0), child);
          const std::string where = "signal " + std::to_string(signal) + " at call " +
                                    std::to_string(at) + (unnamed ? " nameless" : " hidden") +
                                    (leftover ? " over a leftover" : "");
          if (WIFEXITED(status)) {
            // Past the last call: the run went on to the end.
            EXPECT_EQ(WEXITSTATUS(status), 0) << where;
            break;
          }
          ++steps;
          EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << where;
          std::vector<std::string> names = b.dir.names();
          if (leftover && std::find(names.begin(), names.end(), ".vornel.lock") == names.end()) {
            names.push_back(".vornel.lock");
            std::sort(names.begin(), names.end());
          } else if (leftover) {
            EXPECT_EQ(b.dir.read(".vornel.lock"), "99999 gone 1\n") << where;
          }
          EXPECT_EQ(names, before) << where;
          for (const char* name : {"OUT.ASC", "OUT.ANS", "OUT.AVT"}) {
            EXPECT_EQ(b.dir.read(name), "old") << where << " " << name;
          }
        }
        EXPECT_GE(steps, 6) << signal << unnamed << leftover;
      }
    }
  }
}

}  // namespace
}  // namespace vornel::e2e
