#include "dos/file_name.h"

#include <algorithm>
#include <optional>

#include "dos/errors.h"
#include "dos/strings.h"

namespace vornel {

namespace {

// The user-visible part of a canonical path ("C:\" and the user's
// components) may not exceed this.
constexpr std::size_t maxCanonicalLength = 129;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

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

// Bytes no name may hold, not even that of an existing entry.
bool isWildcardOrControl(unsigned char c) { return c < 0x20 || c == '*' || c == '?'; }

// One component of the user's name in 8.3 form: at most 8 name characters
// (a ninth starts the extension), at most 3 extension characters kept;
// nothing when the rules refuse it.
std::optional<std::string> shapeComponent(const std::string& raw) {
  if (raw.front() == '.') return std::nullopt;
  for (char c : raw) {
    if (isForbidden(static_cast<unsigned char>(c))) return std::nullopt;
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
      if (name.size() == 8) {
        inExtension = true;
        extension += c;
        continue;
      }
      name += c;
    } else {
      if (c == '.') return std::nullopt;
      extension += c;
    }
  }
  if (extension.size() > 3) extension.resize(3);
  return extension.empty() ? name : name + "." + extension;
}

// The on-disk spelling of an entry named `typed` (ASCII case ignored, the
// exact spelling first) in the directory `reached` leads to, if any.
std::optional<std::string> existingEntry(FileSystem& host, const CanonicalName& reached,
                                         const std::string& typed);

// A component of the user's name as it goes into the canonical path: the
// 8.3 form, or, where the rules would refuse or reshape it, the name of an
// entry that exists there (a Linux board's "renegade-bbs" or
// "sysop-2021-10-26.log"), kept as it stands.
std::string userComponent(FileSystem& host, const CanonicalName& reached, const std::string& upper,
                          const std::string& typed) {
  for (char c : upper) {
    if (isWildcardOrControl(static_cast<unsigned char>(c))) badName();
  }
  const std::optional<std::string> shaped = shapeComponent(upper);
  if (shaped && *shaped == upper) return upper;
  if (std::optional<std::string> onDisk = existingEntry(host, reached, typed)) return *onDisk;
  if (!shaped) badName();
  return *shaped;
}

}  // namespace

std::string CanonicalName::text() const {
  std::string out;
  for (const auto& c : components) out += "/" + c;
  return out.empty() ? "/" : out;
}

CanonicalName canonicalName(FileSystem& host, const std::string& given) {
  if (given.empty()) throw RunError(err::badFileNameOrNumber);
  const std::string name = upperAscii(given);

  std::size_t i = 0;
  char drive = 0;  // the current drive
  if (name.size() >= 2 && name[1] == ':' && name[0] >= 'A' && name[0] <= 'Z') {
    drive = name[0];
    i = 2;
  }

  // The drive's root, and its current directory, come as the host spells them.
  CanonicalName canon;
  std::string root;
  if (host.driveRoot(drive, root) != HostFailure::none) throw RunError(err::deviceUnavailable);
  canon.components = host.splitPath(root);
  const std::size_t rootComponents = canon.components.size();
  if (i >= name.size() || !isSeparator(name[i])) {
    std::string cwd;
    if (host.driveDirectory(drive, cwd) != HostFailure::none) {
      throw RunError(err::deviceUnavailable);
    }
    canon.components = host.splitPath(cwd);
  } else {
    ++i;
  }
  canon.hostComponents = canon.components.size();

  std::string rest = name.substr(i);
  if (!rest.empty() && isSeparator(rest.back())) badName();
  std::size_t start = 0;
  while (start <= rest.size() && !rest.empty()) {
    std::size_t end = start;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    std::string raw = rest.substr(start, end - start);
    const std::string typed = given.substr(given.size() - rest.size() + start, end - start);
    if (raw.empty()) badName();
    if (raw == ".") {
      // dropped
    } else if (raw == "..") {
      if (canon.components.size() <= rootComponents) badName();
      canon.components.pop_back();
      canon.hostComponents = std::min(canon.hostComponents, canon.components.size());
    } else {
      canon.components.push_back(userComponent(host, canon, raw, typed));
    }
    if (end >= rest.size()) break;
    start = end + 1;
  }

  // Count the path as the sysop would see it: "C:\" and the user's part.
  std::size_t length = 3;
  for (std::size_t k = canon.hostComponents; k < canon.components.size(); ++k) {
    length += canon.components[k].size() + (k > canon.hostComponents ? 1 : 0);
  }
  if (length > maxCanonicalLength) badName();
  return canon;
}

