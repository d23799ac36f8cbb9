#pragma once
// The file system as one run sees it: each directory is listed once and the
// current directory (and each drive's) asked for once, however many names
// are resolved and templates searched for in them. A run changes no name it
// resolves or searches for but the bulletins', which it resolves before it
// publishes them, so nothing it looks up goes stale. What must be fresh is
// asked of a Directory handle instead (the leftovers swept and the entry a
// bulletin replaces), never of these listings.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dos/file_name.h"
#include "host/file_system.h"

namespace vornel {

class RunFileSystem : public FileSystem {
 public:
  explicit RunFileSystem(FileSystem& host) : host_(host) {}

  HostResult openForReading(const std::string& path, std::unique_ptr<File>& file) override {
    return host_.openForReading(path, file);
  }
  HostResult openDirectory(const std::string& path, std::unique_ptr<Directory>& dir) override {
    return host_.openDirectory(path, dir);
  }
  HostResult makeDirectory(const std::string& path) override { return host_.makeDirectory(path); }
  EntryInfo inspect(const std::string& path) override { return host_.inspect(path); }
  std::string resolvedPath(const std::string& path) override { return host_.resolvedPath(path); }
  HostResult currentDirectory(std::string& path) override;
  HostResult listDirectory(const std::string& path, std::vector<DirEntry>& entries) override;
  std::vector<std::string> splitPath(const std::string& path) const override {
    return host_.splitPath(path);
  }
  std::string rootPath() const override { return host_.rootPath(); }
  std::string childPath(const std::string& directory, const std::string& name) const override {
    return host_.childPath(directory, name);
  }
  HostResult driveRoot(char letter, std::string& path) override;
  HostResult driveDirectory(char letter, std::string& path) override;
  std::string shownPath(const std::string& hostPath) const override {
    return host_.shownPath(hostPath);
  }

  /// Each listed directory's names by their upper-case form, for the names
  /// the run resolves: made once from the one listing.
  ListingCache& spellings() { return spellings_; }

 private:
  struct Answer {
    HostResult failure = HostFailure::none;
    std::string path;
  };
  struct Listing {
    HostResult failure = HostFailure::none;
    std::vector<DirEntry> entries;
  };
  // The answer remembered under `key`, asked of the host the first time.
  static HostResult asked(std::map<int, Answer>& answers, int key,
                          const std::function<HostResult(std::string&)>& ask, std::string& path);

  FileSystem& host_;
  std::map<std::string, Listing> listings_;
  ListingCache spellings_;
  std::map<int, Answer> cwd_;    ///< by drive letter; -1 for the process's own
  std::map<int, Answer> roots_;  ///< by drive letter
};

}  // namespace vornel
