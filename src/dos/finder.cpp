#include "dos/finder.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "dos/errors.h"
#include "dos/file_name.h"
#include "dos/strings.h"

namespace vornel {

namespace {

// The longest pattern the search takes; the rest is cut without notice.
constexpr std::size_t patternLimit = 79;

bool isDosNameChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return true;
  if (byte <= 0x20 || byte == 0x7F) return false;
  return std::string_view("\"*+,./:;<=>?[\\]|").find(c) == std::string_view::npos;
}

// A name or pattern in the 8+3 blank-filled form the directory compares.
std::array<char, 11> blankFilled(std::string_view s) {
  std::array<char, 11> form;
  form.fill(' ');
  std::size_t i = 0;
  const auto part = [&](std::size_t from, std::size_t to) {
    std::size_t pos = from;
    for (; i < s.size() && s[i] != '.'; ++i) {
      if (pos == to) continue;  // too long for its part: dropped
      if (s[i] == '*') {
        std::fill(form.begin() + static_cast<std::ptrdiff_t>(pos),
                  form.begin() + static_cast<std::ptrdiff_t>(to), '?');
        pos = to;
      } else {
        form[pos++] = asciiUpper(s[i]);
      }
    }
  };
  part(0, 8);
  if (i < s.size()) ++i;  // the dot
  part(8, 11);
  return form;
}

// The finder code for a host failure met while listing a directory.
std::int16_t finderCodeFor(HostFailure failure) {
  switch (failure) {
    case HostFailure::none: return finderCode::complete;
    case HostFailure::missingFile:
    case HostFailure::missingDirectory: return finderCode::pathNotFound;
    case HostFailure::refused: return finderCode::accessDenied;
    case HostFailure::sharingConflict: return finderCode::sharingViolation;
    case HostFailure::noHandle: return finderCode::noHandle;
    case HostFailure::writeProtected: return finderCode::writeProtected;
    case HostFailure::invalidUnit: return finderCode::unknownUnit;
    case HostFailure::notReady: return finderCode::driveNotReady;
    case HostFailure::media: return finderCode::unknownMedia;
    case HostFailure::writeFault: return finderCode::writeFault;
    case HostFailure::noDirectoryRoom:
    case HostFailure::nameTaken:
    case HostFailure::unsupported:
    case HostFailure::shortWrite:
    case HostFailure::deviceOther: return finderCode::generalFailure;
  }
  return finderCode::generalFailure;
}

struct Search {
  std::string directory;  // the directory part of the pattern, "" for the current one
  std::string name;       // the name part, wildcards included
};

Search splitPattern(const std::string& pattern) {
  const std::size_t cut = std::min({pattern.size(), pattern.find('\0'), patternLimit});
  const std::string text = pattern.substr(0, cut);
  const std::size_t slash = text.find_last_of("/\\");
  if (slash != std::string::npos) {
    // Keep a lone root (or drive root) as it is; drop the separator otherwise.
    const bool root = slash == 0 || (slash == 2 && text[1] == ':');
    return {text.substr(0, root ? slash + 1 : slash), text.substr(slash + 1)};
  }
  if (text.size() >= 2 && text[1] == ':') return {text.substr(0, 2), text.substr(2)};
  return {"", text};
}

// Where the pattern's directory lies on the host; a finder code on failure.
std::int16_t locateDirectory(FileSystem& host, const std::string& directory, std::string& path) {
  if (directory.empty()) return finderCodeFor(host.currentDirectory(path));
  try {
    path = resolveOnHost(host, canonicalName(host, directory));
  } catch (const RunError&) {
    // A directory part that cannot be named is one that does not exist.
    return finderCode::pathNotFound;
  }
  return finderCode::complete;
}

// Runs one search, handing every qualifying name to `take` in directory order.
template <class Take>
std::int16_t runSearch(FileSystem& host, const std::string& pattern, std::int16_t attributes,
                       Take take) {
  if (pattern.empty()) return finderCode::fileNotFound;
  const Search search = splitPattern(pattern);
  const bool exactMatch = attributes < 0;
  const int mask = exactMatch ? -static_cast<int>(attributes) : attributes;
  const auto maskByte = static_cast<std::uint8_t>(mask & 0xFF);

  std::string path;
  if (const std::int16_t code = locateDirectory(host, search.directory, path); code != 0) {
    return code;
  }
  std::vector<DirEntry> entries;
  if (const HostResult f = host.listDirectory(path, entries); f != HostFailure::none) {
    return finderCodeFor(f);
  }

  constexpr std::uint8_t keptOutUnlessAsked = attrHidden | attrSystem | attrDirectory;
  bool anyMatch = false;
  for (const DirEntry& entry : entries) {
    if (entry.kind != EntryKind::regular && entry.kind != EntryKind::directory) continue;
    const std::optional<std::string> name = reportedName(entry.name);
    if (!name) continue;
    std::uint8_t attr = entry.readOnly ? attrReadOnly : 0;
    if (entry.kind == EntryKind::directory) attr |= attrDirectory;
    if (entry.hidden) attr |= attrHidden;
    if (entry.system) attr |= attrSystem;
    if ((attr & keptOutUnlessAsked & ~maskByte) != 0) continue;
    if (!matches83(search.name, *name)) continue;
    // The directory found it; exact mode is the finder's own stricter test.
    anyMatch = true;
    if (!exactMatch || (attr & 31) == maskByte) take(*name);
  }
  return anyMatch ? finderCode::complete : finderCode::fileNotFound;
}

}  // namespace

