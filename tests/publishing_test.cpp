// End-to-end: how bulletins reach their names. A bulletin takes its name
// whole or not at all, replaces only that name, never follows a link, and
// runs on one board take turns.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/run.h"
#include "e2e_support.h"
#include "dos/publishing.h"
#include "host/platform_host.h"

namespace vornel::e2e {
namespace {

// Each test runs both ways a bulletin can be made: nameless (O_TMPFILE) and,
// as on file systems without nameless files, under a hidden name.
struct HiddenNames {
  static inline bool active = false;
  HiddenNames() {
    ::setenv("VORNEL_TEST_NO_UNNAMED_FILES", "1", 1);
    active = true;
  }
  ~HiddenNames() {
    ::unsetenv("VORNEL_TEST_NO_UNNAMED_FILES");
    active = false;
  }
  HiddenNames(const HiddenNames&) = delete;
  HiddenNames& operator=(const HiddenNames&) = delete;
};

#define BOTH_WAYS(name)                                    \
  void name();                                             \
  TEST(Publishing, name) { name(); }                       \
  TEST(PublishingUnderHiddenNames, name) {                 \
    const HiddenNames hidden;                              \
    name();                                                \
  }                                                        \
  void name()

// The minutes of the day go into both screen bulletins through @TM.
struct Board {
  ScratchDir dir;
  Board() {
    dir.write("sysop.log", "Total mins active..: 6\r\n");
    dir.write("ascii.hdr", "");
    dir.write("ascii.ftr", "");
    dir.write("GRAVU1.ANS", "@TM");
    dir.write("GRAVU1.AVT", "<@TM>");
  }
  void yesterdays() const {
    for (const char* name : {"OUT.ASC", "OUT.ANS", "OUT.AVT"}) {
      dir.write(name, std::string("yesterday's ") + name);
    }
  }
  void expectYesterdays(const std::string& what) const {
    for (const char* name : {"OUT.ASC", "OUT.ANS", "OUT.AVT"}) {
      EXPECT_EQ(dir.read(name), std::string("yesterday's ") + name) << what;
    }
  }
};

// Who holds the lock on `directory`, as a run waiting for it would be told.
std::string lockHolderOf(const std::string& directory) {
  std::unique_ptr<Directory> dir;
  if (makePlatformHost()->openDirectory(directory, dir) != HostFailure::none) return "no directory";
  const std::optional<LockHolder> holder = dir->lockHolder();
  if (!holder) return "";
  return "process " + holder->process + (holder->machine.empty() ? "" : " on " + holder->machine);
}

// When process `pid` started, as /proc gives it (the portable build's
// signatures carry a start nobody checks: any will do there).
std::string processStartOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at = text.rfind(')');
  for (int field = 0; field < 20 && at != std::string::npos; ++field) at = text.find(' ', at + 1);
  if (at == std::string::npos) return "1";
  return text.substr(at + 1, text.find(' ', at + 1) - at - 1);
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

BOTH_WAYS(ABulletinReplacesItsNameAndNothingElse) {
  Board b;
  b.yesterdays();
  ::chmod(b.dir.at("OUT.ASC").c_str(), 0640);
  ASSERT_EQ(::link(b.dir.at("OUT.ASC").c_str(), b.dir.at("KEEP.ASC").c_str()), 0);
  std::filesystem::remove(b.dir.at("OUT.ANS"));
  const mode_t saved = ::umask(077);
  const RunResult r = runProgram(b.dir.path(), {"sysop.log", "out"});
  ::umask(saved);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(b.dir.read("OUT.ANS"), "6\x1b[1D");
  EXPECT_EQ(b.dir.read("OUT.AVT"), "<6\x1b[1D>");
  EXPECT_NE(b.dir.read("OUT.ASC")->find("Total mins active..: 6"), std::string::npos);
  // The other name of yesterday's file keeps it; the bits go over to the new one.
  EXPECT_EQ(b.dir.read("KEEP.ASC"), "yesterday's OUT.ASC");
  // Windows has no permission bits to take over (wine gives 0666 less its umask).
  if (!binaryIsWindows()) {
    EXPECT_EQ(modeOf(b.dir.at("OUT.ASC")), 0640u);
    EXPECT_EQ(modeOf(b.dir.at("OUT.ANS")), 0600u);  // a first bulletin: 0666 less the umask
  }
  EXPECT_EQ(b.dir.names(),
            (std::vector<std::string>{"GRAVU1.ANS", "GRAVU1.AVT", "KEEP.ASC", "OUT.ANS", "OUT.ASC",
                                      "OUT.AVT", "ascii.ftr", "ascii.hdr", "sysop.log"}));
}

BOTH_WAYS(ASymbolicLinkUnderABulletinNameIsRefused) {
  struct Case {
    const char* bulletin;
    const char* target;
    const char* address;
  } cases[] = {
      {"OUT.ASC", "sysop.log", "000C:0002"},  {"OUT.ASC", "nowhere", "000C:0002"},
      {"OUT.ANS", "GRAVU1.AVT", "000C:0003"}, {"OUT.ANS", "OLD.ANS", "000C:0003"},
      {"OUT.AVT", "ascii.hdr", "0016:0002"},  {"OUT.AVT", "sysop.log", "0016:0002"},
  };
  for (const Case& c : cases) {
    Board b;
    b.dir.write("OLD.ANS", "old");
    ASSERT_EQ(::symlink(c.target, b.dir.at(c.bulletin).c_str()), 0);
    const RunResult r = runProgram(b.dir.path(), {"sysop.log", "out"});
    const std::string what = std::string(c.bulletin) + " -> " + c.target;
    EXPECT_EQ(r.status, 75) << what;
    EXPECT_EQ(r.out, stopped(std::string("Path/File access error in module VORNEL30 at address ") +
                             c.address))
        << what;
    // The plain-words line names the link as the reason.
    EXPECT_NE(r.err.find("a symbolic link, which a bulletin name may not be"), std::string::npos)
        << what << ": " << r.err;
    EXPECT_EQ(std::filesystem::read_symlink(b.dir.at(c.bulletin)), c.target) << what;
    EXPECT_EQ(b.dir.read("sysop.log"), "Total mins active..: 6\r\n") << what;
    EXPECT_EQ(b.dir.read("GRAVU1.AVT"), "<@TM>") << what;
    EXPECT_EQ(b.dir.read("ascii.hdr"), "") << what;
    EXPECT_EQ(b.dir.read("OLD.ANS"), "old") << what;
  }
}

BOTH_WAYS(AnInterruptDuringTheScanKeepsYesterdaysBulletins) {
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    Board b;
    b.yesterdays();
    writeEndlessLog(b.dir.at("SYSOP1.LOG"));
    const std::vector<std::string> before = b.dir.names();
    const pid_t pid = startProgram(b.dir.path(), {"sysop1.log", "out"});
    // ascii.ftr is the last file opened before the scan.
    ASSERT_TRUE(waitUntilOpen(pid, b.dir.at("ascii.ftr"))) << signalNumber;
    b.expectYesterdays("during the scan");
    ::kill(pid, signalNumber);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << signalNumber;
    b.expectYesterdays("signal " + std::to_string(signalNumber));
    if (signalNumber == SIGKILL) {
      // Nothing can catch a kill: its hidden files stay, for the next run
      // to sweep as a dead run's, and its lock file, with no lock on it,
      // for the next run to take over and remove.
      for (const std::string& name : b.dir.names()) {
        if (std::find(before.begin(), before.end(), name) == before.end()) {
          const bool hidden =
              (HiddenNames::active || portablePosixHost) && name.rfind(".OUT.A", 0) == 0;
          EXPECT_TRUE(name == ".vornel.lock" || hidden) << name;
        }
      }
      EXPECT_EQ(lockHolderOf(b.dir.path()), "");
      ASSERT_EQ(runProgram(b.dir.path(), {"sysop.log", "out"}).status, 0);
    }
    EXPECT_EQ(b.dir.names(), before) << "signal " << signalNumber << " left a file behind";
  }
}

// A nameless file cannot be given a name without /proc: the bulletins go
// out under hidden names instead, and nothing else is left.
TEST(Publishing, WithoutProcTheBulletinsArePublishedAllTheSame) {
  if (binaryIsWindows()) GTEST_SKIP() << "wine needs /proc to run vornel.exe at all";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer's run-time reads its options and the threads from /proc";
#endif
  Board b;
  b.yesterdays();
  std::string whyNot;
  const auto r = runInMountNamespace(b.dir.path(), "mount -t tmpfs none /proc",
                                     {"sysop.log", "out"}, whyNot);
  if (!r) GTEST_SKIP() << whyNot;
  ASSERT_EQ(r->status, 0) << r->out << r->err;
  EXPECT_EQ(b.dir.read("OUT.ANS"), "6\x1b[1D");
  EXPECT_EQ(b.dir.read("OUT.AVT"), "<6\x1b[1D>");
  EXPECT_NE(b.dir.read("OUT.ASC")->find("Total mins active..: 6"), std::string::npos);
  EXPECT_EQ(b.dir.names(),
            (std::vector<std::string>{"GRAVU1.ANS", "GRAVU1.AVT", "OUT.ANS", "OUT.ASC", "OUT.AVT",
                                      "ascii.ftr", "ascii.hdr", "sysop.log"}));
}

BOTH_WAYS(TwoRunsAtOnceTakeTurns) {
  Board b;
  b.dir.write("seven.log", "Total mins active..: 7\r\n");
  for (int round = 0; round < 3; ++round) {
    const pid_t first = startProgram(b.dir.path(), {"sysop.log", "out"});
    const pid_t second = startProgram(b.dir.path(), {"seven.log", "out"});
    for (pid_t pid : {first, second}) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // All three from whichever run took the lock last.
    const std::string ans = *b.dir.read("OUT.ANS");
    ASSERT_TRUE(ans == "6\x1b[1D" || ans == "7\x1b[1D") << ans;
    const char minutes = ans[0];
    EXPECT_EQ(b.dir.read("OUT.AVT"), std::string("<") + minutes + "\x1b[1D>");
    const std::string asc = *b.dir.read("OUT.ASC");
    EXPECT_NE(asc.find(std::string("Total mins active..: ") + minutes), std::string::npos);
    EXPECT_EQ(asc.substr(asc.size() - 5), "%PA\r\n");
  }
}

// Windows keeps the name of a file another program has open without
// sharing its deletion (a caller's node showing the bulletin, say): the run
// waits for it as long as it would for another run's lock, saying so, and
// publishes once it is let go.
TEST(Publishing, ABulletinHeldOpenIsWaitedForThenPublished) {
  const char* holder = std::getenv("VORNEL_HOLD_OPEN");
  if (!binaryIsWindows() || holder == nullptr) {
    GTEST_SKIP() << "only Windows keeps the name of a file another program has open";
  }
  Board b;
  b.yesterdays();
  Child hold = startWithPipes(b.dir.path(), {"wine", holder, "OUT.ANS"});
  std::string held;
  ASSERT_TRUE(readUntil(hold.out, "held", held)) << held;
  Child run = startWithPipes(b.dir.path(), programCommand({"sysop.log", "out"}));
  ::close(run.in);
  std::string err;
  const bool waits = readUntil(run.err, "for another program to let go of", err);
  ::close(hold.in);  // the node lets go
  ASSERT_EQ(::waitpid(hold.pid, nullptr, 0), hold.pid);
  std::string out;
  readToEnd(run.out, out);
  readToEnd(run.err, err);
  int status = 0;
  ASSERT_EQ(::waitpid(run.pid, &status, 0), run.pid);
  ASSERT_TRUE(waits) << err;
  EXPECT_NE(err.find("vornel: waiting up to 60 seconds for another program to let go of \""),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("OUT.ANS\""), std::string::npos) << err;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << out << err;
  EXPECT_EQ(b.dir.read("OUT.ANS"), "6\x1b[1D");
  EXPECT_EQ(b.dir.read("OUT.AVT"), "<6\x1b[1D>");
}

// Ctrl-C (wine makes one of SIGINT) stops vornel.exe with a status of its
// own and leaves no file behind, whatever the run had made; so does a kill
// that nothing can catch, the unpublished files being deleted as they close.
TEST(Publishing, AnInterruptOnWindowsLeavesNothingBehind) {
  if (!binaryIsWindows()) GTEST_SKIP() << "vornel.exe's console interrupts, under wine";
  for (int signalNumber : {SIGINT, SIGKILL}) {
    Board b;
    b.yesterdays();
    writeEndlessLog(b.dir.at("SYSOP1.LOG"));
    const std::vector<std::string> before = b.dir.names();
    const pid_t pid = startProgram(b.dir.path(), {"sysop1.log", "out"});
    // ascii.ftr is the last file opened before the scan.
    ASSERT_TRUE(waitUntilOpen(pid, b.dir.at("ascii.ftr"))) << signalNumber;
    ::kill(pid, signalNumber);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (signalNumber == SIGINT) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
    }
    b.expectYesterdays("signal " + std::to_string(signalNumber));
    EXPECT_EQ(b.dir.names(), before) << "signal " << signalNumber << " left a file behind";
  }
}

