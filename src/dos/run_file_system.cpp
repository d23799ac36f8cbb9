/*
 * Answers repeated questions about directories from maps filled on the first asking; a failure is
 * remembered just as a success is, so the host is not asked again.
 */
#include "dos/run_file_system.h"

namespace vornel {

HostResult RunFileSystem::asked(std::map<int, Answer>& answers, int key,
                                const std::function<HostResult(std::string&)>& ask,
                                std::string& path) {
  auto it = answers.find(key);
  if (it == answers.end()) {
    Answer a;
    a.failure = ask(a.path);
    it = answers.emplace(key, a).first;
  }
  // On failure the caller's path is left as it was.
  if (it->second.failure == HostFailure::none) path = it->second.path;
  return it->second.failure;
}

HostResult RunFileSystem::currentDirectory(std::string& path) {
  // The key -1 cannot meet a drive letter's code, such as 67 for 'C', in the map shared with
  // driveDirectory.
  return asked(cwd_, -1, [&](std::string& p) { return host_.currentDirectory(p); }, path);
}

HostResult RunFileSystem::listDirectory(const std::string& path, std::vector<DirEntry>& entries) {
  auto it = listings_.find(path);
  if (it == listings_.end()) {
    Listing l;
    l.failure = host_.listDirectory(path, l.entries);
    it = listings_.emplace(path, std::move(l)).first;
  }
  // Appends, so entries the caller already holds stay; whatever a failed listing gathered is
  // handed over too, along with its failure.
  entries.insert(entries.end(), it->second.entries.begin(), it->second.entries.end());
  return it->second.failure;
}

HostResult RunFileSystem::driveRoot(char letter, std::string& path) {
  return asked(roots_, letter, [&](std::string& p) { return host_.driveRoot(letter, p); }, path);
}

HostResult RunFileSystem::driveDirectory(char letter, std::string& path) {
  return asked(cwd_, letter, [&](std::string& p) { return host_.driveDirectory(letter, p); }, path);
}

}  // namespace vornel
