/*
 * These tests pin down how a typed DOS name becomes a canonical path and how that path is then
 * matched to an entry on the host. Tables of names go through canonicalName against a FakeHost,
 * and a row expects either the canonical text or the code that errorOf catches, with 0 for no
 * error. Where the disk spelling matters, the canonical name is handed on to resolveOnHost. Tests
 * build their own host, so current directory, drives and entries set in one do not reach another.
 */
#include "dos/file_name.h"

#include <gtest/gtest.h>

#include "testing/error_testing.h"
#include "testing/fake_host.h"

namespace vornel {
namespace {

// Typed components are upper-cased in ASCII only, so byte 0xE9 stays as it is. An extension is cut
// at three characters (report.ascii gives REPORT.ASC), and an undotted name spills its ninth
// character onwards into the extension (abcdefghijk gives ABCDEFGH.IJK).
TEST(FileNames, CanonicalForms) {
  FakeHost host;  // current directory /work
  host.cwd = "/Work/Here";
  struct Case {
    const char* name;
    const char* canonical;
  } cases[] = {
      {"sysop.log", "/Work/Here/SYSOP.LOG"},
      {"c:\\bbs\\sysop.log", "/BBS/SYSOP.LOG"},
      {"C:/bbs/./logs/../sysop.log", "/BBS/SYSOP.LOG"},
      {"c:x.asc", "/Work/Here/X.ASC"},
      {"..\\up.txt", "/Work/UP.TXT"},
      {"/abcdefghijk", "/ABCDEFGH.IJK"},
      {"gravu1.ans   ", "/Work/Here/GRAVU1.ANS"},
      {"report.ascii", "/Work/Here/REPORT.ASC"},
      {"\xe9t\xe9.txt", "/Work/Here/\xe9T\xe9.TXT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(canonicalName(host, c.name).text(), c.canonical) << c.name;
  }
}

// The code depends on what is wrong: "x:y" is well formed but names a drive this host cannot
// reach, while "ab:c" has its colon in the wrong place. Nine characters before a dot are refused,
// since only an undotted name may spill into the extension.
TEST(FileNames, RefusedNames) {
  FakeHost host;
  struct Case {
    // One row is built by concatenation, because "\x01b" in a single literal would be read as the
    // one byte 0x1B.
    std::string name;
    int error;
  } cases[] = {
      {"", err::badFileNameOrNumber},
      {".ASC", err::badFileName},
      {"abcdefghi.asc", err::badFileName},
      {"out.txt.asc", err::badFileName},
      {"gravu*.ans", err::badFileName},
      {"a?.txt", err::badFileName},
      {"a|b", err::badFileName},
      {"a+b", err::badFileName},
      {"ab:c", err::badFileName},
      {"x:y", err::deviceUnavailable},
      {"dir\\", err::badFileName},
      {"a\\\\b", err::badFileName},
      {std::string("a\x01") + "b", err::badFileName},
      {"\\..", err::badFileName},
      {"d:\\sysop.log", err::deviceUnavailable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf([&] { canonicalName(host, c.name); }), c.error) << c.name;
  }
  // A relative name needs the current directory, so its failure surfaces; a rooted name must still
  // succeed without it.
  host.cwdFails = true;
  EXPECT_EQ(errorOf([&] { canonicalName(host, "x"); }), err::deviceUnavailable);
  EXPECT_EQ(errorOf([&] { canonicalName(host, "\\x"); }), 0);
}

// A host with drives of its own, each root a path component (as on Windows).
struct DrivesHost : FakeHost {
  // Letter 0 is answered as drive C, and Q plays the missing drive. The test for Q is upper case
  // only, so the "q:" rows also rely on the letter arriving upper-cased.
  HostResult driveRoot(char letter, std::string& path) override {
    if (letter == 'Q') return HostFailure::invalidUnit;
    path = std::string(1, letter == 0 ? 'C' : letter) + ":/";
    return HostFailure::none;
  }
  // The directory lies two levels below the root, so "e:..\..\x" just reaches the root and a third
  // ".." must fail.
  HostResult driveDirectory(char letter, std::string& path) override {
    if (letter == 'Q') return HostFailure::invalidUnit;
    path = std::string(1, letter == 0 ? 'C' : letter) + ":/Board/Here";
    return HostFailure::none;
  }
};

TEST(FileNames, EachDriveHasItsRootAndCurrentDirectory) {
  DrivesHost host;
  struct Case {
    std::string name;
    std::string canonical;  // empty: refused with `error`
    // Read only when canonical is empty; other rows leave it at 0.
    int error = 0;
  } cases[] = {
      {"d:sysop.log", "/D:/Board/Here/SYSOP.LOG"},
      {"D:\\sysop.log", "/D:/SYSOP.LOG"},
      {"\\sysop.log", "/C:/SYSOP.LOG"},
      {"sysop.log", "/C:/Board/Here/SYSOP.LOG"},
      {"e:..\\..\\x", "/E:/X"},
      {"e:..\\..\\..\\x", "", err::badFileName},  // never above the root
      {"d:\\..", "", err::badFileName},
      {"q:x", "", err::deviceUnavailable},
      {"q:\\x", "", err::deviceUnavailable},
  };
  for (const auto& c : cases) {
    if (c.canonical.empty()) {
      EXPECT_EQ(errorOf([&] { canonicalName(host, c.name); }), c.error) << c.name;
    } else {
      EXPECT_EQ(canonicalName(host, c.name).text(), c.canonical) << c.name;
    }
  }
  // The host's root component is not counted: "D:\" and 125 characters pass.
  std::string name = "d:\\" + std::string(8, 'a');
  // 8 + 13 * 9 = 125 characters after the drive root, 128 with "d:\".
  for (int i = 0; i < 13; ++i) name += "\\" + std::string(8, 'a');
  EXPECT_EQ(errorOf([&] { canonicalName(host, name); }), 0);
  // Three more characters make 131, over the limit of 129.
  EXPECT_EQ(errorOf([&] { canonicalName(host, name + "\\ab"); }), err::badFileName);
}

TEST(FileNames, LengthCountsOnlyWhatTheNameAdds) {
  FakeHost host;
  // At 201 characters this directory alone exceeds the limit, so the name below passes only if the
  // directory is not counted.
  host.cwd = "/" + std::string(200, 'd');
  // 3 for "C:\" + 125 = 128 characters: accepted however deep the cwd is.
  std::string name = std::string(8, 'a');
  for (int i = 0; i < 13; ++i) name += "\\" + std::string(8, 'a');
  EXPECT_EQ(name.size(), 125u);
  EXPECT_EQ(errorOf([&] { canonicalName(host, name); }), 0);
  EXPECT_EQ(errorOf([&] { canonicalName(host, name + "\\ab"); }), err::badFileName);
}

TEST(FileNames, DiskSpellingIsFoundWithoutRegardToCase) {
  FakeHost host;
  host.addFile("/work/logs/sysop.log", "x");
  host.addFile("/work/Logs2/SysOp.Log", "y");
  host.addFile("/work/both/SYSOP.LOG", "exact");
  host.addFile("/work/both/sysop.log", "lower");
  EXPECT_EQ(resolveOnHost(host, canonicalName(host, "LOGS\\SYSOP.LOG")), "/work/logs/sysop.log");
  EXPECT_EQ(resolveOnHost(host, canonicalName(host, "logs2/sysop.log")), "/work/Logs2/SysOp.Log");
  // With both spellings on disk, the one equal to the canonical upper-case form wins.
  EXPECT_EQ(resolveOnHost(host, canonicalName(host, "both/sysop.log")), "/work/both/SYSOP.LOG");
  EXPECT_EQ(resolveOnHost(host, canonicalName(host, "logs/NEW.ASC")), "/work/logs/NEW.ASC");
  // A component with no entry on disk keeps its canonical spelling, and so does what follows it.
  EXPECT_EQ(resolveOnHost(host, canonicalName(host, "nodir/NEW.ASC")), "/work/NODIR/NEW.ASC");
}

// A component the 8.3 rules would refuse or reshape is kept as it stands
// when it names an existing entry of the directory reached so far.
TEST(FileNames, LongNamesThatExistAreKept) {
  FakeHost host;  // current directory /work
  host.addFile("/srv/bbs/renegade-bbs/logs/sysop1.log", "x");
  host.addFile("/work/logs/sysop-2021-10-26.log", "x");
  host.addFile("/work/My-Board-1/x.log", "x");
  host.addFile("/work/case/Sysop.Today.Log", "x");
  host.addFile("/work/both/Sysop-Log", "x");
  // Two spellings side by side: a name typed exactly as one of them gets that one, while SYSOP-LOG
  // equals neither and takes Sysop-Log.
  host.addFile("/work/both/sysop-log", "x");
  host.addFile("/work/logs/star*-name.log", "x");
  host.addFile("/work/logs/ctl\x01-name.log", "x");
  host.addDirectory("/work/" + std::string(126, 'd'));
  // Together with the entry above this brackets the limit: 3 + 126 = 129 passes, 3 + 127 = 130 is
  // refused although the directory exists.
  host.addDirectory("/work/" + std::string(127, 'e'));
  struct Case {
    std::string name;
    // Without an entry on disk the 8.3 rules apply: renegade-bbx becomes RENEGADE.-BB and loses
    // its x, but sysop-2021-10-27.log has a dot after more than eight characters and is refused.
    const char* canonical;  // nullptr: refused with 64
    const char* onHost;
  } cases[] = {
      // Kept, at each position: middle, last, first.
      {"/srv/bbs/renegade-bbs/logs/sysop1.log", "/SRV/BBS/renegade-bbs/LOGS/SYSOP1.LOG",
       "/srv/bbs/renegade-bbs/logs/sysop1.log"},
      {"logs/sysop-2021-10-26.log", "/work/LOGS/sysop-2021-10-26.log",
       "/work/logs/sysop-2021-10-26.log"},
      {"my-board-1\\x.log", "/work/My-Board-1/X.LOG", "/work/My-Board-1/x.log"},
      {"C:\\WORK\\MY-BOARD-1\\X.LOG", "/WORK/My-Board-1/X.LOG", "/work/My-Board-1/x.log"},
      // In its on-disk spelling; the spelling typed wins over another case.
      {"CASE/SYSOP.TODAY.LOG", "/work/CASE/Sysop.Today.Log", "/work/case/Sysop.Today.Log"},
      {"both/sysop-log", "/work/BOTH/sysop-log", "/work/both/sysop-log"},
      {"both/SYSOP-LOG", "/work/BOTH/Sysop-Log", "/work/both/Sysop-Log"},
      // Not there: the rules as before, at each position.
      {"/srv/bbs/renegade-bbx/logs/sysop1.log", "/SRV/BBS/RENEGADE.-BB/LOGS/SYSOP1.LOG",
       "/srv/bbs/RENEGADE.-BB/LOGS/SYSOP1.LOG"},
      {"logs/sysop-2021-10-27.log", nullptr, nullptr},
      {"logs/new-bulletin", "/work/LOGS/NEW-BULL.ETI", "/work/logs/NEW-BULL.ETI"},
      {"no-board/x.log", "/work/NO-BOARD/X.LOG", "/work/NO-BOARD/X.LOG"},
      {"x.log/sysop-2021-10-26.log", nullptr, nullptr},
      // Wildcards and control bytes are refused even when on disk.
      {"logs/star*-name.log", nullptr, nullptr},
      {"logs/ctl\x01-name.log", nullptr, nullptr},
      // A kept name counts by its own length: "C:\\" and 127 are too long.
      {std::string(127, 'e'), nullptr, nullptr},
  };
  for (const auto& c : cases) {
    if (c.canonical == nullptr) {
      EXPECT_EQ(errorOf([&] { canonicalName(host, c.name); }), err::badFileName) << c.name;
      // Refused rows also hold a null onHost, which must not reach the string comparisons below.
      continue;
    }
    const CanonicalName canon = canonicalName(host, c.name);
    EXPECT_EQ(canon.text(), c.canonical) << c.name;
    EXPECT_EQ(resolveOnHost(host, canon), c.onHost) << c.name;
  }
  // "C:\\" and 126 are 129, the most.
  EXPECT_EQ(canonicalName(host, std::string(126, 'd')).text(), "/work/" + std::string(126, 'd'));
}

}  // namespace
}  // namespace vornel
