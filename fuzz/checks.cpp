/*
 * Turns arbitrary bytes into files, names, arguments or records on a FakeHost, runs one part of
 * the program on them and throws BrokenProperty when the result breaks a stated rule. Expected
 * results come from small models that restate the rules: ModelChannel for reading, modelStrip for
 * the caret filter, Layout for the bulletin's columns. Fields cuts the input into typed values in
 * a fixed order, so changing the order of its calls changes what a stored input means. The checks
 * share no mutable state; each builds its own host, and they generally close the channels before
 * they look at handles or written files.
 */
#include "checks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bulletin/expand.h"
#include "bulletin/finder.h"
#include "bulletin/text_bulletin.h"
#include "host/fake_host.h"
#include "log/classify.h"
#include "log/log_scan.h"
#include "log/summary_values.h"
#include "run/channels.h"
#include "run/command_line.h"
#include "run/errors.h"
#include "run/file_name.h"
#include "run/run.h"
#include "run/strings.h"

namespace vornel::fuzz {
namespace {

// Throws instead of returning a result, so a check stops at its first broken property.
// BrokenProperty must stay distinct from RunError, which several checks catch as an outcome the
// program may have.
void require(bool holds, const std::string& what) {
  if (!holds) throw BrokenProperty(what);
}

// Splits a fuzz input into the fields a target needs; an exhausted input
// gives zeros and empty strings, so every input is usable.
class Fields {
 public:
  explicit Fields(std::string_view input) : rest_(input) {}
  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  // The low byte is taken in a statement of its own, which fixes the order: bytes 34 12 (hex) give
  // 0x1234. With a single byte left, the high half is zero.
  std::uint16_t word() {
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
  }
  /// A string led by its two-byte little-endian length.
  std::string text() {
    const std::size_t n = std::min<std::size_t>(word(), rest_.size());
    std::string s(rest_.substr(0, n));
    rest_.remove_prefix(n);
    return s;
  }
  // Leaves the view empty, so this has to be the last field taken: later calls give only zeros and
  // empty strings.
  std::string rest() {
    std::string s(rest_);
    rest_ = {};
    return s;
  }

 private:
  std::string_view rest_;
};

// Grows `bytes` by repetition to at least `size` bytes, so that limits far
// beyond the fuzzer's input length (the longest line, the 16-bit counters)
// are reached too.
std::string repeatedTo(const std::string& bytes, std::size_t size) {
  // Nothing can grow from no bytes; without this return the loop below would not end.
  if (bytes.empty()) return bytes;
  std::string out;
  // Whole copies are added, so the result may overshoot by less than one copy: 3 bytes grown to
  // 40000 give 40002. The reserve covers that overshoot.
  out.reserve(size + bytes.size());
  while (out.size() < size) out += bytes;
  return out;
}

constexpr char ctrlZ = 0x1A;

// ---------------------------------------------------------------------------
// A model of an input channel, written from the byte rules: what it must
// hand out, where it must fail, and the three read operations on top.

struct Outcome {
  // Zero means success. Equality compares all three members, so a failed operation has to leave
  // text and flag at their defaults on both sides.
  int error = 0;
  std::string text;  // readLine / readChars
  bool flag = false;  // atEndOfFile
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Gives the length of the text and not its bytes, so two outcomes with different texts of equal
// length read alike in the message.
std::string describe(const Outcome& o) {
  if (o.error != 0) return "error " + std::to_string(o.error);
  return (o.flag ? "true/" : "false/") + std::to_string(o.text.size()) + " bytes";
}

// The constructor settles which bytes can be handed out and whether running out of them means end
// of file or a host failure. The three operations then take bytes through get() alone, so that
// decision lives in one place.
class ModelChannel {
 public:
  /// `failAfter`: the host's reads fail once that many bytes were read.
  ModelChannel(std::string_view file, std::optional<std::size_t> failAfter, int failError)
      : failError_(failError) {
    // A failure point past the end of the file hides nothing: failAfter 10 on a 4-byte file leaves
    // all 4 bytes visible.
    const std::size_t visible = failAfter ? std::min(*failAfter, file.size()) : file.size();
    std::string_view bytes = file.substr(0, visible);
    const std::size_t z = bytes.find(ctrlZ);
    if (z != std::string_view::npos) {
      bytes = bytes.substr(0, z);  // a Ctrl-Z ends the file; no read ever fails after it
    } else {
      // The comparison includes equality. A 5-byte file with failAfter 5 hands out its 5 bytes and
      // then fails instead of ending, while with failAfter 6 it ends normally.
      failsAtEnd_ = failAfter && *failAfter <= file.size();
    }
    bytes_ = std::string(bytes);
  }

  // Takes a byte to learn whether there is one, then steps back so the next read still gets it. A
  // pending host failure is reported here as an error, not as an end.
  Outcome atEndOfFile() {
    const int b = get();
    if (b == failed) return {failError_, {}, false};
    if (b == end) return {0, {}, true};
    --next_;
    return {0, {}, false};
  }

