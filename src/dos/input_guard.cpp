#include "dos/input_guard.h"

#include "dos/strings.h"

namespace vornel {

namespace {

// The last component of `path` with its ASCII letters' case turned over;
// nothing when it has no letter.
std::optional<std::string> otherCase(const FileSystem& fs, const std::string& path) {
  std::vector<std::string> parts = fs.splitPath(path);
  if (parts.empty()) return std::nullopt;
  std::string& last = parts.back();
  bool letter = false;
  for (char& c : last) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
      letter = true;
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
      letter = true;
    }
  }
  if (!letter) return std::nullopt;
  std::string out = fs.rootPath();
  for (const std::string& p : parts) out = fs.childPath(out, p);
  return out;
}

std::string upperPathOf(const EntryPlace& place) {
  if (!place.resolvedPath.empty()) return upperAscii(place.resolvedPath);
  return upperAscii(place.directoryPath) + "/" + upperAscii(place.name);
}

}  // namespace

void InputGuard::detectManyIdentities(FileSystem& fs) {
  std::string cwd;
  if (fs.currentDirectory(cwd) != HostFailure::none) return;
  const std::optional<std::string> other = otherCase(fs, cwd);
  if (!other) return;
  const EntryInfo here = fs.inspect(cwd);
  const EntryInfo there = fs.inspect(*other);
  // A case-sensitive file system has no such directory, or another one
  // beside it: then the names are not alike either, and nothing is lost.
  manyIdentities_ = here.kind == EntryKind::directory && there.kind == EntryKind::directory &&
                    !(here.id == there.id);
}

void InputGuard::protect(const EntryPlace& place, std::optional<FileId> id) {
  inputs_.push_back({place, upperAscii(place.name), upperPathOf(place), id});
}

bool InputGuard::isInput(const EntryPlace& place, EntryKind kind, const FileId& id) const {
  const std::string upperName = upperAscii(place.name);
  const std::string upperPath = upperPathOf(place);
  for (const Input& input : inputs_) {
    if (manyIdentities_) {
      if (input.upperPath == upperPath) return true;
      continue;
    }
    if (kind != EntryKind::missing && input.id && *input.id == id) return true;
    // A new file under an input's name is that input's to the run.
    if (input.place.directory && place.directory && *input.place.directory == *place.directory &&
        input.upperName == upperName) {
      return true;
    }
  }
  return false;
}

}  // namespace vornel
