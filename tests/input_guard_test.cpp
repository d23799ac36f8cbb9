// Whole runs on the fake host with a hostile user at work on the names
// around the run: an input moved or copied under a bulletin's name at the
// last moment, a file system that gives one file an identity per spelling.
// No input may lose a byte, on every way the host can publish.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/run.h"
#include "testing/fake_host.h"

namespace vornel {
namespace {

const std::string logText = "Total mins active..: 6\r\n";

struct Ways {
  bool unnamedFiles;
  bool exchanges;
};
// Nameless files swapped in; hidden names swapped in; hidden names checked
// and then moved over (file systems that cannot swap).
const Ways everyWay[] = {{true, true}, {false, true}, {false, false}};

std::string what(const Ways& w) {
  return std::string(w.unnamedFiles ? "nameless" : "hidden") + (w.exchanges ? ", swapped" : ", moved");
}

void board(FakeHost& host, const Ways& w, const std::string& dir = "/work") {
  host.unnamedFiles = w.unnamedFiles;
  host.exchanges = w.exchanges;
  host.addFile(dir + "/SYSOP.LOG", logText);
  host.addFile("/work/ASCII.HDR", "");
  host.addFile("/work/ASCII.FTR", "");
  host.addFile("/work/GRAVU1.ANS", "@TM");
  host.addFile("/work/GRAVU1.AVT", "<@TM>");
}

// Names starting with a dot: what an unpublished bulletin leaves.
std::vector<std::string> hiddenLeft(FakeHost& host, const std::string& dir) {
  std::vector<DirEntry> entries;
  host.listDirectory(dir, entries);
  std::vector<std::string> hidden;
  for (const DirEntry& e : entries) {
    if (e.name[0] == '.') hidden.push_back(e.name);
  }
  return hidden;
}

TEST(InputGuard, AnInputMovedUnderABulletinsNameAsItIsPublishedGoesBack) {
  struct Case {
    const char* bulletin;
    const char* input;  ///< moved under the bulletin's name
    const char* address;
  } cases[] = {
      {"OUT.ASC", "SYSOP.LOG", "0011:0002"},  {"OUT.ANS", "SYSOP.LOG", "0011:0003"},
      {"OUT.AVT", "SYSOP.LOG", "0018:0002"},  {"OUT.ASC", "GRAVU1.AVT", "0011:0002"},
      {"OUT.ANS", "ASCII.HDR", "0011:0003"},  {"OUT.AVT", "GRAVU1.ANS", "0018:0002"},
  };
  for (const Ways& w : everyWay) {
    for (const Case& c : cases) {
      const std::string name = what(w) + ": " + c.input + " as " + c.bulletin;
      FakeHost host;
      board(host, w);
      for (const char* b : {"OUT.ASC", "OUT.ANS", "OUT.AVT"}) host.addFile(std::string("/work/") + b, "old");
      const std::string bulletin = std::string("/work/") + c.bulletin;
      const std::string input = std::string("/work/") + c.input;
      const std::string bytes = *host.contents(input);
      bool moved = false;
      host.beforePublish = [&](FakeHost& h, const std::string& to) {
        if (moved || to != bulletin) return;
        moved = true;
        h.addLink(bulletin, input);
        h.remove(input);
      };
      EXPECT_EQ(runVornel(host, "sysop.log out"), 55) << name;
      EXPECT_TRUE(moved) << name;
      EXPECT_EQ(host.console.back(),
                std::string("File already open in module VORNEL30 at address ") + c.address)
          << name;
      EXPECT_EQ(host.contents(bulletin), bytes) << name;
      EXPECT_EQ(hiddenLeft(host, "/work"), std::vector<std::string>{}) << name;
      EXPECT_EQ(host.openHandles(), 0) << name;
    }
  }
}

// The log is replaced under its name once it is read (by the board, or by
// an attacker): the new file under the log's name is the log's to the run,
// also reached through a link to its directory.
TEST(InputGuard, ALogReplacedUnderItsNameMidRunIsStillProtected) {
  for (const Ways& w : everyWay) {
    FakeHost host;
    board(host, w, "/work/a");
    host.addSymlink("/work/b", "/work/a");
    host.node("/work/a/SYSOP.LOG")->bytes = logText;
    host.remove("/work/a/SYSOP.LOG");
    host.addFile("/work/a/STATS.AVT", logText);
    bool replaced = false;
    host.beforePublish = [&](FakeHost& h, const std::string&) {
      if (replaced) return;
      replaced = true;
      h.remove("/work/a/STATS.AVT");
      h.addFile("/work/a/STATS.AVT", "the board's new log");
    };
    // The text and ANSI bulletins go to b, which is a; the AVATAR one would
    // take the log's name.
    EXPECT_EQ(runVornel(host, "a/stats.avt b/stats"), 55) << what(w);
    EXPECT_EQ(host.console.back(), "File already open in module VORNEL30 at address 0016:0002")
        << what(w);
    EXPECT_EQ(host.contents("/work/a/STATS.AVT"), "the board's new log") << what(w);
    EXPECT_TRUE(host.exists("/work/a/STATS.ASC")) << what(w);
    EXPECT_EQ(hiddenLeft(host, "/work/a"), std::vector<std::string>{}) << what(w);
  }
}

// FAT through FUSE: caseless names, and each spelling of a name another
// identity. Found out at the start from the current directory, and then
// names are compared, case ignored.
TEST(InputGuard, AFileSystemWithAnIdentityPerSpellingFallsBackToNames) {
  for (const Ways& w : everyWay) {
    FakeHost host;
    host.identityPerSpelling = true;
    board(host, w);
    host.addFile("/work/OUT.ASC", logText);
    host.cwd = "/Work";
    // The log by one spelling, the text bulletin by another.
    EXPECT_EQ(runVornel(host, "/work/out.asc out"), 55) << what(w);
    EXPECT_EQ(host.console.back(), "File already open in module VORNEL30 at address 000C:0002")
        << what(w);
    EXPECT_EQ(host.contents("/work/OUT.ASC"), logText) << what(w);

    // An ordinary night on such a file system is not refused.
    FakeHost plain;
    plain.identityPerSpelling = true;
    board(plain, w);
    plain.cwd = "/Work";
    EXPECT_EQ(runVornel(plain, "sysop.log out"), 0) << what(w) << plain.console.back();
    EXPECT_TRUE(plain.exists("/work/OUT.AVT")) << what(w);
  }
}

// On such a file system every way of reaching the board is a file of its
// own: a link from outside, /proc/self/cwd, a detour through a
// subdirectory, the other case. Each is caught by its place, links and
// aliases resolved, whichever side (input or bulletin) takes the detour.
TEST(InputGuard, OnAFileSystemWithAnIdentityPerSpellingEveryAliasIsCaught) {
  struct Case {
    const char* args;
    const char* input;  ///< the input the run would replace
  } cases[] = {
      {"/elsewhere/alias/STATS.ASC stats Y", "/work/STATS.ASC"},
      {"stats.asc /elsewhere/alias/stats Y", "/work/STATS.ASC"},
      {"stats.asc /proc/self/cwd/gravu1 Y", "/work/GRAVU1.ANS"},
      {"/proc/self/cwd/stats.asc stats Y", "/work/STATS.ASC"},
      {"sub/../stats.asc stats Y", "/work/STATS.ASC"},
      {"stats.asc sub/../gravu1 Y", "/work/GRAVU1.ANS"},
      {"/WORK/stats.asc stats Y", "/work/STATS.ASC"},
      {"/elsewhere/alias/SUB/../stats.asc /proc/self/cwd/stats Y", "/work/STATS.ASC"},
  };
  for (const Ways& w : everyWay) {
    for (const Case& c : cases) {
      const std::string name = what(w) + ": " + c.args;
      FakeHost host;
      host.identityPerSpelling = true;
      board(host, w);
      host.addFile("/work/STATS.ASC", logText);
      host.addDirectory("/work/SUB");
      host.addSymlink("/elsewhere/alias", "/work");
      host.cwd = "/Work";
      host.addSymlink("/proc/self/cwd", host.cwd);
      const std::string bytes = *host.contents(c.input);
      EXPECT_EQ(runVornel(host, c.args), 55) << name << ": " << host.console.back();
      EXPECT_EQ(host.contents(c.input), bytes) << name;
      EXPECT_EQ(host.contents("/work/STATS.ASC"), logText) << name;
    }
  }
}

// A run killed (SIGKILL, a power loss) between swapping an input away and
// swapping it back leaves the input under a hidden name. The next run, with
// other inputs, recognises that name by what it is and leaves it alone.
TEST(InputGuard, AnInputLeftUnderAHiddenNameByAKilledRunIsKept) {
  for (const bool unnamed : {true, false}) {
    FakeHost host;
    board(host, {unnamed, true});
    for (const char* b : {"OUT.ASC", "OUT.ANS", "OUT.AVT"}) host.addFile(std::string("/work/") + b, "old");
    std::optional<FakeHost> killed;
    int swaps = 0;
    host.beforePublish = [&](FakeHost& h, const std::string& to) {
      if (to != "/work/OUT.ASC") return;
      if (++swaps == 1) {
        // The log goes under the bulletin's name as the run publishes it.
        h.addLink("/work/OUT.ASC", "/work/SYSOP.LOG");
        h.remove("/work/SYSOP.LOG");
      } else if (!killed) {
        killed = h;  // the machine stops just before the swap is undone
      }
    };
    EXPECT_EQ(runVornel(host, "sysop.log out"), 55);
    ASSERT_TRUE(killed);
    FakeHost& next = *killed;
    next.beforePublish = {};
    next.pid = 5151;  // the killed run, 4242, is gone
    next.addFile("/work/OTHER.LOG", "Total mins active..: 9\r\n");
    std::vector<std::string> holding;
    for (const std::string& name : hiddenLeft(next, "/work")) {
      if (next.contents("/work/" + name) == logText) holding.push_back(name);
    }
    ASSERT_EQ(holding.size(), 1u) << unnamed;
    EXPECT_EQ(runVornel(next, "other.log out"), 0) << unnamed << next.console.back();
    EXPECT_EQ(next.contents("/work/" + holding[0]), logText) << unnamed;
    EXPECT_EQ(next.contents("/work/OUT.AVT"), "<9\x1b[1D>") << unnamed;
  }
}

}  // namespace
}  // namespace vornel