  // End of file before the first byte is an error, but after at least one byte it simply closes
  // the line, so a last line without a CR is still returned. A host failure discards what was
  // gathered so far.
  Outcome readLine() {
    int b = get();
    if (b == failed) return {failError_, {}, false};
    if (b == end) return {err::inputPastEnd, {}, false};
    std::string line;
    bool afterLineFeed = false;
    for (; b != end; b = get()) {
      if (b == failed) return {failError_, {}, false};
      // A CR ends the line unless it comes directly after a line feed. In "a\n\rb" both control
      // bytes stay in the text and the line goes on to "b".
      if (b == '\r' && !afterLineFeed) {
        const int after = get();
        if (after == failed) return {failError_, {}, false};
        // A line feed after the CR belongs to the line end and is swallowed; any other byte is put
        // back for the next read. At end of file get() has not advanced, so there is nothing to
        // put back.
        if (after >= 0 && after != '\n') --next_;
        break;
      }
      // Set before NUL bytes are skipped, so a NUL between a line feed and a CR clears the flag
      // and that CR ends the line.
      afterLineFeed = b == '\n';
      // NUL bytes are dropped and do not count towards the longest string.
      if (b == 0) continue;
      // Tested before the byte is added: a line of exactly maxStringLength bytes is accepted, and
      // only one more byte to keep raises the error.
      if (line.size() == maxStringLength) return {err::outOfStringSpace, {}, false};
      line += static_cast<char>(b);
    }
    return {0, line, false};
  }

  // Hands out raw bytes, with CR, LF and NUL included. A count of 0 succeeds even at end of file,
  // and a count larger than what is left gives an error without the bytes already taken.
  Outcome readChars(long count) {
    if (count < 0) return {err::illegalFunctionCall, {}, false};
    std::string out;
    for (long k = 0; k < count; ++k) {
      const int b = get();
      if (b == failed) return {failError_, {}, false};
      if (b == end) return {err::inputPastEnd, {}, false};
      out += static_cast<char>(b);
    }
    return {0, out, false};
  }

  const std::string& bytes() const { return bytes_; }

