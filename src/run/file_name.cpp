/*
 * Turns a name as the user typed it into an absolute path of 8.3 components, then into the
 * spelling found on the host. canonicalName works on the text plus the host's root and current
 * directory, and throws RunError for a name it can't accept; resolveOnHost lists directories to
 * find the real spelling. Both rely on hostComponents, the index where the host's own components
 * end and the user's begin: only the user's are shaped, counted and looked up.
 */
#include "run/file_name.h"

#include <algorithm>

#include "run/errors.h"

namespace vornel {

namespace {

// The user-visible part of a canonical path ("C:\" and the user's
// components) may not exceed this.
constexpr std::size_t maxCanonicalLength = 129;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Takes an unsigned char so that bytes from 0x80 up don't turn negative and pass for control
// characters.
bool isForbidden(unsigned char c) {
  if (c < 0x20) return true;
  switch (c) {
    case '"': case '+': case ',': case ':': case ';': case '<': case '=':
    case '>': case '[': case ']': case '|': case '*': case '?':
      return true;
    default:
      return false;
  }
}

[[noreturn]] void badName() { throw RunError(err::badFileName); }

// One component of the user's name in 8.3 form: at most 8 name characters
// (a ninth starts the extension), at most 3 extension characters kept.
std::string shapeComponent(const std::string& raw) {
  // front() needs a non-empty component; canonicalName rejects empty ones and handles "." and ".."
  // before calling.
  if (raw.front() == '.') badName();
  for (char c : raw) {
    if (isForbidden(static_cast<unsigned char>(c))) badName();
  }
  std::string name;
  std::string extension;
  bool inExtension = false;
  for (char c : raw) {
    if (!inExtension) {
      if (c == '.') {
        inExtension = true;
        continue;
      }
      // The dot is tested first, so "LONGFILE.TXT" passes unchanged. "LONGFILENAME" becomes
      // "LONGFILE.NAM", and "LONGFILENAME.TXT" is refused because its dot arrives when the
      // extension has already begun.
      if (name.size() == 8) {
        inExtension = true;
        extension += c;
        continue;
      }
      name += c;
    } else {
      if (c == '.') badName();
      extension += c;
    }
  }
  if (extension.size() > 3) extension.resize(3);
  return extension.empty() ? name : name + "." + extension;
}

// Empty parts are skipped, so "/" gives an empty list.
std::vector<std::string> splitHostPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string upperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

}  // namespace

std::string CanonicalName::text() const {
  std::string out;
  for (const auto& c : components) out += "/" + c;
  return out.empty() ? "/" : out;
}

CanonicalName canonicalName(Host& host, const std::string& given) {
  if (given.empty()) throw RunError(err::badFileNameOrNumber);
  std::string name = given;
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }

  std::size_t i = 0;
  char drive = 0;  // the current drive
  // Tested after upper-casing, so "c:" counts too. A colon anywhere else is left in the name and
  // refused by isForbidden.
  if (name.size() >= 2 && name[1] == ':' && name[0] >= 'A' && name[0] <= 'Z') {
    drive = name[0];
    i = 2;
  }

  // The drive's root (and current directory) come as the host spells them.
  CanonicalName canon;
  std::string root;
  if (host.driveRoot(drive, root) != HostFailure::none) throw RunError(err::deviceUnavailable);
  canon.components = splitHostPath(root);
  const std::size_t rootComponents = canon.components.size();
  // "C:A.TXT" and "A.TXT" start in the current directory, "C:\A.TXT" at the root.
  if (i >= name.size() || !isSeparator(name[i])) {
    std::string cwd;
    if (host.driveDirectory(drive, cwd) != HostFailure::none) {
      throw RunError(err::deviceUnavailable);
    }
    canon.components = splitHostPath(cwd);
  } else {
    ++i;
  }
  canon.hostComponents = canon.components.size();

  std::string rest = name.substr(i);
  // A separator right after the drive has already been skipped, so "C:\" leaves an empty rest and
  // stands for the root.
  if (!rest.empty() && isSeparator(rest.back())) badName();
  std::size_t start = 0;
  while (start <= rest.size() && !rest.empty()) {
    std::size_t end = start;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    std::string raw = rest.substr(start, end - start);
    if (raw.empty()) badName();
    if (raw == ".") {
      // dropped
    } else if (raw == "..") {
      if (canon.components.size() <= rootComponents) badName();
      canon.components.pop_back();
      // When ".." removes one of the host's components, the mark must move down with it. From
      // /work/logs, "..\A" leaves one host component and A at index 1, still counted and looked up
      // as the user's.
      canon.hostComponents = std::min(canon.hostComponents, canon.components.size());
    } else {
      canon.components.push_back(shapeComponent(raw));
    }
    if (end >= rest.size()) break;
    start = end + 1;
  }

  // Count the path as the sysop would see it: "C:\" and the user's part.
  std::size_t length = 3;
  // "LOGS\A.TXT" counts 3 + 4 + 1 + 5 = 13.
  for (std::size_t k = canon.hostComponents; k < canon.components.size(); ++k) {
    length += canon.components[k].size() + (k > canon.hostComponents ? 1 : 0);
  }
  if (length > maxCanonicalLength) badName();
  return canon;
}

std::string resolveOnHost(Host& host, const CanonicalName& name, ListingCache* cache) {
  std::string path;
  ListedDirectory uncached;
  bool listable = true;
  for (std::size_t k = 0; k < name.components.size(); ++k) {
    const std::string& want = name.components[k];
    std::string spelled = want;
    if (k >= name.hostComponents && listable) {
      const std::string dir = path.empty() ? "/" : path;
      // Asked before the [] below, which inserts an empty entry for a directory not yet cached.
      const bool hit = cache && cache->count(dir) != 0;
      ListedDirectory& listing = cache ? (*cache)[dir] : uncached;
      if (!hit) {
        std::vector<DirEntry> entries;
        listing.spellings.clear();
        listing.listed = host.listDirectory(dir, entries) == HostFailure::none;
        for (DirEntry& e : entries) {
          listing.spellings.emplace_back(upperAscii(e.name), std::move(e.name));
        }
        std::sort(listing.spellings.begin(), listing.spellings.end());
      }
      if (!listing.listed) {
        // Below a directory that can't be listed, the remaining components keep the user's
        // spelling.
        listable = false;
      } else {
        const std::string key = upperAscii(want);
        auto match = std::lower_bound(listing.spellings.begin(), listing.spellings.end(),
                                      std::pair<std::string, std::string>(key, {}));
        // An exact match wins; of several other spellings the lowest, for a
        // stable answer.
        if (match != listing.spellings.end() && match->first == key) spelled = match->second;
        // With "Log.txt" and "log.txt" on disk, LOG.TXT resolves to "Log.txt", which sorts first;
        // a file spelled "LOG.TXT" would win over both.
        for (auto m = match; m != listing.spellings.end() && m->first == key; ++m) {
          if (m->second == want) spelled = want;
        }
      }
    }
    path += "/" + spelled;
  }
  return path.empty() ? "/" : path;
}

}  // namespace vornel
