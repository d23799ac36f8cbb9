/*
 * Checks the sweep of leftovers and both ways of publishing against a fake host, by comparing the
 * names left in /work with the exact set expected. The publishing tests run with and without
 * nameless files, because the hidden name appears at different moments: at creation without them,
 * and only inside the publishing call with them. Contents are compared too, so a file written into
 * or replaced by mistake shows.
 */
#include "dos/publishing.h"

#include <gtest/gtest.h>

#include <set>

#include "testing/fake_host.h"

namespace vornel {
namespace {

// A set makes the comparison independent of listing order. The listing's result is not looked at,
// so a failed one shows up as missing names.
std::set<std::string> namesIn(FakeHost& host, const std::string& dir) {
  std::vector<DirEntry> entries;
  host.listDirectory(dir, entries);
  std::set<std::string> names;
  for (const DirEntry& e : entries) names.insert(e.name);
  return names;
}

TEST(Publishing, OnlyADeadRunsOwnLeftoversAreSwept) {
  FakeHost host;
  // Only 18 lives, so 17 and 19 both count as dead, and the file of 19 can be spared only for its
  // owner.
  host.livingProcesses = {18};
  const std::string dead = hiddenName("OUT.ASC", "fake", 17, "0123456789abcdef");
  const std::string living = hiddenName("OUT.ANS", "fake", 18, "0123456789abcdef");
  const std::string planted = hiddenName("OUT.AVT", "fake", 19, "0123456789abcdef");
  const std::string elsewhere = hiddenName("OUT.ASC", "other", 17, "0123456789abcdef");
  // Here 17 stands where the machine's hash belongs, so the sweep does not find its marker and
  // reads no run id from the name.
  const std::string oldScheme = ".OUT.ASC.vornel-17-0";
  const std::string aDirectory = hiddenName("OUT.ANS", "fake", 17, "fedcba9876543210");
  for (const std::string& name : {dead, living, planted, elsewhere, oldScheme}) {
    host.addFile("/work/" + name, "x");
  }
  host.node("/work/" + planted)->owner = 1000;  // another user put it there
  host.addDirectory("/work/" + aDirectory);
  // An input a killed run had swapped away and not yet back.
  const std::string swapped = hiddenName("LOG.ANS", "fake", 17, "0123456789abcdef");
  host.addFile("/work/" + swapped, "the log");
  InputGuard guard;
  // The input is protected under another directory and name, so only the file's id ties it to the
  // hidden one. That name carries the ordinary marker, not the swap marker, so the guard alone
  // must keep it.
  guard.protect({std::nullopt, "/elsewhere", "SYSOP.LOG"}, host.inspect("/work/" + swapped).id);
  std::unique_ptr<Directory> dir;
  ASSERT_EQ(host.openDirectory("/work", dir), HostFailure::none);
  sweepLeftovers(*dir, host, &guard);
  EXPECT_EQ(namesIn(host, "/work"),
            (std::set<std::string>{living, planted, elsewhere, oldScheme, aDirectory, swapped}));
}

TEST(Publishing, HiddenNamesAreRandomAndNeverWrittenInto) {
  for (bool unnamed : {false, true}) {
    FakeHost host;
    host.unnamedFiles = unnamed;
    // Names a hostile user could guess are no hindrance.
    for (int n = 0; n < 100; ++n) host.addFile("/work/.OUT.ASC.vornel-4242-" + std::to_string(n));
    const std::set<std::string> before = namesIn(host, "/work");
    std::unique_ptr<Directory> dir;
    ASSERT_EQ(host.openDirectory("/work", dir), HostFailure::none);
    EntryPlace place{dir->identity(), "/work", "OUT.ASC"};
    std::set<std::string> hidden;
    // The first bulletin is dropped unpublished at the end of its pass and the second is
    // published, so both ways a hidden name ends are covered.
    for (int n = 0; n < 2; ++n) {
      std::unique_ptr<PendingBulletin> b;
      ASSERT_EQ(PendingBulletin::create(*dir, place, host, b), HostFailure::none);
      std::size_t written = 0;
      ASSERT_EQ(b->file().write("new", 3, written), HostFailure::none);
      for (const std::string& name : namesIn(host, "/work")) {
        if (before.count(name) == 0) hidden.insert(name);
      }
      if (n == 1) {
        InputGuard none;
        NamesToFlush names;
        const Published p = b->publish(none, names);
        ASSERT_EQ(p.failure, HostFailure::none);
        EXPECT_EQ(p.refusal, Refusal::none);
      }
    }
    // The names were gathered before publish, when a nameless file still has none; otherwise the
    // two bulletins drew two different random tails.
    EXPECT_EQ(hidden.size(), unnamed ? 0u : 2u);
    for (const std::string& name : hidden) {
      EXPECT_EQ(name.rfind(hiddenName("OUT.ASC", "fake", 4242, ""), 0), 0u) << name;
    }
    EXPECT_EQ(host.contents("/work/OUT.ASC"), "new");
    std::set<std::string> after = before;
    after.insert("OUT.ASC");
    EXPECT_EQ(namesIn(host, "/work"), after) << unnamed;
    EXPECT_EQ(host.interruptsHeld, 0);
  }
}

// A file that is there, or that takes the name while the new one is
// written, keeps it whole; a free name gets the new file whole.
TEST(Publishing, PublishingIfFreeNeverReplaces) {
  for (bool unnamed : {false, true}) {
    for (bool planted : {false, true}) {
      FakeHost host;
      host.unnamedFiles = unnamed;
      if (planted) {
        host.beforePublish = [](FakeHost& h, const std::string& path) {
          if (!h.exists(path)) h.addFile(path, "the sysop's");
        };
      }
      std::unique_ptr<Directory> dir;
      ASSERT_EQ(host.openDirectory("/work", dir), HostFailure::none);
      std::unique_ptr<PendingBulletin> b;
      ASSERT_EQ(PendingBulletin::create(*dir, {std::nullopt, {}, "ascii.hdr"}, host, b),
                HostFailure::none);
      std::size_t written = 0;
      ASSERT_EQ(b->file().write("kit", 3, written), HostFailure::none);
      // Starts as the opposite of the expected value, so the check below fails unless
      // publishIfFree sets it.
      bool kept = !planted;
      NamesToFlush names;
      ASSERT_EQ(b->publishIfFree(kept, names), HostFailure::none);
      // When the name was kept, the hidden file stays until the destructor removes it, so the
      // bulletin must go before the names are listed.
      b.reset();
      EXPECT_EQ(kept, planted) << unnamed;
      EXPECT_EQ(host.contents("/work/ascii.hdr"), planted ? "the sysop's" : "kit") << unnamed;
      EXPECT_EQ(namesIn(host, "/work"), std::set<std::string>{"ascii.hdr"}) << unnamed;
      EXPECT_EQ(host.namelessFiles(), 0) << unnamed;
    }
  }
}

}  // namespace
}  // namespace vornel
