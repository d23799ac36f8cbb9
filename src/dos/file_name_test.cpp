#include "dos/file_name.h"

#include <gtest/gtest.h>

#include "testing/error_testing.h"
#include "testing/fake_host.h"

namespace vornel {
namespace {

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

TEST(FileNames, RefusedNames) {
  FakeHost host;
  struct Case {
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
  host.cwdFails = true;
  EXPECT_EQ(errorOf([&] { canonicalName(host, "x"); }), err::deviceUnavailable);
  EXPECT_EQ(errorOf([&] { canonicalName(host, "\\x"); }), 0);
}

TEST(FileNames, LengthCountsOnlyWhatTheNameAdds) {
  FakeHost host;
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
  EXPECT_EQ(resolveOnHost(host, canonicalName(host, "both/sysop.log")), "/work/both/SYSOP.LOG");
  EXPECT_EQ(resolveOnHost(host, canonicalName(host, "logs/NEW.ASC")), "/work/logs/NEW.ASC");
  EXPECT_EQ(resolveOnHost(host, canonicalName(host, "nodir/NEW.ASC")), "/work/NODIR/NEW.ASC");
}

}  // namespace
}  // namespace vornel
