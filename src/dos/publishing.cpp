#include "dos/publishing.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "dos/strings.h"

namespace vornel {

namespace {

// A name is tried again this many times when it is found taken.
constexpr int attempts = 100;

// This machine in a hidden name: a hash of its name, so the name's own
// characters never matter.
std::string machineTag(const std::string& machine) {
  std::uint32_t hash = 2166136261u;
  for (char c : machine) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
  return text;
}

// The id of the run whose hidden file `name` is, when it is of this
// machine: ".NAME.vornel-MACHINE-PID-RANDOM".
std::optional<std::uint64_t> deadRunsFile(const std::string& name, const std::string& machine) {
  const std::string marker = ".vornel-" + machine + "-";
  const std::size_t at = name.find(marker);
  if (name.empty() || name[0] != '.' || at == std::string::npos) return std::nullopt;
  std::size_t i = at + marker.size();
  std::uint64_t pid = 0;
  const std::size_t digits = i;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i - digits < 19) {
    pid = pid * 10 + static_cast<std::uint64_t>(name[i++] - '0');
  }
  if (i == digits || i >= name.size() || name[i] != '-') return std::nullopt;
  return pid;
}

// The marker of a hidden name that a bulletin takes just before it is
// swapped with what its name holds: from then on the name may hold that
// (an input, when the swap is about to be undone), so no later run sweeps it.
constexpr const char* swapMarker = ".vornel-swap-";

bool swappedAway(const std::string& name) {
  return !name.empty() && name[0] == '.' && name.find(swapMarker) != std::string::npos;
}

}  // namespace

std::string hiddenPrefix(const std::string& name) { return "." + name + ".vornel-"; }

std::string hiddenName(const std::string& name, const std::string& machine, std::uint64_t pid,
                       const std::string& tail) {
  return hiddenPrefix(name) + machineTag(machine) + "-" + std::to_string(pid) + "-" + tail;
}

std::string swapName(const std::string& name, const std::string& machine, std::uint64_t pid,
                     const std::string& tail) {
  return "." + name + swapMarker + machineTag(machine) + "-" + std::to_string(pid) + "-" + tail;
}

Refusal refusalOf(const EntryStatus& entry, const EntryPlace& place, const InputGuard& guard) {
  if (entry.symbolicLink) return Refusal::link;
  if (guard.isInput(place, entry.kind, entry.id)) return Refusal::input;
  if (entry.failure != HostFailure::none) return Refusal::unlooked;
  switch (entry.kind) {
    case EntryKind::missing: return Refusal::none;
    case EntryKind::device: return Refusal::device;
    case EntryKind::directory: return Refusal::refused;
    case EntryKind::regular:
      // A file whose owner may not write it is read-only, even to root.
      return entry.readOnly ? Refusal::refused : Refusal::none;
  }
  return Refusal::refused;
}

void sweepLeftovers(Directory& dir, Processes& processes, const InputGuard* guard) {
  std::vector<std::string> names;
  if (dir.names(names) != HostFailure::none) return;
  const std::string machine = machineTag(processes.machineName());
  const std::uint64_t self = processes.processId();
  const std::uint32_t user = processes.userId();
  for (const std::string& name : names) {
    // What a run killed between a swap and its undoing leaves: a hidden
    // name that may hold an input, which stays where it is.
    if (swappedAway(name)) continue;
    const std::optional<std::uint64_t> run = deadRunsFile(name, machine);
    if (!run || *run == self || processes.processLives(*run)) continue;
    // Another user's file under such a name was put there, not left: it stays.
    const EntryStatus e = dir.entry(name);
    if (e.kind != EntryKind::regular || e.symbolicLink || e.permissions.owner != user) continue;
    if (guard && guard->isInput({std::nullopt, {}, name, {}}, e.kind, e.id)) continue;
    dir.remove(name);
  }
}

HostResult PendingBulletin::create(Directory& dir, const EntryPlace& place, Processes& processes,
                                   std::unique_ptr<PendingBulletin>& made) {
  std::unique_ptr<PendingBulletin> p(new PendingBulletin(dir, place, processes));
  // Nameless first: a kill of any kind then leaves nothing at all.
  HostResult f = dir.createUnnamed(p->file_);
  if (f == HostFailure::unsupported) f = p->createHidden();
  if (f != HostFailure::none) return f;
  made = std::move(p);
  return HostFailure::none;
}

PendingBulletin::~PendingBulletin() {
  if (published_ || hidden_.empty()) return;
  const auto held = processes_.holdInterrupts();
  file_.reset();
  dir_.remove(hidden_);
}

// Random, so that nobody can put a file under it beforehand; made
// exclusively, so that a name somebody did take is never written into.
std::string PendingBulletin::newHiddenName(bool forSwap) {
  char tail[17];
  std::snprintf(tail, sizeof tail, "%016llx",
                static_cast<unsigned long long>(processes_.unpredictableNumber()));
  return (forSwap ? swapName : hiddenName)(place_.name, processes_.machineName(),
                                           processes_.processId(), tail);
}

HostResult PendingBulletin::createHidden() {
  for (int attempt = 0;; ++attempt) {
    const std::string name = newHiddenName();
    // The name is the interrupt's to remove from the moment it exists.
    const auto held = processes_.holdInterrupts();
    const HostResult f = dir_.createExclusive(name, file_);
    if (f == HostFailure::none) {
      hidden_ = name;
      return f;
    }
    if (f != HostFailure::nameTaken || attempt == attempts) return f;
  }
}