 private:
  // Both markers are negative so that they cannot equal a byte, which get() returns as 0 to 255.
  static constexpr int end = -1;
  static constexpr int failed = -2;
  int get() {
    // Without the cast to unsigned char, a byte of 0xFF could come out as -1 and be taken for the
    // end where char is signed.
    if (next_ < bytes_.size()) return static_cast<unsigned char>(bytes_[next_++]);
    // The position does not move here, so asking again at the end gives the same answer.
    return failsAtEnd_ ? failed : end;
  }
  std::string bytes_;
  std::size_t next_ = 0;
  // True when running out of bytes_ stands for a failed host read. It stays false when a Ctrl-Z
  // was found among the visible bytes.
  bool failsAtEnd_ = false;
  int failError_;
};

/// Every line a file gives, read to its end as the frame-file copy does
/// (up to a line past the longest string, if any).
std::vector<std::string> modelLines(std::string_view file) {
  // No read failure is modelled, so the error number 0 is not used. Because the loop asks for the
  // end first, the one error readLine can give is an overlong line; the lines before it are
  // returned and the error itself is dropped.
  ModelChannel model(file, std::nullopt, 0);
  std::vector<std::string> lines;
  while (!model.atEndOfFile().flag) {
    Outcome line = model.readLine();
    if (line.error != 0) break;
    lines.push_back(std::move(line.text));
  }
  return lines;
}

/// The caret filter, byte by byte: a "^" goes, and so does the byte after
/// it; the last byte examined is remembered across lines.
std::string modelStrip(const std::string& line, char& last) {
  // "^1Hi^0" becomes "Hi". In "^^1a" the second caret is removed as well and still takes the "1"
  // with it, leaving "a". A caret that ends one line removes the first byte of the next, so the
  // caller must pass the same `last` for all lines, starting from 0.
  std::string out;
  for (char c : line) {
    const bool afterCaret = last == '^';
    last = c;
    if (c != '^' && !afterCaret) out += c;
  }
  return out;
}

// Compares the members listed in the tie, texts and counts. A member added to DayStats has to be
// added here too, or a difference in it goes unnoticed.
bool sameStats(const DayStats& a, const DayStats& b) {
  const auto fields = [](const DayStats& s) {
    return std::tie(s.logDate, s.totalMinsLine, s.percentLine, s.newUsersLine,
                    s.publicPostsLine, s.privateMailLine, s.downloadsLine, s.uploadsLine,
                    s.doorsOpened, s.droppedCarriers, s.chatAttempts, s.newChoices, s.newTopics,
                    s.votingBoothEntries, s.chatsEntered, s.timeBankEntries, s.minsWithdrawn,
                    s.minsDeposited, s.qwkDownloads, s.repUploads);
  };
  return fields(a) == fields(b);
}

// Brings a RunError into the same form as the model's answers, with text and flag at their
// defaults so that equality works. Exceptions of other types pass through and end the check.
template <class Op>
Outcome attempt(Op op) {
  try {
    return op();
  } catch (const RunError& e) {
    return {e.number(), {}, false};
  }
}

// A number counts as known when errorMessage has a text of its own for it. The string_view makes
// this a comparison of characters, not of pointers.
bool isNumberedError(int n) { return std::string_view(errorMessage(n)) != "Unprintable error"; }

// ---------------------------------------------------------------------------
// A small board on the fake host, shared by the targets that run opens.

const std::string boardLog =
    "Renegade SysOp Log for 10-25-2021\r\n"
    "Opened door LORD.BAT\r\n"
    "Total mins active..: 6^0\r\n"
    "Percent of activity: 0 (1 calls)^0\r\n"
    "Downloads today....: 0-0 KB^0\r\n";

// A file put on the host together with the bytes it must still hold after the run.
struct Keeper {
  std::string path;
  std::string bytes;
};

// A file that has disappeared fails as well, because an absent content does not equal any string.
void requireKept(FakeHost& host, const std::vector<Keeper>& kept) {
  for (const Keeper& k : kept) {
    require(host.contents(k.path) == k.bytes, k.path + " lost its bytes");
  }
}

}  // namespace

// ---------------------------------------------------------------------------

void checkCommandLine(std::string_view input) {
  // The whole input serves as the command tail. It is checked in three steps (normalising,
  // splitting, joining from argv) and then used for a complete run.
  const std::string tail(input);
  const std::string text = commandText(tail);

  // The normalisation, restated: skip blanks, stop at CR or NUL, upper-case a to z.
  std::string expected;
  // find_first_not_of gives npos for a tail of blanks only; the min turns that into the size, so
  // the expected text is empty.
  const std::size_t from = std::min(tail.find_first_not_of(' '), tail.size());
  // The explicit length 2 keeps the NUL in the search set, which a plain C string would end at.
  // For "  abc\rdef" from is 2 and to is 5, so the text is "ABC".
  const std::size_t to = std::min(tail.find_first_of(std::string_view("\r\0", 2), from), tail.size());
  for (char c : tail.substr(from, to - from)) {
    expected += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  require(text == expected, "commandText differs from its rules");

  // Arguments are the maximal runs of bytes other than blank and TAB.
  std::vector<std::string> tokens;
  std::string token;
  // The added blank closes the last token, so no separate step is needed after the loop.
  for (char c : text + ' ') {
    if (c == ' ' || c == '\t') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  // Capacity 1 covers arguments beyond the list, and 0 a list with no room at all.
  for (std::int16_t capacity : {std::int16_t{5}, std::int16_t{1}, std::int16_t{0}}) {
    std::vector<std::string> argList(static_cast<std::size_t>(capacity));
    // Starts at -1 so that GETARGS must write the count, even when it is 0.
    std::int16_t argCount = -1;
    GETARGS(text, argList, capacity, argCount);
    // Arguments beyond the capacity are dropped and not counted: three tokens with capacity 1 give
    // a count of 1. Slots past the count have to be empty.
    const auto want = std::min(tokens.size(), static_cast<std::size_t>(capacity));
    require(argCount == static_cast<std::int16_t>(want), "GETARGS counted wrong");
    for (std::size_t i = 0; i < argList.size(); ++i) {
      require(argList[i] == (i < want ? tokens[i] : std::string()), "GETARGS split wrong");
    }
  }

  // argv as POSIX hands it over: pieces without NUL, joined by single blanks.
  std::vector<std::string> pieces(1);
  // Starts with one piece, so an empty tail stands for one empty argument, and n NUL bytes give n
  // + 1 pieces.
  for (char c : tail) {
    if (c == '\0') {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  std::vector<const char*> argv = {"vornel"};
  std::string joined;
  // The pointers are taken only once pieces is complete, since growing the vector could move its
  // strings. An empty piece still gets its blank: "a", "" and "b" join to "a", two blanks and "b".
  // The program name in argv[0] is not part of the expected tail.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    argv.push_back(pieces[i].c_str());
    joined += (i == 0 ? "" : " ") + pieces[i];
  }
  require(tailFromArgv(static_cast<int>(argv.size()), argv.data()) == joined,
          "tailFromArgv is not the blank-joined argv");

  // And the whole run on that tail, on a complete board: whatever the
  // arguments, the inputs keep their bytes and the status is a known error.
  FakeHost host;
  // The first template has a code behind a Ctrl-Z, so the run also meets a picture that ends
  // before its file does.
  const std::vector<Keeper> kept = {{"/work/sysop1.log", boardLog},
                                    {"/work/ascii.hdr", "Header\r\n"},
                                    {"/work/ascii.ftr", "Footer"},
                                    {"/work/GRAVU1.ANS", "@LD@TM\x1a@NU"},
                                    {"/work/gravu1.avt", "[@DO]"}};
  for (const Keeper& k : kept) host.addFile(k.path, k.bytes);
  host.addDirectory("/work/OUT");
  // The raw tail goes in, not the normalised text, so the run does its own normalising.
  const int status = runVornel(host, tail);
  require(status == 0 || isNumberedError(status), "unknown exit status");
  requireKept(host, kept);
  require(host.openHandles() == 0, "a file was left open");
  if (status != 0) {
    // A failed run has to leave its report as the last console line, beginning with the text that
    // belongs to the returned status.
    const std::string start = std::string(errorMessage(status)) + " in module ";
    require(!host.console.empty() && host.console.back().rfind(start, 0) == 0,
            "the report does not name the error");
  }
}

// ---------------------------------------------------------------------------

namespace {

// Accepts a name of 1 to 8 bytes with an optional extension of 1 to 3. "SYSOP1.LOG" passes; "A."
// fails for its empty extension, ".TXT" for its empty name and "A.B.C" for its second dot.
bool validComponent(const std::string& c) {
  if (c.empty() || c == "." || c == "..") return false;
  const std::size_t dot = c.find('.');
  const std::string name = c.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : c.substr(dot + 1);
  if (name.empty() || name.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && (ext.empty() || ext.find('.') != std::string::npos)) return false;
  for (char ch : c) {
    // As unsigned values, bytes from 0x80 up are not mistaken for control bytes, so they are
    // accepted.
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || (b >= 'a' && b <= 'z')) return false;
    if (std::string_view("\"+,:;<=>[]|*?/\\").find(ch) != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

// Opens one fuzzed name on a furnished host and accepts two endings: a regular file opened under a
// valid canonical name, or one of the listed errors carrying the right channel. In both cases the
// kept files, the directory and the device must survive. The flag bits choose the mode, the
// channel offset, the state of the current directory and whether the name exists on disk.
void checkFileName(std::string_view input) {
  Fields fields(input);
  const std::uint8_t flags = fields.byte();
  const ChannelMode mode = (flags & 1) != 0 ? ChannelMode::Output : ChannelMode::Input;
  const int channel = fields.byte() + ((flags & 2) != 0 ? 1 : 0);  // 0 to 256
  const std::string name = fields.rest();

  FakeHost host;
  const std::vector<Keeper> kept = {{"/work/SYSOP1.LOG", "log\r\n"},
                                    {"/work/ascii.hdr", "hdr\r\n"},
                                    {"/work/GRAVU1.ANS", "ans"},
                                    {"/work/RO.ASC", "read-only"}};
  for (const Keeper& k : kept) host.addFile(k.path, k.bytes);
  // With this file among the kept ones, an output open that emptied it would show up in
  // requireKept.
  host.node("/work/RO.ASC")->readOnly = true;
  host.addFile("/work/logs/sysop2.log", "older log");
  host.addFile("/work/OLD.ASC", "yesterday");
  host.addDirectory("/work/OUT");
  host.addDirectory("/work/bbs/Renegade");
  host.addDevice("/work/TTY");
  host.addLink("/work/LINK.LOG", "/work/SYSOP1.LOG");
  // With 32, the name also lies on disk as a file of its own, spelled as
  // given: names on disk are input too.
  const bool onDisk = (flags & 32) != 0 && !name.empty() && name != "." && name != ".." &&
                      name.find_first_of(std::string_view("/\0", 2)) == std::string::npos &&
                      !host.exists("/work/" + name);
  if (onDisk) host.addFile("/work/" + name, "stray");
  if ((flags & 4) != 0) host.cwdFails = true;
  if ((flags & 8) != 0) host.cwd = "/";
  // Comes after the test for 8, so with both bits set this directory wins.
  if ((flags & 16) != 0) host.cwd = "/work/bbs/Renegade";

  Channels ch(host);
  // Channels 1 and 4 are in use before the fuzzed open, so a fuzzed number of 1 or 4 meets a
  // channel that is already taken.
  ch.openChannel("C:\\WORK\\SYSOP1.LOG", 1, ChannelMode::Input);
  ch.openChannel("C:/work/ascii.hdr", 4, ChannelMode::Input);
  ch.protectFromOutput({"C:\\WORK\\GRAVU1.ANS"});

  try {
    ch.openChannel(name, channel, mode);
    require(ch.isOpen(channel), "opened but not open");
    const CanonicalName canon = canonicalName(host, name);
    // Adds up the written length from the components after hostComponents, with a separator before
    // each but the first. For OUT and A.ASC this is 3 + 3 + (5 + 1) = 12, the length of
    // "C:\OUT\A.ASC".
    std::size_t length = 3;  // "C:\"
    for (std::size_t k = canon.hostComponents; k < canon.components.size(); ++k) {
      require(validComponent(canon.components[k]), "not an 8.3 name: " + canon.components[k]);
      length += canon.components[k].size() + (k > canon.hostComponents ? 1 : 0);
    }
    require(length <= 129, "canonical name too long");
    const std::string hostPath = resolveOnHost(host, canon);
    require(host.inspect(hostPath).kind == EntryKind::regular, "opened something not a file");
    if (mode == ChannelMode::Output) {
      // Nothing has been written yet, so an output file must be empty at this moment even if the
      // name held older bytes.
      require(host.contents(hostPath) == std::string(), "a new output file is not empty");
    }
  } catch (const RunError& e) {
    // The complete list of numbers accepted from an open; any other number breaks the check, so a
    // new way for openChannel to fail needs its number added here.
    static const std::set<int> openingErrors = {52, 53, 55, 64, 67, 68, 70, 75, 76};
    require(openingErrors.count(e.number()) != 0,
            "openChannel raised error " + std::to_string(e.number()));
    require(e.channel() == channel, "the error names another channel");
  }
  requireKept(host, kept);
  require(host.inspect("/work/OUT").kind == EntryKind::directory, "a directory was replaced");

  // The template search over the same directory reports 8.3 names that
  // match its pattern, and each one it counts.
  if ((flags & 28) == 0) {  // the current directory is /work
    // Counting comes first because its result sizes the slots that LISTFILES fills. GRAVU1.ANS
    // lies in /work, so at least one match is certain.
    std::int16_t count = 0;
    std::int16_t code = 0;
    COUNTFILES(host, "GRAVU*.ANS", 0, count, code);
    require(count >= 1, "the template was not counted");
    std::vector<TemplateSlot> slots(static_cast<std::size_t>(count));
    // The pattern is in lower case here and in upper case for the count, so the search must not
    // depend on the case of the pattern.
    LISTFILES(host, "gravu*.ans", 0, slots.data(), slots.size(), code);
    std::set<std::string> listed;
    for (const TemplateSlot& slot : slots) {
      // Slots have a fixed width, so trailing padding is cut before the name is judged.
      const std::string found = trimTrailing(std::string(slot.begin(), slot.end()));
      require(validComponent(found) && found.rfind("GRAVU", 0) == 0 &&
                  found.size() >= 4 && found.substr(found.size() - 4) == ".ANS",
              "the search reported " + found);
      listed.insert(found);
    }
    // Only a name that was really put on disk can be expected in the list. If reportedName gives
    // none for it, there is nothing to look for.
    const std::optional<std::string> reported = onDisk ? reportedName(name) : std::nullopt;
    if (reported && matches83("GRAVU*.ANS", *reported)) {
      require(listed.count(*reported) != 0, "a matching template was not listed");
    }
  }
  require(host.inspect("/work/TTY").kind == EntryKind::device, "a device was replaced");
  ch.closeAllChannels();
  // This also covers opens that failed: a handle left behind by one would still be counted.
  require(host.openHandles() == 0, "a file was left open");
}

// ---------------------------------------------------------------------------

void checkReading(std::string_view input) {
  struct Fault {
    HostFailure failure;
    int error;
  };
  static constexpr Fault faults[] = {
      {HostFailure::refused, 75},     {HostFailure::sharingConflict, 70},
      {HostFailure::writeProtected, 70}, {HostFailure::notReady, 71},
      {HostFailure::media, 72},       {HostFailure::writeFault, 25},
      {HostFailure::invalidUnit, 68}, {HostFailure::deviceOther, 57},
  };
  Fields fields(input);
  const std::uint8_t flags = fields.byte();
  // The fault index uses bits 2 to 4, bit 1 turns the failure on, and the enlarged file needs the
  // remaining four bits all set, so these choices do not disturb one another.
  const Fault& fault = faults[(flags >> 2) & 7];
  std::optional<std::size_t> failAfter;
  if ((flags & 2) != 0) failAfter = fields.word();
  // The length is 0 to 16 operations; the loop below repeats the script as often as it needs.
  std::string script(static_cast<std::size_t>(fields.byte() % 17), '\0');
  for (char& op : script) op = static_cast<char>(fields.byte());
  if (script.empty()) script = "\x01";  // lines only
  std::string file = fields.rest();
  // Rare, as it is slow: beyond the longest line.
  if ((flags & 0xE1) == 0xE1) file = repeatedTo(file, 40000);

  FakeHost host;
  FakeHost::Node& node = host.addFile("/work/IN.TXT", file);
  if (failAfter) {
    // The failure is set on the node before the channel is opened, and the model is given the same
    // limit and the matching error number.
    node.readFailure = fault.failure;
    node.readFailAfter = *failAfter;
  }
  Channels ch(host);
  ch.openChannel("IN.TXT", 1, ChannelMode::Input);
  ModelChannel model(file, failAfter, fault.error);

  // Ops: 0 atEndOfFile, 1 readLine, 2 readChars of 0 to 3, 3 readChars of
  // 0 to 62 (63: a negative count). The run stops at the first error.
  const std::size_t limit = 8 * (file.size() + 8);
  for (std::size_t i = 0; i < limit; ++i) {
    const auto op = static_cast<std::uint8_t>(script[i % script.size()]);
    Outcome want;
    Outcome got;
    switch (op & 3) {
      case 0:
        want = model.atEndOfFile();
        got = attempt([&] { return Outcome{0, {}, ch.atEndOfFile(1)}; });
        break;
      case 1:
        want = model.readLine();
        got = attempt([&] { return Outcome{0, ch.readLine(1), false}; });
        break;
      default: {
        long count = (op & 3) == 2 ? (op >> 2) & 3 : op >> 2;
        // Only op byte 0xFF reaches this: 0xFF >> 2 is 63, which then stands for a negative count.
        // The two-bit form gives 3 at most.
        if (count == 63) count = -1;
        want = model.readChars(count);
        got = attempt([&] { return Outcome{0, ch.readChars(1, count), false}; });
        break;
      }
    }
    if (!(got == want)) {
      throw BrokenProperty("op " + std::to_string(op) + " at step " + std::to_string(i) +
                           ": got " + describe(got) + ", want " + describe(want));
    }
    // Ending at an agreed error keeps the comparison to states the model defines.
    if (got.error != 0) break;
  }
  ch.closeAllChannels();
  require(host.openHandles() == 0, "a file was left open");
  require(host.contents("/work/IN.TXT") == file, "reading changed the file");
}

// ---------------------------------------------------------------------------

void checkLogScan(std::string_view input) {
  Fields fields(input);
  const std::uint8_t flags = fields.byte();
  const bool stripCarets = (flags & 1) != 0;
  DayStats stats;
  if ((flags & 2) != 0) {
    // Figures carried in near the top, so that a few lines reach the 16-bit
    // limit without a log of half a megabyte.
    for (std::int16_t* n : {&stats.doorsOpened, &stats.droppedCarriers, &stats.chatAttempts,
                            &stats.newChoices, &stats.newTopics, &stats.votingBoothEntries,
                            &stats.chatsEntered, &stats.timeBankEntries, &stats.qwkDownloads,
                            &stats.repUploads}) {
      *n = static_cast<std::int16_t>(32767 - fields.byte());
    }
    // Words above 32767 turn negative here, so the two minute sums may start below zero; the later
    // test for negative counters leaves them out.
    stats.minsWithdrawn = static_cast<std::int16_t>(fields.word());
    stats.minsDeposited = static_cast<std::int16_t>(fields.word());
  }
  const std::string log = fields.rest();

  // The same day line by line from the model of reading and filtering,
  // each line classified on its own.
  DayStats expected = stats;
  // An overflow in the model is recorded here with the lines before it already applied, and is
  // then compared with the error scanLog raises.
  int expectedError = 0;
  // Declared outside the loop because the caret filter carries its last byte over from line to
  // line.
  char last = 0;
  try {
    for (std::string& line : modelLines(log)) {
      classifyLine(stripCarets ? modelStrip(line, last) : line, expected);
    }
  } catch (const RunError& e) {
    expectedError = e.number();
  }

  FakeHost host;
  host.addFile("/work/SYSOP1.LOG", log);
  Channels ch(host);
  ch.openChannel("SYSOP1.LOG", 1, ChannelMode::Input);
  try {
    scanLog(ch, 1, stripCarets, stats);
  } catch (const RunError& e) {
    // Counters and sums stop at the 16-bit limit; only a long file can
    // hold a line past the longest string.
    require(e.number() == err::overflow ||
                (e.number() == err::outOfStringSpace && log.size() > maxStringLength),
            "scanLog raised error " + std::to_string(e.number()));
    // In a log no longer than maxStringLength no line can be too long, so the error must match
    // exactly; an expectedError of 0 means the scan should not have stopped. Longer logs are
    // exempt, since modelLines drops the error of an overlong line.
    require(log.size() > maxStringLength || e.number() == expectedError,
            "scanLog stopped where the line-by-line model does not");
    return;
  }
  require(log.size() > maxStringLength || (expectedError == 0 && sameStats(stats, expected)),
          "scanLog differs from reading, filtering and classifying line by line");
  require(ch.atEndOfFile(1), "the scan stopped before the end");

  // Each slot by its classic key or the key of the later line that takes
  // its place (the downloads line kept its key).
  struct Captured {
    const std::string* line;
    std::string_view key;
    std::string_view laterKey;
  };
  const Captured captured[] = {
      {&stats.totalMinsLine, "Total mins", "Activity  "},
      {&stats.percentLine, "Percent of", "Callers   "},
      {&stats.newUsersLine, "New users.", "New Users "},
      {&stats.publicPostsLine, "Public pos", "Public Pos"},
      {&stats.privateMailLine, "Private ma", "Private Ma"},
      {&stats.downloadsLine, "Downloads ", "Downloads "},
      {&stats.uploadsLine, "Uploads to", "Uploads   "},
  };
  for (const auto& [line, key, laterKey] : captured) {
    // An empty slot means that nothing was captured for it, so there is no key to test.
    if (line->empty()) continue;
    const std::string text = trimLeading(*line);
    require(text.rfind(key, 0) == 0 || text.rfind(laterKey, 0) == 0,
            "captured a line without its key");
    require(!stripCarets || line->find('^') == std::string::npos, "a caret passed the filter");
  }
  require(stats.logDate.find(' ') == std::string::npos, "the log date holds a blank");
  for (std::int16_t count :
       {stats.doorsOpened, stats.droppedCarriers, stats.chatAttempts, stats.newChoices,
        stats.newTopics, stats.votingBoothEntries, stats.chatsEntered, stats.timeBankEntries,
        stats.qwkDownloads, stats.repUploads}) {
    require(count >= 0, "a counter went negative");
  }

  // The summary values never stop the run, and every text value is cut
  // from its own line.
  const SummaryValues values = deriveSummaryValues(stats);
  // Returns a copy of the text and fails when a code has no value at all, so the comparisons below
  // need no null test.
  const auto value = [&](std::string_view code) {
    const std::string* v = values.lookup(code);
    require(v != nullptr, "no value for " + std::string(code));
    return *v;
  };
  // A later "Activity" line carries the percentage as well as the minutes.
  const std::string* percentFrom = trimLeading(stats.totalMinsLine).starts_with("Activity")
                                       ? &stats.totalMinsLine
                                       : &stats.percentLine;
  const std::pair<std::string_view, const std::string*> cut[] = {
      {"TM", &stats.totalMinsLine},  {"PA", percentFrom},           {"NC", &stats.percentLine},
      {"NU", &stats.newUsersLine},   {"PP", &stats.publicPostsLine}, {"PM", &stats.privateMailLine},
      {"DN", &stats.downloadsLine},  {"DK", &stats.downloadsLine}, {"UN", &stats.uploadsLine},
      {"UK", &stats.uploadsLine},    {"LD", &stats.logDate},
  };
  for (const auto& [code, line] : cut) {
    // An empty value is found at position 0 of any line, so it passes here.
    require(line->find(value(code)) != std::string::npos,
            std::string(code) + " is not part of its line");
  }
  // Stricter than the loop above, which would also accept a part of the date or an empty value.
  require(value("LD") == stats.logDate, "LD is not the log date");
  const std::pair<std::string_view, std::int16_t> counts[] = {
      {"DO", stats.doorsOpened},     {"DC", stats.droppedCarriers}, {"CA", stats.chatAttempts},
      {"VC", stats.newChoices},      {"VN", stats.newTopics},       {"VE", stats.votingBoothEntries},
      {"CE", stats.chatsEntered},    {"TE", stats.timeBankEntries}, {"MW", stats.minsWithdrawn},
      {"MD", stats.minsDeposited},   {"QD", stats.qwkDownloads},    {"RU", stats.repUploads},
  };
  for (const auto& [code, n] : counts) {
    // The text must be the plain decimal form, with a minus for a negative sum and no blanks
    // around it.
    require(value(code) == std::to_string(n), std::string(code) + " is not its count");
  }
  ch.closeAllChannels();
  require(host.contents("/work/SYSOP1.LOG") == log, "the scan changed the log");
}

// ---------------------------------------------------------------------------

namespace {

// The text bulletin as the layout rules place it, with the column count of
// the channel: bytes from 0x20 count, a CR resets, the count wraps at 256.
class Layout {
 public:
  void text(std::string_view s) {
    for (char c : s) {
      out += c;
      if (c == '\r') {
        column_ = 0;
      } else if (static_cast<unsigned char>(c) >= 0x20) {
        // LF and other control bytes leave the column alone, and the cast makes bytes from 0x80 up
        // count. In eight bits 255 + 1 is 0, so 256 counted bytes bring the column back to where
        // it was.
        column_ = static_cast<std::uint8_t>(column_ + 1);
      }
    }
  }
  void endLine() { text("\r\n"); }
  // Columns are numbered from 1 for the caller and from 0 inside. tab(13) adds 7 blanks at column_
  // 5 and none at 12; at 13 the place is already passed, so it starts a new line and adds 12
  // blanks.
  void tab(int n) {
    const int t = n - 1;
    if (column_ <= t) {
      text(std::string(static_cast<std::size_t>(t - column_), ' '));
    } else {
      endLine();
      text(std::string(static_cast<std::size_t>(t), ' '));
    }
  }
  void count(std::int16_t v) {
    // A blank takes the place of a plus sign and another follows the digits: 12 gives " 12 " and
    // -7 gives "-7 ". As a long, -32768 has its positive counterpart.
    text(v < 0 ? "-" : " ");
    text(std::to_string(std::abs(static_cast<long>(v))));
    text(" ");
  }
  std::string out;

 private:
  std::uint8_t column_ = 0;
};

}  // namespace

// Fills a record and two frame files from the input, lets writeTextBulletin produce OUT.ASC and
// then rebuilds the same bulletin with Layout. The two must agree byte for byte, so a change to a
// label, a tab stop or the order of rows has to be made on both sides.
void checkTextBulletin(std::string_view input) {
  Fields fields(input);
  // Still uses up one byte, so the record's fields begin at the second byte of the input.
  fields.byte();  // reserved
  DayStats s;
  s.logDate = fields.text();
  for (std::string* line : {&s.totalMinsLine, &s.percentLine, &s.newUsersLine, &s.publicPostsLine,
                            &s.privateMailLine, &s.downloadsLine, &s.uploadsLine}) {
    *line = fields.text();
  }
  for (std::int16_t* n : {&s.doorsOpened, &s.droppedCarriers, &s.chatAttempts, &s.newChoices,
                          &s.newTopics, &s.votingBoothEntries, &s.chatsEntered,
                          &s.timeBankEntries, &s.minsWithdrawn, &s.minsDeposited,
                          &s.qwkDownloads, &s.repUploads}) {
    *n = static_cast<std::int16_t>(fields.word());
  }
  const std::string pipeColour4 = "|" + fields.text();
  const std::string pipeColour5 = "|" + fields.text();
  const std::string header = fields.text();
  const std::string footer = fields.rest();

  FakeHost host;
  host.addFile("/work/ascii.hdr", header);
  host.addFile("/work/ascii.ftr", footer);
  Channels ch(host);
  ch.openChannel("OUT.ASC", 2, ChannelMode::Output);
  ch.openChannel("ascii.hdr", 4, ChannelMode::Input);
  ch.openChannel("ascii.ftr", 5, ChannelMode::Input);
  try {
    // Channel 2 is the output, 4 the header and 5 the footer. The second colour text is passed
    // before the first, matching the order in which open() lays them down.
    writeTextBulletin(ch, 2, 4, 5, pipeColour5, pipeColour4, s);
  } catch (const RunError& e) {
    // No value can make the step fail; only a frame file can hold a line
    // past the longest string.
    require(e.number() == err::outOfStringSpace &&
                std::max(header.size(), footer.size()) > maxStringLength,
            "writeTextBulletin raised error " + std::to_string(e.number()));
    return;
  }
  require(ch.atEndOfFile(4) && ch.atEndOfFile(5), "a frame file was not read to its end");
  ch.closeAllChannels();
  // A missing output counts as empty and then fails the final comparison, which expects at least
  // the opening and closing codes.
  const std::string got = host.contents("/work/OUT.ASC").value_or("");

  Layout l;
  l.text("%CL");
  l.endLine();
  for (const std::string& line : modelLines(header)) {
    l.text(line);
    l.endLine();
  }
  const auto open = [&] {
    l.text(pipeColour5);
    l.text(pipeColour4);
  };
  const auto close = [&] {
    // Pads to column 79 and lets the blank that follows take column 80. If the text already went
    // past that, tab(80) starts a new line of 79 blanks, so an overlong row takes up two lines.
    l.tab(80);
    l.text(" ");
    l.endLine();
  };
  open();
  l.tab(32);
  l.text("Statistics for ");
  l.text(s.logDate);
  close();
  open();
  l.tab(32);
  l.text("------------------------");
  close();
  const std::tuple<const std::string&, const char*, std::int16_t> rows[] = {
      {s.totalMinsLine, "Chat attempts.......:", s.chatAttempts},
      {s.percentLine, "Chats entered.......:", s.chatsEntered},
      {s.newUsersLine, "Time bank entries...:", s.timeBankEntries},
      {s.publicPostsLine, "  Mins deposited....:", s.minsDeposited},
      {s.downloadsLine, "  Mins withdrawn....:", s.minsWithdrawn},
      {s.uploadsLine, "Voting booth entries:", s.votingBoothEntries},
  };
  // The left text begins after 12 columns and the label after 53, so up to 41 counted bytes fit
  // between them. With 42 the tab has been passed and the label moves to the next line.
  for (const auto& [left, label, n] : rows) {
    open();
    l.tab(13);
    l.text(left);
    l.tab(54);
    l.text(label);
    l.count(n);
    close();
  }
  const std::tuple<const char*, std::int16_t, const char*, std::int16_t> pairs[] = {
      {"Doors opened........:", s.doorsOpened, "  New topics........:", s.newTopics},
      {"Dropped Carriers....:", s.droppedCarriers, "  New choices.......:", s.newChoices},
      {"QWK downloads.......:", s.qwkDownloads, "REP uploads.........:", s.repUploads},
  };
  for (const auto& [leftLabel, leftValue, rightLabel, rightValue] : pairs) {
    open();
    l.tab(13);
    l.text(leftLabel);
    l.count(leftValue);
    l.tab(54);
    l.text(rightLabel);
    l.count(rightValue);
    close();
  }
  open();
  l.tab(13);
  l.text(creditLine);
  close();
  for (const std::string& line : modelLines(footer)) {
    l.text(line);
    l.endLine();
  }
  l.text("%PA");
  l.endLine();

  // Bounded: frame lines at most double, twelve layout lines of their
  // fields plus at most three tabs and a line end each, the credit.
  std::size_t fieldBytes = s.logDate.size() + pipeColour4.size() * 12 + pipeColour5.size() * 12;
  for (const std::string* line : {&s.totalMinsLine, &s.percentLine, &s.newUsersLine,
                                  &s.publicPostsLine, &s.downloadsLine, &s.uploadsLine}) {
    fieldBytes += line->size();
  }
  // The factor 2 covers a frame file of lone CRs, where each byte becomes an empty line written as
  // CR LF.
  const std::size_t bound = 2 * (header.size() + footer.size()) + fieldBytes + 12 * 400 + 10;
  require(got.size() <= bound, "the text bulletin is larger than its parts allow");
  require(got == l.out, "the text bulletin differs from its layout");
}

// ---------------------------------------------------------------------------

void checkExpansion(std::string_view input) {
  // The whole input is the template, while the record stays fixed, so a difference can only come
  // from the template's bytes.
  const std::string templateBytes(input);
  DayStats stats;
  stats.logDate = "10-25-2021";
  stats.totalMinsLine = "Total mins active..: 412";
  stats.percentLine = "Percent of activity: 18 (7 calls)";
  // The record mixes extremes on purpose for the expansion: a very long line, an empty one, a
  // negative sum and the largest 16-bit figure.
  stats.newUsersLine = "New users.........: " + std::string(120, 'n');
  stats.publicPostsLine = "";
  stats.privateMailLine = "Private mail sent..: 3";
  stats.downloadsLine = "Downloads today....: 2-1657k";
  stats.uploadsLine = "Uploads today......: 0-0 KB";
  stats.minsWithdrawn = -7;
  stats.minsDeposited = 32767;
  stats.doorsOpened = 12;
  const SummaryValues values = deriveSummaryValues(stats);

  FakeHost host;
  host.addFile("/work/GRAVU1.ANS", templateBytes);
  Channels ch(host);
  ch.openChannel("OUT.ANS", 3, ChannelMode::Output);
  ch.openChannel("GRAVU1.ANS", 6, ChannelMode::Input);
  expandTemplate(ch, 6, 3, values);
  require(ch.atEndOfFile(6), "the template was not read to its end");
  ch.closeAllChannels();
  const std::string got = host.contents("/work/OUT.ANS").value_or("");

  // The 23 codes, restated; every other pair of bytes is no code.
  constexpr std::string_view codes = "TMDKUKUNLDVCVNVEMWMDTECECARUQDDCDODNPMNUNCPAPP";
  // Steps two bytes at a time so that only whole codes match: "KU" occurs in the string across DK
  // and UK, but is not a code.
  const auto listed = [&](std::string_view code) {
    for (std::size_t i = 0; i < codes.size(); i += 2) {
      if (codes.substr(i, 2) == code) return true;
    }
    return false;
  };
  // The picture ends before the first Ctrl-Z. Without one, find gives npos and the min keeps the
  // full length.
  const std::string_view picture =
      std::string_view(templateBytes).substr(0, std::min(templateBytes.find(ctrlZ), templateBytes.size()));
  std::string want;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] != '@') {
      want += picture[i];
      continue;
    }
    if (picture.size() - i < 3) {  // too close to the end: kept as it stands
      want += picture.substr(i);
      break;
    }
    const std::string_view code = picture.substr(i + 1, 2);
    const std::string* value = values.lookup(code);
    require((value != nullptr) == listed(code), "the code table differs");
    if (value != nullptr) {
      // The value is followed by the ANSI sequence that moves the cursor left by its length, so a
      // three-byte value is followed by ESC [3D and the rest of the picture is drawn from where
      // the value began.
      want += *value + "\x1b[" + std::to_string(value->size()) + "D";
    } else {
      // An unknown pair loses its "@" and is copied without being looked at again: "@@LD" gives
      // "@LD", because "@L" is taken as the pair and "D" follows as plain text.
      want += code;
    }
    // Together with the loop's own step this passes the "@" and both code bytes.
    i += 2;
  }
  require(got == want, "the bulletin differs from its template");
  require(host.contents("/work/GRAVU1.ANS") == templateBytes, "the template changed");
}

}  // namespace vornel::fuzz
