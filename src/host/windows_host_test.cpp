// The Windows host against the real system (run under wine in CI). As
// root under wine no access can be refused, so those cases are left to
// the fake host; a read-only file is refused by the host itself.

#include "host/windows_host.h"

#include "dos/publishing.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace vornel {
namespace {

namespace fs = std::filesystem;

// A fresh directory, given as a host path ("X:/..."), removed at the end.
struct Scratch {
  // Kept in the Windows form for the standard library's calls; at() gives the host spelling of a
  // name inside it.
  fs::path dir;
  Scratch() {
    // No seed is set here, so another run can draw the same number. The remove_all below clears
    // what such a run may have left behind.
    dir = fs::temp_directory_path() / ("vornel-host-" + std::to_string(std::rand()));
    fs::remove_all(dir);
    // Makes the directory and "sub" in one call. Expected name lists in the tests therefore
    // include "sub".
    fs::create_directories(dir / "sub");
  }
  ~Scratch() {
    std::error_code ec;
    // Windows won't delete a file marked read-only, so RO.TXT gets its write permission back
    // first. In a scratch without that file the error lands in `ec` and is ignored, as nothing may
    // be thrown from a destructor.
    fs::permissions(dir / "RO.TXT", fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  // An empty name gives the directory itself: the path then ends in a separator, which
  // hostPathFrom drops.
  std::string at(const std::string& name) const { return hostPathFrom((dir / name).string()); }
  void write(const std::string& name, const std::string& bytes) const {
    // Binary keeps "\r\n" and 0x1A as given. The stream is a temporary, so the file is closed
    // again when the statement ends and can't cause a sharing conflict later in the test.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(dir)) all.push_back(e.path().filename().string());
    // The iterator promises no order. Sorting by bytes puts names with a leading dot first, then
    // capitals, then small letters: ".vornel.lock", "OUT.ASC", "sub".
    std::sort(all.begin(), all.end());
    return all;
  }
};

// The directory of a scratch path, opened.
std::unique_ptr<Directory> opened(WindowsHost& host, const std::string& path) {
  std::unique_ptr<Directory> dir;
  // A failure is recorded without stopping the test, so a caller that must not go on with a null
  // directory has to check the answer itself.
  EXPECT_EQ(host.openDirectory(path, dir), HostFailure::none) << path;
  return dir;
}

// A new file `name` in `dir` holding `bytes`, made as a bulletin is.
std::unique_ptr<PendingBulletin> unpublished(WindowsHost& host, Directory& dir,
                                             const std::string& name, const std::string& bytes) {
  EntryPlace place;
  place.name = name;
  // The place is tied to the opened directory by its identity, not by a path.
  place.directory = dir.identity();
  std::unique_ptr<PendingBulletin> b;
  EXPECT_EQ(PendingBulletin::create(dir, place, host, b), HostFailure::none) << name;
  std::size_t written = 0;
  // The bytes are now in the pending file only; the final name changes in published(). Destroying
  // the returned object before that drops them.
  EXPECT_EQ(b->file().write(bytes.data(), bytes.size(), written), HostFailure::none);
  return b;
}

// Publishes with an InputGuard that was given no inputs, then flushes the collected names whether
// or not publishing worked. A refusal fails the test here, so the returned value tells only what
// the host answered.
HostFailure published(PendingBulletin& b) {
  InputGuard none;
  NamesToFlush names;
  const Published p = b.publish(none, names);
  names.flush();
  EXPECT_EQ(p.refusal, Refusal::none);
  return p.failure;
}

// Both spellings of a bare drive must gain the backslash, since "D:" alone means the current
// directory of that drive to Windows. The way back doesn't restore a leading "/", and keeps upper
// and lower case as they were.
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

// Only the last component counts, so "/C:/NUL/X" is an ordinary path. Blanks or a dot after the
// device name don't disguise it ("NUL .TXT", "aux."), and the digit must be a single 1 to 9, which
// leaves out COM0 and COM10.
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
  // Taking the owner's write permission away sets the read-only attribute on Windows.
  fs::permissions(s.dir / "RO.TXT", fs::perms::owner_write, fs::perm_options::remove);
  WindowsHost host;
  std::unique_ptr<File> f;
  EXPECT_EQ(host.openForReading(s.at("NONE.TXT"), f), HostFailure::missingFile);
  // The last component is missing in both this case and the one above; a missing parent must be
  // told apart from a missing file.
  EXPECT_EQ(host.openForReading(s.at("NODIR/LOG.TXT"), f), HostFailure::missingDirectory);
  EXPECT_EQ(host.openForReading(s.at("sub"), f), HostFailure::refused);
  // No file called NUL exists in the scratch directory. The name alone decides, also in "sub" and
  // with an extension, as the next case shows.
  EXPECT_EQ(host.openForReading(s.at("NUL"), f), HostFailure::invalidUnit);
  EXPECT_EQ(host.openForReading(s.at("sub/con.log"), f), HostFailure::invalidUnit);
  std::unique_ptr<Directory> dir;
  EXPECT_EQ(host.openDirectory(s.at("NODIR"), dir), HostFailure::missingDirectory);
  // A file standing where a directory is wanted counts as a missing directory, not as a refusal.
  EXPECT_EQ(host.openDirectory(s.at("LOG.TXT"), dir), HostFailure::missingDirectory);
  dir = opened(host, s.at(""));
  EXPECT_EQ(dir->entry("sub").kind, EntryKind::directory);
  EXPECT_TRUE(dir->entry("RO.TXT").readOnly);
  EXPECT_EQ(dir->entry("LPT1.ASC").kind, EntryKind::device);
  EXPECT_EQ(dir->entry("NONE.TXT").kind, EntryKind::missing);
  EXPECT_EQ(dir->createUnnamed(f), HostFailure::unsupported);
  // Exclusive creation must report the existing name and not open or empty the file.
  EXPECT_EQ(dir->createExclusive("LOG.TXT", f), HostFailure::nameTaken);
  EXPECT_EQ(host.inspect(s.at("COM1.ANS")).kind, EntryKind::device);
  EXPECT_EQ(host.inspect(s.at("NONE.TXT")).kind, EntryKind::missing);
  EXPECT_TRUE(host.inspect(s.at("RO.TXT")).readOnly);
  EXPECT_FALSE(host.inspect(s.at("LOG.TXT")).symbolicLink);

  // The log stays readable while the board writes it.
  std::ofstream board(s.dir / "LOG.TXT", std::ios::app);
  // `board` is still open for appending here, so the reader's open has to share the file with a
  // writer.
  std::unique_ptr<File> reader;
  EXPECT_EQ(host.openForReading(s.at("LOG.TXT"), reader), HostFailure::none);
}

TEST(WindowsHost, FilesAreWrittenReadAndKnownByIdentity) {
  Scratch s;
  WindowsHost host;
  const auto dir = opened(host, s.at(""));
  FileId writtenId;
  {
    const auto out = unpublished(host, *dir, "OUT.ASC", "line\r\n\x1a");
    // Taken while the file still has its pending name. The comparisons below then show that
    // publishing moves this very file and doesn't copy it into a new one.
    writtenId = out->file().identity();
    ASSERT_EQ(published(*out), HostFailure::none);
  }
  std::unique_ptr<File> in;
  // The small letters are deliberate: Windows finds the name whatever its case.
  ASSERT_EQ(host.openForReading(s.at("out.asc"), in), HostFailure::none);
  char buffer[16];
  std::size_t got = 0;
  // All 7 bytes fit into the 16 of the buffer, so one read gets the whole file. The 0x1A must
  // arrive as data and not end the text. The second read shows that the end of a file is a success
  // with a count of 0.
  EXPECT_EQ(in->read(buffer, sizeof buffer, got), HostFailure::none);
  EXPECT_EQ(std::string(buffer, got), "line\r\n\x1a");
  EXPECT_EQ(in->read(buffer, sizeof buffer, got), HostFailure::none);
  EXPECT_EQ(got, 0u);
  // One file by any spelling; another file is another identity.
  EXPECT_EQ(in->identity(), writtenId);
  EXPECT_EQ(host.inspect(s.at("Out.Asc")).id, writtenId);
  EXPECT_EQ(dir->entry("OUT.ASC").id, writtenId);
  in.reset();
  s.write("OTHER.ASC", "");
  EXPECT_NE(host.inspect(s.at("OTHER.ASC")).id, writtenId);
  // Rules out that the identities above were equal merely because none was ever filled in.
  EXPECT_NE(writtenId, FileId{});
}

TEST(WindowsHost, ABulletinIsHiddenUntilPublishedAndDroppedWhenClosedUnpublished) {
  Scratch s;
  s.write("OUT.ASC", "old");
  WindowsHost host;
  const auto dir = opened(host, s.at(""));
  // A dead run's leftover on this machine goes; an old-style or a living
  // run's one stays.
  std::vector<std::string> before;
  {
    // Created only to learn how this run names its pending files. It is dropped at the end of the
    // block, so it can't be counted again below.
    const auto probe = unpublished(host, *dir, "OUT.ASC", "");
    std::vector<DirEntry> entries;
    ASSERT_EQ(host.listDirectory(s.at(""), entries), HostFailure::none);
    for (const DirEntry& e : entries) {
      if (e.name.rfind(".OUT.ASC.vornel-", 0) == 0) before.push_back(e.name);
    }
  }
  ASSERT_EQ(before.size(), 1u);
  // The machine's tag and this process's id, with a dead run's id instead.
  const std::string own = before[0];
  // Skips "vornel-" and the machine's tag, up to just after the next "-". With a tag "ab12",
  // ".OUT.ASC.vornel-ab12-345-0" has its tag at 16 and its id at 21, so the name built below is
  // ".OUT.ASC.vornel-ab12-1-0". This relies on a tag without a "-".
  const std::size_t pidStart = own.find('-', own.find("vornel-") + 7) + 1;
  const std::string deadRun = own.substr(0, pidStart) + "1-0";
  s.write(deadRun, "killed run");
  // Has no machine tag, so the sweep can't tell whose it is and must leave it.
  s.write(".OUT.ASC.vornel-1-0", "another scheme's");
  // Belongs to this process, which is alive, so it must outlast the sweep.
  const auto out = unpublished(host, *dir, "OUT.ASC", "new");
  sweepLeftovers(*dir, host);
  EXPECT_FALSE(fs::exists(s.dir / deadRun));
  EXPECT_TRUE(fs::exists(s.dir / ".OUT.ASC.vornel-1-0"));
  std::vector<DirEntry> entries;
  ASSERT_EQ(host.listDirectory(s.at(""), entries), HostFailure::none);
  std::vector<DirEntry> pending;
  for (const DirEntry& e : entries) {
    // The prefix includes the machine's tag, which keeps the old-style name out. With the dead
    // run's file gone, only the pending bulletin is left to match.
    if (e.name.rfind(own.substr(0, pidStart), 0) == 0) pending.push_back(e);
  }
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_TRUE(pending[0].hidden) << pending[0].name;
  EXPECT_EQ(s.read("OUT.ASC"), "old");

  ASSERT_EQ(published(*out), HostFailure::none);
  EXPECT_EQ(s.read("OUT.ASC"), "new");
  const std::vector<std::string> after{".OUT.ASC.vornel-1-0", "OUT.ASC", "sub"};
  EXPECT_EQ(s.names(), after);
  entries.clear();
  ASSERT_EQ(host.listDirectory(s.at(""), entries), HostFailure::none);
  // The pending file was hidden; the published one must not inherit that.
  for (const DirEntry& e : entries) EXPECT_FALSE(e.name == "OUT.ASC" && e.hidden);

  // Closed unpublished: dropped, the name keeps what it held.
  unpublished(host, *dir, "OUT.ASC", "dropped").reset();
  // There was no FIRST.ASC before, so dropping it must leave no name at all, where OUT.ASC goes
  // back to showing its earlier content.
  unpublished(host, *dir, "FIRST.ASC", "dropped").reset();
  EXPECT_EQ(s.read("OUT.ASC"), "new");
  EXPECT_EQ(s.names(), after);
}

TEST(WindowsHost, PublishingWaitsForTheBoardToLetGoOfTheBulletin) {
  Scratch s;
  s.write("OUT.ASC", "old");
  // With no patience the conflict is answered at once; the default would keep the test waiting for
  // up to a minute.
  WindowsHost host(std::chrono::milliseconds(0));
  const auto dir = opened(host, s.at(""));
  {
    auto out = unpublished(host, *dir, "OUT.ASC", "new");
    // A caller's node showing the bulletin, opened as programs open files:
    // without letting it be deleted or replaced.
    std::ifstream shown(s.dir / "OUT.ASC", std::ios::binary);
    ASSERT_TRUE(shown.is_open());
    EXPECT_EQ(published(*out), HostFailure::sharingConflict);
  }
  EXPECT_EQ(s.read("OUT.ASC"), "old");
  // The failed bulletin was dropped with its block, so no pending file may remain beside the old
  // one.
  EXPECT_EQ(s.names(), (std::vector<std::string>{"OUT.ASC", "sub"}));
}

TEST(WindowsHost, TheDirectoryLockTakesTurnsAndLeavesNothingBehind) {
  Scratch s;
  WindowsHost host;
  const auto dir = opened(host, s.at(""));
  std::unique_ptr<DirectoryLock> held;
  ASSERT_EQ(dir->lock(0, held), HostFailure::none);
  // No other run may take it, nor any reader open the file it lies in.
  EXPECT_EQ(::CreateFileA((s.dir / ".vornel.lock").string().c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  // The open above allowed every kind of sharing, so the conflict can only come from the lock
  // holder sharing nothing.
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // Tries the lock from a second host on another thread and answers with the first failure met. A
  // lock it gets is released when the thread's function ends, and join() makes `f` ready to read,
  // so calls don't affect each other.
  const auto elsewhere = [&s](const std::string& name) {
    HostFailure f = HostFailure::none;
    std::thread([&] {
      WindowsHost second;
      std::unique_ptr<Directory> d;
      f = second.openDirectory(s.at(name), d);
      std::unique_ptr<DirectoryLock> l;
      if (f == HostFailure::none) f = d->lock(0, l);
    }).join();
    return f;
  };
  EXPECT_EQ(elsewhere(""), HostFailure::sharingConflict);
  // The lock covers one directory and not those below it.
  EXPECT_EQ(elsewhere("sub"), HostFailure::none);
  // The locked directory can be listed and published into.
  {
    const auto out = unpublished(host, *dir, "OUT.ASC", "new");
    EXPECT_EQ(published(*out), HostFailure::none);
  }
  std::vector<DirEntry> entries;
  EXPECT_EQ(host.listDirectory(s.at(""), entries), HostFailure::none);
  EXPECT_EQ(s.names(), (std::vector<std::string>{".vornel.lock", "OUT.ASC", "sub"}));
  held.reset();
  // Releasing the lock also removes its file, and the next line shows that it can then be taken
  // anew.
  EXPECT_EQ(s.names(), (std::vector<std::string>{"OUT.ASC", "sub"}));
  EXPECT_EQ(elsewhere(""), HostFailure::none);
}

TEST(WindowsHost, ListingGivesEveryEntryWithItsAttributes) {
  Scratch s;
  s.write("GRAVU1.ANS", "");
  s.write("gravu_long_name.ans", "");
  s.write("HIDDEN.ANS", "");
  s.write("SYSTEM.ANS", "");
  s.write("RO.TXT", "");
  fs::permissions(s.dir / "RO.TXT", fs::perms::owner_write, fs::perm_options::remove);
  // Quoted because the path of the temporary directory may contain blanks.
  const std::string quoted = "\"" + (s.dir / "HIDDEN.ANS").string() + "\"";
  // The standard library has no call for the hidden and system attributes, so the system's own
  // command sets them.
  ASSERT_EQ(std::system(("attrib +h " + quoted + " >nul").c_str()), 0);
  ASSERT_EQ(std::system(("attrib +s \"" + (s.dir / "SYSTEM.ANS").string() + "\" >nul").c_str()), 0);

  WindowsHost host;
  std::vector<DirEntry> entries;
  ASSERT_EQ(host.listDirectory(s.at(""), entries), HostFailure::none);
  std::map<std::string, DirEntry> byName;
  for (const DirEntry& e : entries) byName[e.name] = e;
  // Five files and "sub"; "." and ".." must not be listed. Stopping on a wrong count matters
  // because looking up an absent name in the map below would quietly add a blank entry.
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
  // Letter 0 asks for the current drive, so a current directory "C:/work" must give the root
  // "C:/".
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
    // Both requests must agree on whether the drive exists, with the same failure if it doesn't.
    EXPECT_EQ(r, d) << letter;
    if (r == HostFailure::invalidUnit) {
      ++missing;
    } else {
      EXPECT_EQ(root, std::string(1, letter) + ":/");
      EXPECT_EQ(path.substr(0, 3), root) << letter;
    }
  }
  // Needs at least one unused letter on the machine; otherwise the failing branch would never have
  // been tried.
  EXPECT_GT(missing, 0);
}

TEST(WindowsHost, ReplacingMovesTheNewFileOverTheOld) {
  Scratch s;
  s.write("NEW.TMP", "new");
  s.write("OUT.ASC", "old");
  EXPECT_EQ(replaceFile(s.at("NEW.TMP"), s.at("OUT.ASC"), std::chrono::milliseconds(0)),
            HostFailure::none);
  // The new file was moved and not copied, so its old name is gone.
  EXPECT_FALSE(fs::exists(s.dir / "NEW.TMP"));
  std::ifstream in(s.dir / "OUT.ASC", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
  in.close();

  // Held open by another program past the patience: the conflict is the answer.
  s.write("NEW.TMP", "newer");
  WindowsHost host;
  std::unique_ptr<File> holder;
  ASSERT_EQ(host.openForReading(s.at("NEW.TMP"), holder), HostFailure::none);
  {
    s.write("BUSY.ASC", "");
    std::ofstream busy(s.dir / "BUSY.ASC", std::ios::app);
    EXPECT_EQ(replaceFile(s.at("NEW.TMP"), s.at("BUSY.ASC"), std::chrono::milliseconds(0)),
              HostFailure::sharingConflict);
  }
  // Frees the source, which the failed replace left in place. The missing target directory is then
  // the only thing in the way.
  holder.reset();
  EXPECT_EQ(replaceFile(s.at("NEW.TMP"), s.at("MISSING/X.ASC"), std::chrono::milliseconds(0)),
            HostFailure::missingDirectory);
}

TEST(WindowsHost, ClockIsWithinTheDay) {
  WindowsHost host;
  // The bound is 8,640,000, and midnight must start again at 0 without ever reaching it.
  EXPECT_LT(host.hundredthsSinceMidnight(), 24u * 3600u * 100u);
  EXPECT_EQ(host.platformName(), "Windows");
}

// Screen text sent to a file is its UTF-8 bytes as they are, and the
// console's code page is never changed (the console itself is wine's).
TEST(WindowsHost, Utf8LinesToAFileAreTheirBytes) {
  Scratch s;
  const std::wstring path = (s.dir / "SHOWN.TXT").wstring();
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << ::GetLastError();
  // Kept so that standard output can be put back; the test program's later output would otherwise
  // go to a closed handle.
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const UINT codePage = ::GetConsoleOutputCP();
  ::SetStdHandle(STD_OUTPUT_HANDLE, file);
  WindowsHost host;
  {
    // The answer has to live while the line is written; it ends with this block, and the code page
    // is checked both during its life and after.
    const auto utf8 = host.writeUtf8Lines();
    EXPECT_EQ(::GetConsoleOutputCP(), codePage);
    host.writeLine("\x1b[0;37;41m\xe2\x96\x88\xe2\x95\x90");
  }
  ::SetStdHandle(STD_OUTPUT_HANDLE, out);
  ::CloseHandle(file);
  // The two three-byte characters pass through unchanged and writeLine adds "\r\n". The file was
  // opened without sharing, so it can be read only now that its handle is closed.
  EXPECT_EQ(s.read("SHOWN.TXT"), "\x1b[0;37;41m\xe2\x96\x88\xe2\x95\x90\r\n");
  EXPECT_EQ(::GetConsoleOutputCP(), codePage);
}

}  // namespace
}  // namespace vornel

// Code page 437 on the way in and out: what a DOS program would have had.
namespace vornel {
namespace {

// Widens byte by byte, which is right for ASCII only; other characters are written as wide
// literals by the callers.
std::wstring wideOf(const std::string& asciiPath) { return {asciiPath.begin(), asciiPath.end()}; }

void writeWide(const std::wstring& path, const std::string& bytes) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  // This leaves only the helper when it fails; the calling test goes on and fails at its own
  // checks.
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << ::GetLastError();
  DWORD written = 0;
  ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(h);
}

std::string readAll(WindowsHost& host, const std::string& path) {
  std::unique_ptr<File> f;
  EXPECT_EQ(host.openForReading(path, f), HostFailure::none) << path;
  if (!f) return {};
  std::string bytes;
  char buffer[64];
  std::size_t got = 0;
  // A failed read ends the loop just as the end of the file does. The text is then too short,
  // which the caller's comparison shows.
  while (f->read(buffer, sizeof buffer, got) == HostFailure::none && got > 0) {
    bytes.append(buffer, got);
  }
  return bytes;
}

bool listed(WindowsHost& host, const std::string& directory, const std::string& name) {
  std::vector<DirEntry> entries;
  EXPECT_EQ(host.listDirectory(directory, entries), HostFailure::none);
  return std::any_of(entries.begin(), entries.end(),
                     [&](const DirEntry& e) { return e.name == name; });
}

// The program's name is left out, quotes are removed and two blanks separate like one. The "?"
// comes from the euro sign, U+20AC.
TEST(WindowsCodePage, TheCommandLineArrivesAsCodePage437) {
  // "░▒" and "█▄" as typed on a Western console: CP437 B0 B1 and DB DC.
  EXPECT_EQ(argumentsOf(L"C:\\RG\\VORNEL.EXE LOGS\\SYSOP1.LOG STATS Y \u2591\u2592 \u2588\u2584"),
            (std::vector<std::string>{"LOGS\\SYSOP1.LOG", "STATS", "Y", "\xB0\xB1", "\xDB\xDC"}));
  // Split as Windows splits it; a character CP437 lacks is a '?'.
  EXPECT_EQ(argumentsOf(L"\"C:\\Program Files\\vornel.exe\" \"a b\"  \u20AC"),
            (std::vector<std::string>{"a b", "?"}));
  EXPECT_TRUE(argumentsOf(L"vornel.exe").empty());
}

TEST(WindowsCodePage, ATemplateNamedWithAByteFrom128UpIsFoundAndRead) {
  Scratch s;
  // GRAVUÄ.ANS as a DOS tool wrote it: CP437 8E.
  writeWide(s.dir.wstring() + L"\\GRAVU\u00C4.ANS", "art");
  WindowsHost host;
  const std::string dir = hostPathFrom(s.dir.string());
  EXPECT_TRUE(listed(host, dir, "GRAVU\x8E.ANS"));
  EXPECT_EQ(readAll(host, dir + "/GRAVU\x8E.ANS"), "art");
  // Small ASCII letters with the same byte 8E must still find the file.
  EXPECT_EQ(host.inspect(dir + "/gravu\x8E.ans").kind, EntryKind::regular);
  // A bulletin of that name is created under it.
  auto board = opened(host, dir);
  ASSERT_TRUE(board);
  auto out = unpublished(host, *board, "STATS\x8E.ASC", "new");
  ASSERT_TRUE(out);
  EXPECT_EQ(published(*out), HostFailure::none);
  out.reset();
  // Looked up by its wide name to prove that 8E was read as code page 437's "Ä"; the usual Western
  // Windows code page has another letter there.
  EXPECT_TRUE(fs::exists(s.dir / L"STATS\u00C4.ASC"));
}

TEST(WindowsCodePage, ANameCodePage437CannotSpellIsPassedOver) {
  Scratch s;
  writeWide(s.dir.wstring() + L"\\GRAVU\u20AC.ANS", "art");
  WindowsHost host;
  // A "?" can't be part of a Windows file name, so listing the file that way would offer a name
  // nobody could open.
  EXPECT_FALSE(listed(host, hostPathFrom(s.dir.string()), "GRAVU?.ANS"));
}

TEST(WindowsCodePage, PathsPast260CharactersAreOpenedListedAndWritten) {
  Scratch s;
  std::string deep = s.dir.string();
  // Each turn adds 41 characters, so a start of 40 passes 286 and stops at 327. The "\\?\" prefix
  // lifts the classic limit for these calls, and the levels are made singly because
  // CreateDirectoryW doesn't create missing parents.
  while (deep.size() < 300) {
    deep += "\\" + std::string(40, 'D');
    ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + wideOf(deep)).c_str(), nullptr))
        << ::GetLastError();
  }
  writeWide(L"\\\\?\\" + wideOf(deep) + L"\\SYSOP1.LOG", "the day");
  WindowsHost host;
  const std::string dir = hostPathFrom(deep);
  // Makes sure that the test really goes past the classic limit, however short the temporary
  // directory's path is.
  ASSERT_GT(windowsPath(dir + "/SYSOP1.LOG").size(), 260u);
  EXPECT_EQ(readAll(host, dir + "/SYSOP1.LOG"), "the day");
  EXPECT_TRUE(listed(host, dir, "SYSOP1.LOG"));
  {
    auto board = opened(host, dir);
    ASSERT_TRUE(board);
    std::unique_ptr<DirectoryLock> lock;
    // The lock's file and the pending bulletin lie in the deep directory too, so their paths must
    // get past the limit as well.
    EXPECT_EQ(board->lock(0, lock), HostFailure::none);
    auto out = unpublished(host, *board, "STATS.ASC", "bulletin");
    ASSERT_TRUE(out);
    EXPECT_EQ(published(*out), HostFailure::none);
  }
  EXPECT_EQ(readAll(host, dir + "/STATS.ASC"), "bulletin");
  // Scratch's own removal uses the classic limits; clear the deep part here.
  std::error_code ec;
  // Removing the topmost of the long-named directories takes all the deeper ones with it. An error
  // goes into `ec` and doesn't fail the test.
  fs::remove_all(fs::path(L"\\\\?\\" + wideOf(s.dir.string() + "\\" + std::string(40, 'D'))), ec);
}

}  // namespace
}  // namespace vornel
