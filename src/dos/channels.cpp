#include "dos/channels.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) && !defined(VORNEL_PORTABLE_SCAN)
#include <emmintrin.h>
#endif

#include "dos/errors.h"
#include "dos/strings.h"

namespace vornel {

namespace {
constexpr char ctrlZ = 0x1A;
constexpr int endOfData = -1;

// The column after writing `text` from `column`: a CR goes back to 0, and
// each byte from 0x20 up counts one (in a byte, as DOS keeps it).
std::uint8_t columnAfter(std::uint8_t column, std::string_view text) {
  const std::size_t cr = text.rfind('\r');
  if (cr != std::string_view::npos) {
    column = 0;
    text.remove_prefix(cr + 1);
  }
  std::size_t counted = 0;
  for (const char c : text) counted += static_cast<unsigned char>(c) >= 0x20 ? 1 : 0;
  return static_cast<std::uint8_t>(column + counted);
}

// The end of the run of bytes from p that readLine copies as they are:
// every byte but CR, LF, NUL and Ctrl-Z. Those four are all below 0x1B, so
// eight bytes at a time are passed over while none of them is that low.
const char* plainRunEnd(const char* p, const char* end) {
#if defined(__SSE2__) && !defined(VORNEL_PORTABLE_SCAN)
  // Sixteen bytes at a time: a block with no byte below 0x1B is passed over
  // whole; otherwise the bytes up to its first low byte are.
  const __m128i highestLow = _mm_set1_epi8(ctrlZ);
  while (end - p >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(block, highestLow), block);
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(low));
    if (mask != 0) {
      p += std::countr_zero(mask);
      break;
    }
    p += 16;
  }
#endif
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t highs = 0x8080808080808080u;
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if (((w - ones * 0x1B) & ~w & highs) != 0) break;
    p += 8;
  }
  while (p != end && *p != '\r' && *p != '\n' && *p != 0 && *p != ctrlZ) ++p;
  return p;
}

// Failures the drive itself reports, whatever the operation.
int deviceError(HostFailure f) {
  switch (f) {
    case HostFailure::writeProtected: return err::permissionDenied;
    case HostFailure::notReady: return err::diskNotReady;
    case HostFailure::media: return err::diskMediaError;
    case HostFailure::writeFault: return err::deviceFault;
    case HostFailure::invalidUnit: return err::deviceUnavailable;
    case HostFailure::deviceOther: return err::deviceIoError;
    default: return 0;
  }
}
}  // namespace

// The run-time error number for a host failure during an open or a transfer.
int errorForOpenInput(HostFailure f) {
  if (int d = deviceError(f)) return d;
  switch (f) {
    case HostFailure::missingDirectory: return err::pathNotFound;
    case HostFailure::sharingConflict: return err::permissionDenied;
    case HostFailure::refused: return err::pathFileAccessError;
    default: return err::fileNotFound;
  }
}

int errorForOpenOutput(HostFailure f) {
  if (int d = deviceError(f)) return d;
  switch (f) {
    case HostFailure::missingDirectory: return err::pathNotFound;
    case HostFailure::sharingConflict: return err::permissionDenied;
    case HostFailure::refused: return err::pathFileAccessError;
    case HostFailure::missingFile: return err::fileNotFound;
    default: return err::tooManyFiles;
  }
}

int errorForReadFailure(HostFailure f) {
  if (int d = deviceError(f)) return d;
  return f == HostFailure::sharingConflict ? err::permissionDenied : err::pathFileAccessError;
}

int errorForWriteFailure(HostFailure f) {
  if (int d = deviceError(f)) return d;
  switch (f) {
    case HostFailure::shortWrite: return err::diskFull;
    case HostFailure::sharingConflict: return err::permissionDenied;
    default: return err::pathFileAccessError;
  }
}

Channels::~Channels() { closeAllQuietly(); }

ChannelRecord& Channels::record(int channel, int notOpenError) {
  if (channel < 1 || channel > maxChannel || !table_[static_cast<std::size_t>(channel)]) {
    throw RunError(notOpenError, channel);
  }
  return *table_[static_cast<std::size_t>(channel)];
}

bool Channels::isOpen(int channel) const {
  return channel >= 1 && channel <= maxChannel && table_[static_cast<std::size_t>(channel)];
}

void Channels::refuseSameName(const std::string& canonical) const {
  for (const auto& r : table_) {
    if (r && r->canonicalName == canonical) throw RunError(err::fileAlreadyOpen);
  }
  for (const auto& name : protectedNames_) {
    if (name == canonical) throw RunError(err::fileAlreadyOpen);
  }
}