// The holder is another run's host: its lock is what a run waits for.
BOTH_WAYS(ARunThatFindsTheBoardLockedChangesNothing) {
  Board b;
  b.yesterdays();
  const std::vector<std::string> before = b.dir.names();
  const auto other = makePlatformHost();
  std::unique_ptr<Directory> dir;
  ASSERT_EQ(other->openDirectory(b.dir.path(), dir), HostFailure::none);
  std::unique_ptr<DirectoryLock> held;
  ASSERT_EQ(dir->lock(0, held), HostFailure::none);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(b.dir.path());
  PlatformOptions options;
  options.unnamedFiles = !HiddenNames::active;
  const auto host = makePlatformHost(options);
  RunOptions noWait;
  noWait.lockWaitSeconds = 0;
  const int locked = runVornel(*host, "sysop.log out", noWait);
  held.reset();
  const int free = runVornel(*host, "sysop.log out", noWait);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(locked, 70);
  EXPECT_EQ(free, 0);
  EXPECT_EQ(b.dir.names(), before);
  EXPECT_EQ(b.dir.read("OUT.ANS"), "6\x1b[1D");
}

// Names in a sticky directory that another user put there, guessed after
// the old scheme or made to look like a dead run's: the run neither trips
// over them nor removes them.
TEST(Publishing, LeftoversAnotherUserPlantedInAStickyDirectoryStay) {
  if (binaryIsWindows()) GTEST_SKIP() << "wine has no other users";
  if (::geteuid() != 0) GTEST_SKIP() << "planting files as another user needs root";
  Board b;
  b.yesterdays();
  ASSERT_EQ(::chmod(b.dir.path().c_str(), 01777), 0);
  char machine[256] = {};
  ASSERT_EQ(::gethostname(machine, sizeof machine - 1), 0);
  pid_t dead = 4000000;
  while (::kill(dead, 0) == 0 || errno != ESRCH) ++dead;
  std::vector<std::string> planted;
  for (const char* name : {"OUT.ASC", "OUT.ANS", "OUT.AVT"}) {
    planted.push_back(hiddenName(name, machine, static_cast<std::uint64_t>(dead), "0"));
    for (int n = 0; n < 3; ++n) {
      planted.push_back("." + std::string(name) + ".vornel-" + std::to_string(dead) + "-" +
                        std::to_string(n));
    }
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    for (const std::string& name : planted) {
      const int fd = ::open(b.dir.at(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0 || ::write(fd, "planted", 7) != 7) ::_exit(2);
      ::close(fd);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "cannot act as nobody";
  const RunResult r = runProgram(b.dir.path(), {"sysop.log", "out"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(b.dir.read("OUT.ANS"), "6\x1b[1D");
  for (const std::string& name : planted) EXPECT_EQ(b.dir.read(name), "planted") << name;
  EXPECT_EQ(b.dir.names().size(), 8 + planted.size());
}

// The runs of one flip test per bulletin kind: VORNEL_FLIP_RUNS, or 100; a
// tenth of that under wine, where each run starts a Windows process.
int flipRuns() {
  const char* runs = std::getenv("VORNEL_FLIP_RUNS");
  const int count = runs != nullptr ? std::atoi(runs) : 100;
  return binaryIsWindows() ? count / 10 : count;
}

// The bulletins' directory b, a symbolic link, is switched back and forth
// between c and the log's directory a while the runs go on: whatever b
// leads to at any moment, no input changes.
TEST(Publishing, ADirectoryLinkFlippedDuringTheRunReplacesNoInput) {
  for (const char* kind : {"ASC", "ANS", "AVT"}) {
    ScratchDir dir;
    const std::string log = std::string("STATS.") + kind;
    dir.write("ascii.hdr", "header\r\n");
    dir.write("ascii.ftr", "");
    dir.write("GRAVU1.ANS", "@TM");
    dir.write("GRAVU1.AVT", "<@TM>");
    std::filesystem::create_directory(dir.at("a"));
    std::filesystem::create_directory(dir.at("c"));
    dir.write("a/" + log, "Total mins active..: 6\r\n");
    ASSERT_EQ(::symlink("c", dir.at("b").c_str()), 0);
    std::atomic<bool> stop{false};
    std::atomic<long> flips{0};
    std::thread flipper([&] {
      const std::string next = dir.at("b.next");
      while (!stop) {
        for (const char* target : {"a", "c"}) {
          ::unlink(next.c_str());
          if (::symlink(target, next.c_str()) == 0 && ::rename(next.c_str(), dir.at("b").c_str()) == 0) {
            ++flips;
          }
        }
      }
    });
    for (int run = 0; run < flipRuns(); ++run) {
      const RunResult r = runProgram(dir.path(), {"a/" + log, "b/stats", "Y"});
      // Wine now and then fails to start a program at all (status 1, no
      // output; vornel never exits with 1): the inputs are checked all the same.
      const bool notStarted = binaryIsWindows() && r.status == 1 && r.out.empty();
      ASSERT_TRUE(r.status == 0 || r.status == 55 || notStarted) << log << " run " << run << ": " << r.out << r.err;
      ASSERT_EQ(dir.read("a/" + log), "Total mins active..: 6\r\n") << log << " run " << run;
      ASSERT_EQ(dir.read("GRAVU1.ANS"), "@TM") << log << " run " << run;
      ASSERT_EQ(dir.read("GRAVU1.AVT"), "<@TM>") << log << " run " << run;
      ASSERT_EQ(dir.read("ascii.hdr"), "header\r\n") << log << " run " << run;
    }
    stop = true;
    flipper.join();
    EXPECT_GT(flips.load(), 0) << log;
  }
}

// Anyone who may read the directory may lock it in every way a reader can;
// none of them keeps a run from its bulletins. Nor does a lock file left
// by a run killed outright.
TEST(Publishing, NoReaderCanKeepARunWaiting) {
  Board b;
  b.yesterdays();
  const std::vector<std::string> before = b.dir.names();
  const int reader = ::open(b.dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(::flock(reader, LOCK_EX | LOCK_NB), 0);
  struct flock shared {};
  shared.l_type = F_RDLCK;
  shared.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(reader, F_OFD_SETLK, &shared), 0);
  b.dir.write(".vornel.lock", "99999 gone\n");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(b.dir.path());
  const auto host = makePlatformHost();
  RunOptions noWait;
  noWait.lockWaitSeconds = 0;
  const int status = runVornel(*host, "sysop.log out", noWait);
  std::filesystem::current_path(cwd);
  ::close(reader);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(b.dir.read("OUT.ANS"), "6\x1b[1D");
  EXPECT_EQ(b.dir.names(), before);
}

// Where each spelling of a name is a file of its own to the kernel (FAT
// through FUSE), two runs lock two files: the lock file's signature, a run
// of this machine that lives, holds it then. A signature whose process id
// lives on in another process (its start differs) holds nothing.
TEST(Publishing, ALockFileSignedByALiveRunIsHeldEvenUnlocked) {
  if (binaryIsWindows()) GTEST_SKIP() << "the POSIX host's lock file, in-process";
  const pid_t live = ::fork();
  if (live == 0) {
    ::pause();
    ::_exit(0);
  }
  char machine[256] = {};
  ::gethostname(machine, sizeof machine - 1);
  const std::string self = std::to_string(live) + " " + machine;
  struct Case {
    std::string signature;
    int status;
    std::string holder;
  } cases[] = {
      {self + " " + processStartOf(live) + "\n", 70, "process " + std::to_string(live)},
      // No start: anyone can write a live process's id (1 always lives).
      {self + "\n", 0, ""},
#ifndef VORNEL_PORTABLE_POSIX
      {self + " 1\n", 0, ""},  // the id taken by another process since
#endif
      // Another machine's: its own lock tells, and there is none.
      {std::to_string(live) + " elsewhere\n", 0, ""},
  };
  for (const Case& c : cases) {
    Board b;
    b.dir.write(".vornel.lock", c.signature);
    EXPECT_EQ(lockHolderOf(b.dir.path()), c.holder) << c.signature;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(b.dir.path());
    RunOptions noWait;
    noWait.lockWaitSeconds = 0;
    const int status = runVornel(*makePlatformHost(), "sysop.log out", noWait);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(status, c.status) << c.signature;
    EXPECT_EQ(b.dir.read(".vornel.lock").has_value(), c.status != 0) << c.signature;
  }
  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
}

// A lock file left by a run killed outright holds its new holder's
// signature alone, however long the old one was.
TEST(Publishing, ALeftoverLockFileIsSignedAnew) {
  if (binaryIsWindows()) GTEST_SKIP() << "vornel.exe locks by a Windows sharing mode";
  Board b;
  writeEndlessLog(b.dir.at("SYSOP1.LOG"));
  const std::string leftover = "99999 " + std::string(200, '-') + " 1\n";
  b.dir.write(".vornel.lock", leftover);
  const pid_t pid = startProgram(b.dir.path(), {"sysop1.log", "out"});
  ASSERT_TRUE(waitUntilOpen(pid, b.dir.at("ascii.ftr")));
  const std::string signature = b.dir.read(".vornel.lock").value_or("");
  ::kill(pid, SIGTERM);
  ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
  char machine[256] = {};
  ::gethostname(machine, sizeof machine - 1);
  EXPECT_EQ(signature.rfind(std::to_string(pid) + " " + machine + " ", 0), 0u) << signature;
  EXPECT_EQ(signature.find('\n'), signature.size() - 1) << signature;
}

// What `attempt` returns (0 to 255) in a child process run as `user`.
template <class Attempt>
int asUser(uid_t user, Attempt attempt) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(255);
    ::_exit(attempt());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether `attempt` succeeds in a child process run as the user nobody.
template <class Attempt>
bool asNobody(Attempt attempt) {
  return asUser(65534, [&] { return attempt() ? 0 : 1; }) == 0;
}

// In a sticky directory anyone may put a file under the lock file's name,
// unreadable to all but its maker: the run of a third user leaves it alone
// and is not stopped by it.
TEST(Publishing, ALockFileAnotherUserPlantedInAStickyDirectoryStays) {
  if (binaryIsWindows()) GTEST_SKIP() << "the POSIX host's lock file, in-process";
  if (::geteuid() != 0) GTEST_SKIP() << "acting as two other users needs root";
  Board b;
  ASSERT_EQ(::chmod(b.dir.path().c_str(), 01777), 0);
  const std::string lock = b.dir.at(".vornel.lock");
  ASSERT_TRUE(asNobody([&] {
    const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    return fd >= 0 && ::write(fd, "mine\n", 5) == 5;
  }));
  const int status = asUser(65533, [&] {
    if (::chdir(b.dir.path().c_str()) != 0) return 254;
    RunOptions noWait;
    noWait.lockWaitSeconds = 0;
    return runVornel(*makePlatformHost(), "sysop.log out", noWait);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(b.dir.read("OUT.ANS"), "6\x1b[1D");
  EXPECT_EQ(b.dir.read(".vornel.lock"), "mine\n");
  struct stat st {};
  ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
}

// While a run holds the lock its file is open only to those who may write
// the directory, and it says which process holds it; it goes with the run.
TEST(Publishing, TheLockFileIsOnlyForWritersAndNamesItsHolder) {
  if (binaryIsWindows()) GTEST_SKIP() << "vornel.exe locks by a Windows sharing mode";
  struct Case {
    mode_t directory;
    mode_t lockFile;
  } cases[] = {{0700, 0600}, {0755, 0600}, {0775, 0660}, {0777, 0666}, {01777, 0600}};
  for (const Case& c : cases) {
    Board b;
    writeEndlessLog(b.dir.at("SYSOP1.LOG"));
    ASSERT_EQ(::chmod(b.dir.path().c_str(), c.directory), 0);
    const std::vector<std::string> before = b.dir.names();
    const pid_t pid = startProgram(b.dir.path(), {"sysop1.log", "out"});
    ASSERT_TRUE(waitUntilOpen(pid, b.dir.at("ascii.ftr"))) << c.directory;
    struct stat st {};
    ASSERT_EQ(::lstat(b.dir.at(".vornel.lock").c_str(), &st), 0) << c.directory;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, c.lockFile) << std::oct << c.directory;
    if (::geteuid() == 0) {
      // Root can be another user, one who may not write the directory.
      const bool opened =
          asNobody([&] { return ::open(b.dir.at(".vornel.lock").c_str(), O_RDONLY) >= 0; });
      EXPECT_EQ(opened, (c.directory & 0002) != 0 && (c.directory & 01000) == 0)
          << std::oct << c.directory;
    }
    EXPECT_EQ(lockHolderOf(b.dir.path()), "process " + std::to_string(pid));
    std::unique_ptr<Directory> dir;
    ASSERT_EQ(makePlatformHost()->openDirectory(b.dir.path(), dir), HostFailure::none);
    std::unique_ptr<DirectoryLock> held;
    EXPECT_EQ(dir->lock(0, held), HostFailure::sharingConflict);
    ::kill(pid, SIGTERM);
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    EXPECT_EQ(b.dir.names(), before) << std::oct << c.directory;
    EXPECT_EQ(lockHolderOf(b.dir.path()), "");
  }
}

}  // namespace
}  // namespace vornel::e2e
