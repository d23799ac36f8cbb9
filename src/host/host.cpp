/*
 * Supplies FileSystem's default path handling, for paths separated by slashes.
 */
#include "host/host.h"

namespace vornel {

std::vector<std::string> FileSystem::splitPath(const std::string& path) const {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c != '/') {
      part += c;
      continue;
    }
    // Skipping empty parts makes "//a/" give just "a", and "/" no components.
    if (!part.empty()) parts.push_back(part);
    part.clear();
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string FileSystem::rootPath() const { return "/"; }

std::string FileSystem::childPath(const std::string& directory, const std::string& name) const {
  // The root already ends in its slash.
  return directory == rootPath() ? directory + name : directory + "/" + name;
}

}  // namespace vornel
