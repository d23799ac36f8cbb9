#include "dos/run_file_system.h"

namespace vornel {

HostFailure RunFileSystem::currentDirectory(std::string& path) {
  auto it = cwd_.find(-1);
  if (it == cwd_.end()) {
    Answer a;
    a.failure = host_.currentDirectory(a.path);
    it = cwd_.emplace(-1, a).first;
  }
  if (it->second.failure == HostFailure::none) path = it->second.path;
  return it->second.failure;
}

HostFailure RunFileSystem::listDirectory(const std::string& path, std::vector<DirEntry>& entries) {
  auto it = listings_.find(path);
  if (it == listings_.end()) {
    Listing l;
    l.failure = host_.listDirectory(path, l.entries);
    it = listings_.emplace(path, std::move(l)).first;
  }
  entries.insert(entries.end(), it->second.entries.begin(), it->second.entries.end());
  return it->second.failure;
}

HostFailure RunFileSystem::driveRoot(char letter, std::string& path) {
  auto it = roots_.find(letter);
  if (it == roots_.end()) {
    Answer a;
    a.failure = host_.driveRoot(letter, a.path);
    it = roots_.emplace(letter, a).first;
  }
  if (it->second.failure == HostFailure::none) path = it->second.path;
  return it->second.failure;
}

HostFailure RunFileSystem::driveDirectory(char letter, std::string& path) {
  auto it = cwd_.find(letter);
  if (it == cwd_.end()) {
    Answer a;
    a.failure = host_.driveDirectory(letter, a.path);
    it = cwd_.emplace(letter, a).first;
  }
  if (it->second.failure == HostFailure::none) path = it->second.path;
  return it->second.failure;
}

}  // namespace vornel