namespace {

void listInto(FileSystem& host, const std::string& directory, ListedDirectory& listing) {
  std::vector<DirEntry> entries;
  listing.spellings.clear();
  listing.listed = host.listDirectory(directory, entries) == HostFailure::none;
  for (DirEntry& e : entries) listing.spellings.emplace_back(upperAscii(e.name), std::move(e.name));
  std::sort(listing.spellings.begin(), listing.spellings.end());
}

// How `want` is spelled in a listing: an exact match wins; of several other
// spellings the lowest, for a stable answer; nothing when none matches.
std::optional<std::string> findSpelling(const ListedDirectory& listing, const std::string& want) {
  const std::string key = upperAscii(want);
  auto match = std::lower_bound(listing.spellings.begin(), listing.spellings.end(),
                                std::pair<std::string, std::string>(key, {}));
  if (match == listing.spellings.end() || match->first != key) return std::nullopt;
  for (auto m = match; m != listing.spellings.end() && m->first == key; ++m) {
    if (m->second == want) return want;
  }
  return match->second;
}

std::string spellingIn(const ListedDirectory& listing, const std::string& want) {
  return findSpelling(listing, want).value_or(want);
}

}  // namespace

namespace {

std::optional<std::string> existingEntry(FileSystem& host, const CanonicalName& reached,
                                         const std::string& typed) {
  ListedDirectory listing;
  listInto(host, resolveOnHost(host, reached), listing);
  if (!listing.listed) return std::nullopt;
  return findSpelling(listing, typed);
}

}  // namespace

std::string resolveOnHost(FileSystem& host, const CanonicalName& name, ListingCache* cache) {
  std::string path = host.rootPath();
  ListedDirectory uncached;
  // Past a directory that cannot be listed, the canonical spelling is all there is.
  bool listable = true;
  for (std::size_t k = 0; k < name.components.size(); ++k) {
    const std::string& want = name.components[k];
    std::string spelled = want;
    if (k >= name.hostComponents && listable) {
      const bool hit = cache && cache->count(path) != 0;
      ListedDirectory& listing = cache ? (*cache)[path] : uncached;
      if (!hit) listInto(host, path, listing);
      listable = listing.listed;
      if (listable) spelled = spellingIn(listing, want);
    }
    path = host.childPath(path, spelled);
  }
  return path;
}

void splitHostPath(const FileSystem& host, const std::string& path, std::string& directory,
                   std::string& name) {
  std::vector<std::string> parts = host.splitPath(path);
  name = parts.empty() ? std::string() : parts.back();
  if (!parts.empty()) parts.pop_back();
  directory = host.rootPath();
  for (const std::string& part : parts) directory = host.childPath(directory, part);
}

std::vector<std::string> everySpellingOnHost(FileSystem& host, const CanonicalName& name,
                                             ListingCache* cache) {
  if (name.components.size() <= name.hostComponents) return {resolveOnHost(host, name, cache)};
  CanonicalName parent = name;
  parent.components.pop_back();
  const std::string directory = resolveOnHost(host, parent, cache);
  ListedDirectory uncached;
  const bool hit = cache && cache->count(directory) != 0;
  ListedDirectory& listing = cache ? (*cache)[directory] : uncached;
  if (!hit) listInto(host, directory, listing);
  const std::string key = upperAscii(name.components.back());
  std::vector<std::string> paths = {resolveOnHost(host, name, cache)};
  auto twin = std::lower_bound(listing.spellings.begin(), listing.spellings.end(),
                               std::pair<std::string, std::string>(key, {}));
  for (; twin != listing.spellings.end() && twin->first == key; ++twin) {
    const std::string path = host.childPath(directory, twin->second);
    if (path != paths.front()) paths.push_back(path);
  }
  return paths;
}

}  // namespace vornel
