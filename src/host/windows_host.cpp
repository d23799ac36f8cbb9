#include "host/windows_host.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string_view>
#include <utility>

#include "host/code_page.h"
#include "host/platform_host.h"
#include "host/wide_path.h"

namespace vornel {

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// ReadFile and WriteFile take a DWORD count; blocks are cut to this.
constexpr std::size_t largestTransfer = 1u << 30;

bool isDiskFile(HANDLE h) { return ::GetFileType(h) == FILE_TYPE_DISK; }

// Paths go to the system through the wide calls, their bytes read as code
// page 437 as a DOS program meant them, in the long form past the classic
// limits.
std::wstring wide(const std::string& windowsPath) {
  const std::u16string path = widePath(windowsPath);
  return std::wstring(path.begin(), path.end());
}

// A host path ("C:/BBS/GRAVU1.ANS") as the wide calls take it.
std::wstring systemPath(const std::string& hostPath) { return wide(windowsPath(hostPath)); }

// A name or path from the system in code page 437; `exact` is cleared when
// it holds a character that code page lacks.
std::string narrow(std::wstring_view text, bool* exact = nullptr) {
  return cp437::encode(std::u16string(text.begin(), text.end()), exact);
}

FileId idOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

EntryKind kindOf(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::directory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryKind::device;
  return EntryKind::regular;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool driveExists(char letter) {
  if (letter < 'A' || letter > 'Z') return false;
  return (::GetLogicalDrives() >> (letter - 'A') & 1u) != 0;
}

void writeAll(HANDLE h, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD n = 0;
    const auto chunk = static_cast<DWORD>(std::min(text.size() - done, largestTransfer));
    if (!::WriteFile(h, text.data() + done, chunk, &n, nullptr) || n == 0) return;
    done += n;
  }
}

// UTF-8 text on a console, written as UTF-16 so that the console's code
// page plays no part (and is left as the sysop set it).
void writeConsoleUtf8(HANDLE h, const std::string& text) {
  if (text.empty()) return;
  const int size = static_cast<int>(std::min<std::size_t>(text.size(), largestTransfer));
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  // Older consoles take no more than 64 KiB a call; a surrogate pair stays whole.
  constexpr std::size_t chunk = 8192;
  std::size_t done = 0;
  while (done < wide.size()) {
    std::size_t n = std::min(wide.size() - done, chunk);
    if (n > 1 && done + n < wide.size() && wide[done + n - 1] >= 0xD800 &&
        wide[done + n - 1] <= 0xDBFF) {
      --n;
    }
    DWORD written = 0;
    if (!::WriteConsoleW(h, wide.data() + done, static_cast<DWORD>(n), &written, nullptr) ||
        written == 0) {
      return;
    }
    done += written;
  }
}

bool isConsole(DWORD stdHandle) {
  DWORD mode = 0;
  // A NUL device or a file is no console, though a NUL stdin is a
  // character device: only the console answers the mode request.
  return ::GetConsoleMode(::GetStdHandle(stdHandle), &mode) != 0;
}

bool isModifierKey(WORD key) {
  switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK:
    case VK_SCROLL: case VK_LWIN: case VK_RWIN:
      return true;
    default:
      return false;
  }
}

