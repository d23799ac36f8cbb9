#include "testing/fake_host.h"

#include <algorithm>
#include <stdexcept>

namespace vornel {

FakeHost::FakeHost() {
  nodes_[0].kind = EntryKind::directory;
  names_["/"] = 0;
  addDirectory("/work");
}

std::string FakeHost::normal(const std::string& path) const {
  std::string full = path.empty() || path[0] != '/' ? cwd + "/" + path : path;
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 0; i <= full.size(); ++i) {
    if (i == full.size() || full[i] == '/') {
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    } else {
      part += full[i];
    }
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

FakeHost::Node* FakeHost::find(const std::string& path) {
  auto it = names_.find(normal(path));
  return it == names_.end() ? nullptr : byInode(it->second);
}

FakeHost::Node* FakeHost::byInode(std::uint64_t inode) {
  auto it = nodes_.find(inode);
  return it == nodes_.end() ? nullptr : &it->second;
}

FakeHost::Node* FakeHost::node(const std::string& path) { return find(path); }

void FakeHost::makeParents(const std::string& path) {
  std::string p = normal(path);
  auto slash = p.find_last_of('/');
  std::string parent = slash == 0 ? "/" : p.substr(0, slash);
  if (!find(parent)) addDirectory(parent);
}

FakeHost::Node& FakeHost::addFile(const std::string& path, std::string bytes) {
  makeParents(path);
  std::uint64_t inode = nextInode_++;
  Node& n = nodes_[inode];
  n.kind = EntryKind::regular;
  n.bytes = std::move(bytes);
  n.inode = inode;
  names_[normal(path)] = inode;
  return n;
}

FakeHost::Node& FakeHost::addDirectory(const std::string& path) {
  if (normal(path) != "/") makeParents(path);
  std::uint64_t inode = nextInode_++;
  Node& n = nodes_[inode];
  n.kind = EntryKind::directory;
  n.inode = inode;
  names_[normal(path)] = inode;
  return n;
}

FakeHost::Node& FakeHost::addDevice(const std::string& path) {
  Node& n = addFile(path);
  n.kind = EntryKind::device;
  return n;
}

void FakeHost::addLink(const std::string& path, const std::string& target) {
  auto it = names_.find(normal(target));
  if (it == names_.end()) throw std::logic_error("link to a missing node");
  makeParents(path);
  names_[normal(path)] = it->second;
}

void FakeHost::remove(const std::string& path) { names_.erase(normal(path)); }

bool FakeHost::exists(const std::string& path) const { return names_.count(normal(path)) != 0; }

std::optional<std::string> FakeHost::contents(const std::string& path) const {
  auto it = names_.find(normal(path));
  if (it == names_.end()) return std::nullopt;
  return nodes_.at(it->second).bytes;
}

HostFailure FakeHost::openForReading(const std::string& path, FileHandle& handle) {
  Node* n = find(path);
  if (!n) {
    std::string p = normal(path);
    auto slash = p.find_last_of('/');
    Node* parent = find(slash == 0 ? "/" : p.substr(0, slash));
    return parent && parent->kind == EntryKind::directory ? HostFailure::missingFile
                                                          : HostFailure::missingDirectory;
  }
  if (n->openFailure != HostFailure::none) return n->openFailure;
  if (n->kind == EntryKind::directory) return HostFailure::refused;
  if (n->kind == EntryKind::device) return HostFailure::invalidUnit;
  if (openHandles() >= handleLimit) return HostFailure::noHandle;
  handle = nextHandle_++;
  open_[handle] = Open{n->inode, 0, false};
  return HostFailure::none;
}

HostFailure FakeHost::createForWriting(const std::string& path, FileHandle& handle) {
  Node* n = find(path);
  if (n) {
    if (n->openFailure != HostFailure::none) return n->openFailure;
    if (n->kind == EntryKind::directory || n->readOnly) return HostFailure::refused;
    if (n->kind == EntryKind::device) return HostFailure::invalidUnit;
  } else {
    std::string p = normal(path);
    auto slash = p.find_last_of('/');
    Node* parent = find(slash == 0 ? "/" : p.substr(0, slash));
    if (!parent || parent->kind != EntryKind::directory) return HostFailure::missingDirectory;
  }
  if (openHandles() >= handleLimit) return HostFailure::noHandle;
  if (!n) n = &addFile(path);
  n->bytes.clear();
  handle = nextHandle_++;
  open_[handle] = Open{n->inode, 0, true};
  return HostFailure::none;
}

HostFailure FakeHost::readBlock(FileHandle handle, char* buffer, std::size_t size,
                                std::size_t& got) {
  got = 0;
  auto it = open_.find(handle);
  if (it == open_.end()) return HostFailure::refused;
  Node* n = byInode(it->second.inode);
  Open& o = it->second;
  if (n->readFailure != HostFailure::none && o.position >= n->readFailAfter) {
    return n->readFailure;
  }
  std::size_t left = o.position < n->bytes.size() ? n->bytes.size() - o.position : 0;
  got = std::min(size, left);
  if (n->readFailure != HostFailure::none) got = std::min(got, n->readFailAfter - o.position);
  std::copy_n(n->bytes.data() + o.position, got, buffer);
  o.position += got;
  return HostFailure::none;
}

HostFailure FakeHost::writeBlock(FileHandle handle, const char* data, std::size_t size,
                                 std::size_t& written) {
  written = 0;
  auto it = open_.find(handle);
  if (it == open_.end()) return HostFailure::refused;
  Node* n = byInode(it->second.inode);
  std::size_t room = size;
  if (n->writeCapacity) {
    room = n->bytes.size() < *n->writeCapacity ? *n->writeCapacity - n->bytes.size() : 0;
    room = std::min(room, size);
  }
  n->bytes.append(data, room);
  written = room;
  if (written < size) {
    return n->writeFailure != HostFailure::none ? n->writeFailure : HostFailure::shortWrite;
  }
  return HostFailure::none;
}

void FakeHost::closeFile(FileHandle handle) { open_.erase(handle); }

FileId FakeHost::identity(FileHandle handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? FileId{} : FileId{1, it->second.inode};
}

EntryInfo FakeHost::inspect(const std::string& path) {
  Node* n = find(path);
  if (!n) return {};
  return {n->kind, n->readOnly, {1, n->inode}};
}

HostFailure FakeHost::currentDirectory(std::string& path) {
  if (cwdFails) return HostFailure::invalidUnit;
  path = cwd;
  return HostFailure::none;
}

// One drive, C:, as on the POSIX host.
HostFailure FakeHost::driveRoot(char letter, std::string& path) {
  if (letter != 0 && letter != 'C') return HostFailure::invalidUnit;
  path = "/";
  return HostFailure::none;
}

HostFailure FakeHost::driveDirectory(char letter, std::string& path) {
  if (letter != 0 && letter != 'C') return HostFailure::invalidUnit;
  return currentDirectory(path);
}

HostFailure FakeHost::listDirectory(const std::string& path, std::vector<DirEntry>& entries) {
  if (listFailure != HostFailure::none) return listFailure;
  Node* dir = find(path);
  if (!dir) return HostFailure::missingDirectory;
  if (dir->kind != EntryKind::directory) return HostFailure::missingDirectory;
  std::string prefix = normal(path);
  if (prefix != "/") prefix += "/";
  for (const auto& [name, inode] : names_) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = name.substr(prefix.size());
    if (rest.find('/') != std::string::npos) continue;
    const Node& n = nodes_.at(inode);
    entries.push_back({rest, n.kind, n.readOnly, n.hidden, n.system});
  }
  return HostFailure::none;
}

}  // namespace vornel
