#pragma once
// Numbered text channels over host files: buffered reads and writes, Ctrl-Z as the
// end of every input file, CR LF, CR or LF line ends, and the column count the text
// bulletin tabs by.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dos/file_name.h"
#include "dos/input_guard.h"
#include "dos/publishing.h"
#include "dos/run_file_system.h"
#include "host/host.h"

namespace vornel {

enum class ChannelMode : std::uint8_t { Input, Output };

/// The run-time error number for a host failure while a file is opened
/// for reading, made for writing, read or written.
int errorForOpenInput(HostFailure f);
int errorForOpenOutput(HostFailure f);
int errorForReadFailure(HostFailure f);
int errorForWriteFailure(HostFailure f);

inline constexpr int maxChannel = 255;
/// Input is read in large blocks: a log of a busy year runs at the speed of
/// the disk, not of the system calls.
inline constexpr std::size_t inputBufferSize = 64 * 1024;
inline constexpr std::size_t outputBufferSize = 512;

/// One name as the run resolved it, once, the first time it was needed: as
/// given, its canonical spelling and where it leads on the host. The opens,
/// the guard of the inputs and the words after a stop all use it.
struct NameRecord {
  std::string given;
  CanonicalName canonical;
  std::string canonicalText;
  std::string hostPath;
};

/// A file the run opened or was opening on a channel, and what it is to the
/// run ("the log", "the text bulletin", ...), for the words after a stop.
struct ChannelName {
  int channel = 0;
  std::string role;
  std::string given;
  bool output = false;
};

/// A channel's buffer, on a 64-byte boundary: on some processors the
/// system copies a read several times slower into memory that begins a few
/// bytes past the start of a memory page (16 or 24 bytes: 4 times, on one
/// measured; 32 and more: not), and the heap may well place a block 16
/// bytes past one.
struct ChannelBufferDelete {
  static constexpr std::align_val_t alignment{64};
  void operator()(char* bytes) const { ::operator delete[](bytes, alignment); }
};
using ChannelBuffer = std::unique_ptr<char[], ChannelBufferDelete>;
/// `size` bytes, left unset.
inline ChannelBuffer makeChannelBuffer(std::size_t size) {
  return ChannelBuffer(static_cast<char*>(::operator new[](size, ChannelBufferDelete::alignment)));
}

struct ChannelRecord {
  ChannelMode mode = ChannelMode::Input;
  std::string canonicalName;
  FileId id;
  std::unique_ptr<File> input;                ///< input: the file read
  std::unique_ptr<PendingBulletin> bulletin;  ///< output: the new file, until published
  /// inputBufferSize or outputBufferSize bytes, left unset: a small file
  /// touches only the memory pages its bytes fill.
  ChannelBuffer buffer;
  std::size_t capacity = 0;  ///< the size of the buffer
  std::size_t held = 0;      ///< bytes in the buffer (input: read in; output: waiting)
  std::size_t next = 0;      ///< input: position of the next byte to hand out
  bool moreData = true;      ///< input: cleared for good at the end or a Ctrl-Z
  std::uint64_t blocksRead = 0;  ///< input: blocks read into the buffer so far
  std::uint8_t column = 0;   ///< output: counted bytes since the last CR
};

class Channels {
 public:
  /// The run's channels, resolving names through the run's one listing of
  /// each directory.
  Channels(RunFileSystem& fs, Processes& processes)
      : fs_(fs), processes_(processes), listings_(fs.spellings()) {}
  /// Channels of their own over a bare host (a test, a tool), their
  /// listings kept with them.
  Channels(FileSystem& fs, Processes& processes)
      : fs_(fs),
        processes_(processes),
        ownListings_(std::make_unique<ListingCache>()),
        listings_(*ownListings_) {}
  explicit Channels(Host& host) : Channels(static_cast<FileSystem&>(host), host) {}
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  /// Opens `name` on `channel`, which keeps the name and `role` for the
  /// words after a stop (also when the opening fails, and after closing).
  /// Output creates a new, unpublished file: the file under `name` keeps its
  /// bytes until the channel is closed by closeAllChannels. A name that is a
  /// symbolic link is refused (75).
  void openChannel(const std::string& name, int channel, ChannelMode mode,
                   std::string_view role = {});
  /// What `channel` was last opened on (or was being opened on); nothing
  /// when it never was.
  const ChannelName* channelName(int channel) const;
  /// Names a channel for the words after a stop without opening it.
  void nameChannel(const ChannelName& name);
  /// The record of `given`, resolved the first time; raises the name's error.
  const NameRecord& nameRecord(const std::string& given);
  /// Where `given` leads on the host; empty when the name rules refuse it.
  std::string hostPathOf(const std::string& given);
  /// The lowest channel number with no record.
  int nextFreeChannel() const;
  /// True when the next read of `channel` would find no byte.
  bool atEndOfFile(int channel);
  /// One line without its line end.
  std::string readLine(int channel);
  /// readLine into a string the caller keeps, so a long scan reuses its storage.
  void readLineInto(int channel, std::string& line);
  /// readLine without a copy where it can: the line as a view of the
  /// channel's buffer, or of `spill` when it has to be gathered. The view
  /// lasts until the next operation on the channel or on `spill`.
  std::string_view readLineView(int channel, std::string& spill);
  /// The bytes an input channel holds in its buffer and has not handed
  /// out yet (none once a Ctrl-Z was read), as they lie, and which block
  /// of the file they are: the view lasts until the next operation on the
  /// channel; a later view of the same block shows the same bytes.
  struct HeldInput {
    std::string_view bytes;
    std::uint64_t block = 0;
  };
  HeldInput heldInput(int channel);
  /// Hands out the first `count` bytes of heldInput without a look.
  void skipHeldInput(int channel, std::size_t count);
  /// Exactly `count` raw bytes.
  std::string readChars(int channel, long count);
  /// Up to `count` of the bytes left in the file into `to`, a Ctrl-Z as
  /// any other (for a file of fixed records rather than text); fewer only
  /// at the end, 0 there and once a Ctrl-Z ended the input. Read straight
  /// from the file past what the buffer holds, so a large file costs no
  /// buffer's memory.
  std::size_t readRawBytes(int channel, char* to, std::size_t count);
  /// Writes the bytes as they are, no line end.
  void writeText(int channel, std::string_view text);
  /// Writes CR LF.
  void endLine(int channel);
  /// Writes out, publishes and closes every channel, in channel order. An
  /// output file takes its name only once all of it is written; after the
  /// first failure (raised once all are closed) the rest are dropped. The
  /// names reach the disk together, before the lock is let go.
  void closeAllChannels();
  /// Closes everything without raising, drops every unpublished output,
  /// flushes the names of those published and lets go of the lock, for the
  /// way out of a run.
  void closeAllQuietly();

