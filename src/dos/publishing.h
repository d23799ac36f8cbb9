#pragma once
// How a bulletin reaches its name, on every host alike: written as a new
// file beside the name (nameless where the file system can, else under a
// hidden name nobody can guess), then given the name in one step only once
// it is whole and on the disk. Just before, the entry it replaces is
// checked against the run's inputs; where the file system can swap two
// names in one step, the check is made on what the swap took away, and an
// input is swapped back. Leftovers of a killed run are swept only when
// they are this machine's and their run is dead.

#include <memory>
#include <string>
#include <vector>

#include "dos/input_guard.h"
#include "host/clock.h"
#include "host/file_system.h"

namespace vornel {

/// Why an entry may not be replaced by a bulletin; none when it may.
enum class Refusal : std::uint8_t {
  none,
  input,      ///< it is, or lies where lies, a file the run reads
  link,       ///< a symbolic link, whatever it points to
  device,     ///< no file at all
  refused,    ///< a directory, or a file whose owner may not write it
  unlooked,   ///< it cannot be looked at (`failure` of its status says why)
};

/// What a publishing came to: the host's failure, or the refusal for which
/// the name keeps what it held (with the failure that made it, if any).
struct Published {
  HostResult failure = HostFailure::none;
  Refusal refusal = Refusal::none;
  bool ok() const { return failure == HostFailure::none && refusal == Refusal::none; }
};

/// What refuses replacing `entry` (under `place`) by a bulletin.
Refusal refusalOf(const EntryStatus& entry, const EntryPlace& place, const InputGuard& guard);

/// The prefix of every hidden name of the bulletin `name`.
std::string hiddenPrefix(const std::string& name);

/// The hidden name of the bulletin `name` made by run `pid` on the machine
/// `machine`, ending in `tail` (random).
std::string hiddenName(const std::string& name, const std::string& machine, std::uint64_t pid,
                       const std::string& tail);

/// The hidden name a bulletin takes just before it is swapped with what
/// its name holds; a swap undone (an input came away) passes through it too.
std::string swapName(const std::string& name, const std::string& machine, std::uint64_t pid,
                     const std::string& tail);

/// Removes from `dir` the hidden files of runs on this machine that died
/// before publishing; another's are left alone, and so is one that is an
/// input of this run. A name a swap may have left holding what a bulletin's
/// name held (a run killed between a swap and its undoing leaves an input
/// there) is never removed, whatever the run's inputs.
void sweepLeftovers(Directory& dir, Processes& processes, const InputGuard* guard = nullptr);

/// The directories bulletins took names in and that are yet to be flushed.
/// A bulletin is whole on the disk before it takes its name, so a machine
/// that stops before the flush leaves each name holding yesterday's
/// bulletin or today's, whole: the flush only makes the new names last,
/// and one after the run's last bulletin does that for all of them.
class NamesToFlush {
 public:
  void add(Directory& dir);
  /// Flushes each directory added since the last flush, once.
  void flush();

 private:
  std::vector<Directory*> dirs_;
};

class PendingBulletin {
 public:
  /// A new file for the bulletin `name` in `dir` (which outlives it).
  static HostResult create(Directory& dir, const EntryPlace& place, Processes& processes,
                           std::unique_ptr<PendingBulletin>& made);
  /// Dropped unless published: no name keeps it.
  ~PendingBulletin();
  PendingBulletin(const PendingBulletin&) = delete;
  PendingBulletin& operator=(const PendingBulletin&) = delete;

  File& file() { return *file_; }
  /// Waits until the name may be replaced (see Directory::awaitReplaceable).
  HostResult awaitName() { return dir_.awaitReplaceable(place_.name); }
  /// Takes over the permissions of the file it replaces, flushes itself and
  /// takes its name in one step; its directory joins `names`, to be flushed
  /// before the run lets go of it. A refusal is given (and the name keeps
  /// what it held) when the entry it would replace is refused by then.
  Published publish(const InputGuard& guard, NamesToFlush& names);
  /// As publish, but the name is taken only while it is free: whatever is
  /// there keeps it, `kept` is set and the new file is dropped.
  HostResult publishIfFree(bool& kept, NamesToFlush& names);

 private:
  PendingBulletin(Directory& dir, EntryPlace place, Processes& processes)
      : dir_(dir), place_(std::move(place)), processes_(processes) {}
  HostResult createHidden();
  HostResult linkHidden(bool forSwap);
  Published takeName(const InputGuard& guard);
  Published swapIn(const InputGuard& guard);
  Published replaceUnlessRefused(const EntryStatus& now, const InputGuard& guard);
  HostResult renameForSwap();
  std::string newHiddenName(bool forSwap = false);

  Directory& dir_;
  EntryPlace place_;
  Processes& processes_;
  std::unique_ptr<File> file_;
  std::string hidden_;  ///< the name it lies under; empty while it has none
  bool published_ = false;
};

}  // namespace vornel