const NameRecord& Channels::nameRecord(const std::string& given) {
  auto known = names_.find(given);
  if (known != names_.end()) return known->second;
  NameRecord r;
  r.given = given;
  r.canonical = canonicalName(fs_, given);
  r.canonicalText = r.canonical.text();
  r.hostPath = resolveOnHost(fs_, r.canonical, &listings_);
  return names_.emplace(given, std::move(r)).first->second;
}

std::string Channels::hostPathOf(const std::string& given) {
  try {
    return nameRecord(given).hostPath;
  } catch (const RunError&) {
    return {};
  }
}

const ChannelName* Channels::channelName(int channel) const {
  auto it = channelNames_.find(channel);
  return it == channelNames_.end() ? nullptr : &it->second;
}

void Channels::nameChannel(const ChannelName& name) { channelNames_[name.channel] = name; }

void Channels::openChannel(const std::string& name, int channel, ChannelMode mode,
                           std::string_view role) {
  nameChannel({channel, std::string(role), name, mode == ChannelMode::Output});
  try {
    openOn(name, channel, mode);
  } catch (const RunError& e) {
    // The report names the channel being opened, whatever step refused it.
    if (e.channel() != 0) throw;
    throw e.onChannel(channel);
  }
}

// Errors raised here carry no channel; openChannel adds it.
void Channels::openOn(const std::string& name, int channel, ChannelMode mode) {
  const NameRecord& named = nameRecord(name);
  const std::string& canonical = named.canonicalText;
  if (channel < 1 || channel > maxChannel) throw RunError(err::badFileNameOrNumber);
  if (table_[static_cast<std::size_t>(channel)]) throw RunError(err::fileAlreadyOpen);
  const std::string hostPath = named.hostPath;

  auto r = std::make_unique<ChannelRecord>();
  r->mode = mode;
  r->capacity = mode == ChannelMode::Input ? inputBufferSize : outputBufferSize;
  // An input's buffer is made at its first read (see readByteSlowly).
  if (mode == ChannelMode::Output) r->buffer = makeChannelBuffer(r->capacity);
  r->canonicalName = canonical;
  if (mode == ChannelMode::Input) {
    openInput(*r, hostPath);
  } else {
    openOutput(*r, hostPath);
  }
  table_[static_cast<std::size_t>(channel)] = std::move(r);
}

void Channels::openInput(ChannelRecord& r, const std::string& hostPath) {
  HostResult f = fs_.openForReading(hostPath, r.input);
  if (f != HostFailure::none) throw RunError(errorForOpenInput(f), 0, f);
  r.id = r.input->identity();
  // What it is, taken from the handle: the file stays protected whatever
  // becomes of its name.
  guardOnce();
  guard_.protect(placeOf(hostPath), r.id);
}

namespace {

// The error a refusal to replace an entry stops the run with.
int errorForRefusal(Refusal refusal, HostFailure failure) {
  switch (refusal) {
    case Refusal::input: return err::fileAlreadyOpen;
    case Refusal::link: return err::pathFileAccessError;
    case Refusal::device: return err::deviceUnavailable;
    case Refusal::refused: return err::pathFileAccessError;
    case Refusal::unlooked:
    case Refusal::none: break;
  }
  return errorForOpenOutput(failure);
}

}  // namespace

// A bulletin is a new file: the file under its name is never opened, only
// replaced at the publishing, and every check is made through the handle of
// the directory it is then published in.
void Channels::openOutput(ChannelRecord& r, const std::string& hostPath) {
  guardOnce();
  EntryPlace place;
  Directory& dir = directoryOf(hostPath, place);
  const EntryStatus status = dir.entry(place.name);
  if (status.symbolicLink) {
    throw RunError(err::pathFileAccessError, 0, StopReason::bulletinNameIsLink);
  }
  refuseSameName(r.canonicalName);
  for (const auto& open : table_) {
    if (open && status.kind != EntryKind::missing && open->id == status.id) {
      throw RunError(err::fileAlreadyOpen);
    }
  }
  const Refusal refusal = refusalOf(status, place, guard_);
  if (refusal != Refusal::none) throw RunError(errorForRefusal(refusal, status.failure));
  const FileId dirId = dir.identity();
  if (std::find(swept_.begin(), swept_.end(), dirId) == swept_.end()) {
    sweepLeftovers(dir, processes_, &guard_);
    swept_.push_back(dirId);
  }
  HostResult f = PendingBulletin::create(dir, place, processes_, r.bulletin);
  if (f != HostFailure::none) throw RunError(errorForOpenOutput(f), 0, f);
  r.id = r.bulletin->file().identity();
}