  /// What taking the lock came to, for the run to word.
  struct LockReport {
    /// sharingConflict when another kept the lock for the whole wait.
    HostResult failure = HostFailure::none;
    /// What lay under the lock file's name, when the run could not take it.
    StrangeLockFile found = StrangeLockFile::none;
    std::string directory;  ///< as the platform writes it
    std::string lockFile;   ///< the lock file's path, as the platform writes it
    std::optional<LockHolder> holder;  ///< who kept it, when the host can tell
  };
  /// Takes the lock that makes runs writing into the directory of `name`
  /// take turns, waiting up to `waitSeconds`. Held until closeAllQuietly or
  /// the end of this object. A lock file that is one of the inputs, by
  /// identity or by place, is never taken over. A name that cannot be
  /// resolved is left to its opening to report.
  /// `onWait`, when given, hears when the run starts to wait: the
  /// directory as the platform writes it and who holds the lock (none
  /// when the host cannot tell).
  using LockWait =
      std::function<void(const std::string& directory, const std::optional<LockHolder>& holder)>;
  LockReport lockOutputDirectory(const std::string& name, unsigned waitSeconds,
                                 const LockWait& onWait = {});

  /// Refuses, with error 55, any later opening for output, and any
  /// publishing over, of these files (by canonical name, by host identity
  /// of the file and of every name on disk that differs from it only in
  /// case, and by their places), as long as this object lives. Every file
  /// opened for input is protected so too, by the identity of its handle.
  /// Bad names are ignored.
  void protectFromOutput(const std::vector<std::string>& names);

  /// The column count of an output channel.
  std::uint8_t column(int channel) const;
  bool isOpen(int channel) const;

 private:
  void openOn(const std::string& name, int channel, ChannelMode mode);
  ChannelRecord& record(int channel, int notOpenError);
  int readByte(ChannelRecord& r, int channel);
  int readByteSlowly(ChannelRecord& r, int channel);
  void putBack(ChannelRecord& r);
  void flush(ChannelRecord& r, int channel);
  void publish(ChannelRecord& r, int channel);
  void refuseSameName(const std::string& canonical) const;
  void openInput(ChannelRecord& r, const std::string& hostPath);
  void openOutput(ChannelRecord& r, const std::string& hostPath);
  /// The directory of a host path, opened once for the whole run.
  Directory& directoryOf(const std::string& hostPath, EntryPlace& place);
  EntryPlace placeOf(const std::string& hostPath);
  std::optional<FileId> directoryId(const std::string& path);
  void guardOnce();

  FileSystem& fs_;
  Processes& processes_;
  /// Before the table: a bulletin keeps its directory to the end.
  std::map<std::string, std::unique_ptr<Directory>> directories_;
  std::vector<FileId> swept_;
  std::unique_ptr<DirectoryLock> lock_;
  NamesToFlush published_;  ///< the directories of the bulletins published
  std::array<std::unique_ptr<ChannelRecord>, maxChannel + 1> table_{};
  std::vector<std::string> protectedNames_;
  std::set<std::string> protectedOnce_;  ///< canonical names protected already
  std::map<std::string, NameRecord> names_;  ///< by the name as given
  std::map<int, ChannelName> channelNames_;
  std::map<std::string, std::optional<FileId>> directoryIds_;
  std::unique_ptr<ListingCache> ownListings_;  ///< only without a run's file system
  ListingCache& listings_;
  InputGuard guard_;
  bool guarded_ = false;
};

}  // namespace vornel
