/*
 * An in-memory file system for tests, with faults a test can switch on. names_ maps paths to inode
 * numbers, symlinks_ maps links to their targets, nodes_ maps the numbers to Nodes, and open_
 * holds the file handles. Hard links are names that share an inode, and a file or directory object
 * finds its Node by number, so a rename does not disturb it. Lookups go through normal, followed,
 * stored and find; calls that change a name use normal for it and so act on a link itself.
 * dropIfUnreached erases a Node that neither name nor handle reaches.
 */
#include "testing/fake_host.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace vornel {

FakeHost::FakeHost() {
  // The root goes in by hand under inode 0, because makeParents climbs until it finds a parent
  // that exists.
  nodes_[0].kind = EntryKind::directory;
  names_["/"] = 0;
  addDirectory("/work");
}

// Works on the text alone and follows no link. With cwd "/work", "../a//b/." becomes "/a/b": empty
// parts and "." drop out, and ".." takes back the part before it or does nothing at the root.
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

// Every link on the way followed, as the system does: a link to a
// directory leads the rest of the path with it.
std::string FakeHost::followed(const std::string& path) const {
  std::string p = normal(path);
  // A link that leads back to itself would go round for good; after 16 replacements the path is
  // returned as it then stands.
  for (int hops = 0; hops < 16; ++hops) {
    bool moved = false;
    // Tries the shortest prefix first and starts over after a replacement, since the target may
    // hold links of its own. With "/work/l" linking to "d", "/work/l/a" becomes "/work/d/a".
    for (std::size_t end = p.find('/', 1);; end = p.find('/', end + 1)) {
      const std::string prefix = p.substr(0, end);
      if (auto link = symlinks_.find(prefix); link != symlinks_.end()) {
        const std::string target = link->second.empty() || link->second[0] == '/'
                                       ? link->second
                                       : prefix.substr(0, prefix.find_last_of('/')) + "/" +
                                             link->second;
        p = normal(target + (end == std::string::npos ? "" : p.substr(end)));
        moved = true;
        break;
      }
      if (end == std::string::npos) break;
    }
    if (!moved) break;
  }
  return p;
}

std::string FakeHost::resolvedPath(const std::string& path) {
  const std::string p = followed(path);
  return names_.count(stored(p)) != 0 ? stored(p) : p;
}

FakeHost::Node* FakeHost::parentOf(const std::string& path) {
  std::string p = normal(path);
  auto slash = p.find_last_of('/');
  return find(slash == 0 ? "/" : p.substr(0, slash));
}

// Without identityPerSpelling a path has to match exactly. With it the exact name still wins;
// failing that, the first name equal but for ASCII case is taken, so "/work/a.ans" finds
// "/work/A.ANS". A path that matches nothing comes back with its links followed.
std::string FakeHost::stored(const std::string& path) const {
  const std::string p = followed(path);
  if (!identityPerSpelling || names_.count(p) != 0) return p;
  const auto upper = [](std::string u) {
    for (char& c : u) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return u;
  };
  for (const auto& [name, inode] : names_) {
    if (upper(name) == upper(p)) return name;
  }
  return p;
}

// The pointer leads into nodes_ and is null for a missing path or a dangling link. It goes stale
// when dropIfUnreached erases the Node.
FakeHost::Node* FakeHost::find(const std::string& path) {
  auto it = names_.find(stored(path));
  return it == names_.end() ? nullptr : byInode(it->second);
}

FileId FakeHost::idOf(std::uint64_t inode, const std::string& spelling) const {
  // Hard links share an inode and so one identity here.
  if (!identityPerSpelling) return {1, inode};
  // Each spelling its own number, as a FUSE FAT mount gives them.
  std::uint64_t hash = 1469598103934665603u;
  for (char c : normal(spelling)) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  // An inode owns a block of 1000003 numbers and the hash picks one in it: inode 1 has 1000003 to
  // 2000005, and inode 2 starts right after. Different inodes so keep apart, while two spellings
  // of one usually differ.
  return {1, inode * 1000003u + hash % 1000003u};
}