bool isSharingConflict(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

std::string joined(const std::string& directory, const std::string& name) {
  return directory.back() == '\\' ? directory + name : directory + '\\' + name;
}

// A directory Windows names in full, in code page 437. A folder whose long
// name that code page cannot spell is given by its short name, as a DOS
// program saw it; without a short name either, it is no place to work in.
HostResult dosSpelling(const std::wstring& directory, std::string& path) {
  bool exact = true;
  std::string bytes = narrow(directory, &exact);
  if (!exact) {
    const DWORD size = ::GetShortPathNameW(directory.c_str(), nullptr, 0);
    std::wstring shortForm(size, L'\0');
    const DWORD length =
        size == 0 ? 0 : ::GetShortPathNameW(directory.c_str(), shortForm.data(), size);
    if (length == 0 || length >= size) return HostFailure::invalidUnit;
    shortForm.resize(length);
    exact = true;
    bytes = narrow(shortForm, &exact);
    if (!exact) return HostFailure::invalidUnit;
  }
  path = hostPathFrom(bytes);
  return HostFailure::none;
}

HostFailure creationFailure(DWORD error) {
  const HostFailure f = classifyWindowsError(error);
  return f == HostFailure::shortWrite ? HostFailure::noDirectoryRoom : f;
}

// The attributes a new bulletin takes over from the file it replaces; it
// has been written, so it is due for backup like any changed file.
DWORD attributesAfter(DWORD old) {
  constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  return FILE_ATTRIBUTE_ARCHIVE | (old & kept);
}

// A file marked so is deleted when its last handle closes, also when its
// process is killed: an unpublished bulletin carries the mark until it
// takes its name.
bool markForDeletion(HANDLE h, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return ::SetFileInformationByHandle(h, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// Under wine, the Unix name of the file a handle is open on (symbolic
// links resolved); empty on Windows itself or when it cannot be told.
std::string unixNameOf(HANDLE h) {
  using ToUnix = char*(CDECL*)(const WCHAR*);
  static const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (toUnix == nullptr) return {};
  std::array<WCHAR, 4096> name{};
  const DWORD length = ::GetFinalPathNameByHandleW(h, name.data(), name.size(),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= name.size()) return {};
  char* unix = toUnix(name.data());
  if (unix == nullptr) return {};
  std::string result = unix;
  ::HeapFree(::GetProcessHeap(), 0, unix);
  return result;
}

// Wine shows the Unix kernel's own file systems as folders of drive Z:;
// their files are windows on the kernel, not data (reading /proc/kmsg
// never ends), so they are devices as on POSIX.
bool onKernelFileSystem(HANDLE h) {
  const std::string unix = unixNameOf(h);
  for (const char* top : {"/proc", "/sys", "/dev"}) {
    const std::size_t n = std::char_traits<char>::length(top);
    if (unix.compare(0, n, top) == 0 && (unix.size() == n || unix[n] == '/')) return true;
  }
  return false;
}

// Interrupts (Ctrl-C, Ctrl-Break, the console closed, logoff, shutdown)
// wait at this gate while a run gives a bulletin its name; the console's
// handler runs on a thread of its own. Static, as a signal handler's
// storage is on POSIX: nothing else is global.
CRITICAL_SECTION& interruptGate() {
  static CRITICAL_SECTION gate = [] {
    CRITICAL_SECTION made;
    ::InitializeCriticalSection(&made);
    return made;
  }();
  return gate;
}

class InterruptsHeld : public Processes::Held {
 public:
  InterruptsHeld() { ::EnterCriticalSection(&interruptGate()); }
  ~InterruptsHeld() override { ::LeaveCriticalSection(&interruptGate()); }
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

// The run stops as a Ctrl-C'd program does; its unpublished files carry
// the mark for deletion, so ending the process drops them.
// Set first thing on an interrupt, so that a run ending meanwhile ends as
// interrupted too (see finishProcess).
volatile LONG interrupted = 0;

BOOL WINAPI stopOnInterrupt(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: case CTRL_BREAK_EVENT: case CTRL_CLOSE_EVENT: case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      ::InterlockedExchange(&interrupted, 1);
      ::EnterCriticalSection(&interruptGate());
      ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    default:
      return FALSE;
  }
}

}  // namespace

HostFailure classifyWindowsError(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return HostFailure::missingFile;
    case ERROR_PATH_NOT_FOUND: case ERROR_DIRECTORY: case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: case ERROR_BAD_PATHNAME:
      return HostFailure::missingDirectory;
    case ERROR_ACCESS_DENIED: case ERROR_INVALID_NAME: case ERROR_FILENAME_EXCED_RANGE:
      return HostFailure::refused;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: case ERROR_SHARING_BUFFER_EXCEEDED:
      return HostFailure::sharingConflict;
    case ERROR_TOO_MANY_OPEN_FILES: return HostFailure::noHandle;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return HostFailure::shortWrite;
    case ERROR_WRITE_PROTECT: return HostFailure::writeProtected;
    case ERROR_NOT_READY: return HostFailure::notReady;
    case ERROR_CRC: case ERROR_SEEK: case ERROR_NOT_DOS_DISK: case ERROR_SECTOR_NOT_FOUND:
      return HostFailure::media;
    case ERROR_WRITE_FAULT: return HostFailure::writeFault;
    case ERROR_INVALID_DRIVE: case ERROR_BAD_UNIT: return HostFailure::invalidUnit;
    case ERROR_READ_FAULT: case ERROR_GEN_FAILURE: case ERROR_BAD_COMMAND:
    case ERROR_FILE_INVALID:
      return HostFailure::deviceOther;
    default: return HostFailure::refused;
  }
}

std::string windowsPath(const std::string& hostPath) {
  std::string path = hostPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  if (path.size() >= 3 && path[0] == '\\' && path[2] == ':') path.erase(0, 1);
  if (path.size() == 2 && path[1] == ':') return path + "\\";
  // The program's own absolute paths that name no drive come from a
  // network share as the current directory.
  if (path.size() >= 2 && path[0] == '\\' && path[1] != '\\') return "\\" + path;
  return path;
}

std::string hostPathFrom(const std::string& windowsPath) {
  std::string path = windowsPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  // A drive's current directory may come with a closing separator.
  if (path.size() > 3 && path.back() == '/') path.pop_back();
  return path;
}

bool namesReservedDevice(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\:");
  std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  std::transform(base.begin(), base.end(), base.begin(), upper);
  if (base == "CON" || base == "NUL" || base == "AUX" || base == "PRN") return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

namespace {

// Tries `attempt` (ERROR_SUCCESS, or the error it failed with) again while
// another program holds the file, for up to `patience`, calling `waiting`
// once at the first such refusal: a caller's node may be showing the old
// bulletin, and it lets go soon. The last try's result.
DWORD whileShared(std::chrono::milliseconds patience, const std::function<void()>& waiting,
                  const std::function<DWORD()>& attempt) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (bool told = false;; told = true) {
    const DWORD error = attempt();
    if (!isSharingConflict(error) || std::chrono::steady_clock::now() >= deadline) return error;
    if (waiting && !told) waiting();
    ::Sleep(100);
  }
}

}  // namespace

HostFailure replaceFile(const std::string& from, const std::string& to,
                        std::chrono::milliseconds patience, const std::function<void()>& waiting) {
  const std::string target = windowsPath(to);
  const DWORD attributes = ::GetFileAttributesW(wide(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return HostFailure::refused;
  }
  const DWORD error = whileShared(patience, waiting, [&]() -> DWORD {
    return ::MoveFileExW(systemPath(from).c_str(), wide(target).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? ERROR_SUCCESS
               : ::GetLastError();
  });
  if (error == ERROR_SUCCESS) return HostFailure::none;
  return isSharingConflict(error) ? HostFailure::sharingConflict : classifyWindowsError(error);
}

namespace {

class WindowsFile : public File {
 public:
  WindowsFile(HANDLE h, WindowsHost& host, std::function<void()> closed = {})
      : h_(h), host_(host), closed_(std::move(closed)) {}
  ~WindowsFile() override {
    ::CloseHandle(h_);
    if (closed_) closed_();
  }
  WindowsFile(const WindowsFile&) = delete;
  WindowsFile& operator=(const WindowsFile&) = delete;

  HostResult read(char* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    DWORD n = 0;
    const auto chunk = static_cast<DWORD>(std::min(size, largestTransfer));
    if (!::ReadFile(h_, buffer, chunk, &n, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return HostFailure::none;
      return WindowsHost::failed(classifyWindowsError(error), error);
    }
    got = n;
    return HostFailure::none;
  }

  HostResult write(const char* data, std::size_t size, std::size_t& written) override {
    written = 0;
    while (written < size) {
      DWORD n = 0;
      const auto chunk = static_cast<DWORD>(std::min(size - written, largestTransfer));
      if (!::WriteFile(h_, data + written, chunk, &n, nullptr)) {
        const DWORD error = ::GetLastError();
        const HostFailure f = classifyWindowsError(error);
        return WindowsHost::failed(f == HostFailure::deviceOther ? HostFailure::writeFault : f,
                                   error);
      }
      if (n == 0) return HostFailure::shortWrite;
      written += n;
    }
    return HostFailure::none;
  }

  HostResult sync() override {
    return ::FlushFileBuffers(h_) ? HostFailure::none : classifyWindowsError(::GetLastError());
  }

  FileId identity() override {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h_, &info)) return {};
    return idOf(info);
  }

  // The attributes stand in for the permissions; the hidden one a new
  // bulletin was made with goes unless the old file had it too.
  void setPermissions(const Permissions& p) override {
    FILE_BASIC_INFO basic{};  // zero times are left as they are
    basic.FileAttributes = attributesAfter(p.mode);
    ::SetFileInformationByHandle(h_, FileBasicInfo, &basic, sizeof basic);
  }

 private:
  HANDLE h_;
  WindowsHost& host_;
  std::function<void()> closed_;
};

class WindowsLock : public DirectoryLock {
 public:
  explicit WindowsLock(HANDLE file) : file_(file) {}
  ~WindowsLock() override { ::CloseHandle(file_); }
  WindowsLock(const WindowsLock&) = delete;
  WindowsLock& operator=(const WindowsLock&) = delete;

 private:
  HANDLE file_;
};

// The directory's own lock, where the lock file's name holds something the
// run may not take: a mutex named for the directory's identity, which the
// runs of this computer meet at.
class WindowsDirectoryMutex : public DirectoryLock {
 public:
  explicit WindowsDirectoryMutex(HANDLE mutex) : mutex_(mutex) {}
  ~WindowsDirectoryMutex() override {
    ::ReleaseMutex(mutex_);
    ::CloseHandle(mutex_);
  }
  WindowsDirectoryMutex(const WindowsDirectoryMutex&) = delete;
  WindowsDirectoryMutex& operator=(const WindowsDirectoryMutex&) = delete;

 private:
  HANDLE mutex_;
};

// What a file found under the lock file's name is, when no run may take it.
StrangeLockFile strangeness(HANDLE h, const InputTest& isInput) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h, &info)) return StrangeLockFile::unopenable;
  FoundLockFile found;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    found.kind = FoundLockFile::Kind::symbolicLink;
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    found.kind = FoundLockFile::Kind::directory;
  } else if (!isDiskFile(h)) {
    found.kind = FoundLockFile::Kind::other;
  }
  found.names = info.nNumberOfLinks;
  found.identity = idOf(info);
  return strangenessOf(found, isInput);
}

