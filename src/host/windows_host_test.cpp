// The Windows host against the real system (run under wine in CI). As
// root under wine no access can be refused, so those cases are left to
// the fake host; a read-only file is refused by the host itself.

#include "host/windows_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace vornel {
namespace {

namespace fs = std::filesystem;

// A fresh directory, given as a host path ("X:/..."), removed at the end.
struct Scratch {
  fs::path dir;
  Scratch() {
    dir = fs::temp_directory_path() / ("vornel-host-" + std::to_string(std::rand()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
  }
  ~Scratch() {
    std::error_code ec;
    fs::permissions(dir / "RO.TXT", fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  std::string at(const std::string& name) const { return hostPathFrom((dir / name).string()); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
};

TEST(WindowsHost, HostPathsBecomeWindowsPaths) {
  const std::pair<std::string, std::string> cases[] = {
      {"/C:/BBS/SYSOP.LOG", "C:\\BBS\\SYSOP.LOG"},
      {"C:/bbs/logs", "C:\\bbs\\logs"},
      {"/D:", "D:\\"},
      {"D:/", "D:\\"},
      {"/server/share/BBS", "\\\\server\\share\\BBS"},
      {"//server/share/BBS", "\\\\server\\share\\BBS"},
  };
  for (const auto& [host, windows] : cases) EXPECT_EQ(windowsPath(host), windows) << host;
  EXPECT_EQ(hostPathFrom("C:\\Bbs\\Long Name"), "C:/Bbs/Long Name");
  EXPECT_EQ(hostPathFrom("C:\\Bbs\\"), "C:/Bbs");
  EXPECT_EQ(hostPathFrom("C:\\"), "C:/");
}

TEST(WindowsHost, ReservedDeviceNamesInAnyDirectoryWithAnyExtension) {
  const std::pair<const char*, bool> cases[] = {
      {"CON", true},       {"/C:/BBS/nul.txt", true}, {"aux.", true},   {"C:/PRN.ASC", true},
      {"COM1", true},      {"com9.log", true},        {"LPT1", true},   {"Z:/x/lpt9.ans", true},
      {"NUL .TXT", true},  {"COM0", false},           {"COM10", false}, {"CONSOLE", false},
      {"/C:/NUL/X", false}, {"LPT", false},           {"NULL", false},
  };
  for (const auto& [path, reserved] : cases) EXPECT_EQ(namesReservedDevice(path), reserved) << path;
}

TEST(WindowsHost, FailureClasses) {
  Scratch s;
  s.write("LOG.TXT", "x");
  s.write("RO.TXT", "x");
  fs::permissions(s.dir / "RO.TXT", fs::perms::owner_write, fs::perm_options::remove);
  WindowsHost host;
  FileHandle h = -1;
  EXPECT_EQ(host.openForReading(s.at("NONE.TXT"), h), HostFailure::missingFile);
  EXPECT_EQ(host.openForReading(s.at("NODIR/LOG.TXT"), h), HostFailure::missingDirectory);
  EXPECT_EQ(host.openForReading(s.at("sub"), h), HostFailure::refused);
  EXPECT_EQ(host.openForReading(s.at("NUL"), h), HostFailure::invalidUnit);
  EXPECT_EQ(host.openForReading(s.at("sub/con.log"), h), HostFailure::invalidUnit);
  EXPECT_EQ(host.createForWriting(s.at("NODIR/OUT.ASC"), h), HostFailure::missingDirectory);
  EXPECT_EQ(host.createForWriting(s.at("sub"), h), HostFailure::refused);
  EXPECT_EQ(host.createForWriting(s.at("RO.TXT"), h), HostFailure::refused);
  EXPECT_EQ(host.createForWriting(s.at("LPT1.ASC"), h), HostFailure::invalidUnit);
  EXPECT_EQ(host.inspect(s.at("COM1.ANS")).kind, EntryKind::device);
  EXPECT_EQ(host.inspect(s.at("NONE.TXT")).kind, EntryKind::missing);
  EXPECT_TRUE(host.inspect(s.at("RO.TXT")).readOnly);

  // A bulletin being written is no one else's to write.
  FileHandle writer = -1;
  ASSERT_EQ(host.createForWriting(s.at("OUT.ASC"), writer), HostFailure::none);
  EXPECT_EQ(host.createForWriting(s.at("OUT.ASC"), h), HostFailure::sharingConflict);
  // The log stays readable while the board writes it.
  FileHandle reader = -1;
  EXPECT_EQ(host.openForReading(s.at("OUT.ASC"), reader), HostFailure::none);
  host.closeFile(reader);
  host.closeFile(writer);
}

TEST(WindowsHost, FilesAreWrittenReadAndKnownByIdentity) {
  Scratch s;
  WindowsHost host;
  FileHandle out = -1;
  ASSERT_EQ(host.createForWriting(s.at("OUT.ASC"), out), HostFailure::none);
  std::size_t written = 0;
  EXPECT_EQ(host.writeBlock(out, "line\r\n\x1a", 7, written), HostFailure::none);
  EXPECT_EQ(written, 7u);
  const FileId writtenId = host.identity(out);
  host.closeFile(out);

  FileHandle in = -1;
  ASSERT_EQ(host.openForReading(s.at("out.asc"), in), HostFailure::none);
  char buffer[16];
  std::size_t got = 0;
  EXPECT_EQ(host.readBlock(in, buffer, sizeof buffer, got), HostFailure::none);
  EXPECT_EQ(std::string(buffer, got), "line\r\n\x1a");
  EXPECT_EQ(host.readBlock(in, buffer, sizeof buffer, got), HostFailure::none);
  EXPECT_EQ(got, 0u);
  // One file by any spelling; another file is another identity.
  EXPECT_EQ(host.identity(in), writtenId);
  EXPECT_EQ(host.inspect(s.at("Out.Asc")).id, writtenId);
  host.closeFile(in);
  s.write("OTHER.ASC", "");
  EXPECT_NE(host.inspect(s.at("OTHER.ASC")).id, writtenId);
  EXPECT_NE(writtenId, FileId{});

  // Creating empties what was there.
  ASSERT_EQ(host.createForWriting(s.at("OUT.ASC"), out), HostFailure::none);
  host.closeFile(out);
  EXPECT_EQ(fs::file_size(s.dir / "OUT.ASC"), 0u);
}

TEST(WindowsHost, ListingGivesEveryEntryWithItsAttributes) {
  Scratch s;
  s.write("GRAVU1.ANS", "");
  s.write("gravu_long_name.ans", "");
  s.write("HIDDEN.ANS", "");
  s.write("SYSTEM.ANS", "");
  s.write("RO.TXT", "");
  fs::permissions(s.dir / "RO.TXT", fs::perms::owner_write, fs::perm_options::remove);
  const std::string quoted = "\"" + (s.dir / "HIDDEN.ANS").string() + "\"";
  ASSERT_EQ(std::system(("attrib +h " + quoted + " >nul").c_str()), 0);
  ASSERT_EQ(std::system(("attrib +s \"" + (s.dir / "SYSTEM.ANS").string() + "\" >nul").c_str()), 0);

  WindowsHost host;
  std::vector<DirEntry> entries;
  ASSERT_EQ(host.listDirectory(s.at(""), entries), HostFailure::none);
  std::map<std::string, DirEntry> byName;
  for (const DirEntry& e : entries) byName[e.name] = e;
  ASSERT_EQ(byName.size(), 6u);
  EXPECT_EQ(byName["sub"].kind, EntryKind::directory);
  EXPECT_EQ(byName["gravu_long_name.ans"].kind, EntryKind::regular);
  EXPECT_TRUE(byName["RO.TXT"].readOnly);
  EXPECT_TRUE(byName["HIDDEN.ANS"].hidden);
  EXPECT_FALSE(byName["HIDDEN.ANS"].system);
  EXPECT_TRUE(byName["SYSTEM.ANS"].system);
  EXPECT_FALSE(byName["GRAVU1.ANS"].hidden || byName["GRAVU1.ANS"].system ||
               byName["GRAVU1.ANS"].readOnly);
  EXPECT_EQ(host.listDirectory(s.at("NODIR"), entries), HostFailure::missingDirectory);
}

TEST(WindowsHost, DrivesAndTheirCurrentDirectories) {
  WindowsHost host;
  std::string cwd;
  std::string root;
  ASSERT_EQ(host.currentDirectory(cwd), HostFailure::none);
  ASSERT_EQ(host.driveRoot(0, root), HostFailure::none);
  ASSERT_GE(cwd.size(), 3u);
  EXPECT_EQ(root, cwd.substr(0, 2) + "/");
  std::string path;
  ASSERT_EQ(host.driveDirectory(0, path), HostFailure::none);
  EXPECT_EQ(path, cwd);
  ASSERT_EQ(host.driveDirectory(cwd[0], path), HostFailure::none);
  EXPECT_EQ(path, cwd);
  ASSERT_EQ(host.driveRoot(cwd[0], path), HostFailure::none);
  EXPECT_EQ(path, root);

  // Each letter is a drive with a root and a current directory on it, or none.
  int missing = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const HostFailure r = host.driveRoot(letter, root);
    const HostFailure d = host.driveDirectory(letter, path);
    EXPECT_EQ(r, d) << letter;
    if (r == HostFailure::invalidUnit) {
      ++missing;
    } else {
      EXPECT_EQ(root, std::string(1, letter) + ":/");
      EXPECT_EQ(path.substr(0, 3), root) << letter;
    }
  }
  EXPECT_GT(missing, 0);
}

TEST(WindowsHost, ReplacingMovesTheNewFileOverTheOld) {
  Scratch s;
  s.write("NEW.TMP", "new");
  s.write("OUT.ASC", "old");
  EXPECT_EQ(replaceFile(s.at("NEW.TMP"), s.at("OUT.ASC"), std::chrono::milliseconds(0)),
            HostFailure::none);
  EXPECT_FALSE(fs::exists(s.dir / "NEW.TMP"));
  std::ifstream in(s.dir / "OUT.ASC", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
  in.close();

  // Held open by another program past the patience: the conflict is the answer.
  s.write("NEW.TMP", "newer");
  WindowsHost host;
  FileHandle holder = -1;
  ASSERT_EQ(host.openForReading(s.at("NEW.TMP"), holder), HostFailure::none);
  FileHandle busy = -1;
  ASSERT_EQ(host.createForWriting(s.at("BUSY.ASC"), busy), HostFailure::none);
  EXPECT_EQ(replaceFile(s.at("NEW.TMP"), s.at("BUSY.ASC"), std::chrono::milliseconds(0)),
            HostFailure::sharingConflict);
  host.closeFile(busy);
  host.closeFile(holder);
  EXPECT_EQ(replaceFile(s.at("NEW.TMP"), s.at("MISSING/X.ASC"), std::chrono::milliseconds(0)),
            HostFailure::missingDirectory);
}

TEST(WindowsHost, ClockIsWithinTheDay) {
  WindowsHost host;
  EXPECT_LT(host.hundredthsSinceMidnight(), 24u * 3600u * 100u);
  EXPECT_EQ(host.platformName(), "Windows");
}

}  // namespace
}  // namespace vornel