// Gives the nameless file a hidden name, so that one step can publish it.
HostResult PendingBulletin::linkHidden(bool forSwap) {
  for (int attempt = 0;; ++attempt) {
    const std::string name = newHiddenName(forSwap);
    const HostResult f = dir_.link(*file_, name);
    if (f == HostFailure::none) {
      hidden_ = name;
      return f;
    }
    if (f != HostFailure::nameTaken || attempt == attempts) return f;
  }
}

void NamesToFlush::add(Directory& dir) {
  if (std::find(dirs_.begin(), dirs_.end(), &dir) == dirs_.end()) dirs_.push_back(&dir);
}

void NamesToFlush::flush() {
  for (Directory* dir : dirs_) dir->sync();
  dirs_.clear();
}

Published PendingBulletin::publish(const InputGuard& guard, NamesToFlush& names) {
  const EntryStatus old = dir_.entry(place_.name);
  if (const Refusal r = refusalOf(old, place_, guard); r != Refusal::none) return {old.failure, r};
  // The bits, owner and group of the file it replaces go over to it.
  file_->setPermissions(old.kind == EntryKind::regular ? old.permissions : Permissions{});
  if (HostResult f = file_->sync(); f != HostFailure::none) {
    if (f == HostFailure::deviceOther) f.kind = HostFailure::writeFault;
    return {f};
  }
  // An interrupt now waits until the name is the bulletin's or yesterday's.
  const auto held = processes_.holdInterrupts();
  if (hidden_.empty()) {
    if (HostResult f = linkHidden(dir_.mayExchange()); f != HostFailure::none) return {f};
  }
  const Published p = takeName(guard);
  if (!p.ok()) return p;
  published_ = true;
  hidden_.clear();
  names.add(dir_);
  return {};
}

// A hidden name that a swap may leave holding what the bulletin's name
// held, so that no sweep takes that for a dead run's bulletin.
HostResult PendingBulletin::renameForSwap() {
  for (int attempt = 0;; ++attempt) {
    const std::string name = newHiddenName(true);
    const HostResult f = dir_.renameUnpublished(hidden_, name);
    if (f == HostFailure::none) {
      hidden_ = name;
      return f;
    }
    // A file system that cannot tell a free name in one step cannot swap either.
    if (f == HostFailure::unsupported) return HostFailure::none;
    if (f != HostFailure::nameTaken || attempt == attempts) return f;
  }
}

HostResult PendingBulletin::publishIfFree(bool& kept, NamesToFlush& names) {
  kept = false;
  // A new file's own permissions (on Windows: no longer hidden).
  file_->setPermissions(Permissions{});
  if (HostResult f = file_->sync(); f != HostFailure::none) {
    if (f == HostFailure::deviceOther) f.kind = HostFailure::writeFault;
    return f;
  }
  const auto held = processes_.holdInterrupts();
  if (hidden_.empty()) {
    if (HostResult f = linkHidden(false); f != HostFailure::none) return f;
  }
  HostResult f = dir_.renameIfFree(hidden_, place_.name);
  if (f == HostFailure::unsupported) {
    // Checked as close before the rename as the platform allows.
    const EntryStatus now = dir_.entry(place_.name);
    const bool free =
        now.kind == EntryKind::missing && !now.symbolicLink && now.failure == HostFailure::none;
    f = free ? dir_.rename(hidden_, place_.name) : now.failure;
    if (!free && f == HostFailure::none) f = HostFailure::nameTaken;
  }
  if (f == HostFailure::nameTaken) {
    kept = true;
    return HostFailure::none;
  }
  if (f != HostFailure::none) return f;
  published_ = true;
  hidden_.clear();
  names.add(dir_);
  return HostFailure::none;
}

Published PendingBulletin::takeName(const InputGuard& guard) {
  if (dir_.mayExchange() && !swappedAway(hidden_)) {
    if (HostResult f = renameForSwap(); f != HostFailure::none) return {f};
  }
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const Published swapped = swapIn(guard);
    if (swapped.failure != HostFailure::missingFile || swapped.refusal != Refusal::none) {
      return swapped;
    }
    // Nothing to swap with: the name is taken only while it is still free.
    const HostResult f = dir_.renameIfFree(hidden_, place_.name);
    if (f == HostFailure::unsupported) return replaceUnlessRefused(dir_.entry(place_.name), guard);
    if (f != HostFailure::nameTaken) return {f};
  }
  return {HostFailure::sharingConflict};
}

// Where no step can check and replace at once: `now`, what was just found
// under the name, is replaced unless it is refused.
Published PendingBulletin::replaceUnlessRefused(const EntryStatus& now, const InputGuard& guard) {
  if (const Refusal r = refusalOf(now, place_, guard); r != Refusal::none) return {now.failure, r};
  return {dir_.rename(hidden_, place_.name)};
}

// The bulletin and the entry under its name trade places in one step; what
// came away is checked, and an input goes straight back.
Published PendingBulletin::swapIn(const InputGuard& guard) {
  HostResult f = dir_.exchange(hidden_, place_.name);
  if (f == HostFailure::unsupported) {
    // Checked as close before the replace as the platform allows.
    const EntryStatus now = dir_.entry(place_.name);
    if (now.kind == EntryKind::missing && now.failure == HostFailure::none && !now.symbolicLink) {
      return {HostFailure::missingFile};
    }
    return replaceUnlessRefused(now, guard);
  }
  if (f != HostFailure::none) return {f};
  const EntryStatus away = dir_.entry(hidden_);
  if (const Refusal r = refusalOf(away, place_, guard); r != Refusal::none) {
    if (dir_.exchange(hidden_, place_.name) != HostFailure::none) {
      dir_.rename(hidden_, place_.name);
      hidden_.clear();
    }
    return {away.failure, r};
  }
  // Yesterday's bulletin, now under the hidden name, goes.
  dir_.remove(hidden_);
  return {};
}

}  // namespace vornel