// Marks an open file for deletion when its handle closes.
bool markForDeletionOnClose(HANDLE h) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return ::SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) !=
         0;
}

class WindowsDirectory : public Directory {
 public:
  WindowsDirectory(WindowsHost& host, HANDLE h, std::string hostPath,
                   std::chrono::milliseconds patience)
      : host_(host), h_(h), hostPath_(std::move(hostPath)), patience_(patience) {}
  ~WindowsDirectory() override { ::CloseHandle(h_); }
  WindowsDirectory(const WindowsDirectory&) = delete;
  WindowsDirectory& operator=(const WindowsDirectory&) = delete;

  FileId identity() override {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h_, &info)) return {};
    return idOf(info);
  }

  EntryStatus entry(const std::string& name) override {
    const std::string path = at(name);
    const EntryInfo info = host_.inspect(path);
    EntryStatus e;
    e.kind = info.kind;
    e.symbolicLink = info.symbolicLink;
    e.readOnly = info.readOnly;
    e.id = info.id;
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    e.permissions.mode = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes;
    return e;
  }

  HostResult names(std::vector<std::string>& names) override {
    std::vector<DirEntry> entries;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileExW(wide(joined(windowsPath(hostPath_), "*")).c_str(),
                                       FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return HostFailure::none;
    do {
      bool exact = true;
      const std::string name = narrow(found.cFileName, &exact);
      // A name code page 437 cannot spell is none a DOS name can match.
      if (exact && name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return HostFailure::none;
  }

  // Windows has no nameless files.
  HostResult createUnnamed(std::unique_ptr<File>&) override { return HostFailure::unsupported; }

  HostResult createExclusive(const std::string& name, std::unique_ptr<File>& file) override {
    // Hidden, so the BBS passes over it; shared for deleting, so that it
    // can be moved under its name while it is open.
    HANDLE h = ::CreateFileW(systemPath(at(name)).c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return HostFailure::nameTaken;
      return WindowsHost::failed(creationFailure(error), error);
    }
    if (!isDiskFile(h)) {
      ::CloseHandle(h);
      ::DeleteFileW(systemPath(at(name)).c_str());
      return HostFailure::invalidUnit;
    }
    // Marked for deletion until it takes its name, so that no end of the
    // run leaves it; through a second handle of its own, which alone may
    // delete it and goes at the publishing: the one written through never
    // keeps a node from opening the bulletin.
    HANDLE deleter = ::ReOpenFile(h, DELETE, shareAll, 0);
    if (deleter != INVALID_HANDLE_VALUE && !markForDeletion(deleter, true)) {
      ::CloseHandle(deleter);
      deleter = INVALID_HANDLE_VALUE;
    }
    if (deleter != INVALID_HANDLE_VALUE) unpublished_[name] = deleter;
    file = std::make_unique<WindowsFile>(h, host_, [this, name, deleter] {
      const auto it = unpublished_.find(name);
      if (it != unpublished_.end() && it->second == deleter) {
        ::CloseHandle(deleter);
        unpublished_.erase(it);
      }
    });
    return HostFailure::none;
  }

  HostResult link(File&, const std::string&) override { return HostFailure::unsupported; }

  HostResult rename(const std::string& from, const std::string& to) override {
    return publishing(from, [&] {
      const HostFailure f = replaceFile(at(from), at(to), patience_, [&] {
        host_.heldFile(windowsPath(at(to)), static_cast<unsigned>(patience_.count() / 1000));
      });
      return f == HostFailure::shortWrite ? HostFailure::noDirectoryRoom : f;
    });
  }

  HostResult exchange(const std::string&, const std::string&) override {
    return HostFailure::unsupported;
  }
  bool mayExchange() override { return false; }

  HostResult renameIfFree(const std::string& from, const std::string& to) override {
    return publishing(from, [&] {
      if (::MoveFileExW(systemPath(at(from)).c_str(), systemPath(at(to)).c_str(),
                        MOVEFILE_WRITE_THROUGH)) {
        return HostFailure::none;
      }
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
        return HostFailure::nameTaken;
      }
      return creationFailure(error);
    });
  }

  HostResult awaitReplaceable(const std::string& name) override {
    const std::wstring path = systemPath(at(name));
    const DWORD error = whileShared(
        patience_,
        [&] {
          host_.heldFile(windowsPath(at(name)), static_cast<unsigned>(patience_.count() / 1000));
        },
        [&]() -> DWORD {
          HANDLE h = ::CreateFileW(path.c_str(), DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                   nullptr);
          if (h == INVALID_HANDLE_VALUE) return ::GetLastError();
          ::CloseHandle(h);
          return ERROR_SUCCESS;
        });
    // Any other refusal is the move's to tell.
    return isSharingConflict(error) ? HostFailure::sharingConflict : HostFailure::none;
  }

  HostResult remove(const std::string& name) override {
    return ::DeleteFileW(systemPath(at(name)).c_str()) ? HostFailure::none
                                                        : classifyWindowsError(::GetLastError());
  }

  // Every move is written through already.
  HostResult sync() override { return HostFailure::none; }

  // The lock is a hidden file in the directory, open for writing with no
  // sharing and deleted when closed: only a process that may create a file
  // there can have it (and while a run holds it nobody else can open it),
  // so a reader can never keep a run waiting. It lasts exactly as long as
  // its holder's handle: a run that dies, however, lets go with it, and
  // nothing is left. Every spelling of the directory, on this computer or
  // another one sharing it, meets at the one file.
  LockOutcome takeLock(unsigned waitSeconds, const InputTest& isInput) override {
    LockOutcome out;
    const std::wstring lockPath = wide(windowsPath(at(lockFileName)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    for (;;) {
      const HostResult f = tryLock(lockPath, isInput, out);
      if (f != HostFailure::sharingConflict) {
        out.failure = f;
        return out;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        out.failure = f;
        return out;
      }
      ::Sleep(50);
    }
  }

 private:
  std::string at(const std::string& name) const { return host_.childPath(hostPath_, name); }

  // One try. The lock file is only ever made new: one found under its name
  // (left by a power loss) is opened with no sharing, looked at, and only
  // a plain file of one name that is no input is marked to go, on the
  // handle that was looked at; anything else is left alone.
  HostResult tryLock(const std::wstring& lockPath, const InputTest& isInput, LockOutcome& out) {
    out.found = StrangeLockFile::none;
    HANDLE h = ::CreateFileW(lockPath.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      if (!isDiskFile(h)) {
        ::CloseHandle(h);
        return HostFailure::invalidUnit;
      }
      out.held = std::make_unique<WindowsLock>(h);
      return HostFailure::none;
    }
    DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      // Refused with the file there: on its way out as its holder lets go.
      // Refused with none: the directory takes no new file.
      const bool busy = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                        (error == ERROR_ACCESS_DENIED &&
                         ::GetFileAttributesW(lockPath.c_str()) != INVALID_FILE_ATTRIBUTES);
      return busy ? HostFailure::sharingConflict : creationFailure(error);
    }
    HANDLE found = ::CreateFileW(lockPath.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (found == INVALID_HANDLE_VALUE) {
      // Held (no sharing), going (delete pending refuses access), or gone:
      // the next try tells. Refused for good, the wait ends naming it.
      if (::GetLastError() == ERROR_ACCESS_DENIED) out.found = StrangeLockFile::unopenable;
      return HostFailure::sharingConflict;
    }
    out.found = strangeness(found, isInput);
    if (out.found != StrangeLockFile::none) {
      ::CloseHandle(found);
      return takeDirectoryMutex(out);
    }
    // A dead run's: it goes, and the next try makes the run's own.
    markForDeletionOnClose(found);
    ::CloseHandle(found);
    return tryLockAgainOnce(lockPath, out);
  }

  HostResult tryLockAgainOnce(const std::wstring& lockPath, LockOutcome& out) {
    HANDLE h = ::CreateFileW(lockPath.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return HostFailure::sharingConflict;
    if (!isDiskFile(h)) {
      ::CloseHandle(h);
      return HostFailure::invalidUnit;
    }
    out.held = std::make_unique<WindowsLock>(h);
    return HostFailure::none;
  }

  HostResult takeDirectoryMutex(LockOutcome& out) {
    const FileId id = identity();
    const std::wstring name = L"Local\\vornel-lock-" + std::to_wstring(id.device) + L"-" +
                              std::to_wstring(id.inode);
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) return HostFailure::refused;
    const DWORD waited = ::WaitForSingleObject(mutex, 0);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
      ::CloseHandle(mutex);
      return HostFailure::sharingConflict;
    }
    out.held = std::make_unique<WindowsDirectoryMutex>(mutex);
    return HostFailure::none;
  }

  // A file marked for deletion cannot be moved: the mark goes just for the
  // move, and comes back when the move fails; once moved, the handle that
  // may delete it goes. (The caller holds interrupts.)
  template <class Move>
  HostResult publishing(const std::string& from, Move move) {
    const auto it = unpublished_.find(from);
    if (it == unpublished_.end()) return move();
    const HANDLE deleter = it->second;
    markForDeletion(deleter, false);
    const HostResult f = move();
    if (f != HostFailure::none) {
      markForDeletion(deleter, true);
      return f;
    }
    ::CloseHandle(deleter);
    unpublished_.erase(it);
    return f;
  }

  WindowsHost& host_;
  HANDLE h_;
  std::string hostPath_;
  std::chrono::milliseconds patience_;
  /// The files made here not yet under a bulletin's name, by the name they lie under.
  std::map<std::string, HANDLE> unpublished_;
};

}  // namespace

std::string WindowsHost::shownPath(const std::string& hostPath) const {
  return windowsPath(hostPath);
}

// The failure `kind` of a Windows error, with why where its class is not
// already precise (a missing file or directory, no handle left are), else
// Windows' own words.
HostResult WindowsHost::failed(HostFailure kind, unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_TOO_MANY_OPEN_FILES: return kind;
    case ERROR_ACCESS_DENIED: return {kind, HostReason::accessDenied};
    case ERROR_WRITE_PROTECT: return {kind, HostReason::diskWriteProtected};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return {kind, HostReason::noRoomOnDisk};
    case ERROR_SHARING_VIOLATION: return {kind, HostReason::openElsewhere};
    case ERROR_LOCK_VIOLATION: return {kind, HostReason::lockedElsewhere};
    default: break;
  }
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string words = length == 0 || text == nullptr ? std::string() : std::string(text, length);
  if (text != nullptr) ::LocalFree(text);
  while (!words.empty() && (words.back() == '\r' || words.back() == '\n' ||
                            words.back() == ' ' || words.back() == '.')) {
    words.pop_back();
  }
  if (words.empty()) return {kind, HostReason::windowsError, static_cast<std::uint32_t>(error)};
  if (words[0] >= 'A' && words[0] <= 'Z') words[0] = static_cast<char>(words[0] - 'A' + 'a');
  return {kind, std::move(words)};
}

