/*
 * Splits and joins host paths by POSIX rules, as defaults a host may override, and judges whether
 * what lies under the lock file's name may be taken.
 */
#include "host/host.h"

namespace vornel {

// Empty components are dropped: "//a/b/" gives "a", "b", and "/" gives none.
std::vector<std::string> FileSystem::splitPath(const std::string& path) const {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c != '/') {
      part += c;
      continue;
    }
    if (!part.empty()) parts.push_back(part);
    part.clear();
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

StrangeLockFile strangenessOf(const FoundLockFile& found, const InputTest& isInput) {
  switch (found.kind) {
    case FoundLockFile::Kind::symbolicLink: return StrangeLockFile::symbolicLink;
    case FoundLockFile::Kind::directory: return StrangeLockFile::directory;
    case FoundLockFile::Kind::other: return StrangeLockFile::notAFile;
    case FoundLockFile::Kind::file: break;
  }
  if (found.names != 1) return StrangeLockFile::otherNames;
  if (found.ownedByStranger) return StrangeLockFile::otherOwner;
  // `Directory::lock` passes an empty test, and calling an empty std::function would throw.
  if (found.identity && isInput && isInput(*found.identity)) return StrangeLockFile::input;
  return StrangeLockFile::none;
}

std::string FileSystem::rootPath() const { return "/"; }

std::string FileSystem::childPath(const std::string& directory, const std::string& name) const {
  // The root already ends in its separator: "/" and "a" give "/a", not "//a".
  return directory == rootPath() ? directory + name : directory + "/" + name;
}

}  // namespace vornel