EntryPlace Channels::placeOf(const std::string& hostPath) {
  EntryPlace place;
  splitHostPath(fs_, hostPath, place.directoryPath, place.name);
  place.directory = directoryId(place.directoryPath);
  // Where a file has an identity per spelling, only its place can tell:
  // the one the system reaches, not the path as given.
  if (guard_.manyIdentities()) place.resolvedPath = fs_.resolvedPath(hostPath);
  return place;
}

// The identity of the directory a path names, asked once per run: the
// places of inputs are taken from the start, whatever becomes of the names.
std::optional<FileId> Channels::directoryId(const std::string& path) {
  auto known = directoryIds_.find(path);
  if (known == directoryIds_.end()) {
    const EntryInfo dir = fs_.inspect(path);
    known = directoryIds_
                .emplace(path, dir.kind == EntryKind::directory ? std::optional<FileId>(dir.id)
                                                                : std::nullopt)
                .first;
  }
  return known->second;
}

Directory& Channels::directoryOf(const std::string& hostPath, EntryPlace& place) {
  splitHostPath(fs_, hostPath, place.directoryPath, place.name);
  auto& dir = directories_[place.directoryPath];
  if (!dir) {
    HostResult f = fs_.openDirectory(place.directoryPath, dir);
    if (f != HostFailure::none) {
      directories_.erase(place.directoryPath);
      if (f == HostFailure::missingFile) f.kind = HostFailure::missingDirectory;
      throw RunError(errorForOpenOutput(f), 0, f);
    }
  }
  place.directory = dir->identity();
  if (guard_.manyIdentities()) {
    std::string own = dir->path();
    if (own.empty()) own = fs_.resolvedPath(place.directoryPath);
    place.resolvedPath = fs_.childPath(own, place.name);
  }
  return *dir;
}

void Channels::guardOnce() {
  if (guarded_) return;
  guarded_ = true;
  guard_.detectManyIdentities(fs_);
}

void Channels::protectFromOutput(const std::vector<std::string>& names) {
  guardOnce();
  for (const std::string& name : names) {
    try {
      const NameRecord& named = nameRecord(name);
      const CanonicalName& canon = named.canonical;
      if (!protectedOnce_.insert(named.canonicalText).second) continue;
      protectedNames_.push_back(named.canonicalText);
      // Templates come by the thousand from one directory: it is listed once.
      for (const std::string& path : everySpellingOnHost(fs_, canon, &listings_)) {
        const EntryPlace place = placeOf(path);
        const EntryInfo info = fs_.inspect(path);
        guard_.protect(place, info.kind == EntryKind::missing ? std::nullopt
                                                              : std::optional<FileId>(info.id));
      }
    } catch (const RunError&) {
      // A name that cannot be opened cannot be overwritten either.
    }
  }
}

int Channels::nextFreeChannel() const {
  int n = 1;
  while (n <= maxChannel && table_[static_cast<std::size_t>(n)]) ++n;
  return n;
}

inline int Channels::readByte(ChannelRecord& r, int channel) {
  // Nearly every byte is already in the buffer.
  if (r.moreData && r.next < r.held && r.buffer[r.next] != ctrlZ) {
    return static_cast<unsigned char>(r.buffer[r.next++]);
  }
  return readByteSlowly(r, channel);
}

int Channels::readByteSlowly(ChannelRecord& r, int channel) {
  if (!r.moreData) return endOfData;
  if (r.next == r.held) {
    // Made at the first read and let go at the end, so that a run reading
    // many files one after another holds one buffer's memory, not one each.
    if (!r.buffer) r.buffer = makeChannelBuffer(r.capacity);
    std::size_t got = 0;
    HostResult f = r.input->read(r.buffer.get(), r.capacity, got);
    if (f != HostFailure::none) throw RunError(errorForReadFailure(f), channel, f);
    r.held = got;
    r.next = 0;
    ++r.blocksRead;
    if (got == 0) {
      r.moreData = false;
      r.buffer.reset();
      return endOfData;
    }
  }
  char c = r.buffer[r.next++];
  if (c == ctrlZ) {
    r.moreData = false;
    r.buffer.reset();
    return endOfData;
  }
  return static_cast<unsigned char>(c);
}

void Channels::putBack(ChannelRecord& r) { --r.next; }

bool Channels::atEndOfFile(int channel) {
  ChannelRecord& r = record(channel, err::badFileNameOrNumber);
  if (r.mode == ChannelMode::Output) throw RunError(err::badFileMode, channel);
  if (readByte(r, channel) == endOfData) return true;
  putBack(r);
  return false;
}

std::string Channels::readLine(int channel) {
  std::string line;
  readLineInto(channel, line);
  return line;
}