HostResult WindowsHost::openForReading(const std::string& path, std::unique_ptr<File>& file) {
  if (namesReservedDevice(path)) return HostFailure::invalidUnit;
  HANDLE h = ::CreateFileW(systemPath(path).c_str(), GENERIC_READ, shareAll, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    // Windows refuses a directory opened as a file, with no word of why.
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return {classifyWindowsError(error), HostReason::directory};
    }
    return failed(classifyWindowsError(error), error);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!isDiskFile(h) || !::GetFileInformationByHandle(h, &info) || onKernelFileSystem(h)) {
    ::CloseHandle(h);
    return {HostFailure::invalidUnit, HostReason::device};
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(h);
    return {HostFailure::refused, HostReason::directory};
  }
  file = std::make_unique<WindowsFile>(h, *this);
  return HostFailure::none;
}

namespace {

// The path of the directory a handle holds, every link on the way resolved:
// names in it are then reached without a link that could be switched since.
std::string finalPathOf(HANDLE h, const std::string& opened) {
  // Past the classic limits too: the long form holds up to 32,767.
  std::wstring buffer(32768, L'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(h, buffer.data(),
                                                   static_cast<DWORD>(buffer.size()),
                                                   VOLUME_NAME_DOS);
  if (length == 0 || length >= buffer.size()) return opened;
  buffer.resize(length);
  bool exact = true;
  std::string path = narrow(buffer, &exact);
  // A folder code page 437 cannot spell on the way: the path as it was opened.
  if (!exact) return opened;
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) {
    path = "\\\\" + path.substr(8);
  } else if (path.rfind("\\\\?\\", 0) == 0) {
    path = path.substr(4);
  }
  return hostPathFrom(path);
}

}  // namespace