std::optional<std::string> reportedName(const std::string& hostName) {
  const std::size_t dot = hostName.find('.');
  const std::size_t nameLength = std::min(dot, hostName.size());
  if (nameLength < 1 || nameLength > 8) return std::nullopt;
  if (dot != std::string::npos) {
    const std::size_t extLength = hostName.size() - dot - 1;
    if (extLength < 1 || extLength > 3) return std::nullopt;
  }
  std::string name;
  for (std::size_t i = 0; i < hostName.size(); ++i) {
    if (i != dot && !isDosNameChar(hostName[i])) return std::nullopt;
    name += asciiUpper(hostName[i]);
  }
  return name;
}

bool matches83(const std::string& pattern, const std::string& name) {
  const std::array<char, 11> want = blankFilled(pattern);
  const std::array<char, 11> have = blankFilled(name);
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}

void COUNTFILES(FileSystem& host, const std::string& pattern, std::int16_t attributes,
                std::int16_t& count, std::int16_t& errorCode) {
  std::int16_t counter = 0;
  errorCode = runSearch(host, pattern, attributes, [&](const std::string&) {
    if (counter < INT16_MAX) ++counter;  // the count is 16-bit; a huge directory stops at the top
  });
  count = errorCode == finderCode::complete ? counter : std::int16_t{0};
}

void LISTFILES(FileSystem& host, const std::string& pattern, std::int16_t attributes,
               TemplateSlot* firstSlot, std::size_t capacity, std::int16_t& errorCode) {
  std::size_t written = 0;
  errorCode = runSearch(host, pattern, attributes, [&](const std::string& name) {
    if (written == capacity) return;  // the directory grew since it was counted
    TemplateSlot& slot = firstSlot[written++];
    slot.fill(' ');
    std::copy_n(name.begin(), std::min(name.size(), slot.size()), slot.begin());
  });
  for (std::size_t i = written; i < capacity; ++i) firstSlot[i].fill(' ');
}

std::vector<std::string> listEveryFile(FileSystem& host, const std::string& pattern,
                                       std::int16_t attributes, std::int16_t& errorCode) {
  std::vector<std::string> names;
  errorCode = runSearch(host, pattern, attributes,
                        [&](const std::string& name) { names.push_back(name); });
  return names;
}

}  // namespace vornel
