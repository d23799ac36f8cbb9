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

std::string FakeHost::followed(const std::string& path) const {
  std::string p = normal(path);
  for (int hops = 0; hops < 8; ++hops) {
    auto link = symlinks_.find(p);
    if (link == symlinks_.end()) break;
    p = normal(link->second);
  }
  return p;
}

FakeHost::Node* FakeHost::parentOf(const std::string& path) {
  std::string p = normal(path);
  auto slash = p.find_last_of('/');
  return find(slash == 0 ? "/" : p.substr(0, slash));
}

FakeHost::Node* FakeHost::find(const std::string& path) {
  auto it = names_.find(followed(path));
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

void FakeHost::addSymlink(const std::string& path, const std::string& target) {
  makeParents(path);
  names_.erase(normal(path));
  symlinks_[normal(path)] = target;
}

void FakeHost::remove(const std::string& path) {
  auto it = names_.find(normal(path));
  symlinks_.erase(normal(path));
  if (it == names_.end()) return;
  const std::uint64_t inode = it->second;
  names_.erase(it);
  dropIfUnreached(inode);
}

// A file that lost its last name and handle is gone, as on a disk.
void FakeHost::dropIfUnreached(std::uint64_t inode) {
  for (const auto& [name, i] : names_) {
    if (i == inode) return;
  }
  for (const auto& [handle, o] : open_) {
    if (o.inode == inode) return;
  }
  nodes_.erase(inode);
}

bool FakeHost::exists(const std::string& path) const { return names_.count(followed(path)) != 0; }

int FakeHost::namelessFiles() const {
  int count = 0;
  for (const auto& [inode, n] : nodes_) {
    bool named = false;
    for (const auto& [name, i] : names_) named = named || i == inode;
    if (!named) ++count;
  }
  return count;
}

std::optional<std::string> FakeHost::contents(const std::string& path) const {
  auto it = names_.find(followed(path));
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

HostFailure FakeHost::createUnpublished(const std::string& path, FileHandle& handle) {
  if (symlinks_.count(normal(path)) != 0) return HostFailure::refused;
  Node* n = find(path);
  if (n) {
    if (n->openFailure != HostFailure::none) return n->openFailure;
    if (n->kind == EntryKind::directory || n->readOnly) return HostFailure::refused;
    if (n->kind == EntryKind::device) return HostFailure::invalidUnit;
  }
  Node* parent = parentOf(path);
  if (!parent || parent->kind != EntryKind::directory) return HostFailure::missingDirectory;
  if (parent->openFailure != HostFailure::none) return parent->openFailure;
  if (openHandles() >= handleLimit) return HostFailure::noHandle;
  const std::uint64_t inode = nextInode_++;
  Node& fresh = nodes_[inode];
  fresh.inode = inode;
  if (n) {
    fresh.writeCapacity = n->writeCapacity;
    fresh.writeFailure = n->writeFailure;
  }
  handle = nextHandle_++;
  open_[handle] = Open{inode, 0, true, true};
  return HostFailure::none;
}

HostFailure FakeHost::publish(FileHandle handle, const std::string& path) {
  auto it = open_.find(handle);
  if (it == open_.end() || !it->second.unpublished) return HostFailure::refused;
  if (auto f = publishFailures.find(normal(path)); f != publishFailures.end()) return f->second;
  symlinks_.erase(normal(path));
  const auto old = names_.find(normal(path));
  const std::optional<std::uint64_t> replaced =
      old == names_.end() ? std::nullopt : std::optional<std::uint64_t>(old->second);
  names_[normal(path)] = it->second.inode;
  it->second.unpublished = false;
  if (replaced) dropIfUnreached(*replaced);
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

void FakeHost::closeFile(FileHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return;
  if (it->second.unpublished) nodes_.erase(it->second.inode);
  open_.erase(it);
}

FileId FakeHost::identity(FileHandle handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? FileId{} : FileId{1, it->second.inode};
}

EntryInfo FakeHost::inspect(const std::string& path) {
  const bool symbolic = symlinks_.count(normal(path)) != 0;
  Node* n = find(path);
  EntryInfo info;
  info.symbolicLink = symbolic;
  if (!n) return info;
  info.kind = n->kind;
  info.readOnly = n->readOnly;
  info.id = {1, n->inode};
  return info;
}

HostFailure FakeHost::lockDirectoryOf(const std::string&, unsigned waitSeconds) {
  lockWaitAsked = waitSeconds;
  if (lockHeldElsewhere) return HostFailure::sharingConflict;
  locked = true;
  return HostFailure::none;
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
  // Symbolic links list as what they reach; a dangling one is passed over.
  for (const auto& [name, target] : symlinks_) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = name.substr(prefix.size());
    if (rest.find('/') != std::string::npos) continue;
    if (const Node* n = find(name)) entries.push_back({rest, n->kind, n->readOnly});
  }
  return HostFailure::none;
}

}  // namespace vornel