HostResult WindowsHost::openDirectory(const std::string& path, std::unique_ptr<Directory>& dir) {
  // Not shared for deleting: while the run holds it, the directory can be
  // neither renamed nor removed, and with it the path to its names.
  HANDLE h = ::CreateFileW(systemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const HostFailure f = classifyWindowsError(::GetLastError());
    return f == HostFailure::missingFile ? HostFailure::missingDirectory : f;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ::CloseHandle(h);
    return HostFailure::missingDirectory;
  }
  if (onKernelFileSystem(h)) {
    ::CloseHandle(h);
    return HostFailure::invalidUnit;
  }
  dir = std::make_unique<WindowsDirectory>(*this, h, finalPathOf(h, path), publishPatience_);
  return HostFailure::none;
}

HostResult WindowsHost::makeDirectory(const std::string& path) {
  if (::CreateDirectoryW(systemPath(path).c_str(), nullptr)) return HostFailure::none;
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return HostFailure::none;
    }
    return {HostFailure::refused, HostReason::notADirectory};
  }
  const HostFailure f = classifyWindowsError(error);
  return failed(f == HostFailure::missingFile ? HostFailure::missingDirectory : f, error);
}

EntryInfo WindowsHost::inspect(const std::string& path) {
  const std::string target = windowsPath(path);
  if (namesReservedDevice(path)) return {EntryKind::device, false, {}};
  // The attributes of a link itself; the open below follows it. A pipe
  // (under wine) has no attributes but opens.
  const DWORD attributes = ::GetFileAttributesW(wide(target).c_str());
  const bool known = attributes != INVALID_FILE_ATTRIBUTES;
  const bool link = known && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // Asking for no access opens even a file that another program holds.
  HANDLE h = ::CreateFileW(wide(target).c_str(), 0, shareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    EntryInfo unopened;
    if (known && !link) {
      unopened.kind = kindOf(attributes);
      unopened.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    }
    unopened.symbolicLink = link;  // a dangling link is missing
    return unopened;
  }
  EntryInfo entry{known ? kindOf(attributes) : EntryKind::regular,
                  known && (attributes & FILE_ATTRIBUTE_READONLY) != 0, {}, link};
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(h, &info)) {
    entry.id = idOf(info);
    entry.kind = kindOf(info.dwFileAttributes);
    entry.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  }
  if (!isDiskFile(h)) entry.kind = EntryKind::device;
  ::CloseHandle(h);
  return entry;
}