void Channels::readLineInto(int channel, std::string& line) {
  ChannelRecord& r = record(channel, err::badFileNameOrNumber);
  if (r.mode == ChannelMode::Output) throw RunError(err::inputPastEnd, channel);
  int b = readByte(r, channel);
  if (b == endOfData) throw RunError(err::inputPastEnd, channel);
  line.clear();
  for (; b != endOfData; b = readByte(r, channel)) {
    // CR LF, a lone CR and a lone LF each end a line: a log or frame file
    // that went through a Unix tool still reads line by line.
    if (b == '\n') break;
    if (b == '\r') {
      int after = readByte(r, channel);
      if (after != endOfData && after != '\n') putBack(r);
      break;
    }
    if (b != 0) {
      if (line.size() == maxStringLength) throw RunError(err::outOfStringSpace, channel);
      line += static_cast<char>(b);
    }
    // The ordinary bytes that follow in the buffer go in as one piece:
    // byte by byte, the log scan spent half its time here.
    const char* const from = r.buffer.get() + r.next;
    const char* const held = r.buffer.get() + r.held;
    const char* const to = plainRunEnd(from, held);
    if (to != from) {
      const auto n = static_cast<std::size_t>(to - from);
      if (line.size() + n > maxStringLength) throw RunError(err::outOfStringSpace, channel);
      line.append(from, n);
      r.next += n;
    }
  }
}

std::string_view Channels::readLineView(int channel, std::string& spill) {
  ChannelRecord& r = record(channel, err::badFileNameOrNumber);
  if (r.mode == ChannelMode::Input && r.moreData && r.next < r.held) {
    // A line that holds no NUL or Ctrl-Z and ends in the buffer (a CR with
    // the byte after it, or an LF) is handed out where it lies.
    const char* const from = r.buffer.get() + r.next;
    const char* const held = r.buffer.get() + r.held;
    const char* const end = plainRunEnd(from, held);
    const auto length = static_cast<std::size_t>(end - from);
    if (end != held && length <= maxStringLength) {
      if (*end == '\n') {
        r.next += length + 1;
        return {from, length};
      }
      if (*end == '\r' && held - end >= 2) {
        r.next += length + (end[1] == '\n' ? 2 : 1);
        return {from, length};
      }
    }
  }
  readLineInto(channel, spill);
  return spill;
}

Channels::HeldInput Channels::heldInput(int channel) {
  ChannelRecord& r = record(channel, err::badFileNameOrNumber);
  if (r.mode == ChannelMode::Output) throw RunError(err::badFileMode, channel);
  if (!r.moreData) return {{}, r.blocksRead};
  return {{r.buffer.get() + r.next, r.held - r.next}, r.blocksRead};
}

void Channels::skipHeldInput(int channel, std::size_t count) {
  ChannelRecord& r = record(channel, err::badFileNameOrNumber);
  r.next += std::min(count, r.held - r.next);
}

std::string Channels::readChars(int channel, long count) {
  ChannelRecord& r = record(channel, err::badFileNameOrNumber);
  if (r.mode == ChannelMode::Output) throw RunError(err::inputPastEnd, channel);
  if (count < 0) throw RunError(err::illegalFunctionCall, channel);
  std::string out;
  for (long k = 0; k < count; ++k) {
    int b = readByte(r, channel);
    if (b == endOfData) throw RunError(err::inputPastEnd, channel);
    out += static_cast<char>(b);
  }
  return out;
}

std::size_t Channels::readRawBytes(int channel, char* to, std::size_t count) {
  ChannelRecord& r = record(channel, err::badFileNameOrNumber);
  if (r.mode == ChannelMode::Output) throw RunError(err::badFileMode, channel);
  if (!r.moreData) return 0;
  std::size_t have = 0;
  if (r.buffer && r.next < r.held) {
    have = std::min(count, r.held - r.next);
    std::copy_n(r.buffer.get() + r.next, have, to);
    r.next += have;
  }
  while (have < count) {
    std::size_t got = 0;
    HostResult f = r.input->read(to + have, count - have, got);
    if (f != HostFailure::none) throw RunError(errorForReadFailure(f), channel, f);
    ++r.blocksRead;
    if (got == 0) {
      r.moreData = false;
      r.buffer.reset();
      break;
    }
    have += got;
  }
  return have;
}

void Channels::flush(ChannelRecord& r, int channel) {
  if (r.held == 0) return;
  std::size_t written = 0;
  std::size_t asked = r.held;
  r.held = 0;
  HostResult f = r.bulletin->file().write(r.buffer.get(), asked, written);
  if (f == HostFailure::none && written < asked) f = HostFailure::shortWrite;
  if (f != HostFailure::none) throw RunError(errorForWriteFailure(f), channel, f);
}