// Searches by number, so a directory object learns its present name after a rename. With several
// names the first in names_ is given, with none an empty string.
std::string FakeHost::pathOfInode(std::uint64_t inode) const {
  for (const auto& [name, i] : names_) {
    if (i == inode) return name;
  }
  return {};
}

FakeHost::Node* FakeHost::byInode(std::uint64_t inode) {
  auto it = nodes_.find(inode);
  return it == nodes_.end() ? nullptr : &it->second;
}

FakeHost::Node* FakeHost::node(const std::string& path) { return find(path); }

// Calls addDirectory, which calls back here for the next level up, until a parent exists.
void FakeHost::makeParents(const std::string& path) {
  std::string p = normal(path);
  auto slash = p.find_last_of('/');
  std::string parent = slash == 0 ? "/" : p.substr(0, slash);
  if (!find(parent)) addDirectory(parent);
}

// A path that exists is pointed at a fresh inode; a handle open on the old one goes on with the
// old Node.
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

// The target is looked up under its own name with no link followed, and has to exist, since the
// new name shares its inode.
void FakeHost::addLink(const std::string& path, const std::string& target) {
  auto it = names_.find(normal(target));
  if (it == names_.end()) throw std::logic_error("link to a missing node");
  makeParents(path);
  names_[normal(path)] = it->second;
}

// The target is kept as written and may be missing; followed resolves a relative one from the
// link's directory. A name at that path is taken out, so the link stands alone there.
void FakeHost::addSymlink(const std::string& path, const std::string& target) {
  makeParents(path);
  names_.erase(normal(path));
  symlinks_[normal(path)] = target;
}

void FakeHost::remove(const std::string& path) {
  auto it = names_.find(normal(path));
  symlinks_.erase(normal(path));
  if (it == names_.end()) return;
  // The number is copied first, because erasing the name ends the iterator's life. The name has to
  // be gone before dropIfUnreached looks, or it would still count.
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

bool FakeHost::exists(const std::string& path) const { return names_.count(stored(path)) != 0; }

// Counts Nodes without a name, such as a file from createUnnamed that link has not named yet, so a
// test can tell whether one was left behind.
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
  auto it = names_.find(stored(path));
  if (it == names_.end()) return std::nullopt;
  return nodes_.at(it->second).bytes;
}

// Holds just the handle number; position and inode stay in the host's open_, so the host has to
// outlive the file.
class FakeHost::FakeFile : public File {
 public:
  FakeFile(FakeHost& host, int handle) : host_(host), handle_(handle) {}
  // The handle goes before dropIfUnreached looks, otherwise a file already removed by name would
  // keep its Node.
  ~FakeFile() override {
    const std::uint64_t inode = host_.open_.at(handle_).inode;
    host_.open_.erase(handle_);
    host_.dropIfUnreached(inode);
  }
  FakeFile(const FakeFile&) = delete;
  FakeFile& operator=(const FakeFile&) = delete;
  std::uint64_t inode() const { return host_.open_.at(handle_).inode; }

  // readFailAfter is a place in the file, not a count per call. With it at 10 and a buffer of 8, a
  // longer file gives 8 bytes, then 2, then the failure. A file that ends earlier reads to its end
  // and then succeeds with got 0.
  HostResult read(char* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    Open& o = host_.open_.at(handle_);
    Node* n = host_.byInode(o.inode);
    if (n->readFailure != HostFailure::none && o.position >= n->readFailAfter) {
      return host_.told(n->readFailure);
    }
    std::size_t left = o.position < n->bytes.size() ? n->bytes.size() - o.position : 0;
    got = std::min(size, left);
    // Cannot go below zero: the test above has already returned if position reached readFailAfter.
    if (n->readFailure != HostFailure::none) got = std::min(got, n->readFailAfter - o.position);
    std::copy_n(n->bytes.data() + o.position, got, buffer);
    o.position += got;
    return HostFailure::none;
  }