HostResult WindowsHost::currentDirectory(std::string& path) {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return HostFailure::invalidUnit;
  std::wstring buffer(size, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(size, buffer.data());
  if (length == 0 || length >= size) return HostFailure::invalidUnit;
  buffer.resize(length);
  return dosSpelling(buffer, path);
}

HostResult WindowsHost::listDirectory(const std::string& path, std::vector<DirEntry>& entries) {
  std::string pattern = windowsPath(path);
  if (pattern.empty() || pattern.back() != '\\') pattern += '\\';
  // Every name, matched by the finder itself: Windows would also match
  // a pattern against the short names.
  pattern += '*';
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW(wide(pattern).c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A root directory has no "." to find.
    return error == ERROR_FILE_NOT_FOUND ? HostFailure::none : classifyWindowsError(error);
  }
  do {
    bool exact = true;
    const std::string name = narrow(found.cFileName, &exact);
    // A name code page 437 cannot spell is one no DOS name can match.
    if (!exact || name == "." || name == "..") continue;
    const DWORD a = found.dwFileAttributes;
    DirEntry entry{name, kindOf(a), (a & FILE_ATTRIBUTE_READONLY) != 0,
                   (a & FILE_ATTRIBUTE_HIDDEN) != 0, (a & FILE_ATTRIBUTE_SYSTEM) != 0};
    if ((a & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      // A link is what it points to; a dangling one is no file to find.
      const EntryInfo info = inspect(childPath(path, entry.name));
      if (info.kind == EntryKind::missing) continue;
      entry.kind = info.kind;
      entry.readOnly = info.readOnly;
    }
    entries.push_back(std::move(entry));
  } while (::FindNextFileW(search, &found));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  return error == ERROR_NO_MORE_FILES ? HostFailure::none : classifyWindowsError(error);
}

HostResult WindowsHost::driveRoot(char letter, std::string& path) {
  if (letter == 0) {
    std::string cwd;
    if (const HostResult f = currentDirectory(cwd); f != HostFailure::none) return f;
    if (cwd.size() >= 2 && cwd[1] == ':') {
      path = cwd.substr(0, 2) + "/";
      return HostFailure::none;
    }
    // A share: "//server/share" is its root.
    const std::size_t server = cwd.find('/', 2);
    const std::size_t share = server == std::string::npos ? server : cwd.find('/', server + 1);
    path = cwd.substr(0, share);
    return HostFailure::none;
  }
  if (!driveExists(letter)) return HostFailure::invalidUnit;
  path = std::string(1, letter) + ":/";
  return HostFailure::none;
}

HostResult WindowsHost::driveDirectory(char letter, std::string& path) {
  if (letter == 0) return currentDirectory(path);
  if (!driveExists(letter)) return HostFailure::invalidUnit;
  // "X:" alone is that drive's current directory as Windows keeps it.
  const std::wstring drive{static_cast<wchar_t>(letter), L':'};
  const DWORD size = ::GetFullPathNameW(drive.c_str(), 0, nullptr, nullptr);
  if (size == 0) return HostFailure::invalidUnit;
  std::wstring buffer(size, L'\0');
  const DWORD length = ::GetFullPathNameW(drive.c_str(), size, buffer.data(), nullptr);
  if (length == 0 || length >= size) return HostFailure::invalidUnit;
  buffer.resize(length);
  return dosSpelling(buffer, path);
}

bool WindowsHost::stdinIsTerminal() { return isConsole(STD_INPUT_HANDLE); }
bool WindowsHost::stdoutIsTerminal() { return isConsole(STD_OUTPUT_HANDLE); }

void WindowsHost::clearScreen() {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!::GetConsoleScreenBufferInfo(out, &screen)) return;
  const auto cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(out, L' ', cells, {0, 0}, &done);
  ::FillConsoleOutputAttribute(out, screen.wAttributes, cells, {0, 0}, &done);
  ::SetConsoleCursorPosition(out, {0, 0});
}

void WindowsHost::writeLine(const std::string& text) {
  if (utf8Console_) {
    writeConsoleUtf8(::GetStdHandle(STD_OUTPUT_HANDLE), text + "\r\n");
  } else {
    writeAll(::GetStdHandle(STD_OUTPUT_HANDLE), text + "\r\n");
  }
}

namespace {

// The console plays colour sequences (Windows 10 on; an older one shows
// them as text) while the lines are written; its mode is then as it was.
class Utf8Console : public Console::Utf8Lines {
 public:
  Utf8Console(bool& on, HANDLE out) : on_(on), out_(out) {
    on_ = true;
    hasMode_ = ::GetConsoleMode(out_, &mode_) != 0;
    if (hasMode_) {
      ::SetConsoleMode(out_, mode_ | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
  }
  ~Utf8Console() override {
    if (hasMode_) ::SetConsoleMode(out_, mode_);
    on_ = false;
  }
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  bool& on_;
  HANDLE out_;
  DWORD mode_ = 0;
  bool hasMode_ = false;
};

}  // namespace

std::unique_ptr<Console::Utf8Lines> WindowsHost::writeUtf8Lines() {
  if (!stdoutIsTerminal()) return std::make_unique<Utf8Lines>();
  return std::make_unique<Utf8Console>(utf8Console_, ::GetStdHandle(STD_OUTPUT_HANDLE));
}

void WindowsHost::writeDiagnostic(const std::string& text) {
  writeAll(::GetStdHandle(STD_ERROR_HANDLE), text + "\r\n");
}

void WindowsHost::waitForKey() {
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  if (!::FlushConsoleInputBuffer(in)) return;
  // Console input records are never echoed; a shift or lock key alone is no key.
  INPUT_RECORD record{};
  DWORD got = 0;
  while (::ReadConsoleInputW(in, &record, 1, &got)) {
    if (got == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !isModifierKey(record.Event.KeyEvent.wVirtualKeyCode)) {
      return;
    }
  }
}

std::uint32_t WindowsHost::hundredthsSinceMidnight() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  const std::uint32_t seconds = now.wHour * 3600u + now.wMinute * 60u + now.wSecond;
  return seconds * 100u + now.wMilliseconds / 10u;
}

CalendarDate WindowsHost::today() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay};
}