void Channels::writeText(int channel, std::string_view text) {
  ChannelRecord& r = record(channel, err::badFileNameOrNumber);
  if (r.mode == ChannelMode::Input) throw RunError(err::badFileMode, channel);
  // A buffer's worth at a time; the buffer goes out when full and more follows.
  while (!text.empty()) {
    if (r.held == r.capacity) flush(r, channel);
    const std::size_t n = std::min(text.size(), r.capacity - r.held);
    std::memcpy(r.buffer.get() + r.held, text.data(), n);
    r.held += n;
    r.column = columnAfter(r.column, text.substr(0, n));
    text.remove_prefix(n);
  }
}

void Channels::endLine(int channel) { writeText(channel, "\r\n"); }

std::uint8_t Channels::column(int channel) const {
  const auto& r = table_.at(static_cast<std::size_t>(channel));
  return r ? r->column : 0;
}

void Channels::publish(ChannelRecord& r, int channel) {
  const Published p = r.bulletin->publish(guard_, published_);
  if (p.refusal != Refusal::none) throw RunError(errorForRefusal(p.refusal, p.failure), channel);
  if (p.failure != HostFailure::none) {
    throw RunError(errorForWriteFailure(p.failure), channel, p.failure);
  }
}

void Channels::closeAllChannels() {
  std::optional<RunError> first;
  // Where a program can keep a name from being replaced (a caller's node
  // showing yesterday's bulletin on Windows), every name is waited for
  // before any is published: a name still held stops the run with the set
  // as it was, not half of it new.
  for (std::size_t n = 1; n <= maxChannel && !first; ++n) {
    auto& r = table_[n];
    if (!r || r->mode != ChannelMode::Output) continue;
    if (const HostResult f = r->bulletin->awaitName(); f != HostFailure::none) {
      first = RunError(errorForWriteFailure(f), static_cast<int>(n), f);
    }
  }
  for (std::size_t n = 1; n <= maxChannel; ++n) {
    auto& r = table_[n];
    if (!r) continue;
    // Each output is published on its own; once one fails, the rest keep
    // what their names held.
    if (r->mode == ChannelMode::Output && !first) {
      try {
        flush(*r, static_cast<int>(n));
        publish(*r, static_cast<int>(n));
      } catch (const RunError& e) {
        first = e;
      }
    }
    r.reset();
  }
  if (first) throw *first;
}

void Channels::closeAllQuietly() {
  // An output closed unpublished is dropped by the host.
  for (auto& r : table_) r.reset();
  published_.flush();
  // Nothing is left to publish: the next run need not wait for this one's
  // stop report to be read.
  lock_.reset();
}

Channels::LockReport Channels::lockOutputDirectory(const std::string& name, unsigned waitSeconds,
                                                   const LockWait& onWait) {
  LockReport report;
  guardOnce();
  EntryPlace place;
  Directory* dir = nullptr;
  try {
    dir = &directoryOf(nameRecord(name).hostPath, place);
  } catch (const RunError&) {
    // No directory to write in: the opening of the bulletin says so with
    // its own error.
    return report;
  }
  report.directory = fs_.shownPath(place.directoryPath);
  report.lockFile = fs_.shownPath(fs_.childPath(place.directoryPath, lockFileName));
  EntryPlace lockPlace = place;
  lockPlace.name = lockFileName;
  if (!place.resolvedPath.empty()) {
    std::string resolvedDirectory;
    std::string bulletin;
    splitHostPath(fs_, place.resolvedPath, resolvedDirectory, bulletin);
    lockPlace.resolvedPath = fs_.childPath(resolvedDirectory, lockFileName);
  }
  const InputTest isInput = [&](const FileId& id) {
    return guard_.isInput(lockPlace, EntryKind::regular, id);
  };
  LockOutcome o = dir->takeLock(0, isInput);
  if (o.failure == HostFailure::sharingConflict && waitSeconds > 0) {
    // A sysop watching a run that seems to hang hears why at once.
    if (onWait && o.found == StrangeLockFile::none) onWait(report.directory, dir->lockHolder());
    o = dir->takeLock(waitSeconds, isInput);
  }
  report.failure = o.failure;
  report.found = o.found;
  if (o.failure == HostFailure::sharingConflict && o.found == StrangeLockFile::none) {
    report.holder = dir->lockHolder();
  }
  if (o.failure == HostFailure::none && !lock_) lock_ = std::move(o.held);
  return report;
}

}  // namespace vornel
