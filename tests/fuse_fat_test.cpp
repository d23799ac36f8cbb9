// End-to-end on a FAT image mounted through FUSE, which gives every
// spelling of a name an identity of its own: every alias of the board is
// still caught, and two runs reaching one directory by two spellings take
// turns. Skipped where the machine has no FUSE.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/run.h"
#include "e2e_support.h"
#include "host/platform_host.h"

namespace vornel::e2e {
namespace {

bool found(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// A FAT image mounted on `mnt` for as long as it lives; `mounted` false
// (and `why` said) where the machine cannot.
struct FatMount {
  ScratchDir dir;
  std::string mnt = dir.at("mnt");
  bool mounted = false;
  std::string why;
  FatMount() {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why = "no /dev/fuse";
      return;
    }
    for (const char* tool : {"fusefat", "mkfs.vfat", "fusermount"}) {
      if (!found(tool)) {
        why = std::string(tool) + " is not installed";
        return;
      }
    }
    std::filesystem::create_directory(mnt);
    const std::string image = dir.at("fat.img");
    mounted = std::system(("mkfs.vfat -C " + image + " 8192 >/dev/null 2>&1 && fusefat -o rw+ " +
                           image + " " + mnt + " >/dev/null 2>&1")
                              .c_str()) == 0 &&
              std::filesystem::exists(mnt + "/.");
    struct stat inside {};
    struct stat outside {};
    mounted = mounted && ::stat(mnt.c_str(), &inside) == 0 &&
              ::stat(dir.path().c_str(), &outside) == 0 && inside.st_dev != outside.st_dev;
    if (!mounted) why = "fusefat could not mount an image here";
  }
  ~FatMount() {
    if (mounted) std::system(("fusermount -u " + mnt + " >/dev/null 2>&1").c_str());
  }
};

#define NEED_FAT_MOUNT(m)                                                   \
  if (binaryIsWindows()) GTEST_SKIP() << "vornel.exe sees no FUSE mount";   \
  if (!(m).mounted) {                                                       \
    if (std::getenv("VORNEL_CI") != nullptr && (m).why.find("installed") != std::string::npos) { \
      FAIL() << (m).why;                                                    \
    }                                                                       \
    GTEST_SKIP() << (m).why;                                                \
  }

void board(const std::string& bbs) {
  std::filesystem::create_directories(bbs + "/SUB");
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"STATS.ASC", "Total mins active..: 6\r\n"},
           {"ASCII.HDR", ""},
           {"ASCII.FTR", ""},
           {"GRAVU2.ANS", "@TM"},
           {"GRAVU2.AVT", "<@TM>"}}) {
    FILE* f = std::fopen((bbs + "/" + name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

std::string bytesOf(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return "<missing>";
  std::string bytes;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

// The current directory spelled BBS; each way of reaching the board by
// another spelling names an input as a bulletin, and is refused.
TEST(FuseFat, EveryAliasOfAnInputIsRefused) {
  FatMount m;
  NEED_FAT_MOUNT(m);
  const std::string bbs = m.mnt + "/BBS";
  board(bbs);
  const std::string alias = m.dir.at("alias");
  ASSERT_EQ(::symlink((m.mnt + "/bbs").c_str(), alias.c_str()), 0);
  const std::vector<std::vector<std::string>> cases = {
      {alias + "/STATS.ASC", "STATS", "Y"},
      {"STATS.ASC", alias + "/stats", "Y"},
      {"STATS.ASC", "/proc/self/cwd/GRAVU2", "Y"},
      {"/proc/self/cwd/STATS.ASC", "STATS", "Y"},
      {"SUB/../STATS.ASC", "STATS", "Y"},
      {"STATS.ASC", "sub/../gravu2", "Y"},
      {"stats.asc", "STATS", "Y"},
      {m.mnt + "/bbs/STATS.ASC", "stats", "Y"},
  };
  for (const auto& args : cases) {
    const RunResult r = runProgram(bbs, args);
    EXPECT_EQ(r.status, 55) << args[0] << " " << args[1] << ": " << r.out << r.err;
    EXPECT_EQ(bytesOf(bbs + "/STATS.ASC"), "Total mins active..: 6\r\n") << args[0] << " " << args[1];
    EXPECT_EQ(bytesOf(bbs + "/GRAVU2.ANS"), "@TM") << args[0] << " " << args[1];
    EXPECT_EQ(bytesOf(bbs + "/GRAVU2.AVT"), "<@TM>") << args[0] << " " << args[1];
  }
  // An ordinary night there is not refused.
  const RunResult r = runProgram(bbs, {"STATS.ASC", "OUT", "Y"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(bytesOf(bbs + "/OUT.ANS"), "6\x1b[1D");
}

// Two runs in one directory spelled two ways: each spelling is a file of
// its own to the kernel, so the second finds the first's lock by its name
// and its live signature, and never publishes beside it.
TEST(FuseFat, TwoSpellingsOfOneDirectoryTakeTurns) {
  FatMount m;
  NEED_FAT_MOUNT(m);
  const std::string bbs = m.mnt + "/BBS";
  board(bbs);
  const std::string log = m.dir.at("big.log");
  writeEndlessLog(log);
  const pid_t first = startProgram(bbs, {log, "OUT", "Y"});
  ASSERT_TRUE(waitUntilOpen(first, bbs + "/ASCII.FTR"));
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(m.mnt + "/bbs");
  RunOptions noWait;
  noWait.lockWaitSeconds = 0;
  const int second = runVornel(*makePlatformHost(), "stats.asc out y", noWait);
  std::filesystem::current_path(cwd);
  ::kill(first, SIGTERM);
  ASSERT_EQ(::waitpid(first, nullptr, 0), first);
  EXPECT_EQ(second, 70);
  EXPECT_EQ(bytesOf(bbs + "/OUT.ASC"), "<missing>");
  EXPECT_EQ(bytesOf(bbs + "/.vornel.lock"), "<missing>");
}

}  // namespace
}  // namespace vornel::e2e