  // Appends, whatever position says. writeCapacity limits the whole file: with 10 allowed and 8
  // held, a write of 5 stores 2, sets written to 2 and fails with writeFailure, or with shortWrite
  // when none is set.
  HostResult write(const char* data, std::size_t size, std::size_t& written) override {
    Node* n = host_.byInode(inode());
    std::size_t room = size;
    if (n->writeCapacity) {
      room = n->bytes.size() < *n->writeCapacity ? *n->writeCapacity - n->bytes.size() : 0;
      room = std::min(room, size);
    }
    n->bytes.append(data, room);
    written = room;
    if (written < size) {
      return host_.told(n->writeFailure != HostFailure::none ? n->writeFailure
                                                             : HostResult(HostFailure::shortWrite));
    }
    return HostFailure::none;
  }

  HostResult sync() override { return HostFailure::none; }
  FileId identity() override {
    const Open& o = host_.open_.at(handle_);
    return host_.idOf(o.inode, o.spelling);
  }
  void setPermissions(const Permissions&) override {}

 private:
  FakeHost& host_;
  int handle_;
};

// Its lifetime is the lock: locked is true while it exists, and the directory's sync copies that
// into lockedAtFlush, which shows whether names were flushed under the lock.
class FakeHost::FakeLock : public DirectoryLock {
 public:
  explicit FakeLock(FakeHost& host) : host_(host) { host_.locked = true; }
  ~FakeLock() override { host_.locked = false; }
  FakeLock(const FakeLock&) = delete;
  FakeLock& operator=(const FakeLock&) = delete;

 private:
  FakeHost& host_;
};

// By the directory's node, never its name: a directory renamed or replaced
// meanwhile changes nothing, as with a real handle.
class FakeHost::FakeDirectory : public Directory {
 public:
  FakeDirectory(FakeHost& host, std::uint64_t inode, std::string spelling)
      : host_(host), inode_(inode), spelling_(std::move(spelling)) {}

  FileId identity() override { return host_.idOf(inode_, spelling_); }
  std::string path() override { return host_.pathOfInode(inode_); }

  EntryStatus entry(const std::string& name) override {
    EntryStatus e;
    const std::string path = at(name);
    // Cleared first, so that a missing entry or a link does not leave the file of an earlier call
    // for created to copy write faults from.
    last_ = 0;
    e.symbolicLink = host_.symlinks_.count(host_.normal(path)) != 0;
    Node* n = host_.find(path);
    if (!n) return e;
    if (!e.symbolicLink) last_ = n->inode;
    // A directory's openFailure is left for created, where it stops new files from being made in
    // it.
    if (n->openFailure != HostFailure::none && n->kind != EntryKind::directory) {
      e.failure = host_.told(n->openFailure);
      return e;
    }
    e.kind = n->kind;
    e.readOnly = n->readOnly;
    // By the spelling the directory was opened by, as FUSE numbers them.
    e.id = host_.idOf(n->inode, spelling_ + "/" + name);
    e.permissions = {0644, n->owner, 0};
    return e;
  }

  HostResult names(std::vector<std::string>& names) override {
    std::vector<DirEntry> entries;
    const HostResult f = host_.listDirectory(host_.pathOfInode(inode_), entries);
    for (DirEntry& e : entries) names.push_back(std::move(e.name));
    return f;
  }

  HostResult createUnnamed(std::unique_ptr<File>& file) override {
    if (!host_.unnamedFiles) return HostFailure::unsupported;
    return created(file);
  }

  HostResult createExclusive(const std::string& name, std::unique_ptr<File>& file) override {
    const std::string path = host_.normal(at(name));
    if (host_.names_.count(path) != 0 || host_.symlinks_.count(path) != 0) {
      return HostFailure::nameTaken;
    }
    const HostResult f = created(file);
    // The name goes in after success, so a refused creation leaves nothing behind. The cast relies
    // on created handing out a FakeFile.
    if (f == HostFailure::none) host_.names_[path] = static_cast<FakeFile&>(*file).inode();
    return f;
  }

  HostResult link(File& file, const std::string& name) override {
    const std::string path = host_.normal(at(name));
    if (host_.names_.count(path) != 0 || host_.symlinks_.count(path) != 0) {
      return HostFailure::nameTaken;
    }
    host_.names_[path] = static_cast<FakeFile&>(file).inode();
    return HostFailure::none;
  }