std::string WindowsHost::platformName() { return "Windows"; }

void WindowsHost::pause(unsigned hundredths) { ::Sleep(hundredths * 10u); }

std::uint64_t WindowsHost::processId() { return ::GetCurrentProcessId(); }

std::string WindowsHost::machineName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return ::GetComputerNameW(name, &size) ? narrow({name, size}) : std::string();
}

bool WindowsHost::processLives(std::uint64_t id) {
  if (id == 0 || id > 0xFFFFFFFFu) return false;
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

std::uint64_t WindowsHost::unpredictableNumber() {
  std::random_device device;  // the system's generator, through rand_s
  return std::uniform_int_distribution<std::uint64_t>()(device);
}

std::unique_ptr<Processes::Held> WindowsHost::holdInterrupts() {
  return std::make_unique<InterruptsHeld>();
}

std::unique_ptr<Host> makePlatformHost(const PlatformOptions&) {
  return std::make_unique<WindowsHost>();
}

std::vector<std::string> argumentsOf(const wchar_t* commandLine) {
  int count = 0;
  LPWSTR* words = ::CommandLineToArgvW(commandLine, &count);
  if (words == nullptr) return {};
  std::vector<std::string> arguments;
  for (int n = 1; n < count; ++n) arguments.push_back(narrow(words[n]));
  ::LocalFree(words);
  return arguments;
}

// Not argv: the C run-time makes it from the ANSI command line, where a
// character from 128 up arrives through another code page, or as '?'.
std::vector<std::string> commandArguments(int, char**) {
  return argumentsOf(::GetCommandLineW());
}

void prepareProcess() { ::SetConsoleCtrlHandler(stopOnInterrupt, TRUE); }

// The console's handler runs on a thread of its own: an interrupt whose
// handler is under way as the run ends still ends the process as one.
int finishProcess(int status) {
  ::EnterCriticalSection(&interruptGate());
  if (::InterlockedCompareExchange(&interrupted, 0, 0) != 0) {
    ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  }
  ::LeaveCriticalSection(&interruptGate());
  return status;
}

}  // namespace vornel
