#pragma once
// What no bulletin may replace: every file the run reads, known by what it
// is (its identity, taken from its open handle where the run opens it) and
// by where it lies (its directory and its name, case ignored), so that an
// alias, a link or a new file put under an input's name is refused alike.

#include <optional>
#include <string>
#include <vector>

#include "host/file_system.h"

namespace vornel {

/// Where an entry lies: its directory's identity and host path, and its name.
struct EntryPlace {
  std::optional<FileId> directory;
  std::string directoryPath;
  std::string name;
  /// Where a file system with many identities per file compares it: its
  /// path with every link and alias resolved (through the directory's
  /// handle where the run holds one); empty elsewhere.
  std::string resolvedPath = {};
};

class InputGuard {
 public:
  /// Looks once whether the file system gives one file several identities
  /// (the current directory spelled in another case is another file to
  /// it, as FAT through FUSE does); every comparison is then by the places
  /// with every link and alias resolved (`EntryPlace::resolvedPath`), case
  /// ignored.
  void detectManyIdentities(FileSystem& fs);
  bool manyIdentities() const { return manyIdentities_; }

  /// Protects the file at `place`, with its identity when known.
  void protect(const EntryPlace& place, std::optional<FileId> id);
  /// True when an entry of this kind and identity at `place` is an input,
  /// or lies where one does.
  bool isInput(const EntryPlace& place, EntryKind kind, const FileId& id) const;

 private:
  struct Input {
    EntryPlace place;
    std::string upperName;
    std::string upperPath;
    std::optional<FileId> id;
  };
  std::vector<Input> inputs_;
  bool manyIdentities_ = false;
};

}  // namespace vornel