  HostResult rename(const std::string& from, const std::string& to) override {
    // The hook runs before the names are looked up, so what it adds or removes takes part in the
    // move.
    if (HostResult f = publishFailure(to); f != HostFailure::none) return f;
    return moveName(from, to);
  }

  // The rename itself, once the hook has run and no failure is injected.
  HostResult moveName(const std::string& from, const std::string& to) {
    const std::string source = host_.normal(at(from));
    const std::string target = host_.normal(at(to));
    auto it = host_.names_.find(source);
    if (it == host_.names_.end()) return HostFailure::missingFile;
    const std::uint64_t moved = it->second;
    host_.names_.erase(it);
    // A link at the target is replaced itself, not the file it leads to.
    host_.symlinks_.erase(target);
    const auto old = host_.names_.find(target);
    const std::optional<std::uint64_t> replaced =
        old == host_.names_.end() ? std::nullopt : std::optional<std::uint64_t>(old->second);
    // The target is repointed before the old inode is tested, or its own name would keep it alive.
    host_.names_[target] = moved;
    if (replaced) host_.dropIfUnreached(*replaced);
    // Counts renames and exchanges since the last directory sync, which sets it back to 0.
    ++host_.unflushedNames;
    return HostFailure::none;
  }

  HostResult exchange(const std::string& a, const std::string& b) override {
    if (!host_.exchanges) {
      // The hook runs on a host without exchange too, so a change made by a test lands before the
      // caller turns to another way.
      runHook(b);
      return HostFailure::unsupported;
    }
    if (HostResult f = publishFailure(b); f != HostFailure::none) return f;
    const std::string first = host_.normal(at(a));
    const std::string second = host_.normal(at(b));
    const auto take = [&](const std::string& path) {
      std::pair<std::optional<std::uint64_t>, std::optional<std::string>> e;
      if (auto n = host_.names_.find(path); n != host_.names_.end()) e.first = n->second;
      if (auto l = host_.symlinks_.find(path); l != host_.symlinks_.end()) e.second = l->second;
      return e;
    };
    // Both ends are copied before either is written, since put clears what stands at a path. An
    // end may be a name or a link, and no inode loses its last name, so nothing is dropped.
    const auto one = take(first);
    const auto other = take(second);
    if ((!one.first && !one.second) || (!other.first && !other.second)) {
      return HostFailure::missingFile;
    }
    const auto put = [&](const std::string& path, const auto& e) {
      host_.names_.erase(path);
      host_.symlinks_.erase(path);
      if (e.first) host_.names_[path] = *e.first;
      if (e.second) host_.symlinks_[path] = *e.second;
    };
    put(first, other);
    put(second, one);
    ++host_.unflushedNames;
    return HostFailure::none;
  }

  bool mayExchange() override { return host_.exchanges; }

  HostResult renameIfFree(const std::string& from, const std::string& to) override {
    if (!host_.exchanges) return HostFailure::unsupported;
    // Hook first, then the look at the target: a file the hook puts there is found and gives
    // nameTaken.
    if (HostResult f = publishFailure(to); f != HostFailure::none) return f;
    const std::string target = host_.normal(at(to));
    if (host_.names_.count(target) != 0 || host_.symlinks_.count(target) != 0) {
      return HostFailure::nameTaken;
    }
    return moveName(from, to);
  }

  HostResult remove(const std::string& name) override {
    const std::string path = host_.normal(at(name));
    if (host_.names_.count(path) == 0 && host_.symlinks_.count(path) == 0) {
      return HostFailure::missingFile;
    }
    host_.remove(path);
    return HostFailure::none;
  }

  HostResult sync() override {
    host_.unflushedNames = 0;
    ++host_.directoryFlushes;
    host_.lockedAtFlush = host_.locked;
    return HostFailure::none;
  }

  // As the real hosts do: what lies under the lock file's name is taken
  // over only when it is a plain file of one name, the run's user's, and
  // not an input; anything else is left alone, and reported.
  LockOutcome takeLock(unsigned waitSeconds, const InputTest& isInput) override {
    host_.lockWaitAsked = waitSeconds;
    LockOutcome out;
    // Judged before the conflict is tested, so found is filled in when the lock is held elsewhere
    // as well. waitSeconds is recorded, and nothing waits.
    out.found = strangeLockFile(isInput);
    if (host_.lockHeldElsewhere) {
      out.failure = HostFailure::sharingConflict;
      return out;
    }
    out.held = std::make_unique<FakeLock>(host_);
    return out;
  }

  std::optional<LockHolder> lockHolder() override {
    if (!host_.lockHeldElsewhere) return std::nullopt;
    return host_.lockHolder;
  }

 private:
  std::string at(const std::string& name) const {
    // Built from the directory's present name, so it follows a rename. An empty name gives the
    // directory itself, and the root gets no second slash.
    const std::string dir = host_.pathOfInode(inode_);
    if (name.empty()) return dir;
    return dir == "/" ? "/" + name : dir + "/" + name;
  }

  StrangeLockFile strangeLockFile(const InputTest& isInput) {
    const std::string path = host_.normal(at(lockFileName));
    FoundLockFile found;
    if (host_.symlinks_.count(path) != 0) {
      found.kind = FoundLockFile::Kind::symbolicLink;
      return strangenessOf(found, isInput);
    }
    const auto named = host_.names_.find(path);
    if (named == host_.names_.end()) return StrangeLockFile::none;
    const Node& n = host_.nodes_.at(named->second);
    if (n.kind == EntryKind::directory) found.kind = FoundLockFile::Kind::directory;
    if (n.kind == EntryKind::device) found.kind = FoundLockFile::Kind::other;
    found.names = 0;
    // Counts hard links, the file's own name among them, so a file with no other name gives 1.
    for (const auto& [name, inode] : host_.names_) found.names += inode == n.inode ? 1 : 0;
    found.ownedByStranger = n.owner != host_.userId();
    found.identity = host_.idOf(n.inode, spelling_ + "/" + lockFileName);
    return strangenessOf(found, isInput);
  }

  // The hook runs at the first step that gives a bulletin its name.
  void runHook(const std::string& to) {
    if (host_.beforePublish) host_.beforePublish(host_, host_.normal(at(to)));
  }

  HostResult publishFailure(const std::string& to) {
    // A failure the hook puts into publishFailures still applies to this step, as the lookup comes
    // after it.
    runHook(to);
    auto f = host_.publishFailures.find(host_.normal(at(to)));
    return f == host_.publishFailures.end() ? HostResult() : host_.told(f->second);
  }

  HostResult created(std::unique_ptr<File>& file) {
    // The refusals come before the inode is made, so a failed call adds no Node.
    if (host_.openHandles() >= host_.handleLimit) return HostFailure::noHandle;
    if (Node* dir = host_.byInode(inode_); dir && dir->openFailure != HostFailure::none) {
      return host_.told(dir->openFailure);
    }
    const std::uint64_t inode = host_.nextInode_++;
    Node& fresh = host_.nodes_[inode];
    fresh.inode = inode;
    // The write faults of the file it is to replace go with it.
    // Looked up again: the sweep may have removed that entry since.
    if (const Node* last = host_.byInode(last_)) {
      fresh.writeCapacity = last->writeCapacity;
      fresh.writeFailure = last->writeFailure;
    }
    const int handle = host_.nextHandle_++;
    host_.open_[handle] = Open{inode, 0, at("")};
    file = std::make_unique<FakeFile>(host_, handle);
    return HostFailure::none;
  }

  FakeHost& host_;
  std::uint64_t inode_;
  std::string spelling_;
  std::uint64_t last_ = 0;  ///< the entry looked at last, by inode (0: none)
};

HostResult FakeHost::openForReading(const std::string& path, std::unique_ptr<File>& file) {
  Node* n = find(path);
  if (!n) {
    std::string p = normal(path);
    auto slash = p.find_last_of('/');
    Node* parent = find(slash == 0 ? "/" : p.substr(0, slash));
    return parent && parent->kind == EntryKind::directory ? HostFailure::missingFile
                                                          : HostFailure::missingDirectory;
  }
  // An injected openFailure comes before the tests of kind. The handle limit is tested last, so
  // noHandle is told for a file that could otherwise be opened.
  if (n->openFailure != HostFailure::none) return told(n->openFailure);
  if (n->kind == EntryKind::directory) {
    return {HostFailure::refused, HostReason::directory};  // as the real hosts tell it
  }
  if (n->kind == EntryKind::device) return HostFailure::invalidUnit;
  if (openHandles() >= handleLimit) return HostFailure::noHandle;
  const int handle = nextHandle_++;
  open_[handle] = Open{n->inode, 0, path};
  file = std::make_unique<FakeFile>(*this, handle);
  return HostFailure::none;
}

HostResult FakeHost::openDirectory(const std::string& path, std::unique_ptr<Directory>& dir) {
  Node* n = find(path);
  if (!n || n->kind != EntryKind::directory) return HostFailure::missingDirectory;
  dir = std::make_unique<FakeDirectory>(*this, n->inode, path);
  return HostFailure::none;
}

HostResult FakeHost::makeDirectory(const std::string& path) {
  if (Node* n = find(path))
    return n->kind == EntryKind::directory ? HostFailure::none : HostFailure::refused;
  // addDirectory would make missing parents by itself, so this test is what limits the call to one
  // level.
  Node* parent = parentOf(path);
  if (!parent || parent->kind != EntryKind::directory) return HostFailure::missingDirectory;
  if (parent->readOnly) return HostFailure::refused;
  addDirectory(path);
  return HostFailure::none;
}

EntryInfo FakeHost::inspect(const std::string& path) {
  // Taken from the path before links are followed; the other fields describe what the link
  // reaches, and stay at their defaults when it is dangling.
  const bool symbolic = symlinks_.count(normal(path)) != 0;
  Node* n = find(path);
  EntryInfo info;
  info.symbolicLink = symbolic;
  if (!n) return info;
  info.kind = n->kind;
  info.readOnly = n->readOnly;
  info.id = idOf(n->inode, path);
  return info;
}

bool FakeHost::processLives(std::uint64_t id) {
  return id == pid ||
         std::find(livingProcesses.begin(), livingProcesses.end(), id) != livingProcesses.end();
}

namespace {
// Counts instead of setting a flag, so holds can overlap and the count returns to where it was
// once they are destroyed.
class FakeHeld : public Processes::Held {
 public:
  explicit FakeHeld(int& count) : count_(count) { ++count_; }
  ~FakeHeld() override { --count_; }
  FakeHeld(const FakeHeld&) = delete;
  FakeHeld& operator=(const FakeHeld&) = delete;

 private:
  int& count_;
};
}  // namespace

std::unique_ptr<Processes::Held> FakeHost::holdInterrupts() {
  return std::make_unique<FakeHeld>(interruptsHeld);
}

HostResult FakeHost::currentDirectory(std::string& path) {
  if (cwdFails) return HostFailure::invalidUnit;
  path = cwd;
  return HostFailure::none;
}

// One drive, C:, as on the POSIX host.
HostResult FakeHost::driveRoot(char letter, std::string& path) {
  if (letter != 0 && letter != 'C') return HostFailure::invalidUnit;
  path = "/";
  return HostFailure::none;
}

HostResult FakeHost::driveDirectory(char letter, std::string& path) {
  if (letter != 0 && letter != 'C') return HostFailure::invalidUnit;
  return currentDirectory(path);
}

HostResult FakeHost::listDirectory(const std::string& path, std::vector<DirEntry>& entries) {
  if (listFailure != HostFailure::none) return told(listFailure);
  Node* dir = find(path);
  if (!dir) return HostFailure::missingDirectory;
  if (dir->kind != EntryKind::directory) return HostFailure::missingDirectory;
  std::string prefix = stored(path);
  if (prefix != "/") prefix += "/";
  for (const auto& [name, inode] : names_) {
    // With prefix "/work/", "/work/a" lists as "a", "/work/a/b" leaves a rest with a slash and is
    // passed over as deeper, and "/workers" does not match.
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
