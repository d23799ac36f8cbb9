/*
 * Drives a Channels object against a FakeHost and checks the bytes, error numbers and file
 * contents that come out. Each test first puts files, links or injected failures on the host, then
 * opens numbered channels, so that a wanted failure is in place when the channel meets it. The
 * reading tests share the Opened fixture, with its input on channel 1. The output tests also look
 * at the host after closing, since written bytes reach a file's name only then.
 */
#include "dos/channels.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/fake_host.h"
#include "testing/error_testing.h"

namespace vornel {
namespace {

// The host is declared before the channels because members are built in that order, and ch is
// constructed from host; it is also destroyed after ch for the same reason.
struct Opened {
  FakeHost host;
  Channels ch{host};
  explicit Opened(const std::string& bytes) {
    host.addFile("/work/IN.TXT", bytes);
    // The name is typed in lower case while the host has IN.TXT, so each test using this fixture
    // also relies on the case-insensitive match.
    ch.openChannel("in.txt", 1, ChannelMode::Input);
  }
  std::vector<std::string> lines() {
    // The end is asked for before each read, since readLine at the end raises an error instead of
    // returning an empty line.
    std::vector<std::string> out;
    while (!ch.atEndOfFile(1)) out.push_back(ch.readLine(1));
    return out;
  }
};

// The cases of 511 bytes before CR LF put the CR at offset 511 and the LF at 512, so the pair
// straddles a 512-byte boundary and must still end just one line.
TEST(Reading, LinesFromByteSequences) {
  using L = std::vector<std::string>;
  // Bytes with a NUL inside need std::string with an explicit length, as a plain literal would
  // stop at the NUL. Literals are split after \x1a because a hex escape would otherwise swallow
  // following letters such as "abc".
  struct Case {
    std::string bytes;
    L lines;
  } cases[] = {
      {"", {}},
      {"\x1a" "abc", {}},
      {"A\r\nB", {"A", "B"}},
      // CR LF, a lone CR and a lone LF each end a line.
      {"A\nB\r\n", {"A", "B"}},
      {"A\nB", {"A", "B"}},
      {"A\n", {"A"}},
      {"\n", {""}},
      {"A\n\rB\r\n", {"A", "", "B"}},  // LF CR is two line ends
      {"A\n\n\rB\r", {"A", "", "", "B"}},
      {"A\r\r\n", {"A", ""}},
      {"A\rB", {"A", "B"}},
      {"A\r\nB\nC\rD\n\nE", {"A", "B", "C", "D", "", "E"}},
      {std::string("A\0B\r\n", 5), {"AB"}},
      {std::string("A\0B\n", 4), {"AB"}},
      {std::string("A\n\0\rB", 5), {"A", "", "B"}},
      {std::string("A\r\0\nB", 5), {"A", "", "B"}},  // a NUL does not join CR and LF
      {"A\n\x1a" "B\n", {"A"}},
      {"AB\x1a" "CD", {"AB"}},
      {"A\r\x1a\n", {"A"}},
      {"\r\n\r\n", {"", ""}},
      {std::string(600, 'x') + "\r\n" + std::string(500, 'y'),
       {std::string(600, 'x'), std::string(500, 'y')}},
      {std::string(511, 'x') + "\r\nB", {std::string(511, 'x'), "B"}},
      {std::string(511, 'x') + "\nB", {std::string(511, 'x'), "B"}},
      {std::string(600, 'x') + "\n" + std::string(500, 'y'),
       {std::string(600, 'x'), std::string(500, 'y')}},
  };
  for (const auto& c : cases) {
    // A fresh host and channel for each case, so no read position or end state carries over.
    Opened o(c.bytes);
    EXPECT_EQ(o.lines(), c.lines) << testing::PrintToString(c.bytes);
  }
}

// The longest line is 32767 characters, without its line end; one more raises an error instead of
// cutting the line.
TEST(Reading, ReadLineAtEndAndOverlongLines) {
  Opened empty("");
  EXPECT_EQ(errorOf([&] { empty.ch.readLine(1); }), err::inputPastEnd);
  Opened longest(std::string(32767, 'a') + "\r\n");
  EXPECT_EQ(longest.ch.readLine(1).size(), 32767u);
  // NUL bytes are dropped before the length is counted.
  Opened longestWithNuls(std::string(20000, 'a') + std::string(2, '\0') + std::string(12767, 'a') +
                         "\r\n");
  // 20000 + 12767 = 32767 characters remain of the 32769 bytes before the CR LF.
  EXPECT_EQ(longestWithNuls.ch.readLine(1).size(), 32767u);
  // No line end follows, so the length alone brings the error.
  Opened tooLong(std::string(32768, 'a'));
  EXPECT_EQ(errorOf([&] { tooLong.ch.readLine(1); }), err::outOfStringSpace);
}

TEST(Reading, RawBytes) {
  Opened o(std::string("AB\x1a" "CD", 5));
  EXPECT_EQ(o.ch.readChars(1, 1), "A");
  EXPECT_EQ(o.ch.readChars(1, 1), "B");
  // Ctrl-Z ends the input for readChars too: three of the five bytes are still unread, yet the
  // channel reports its end.
  EXPECT_TRUE(o.ch.atEndOfFile(1));
  EXPECT_EQ(errorOf([&] { o.ch.readChars(1, 1); }), err::inputPastEnd);

  Opened raw(std::string("\r\n\0x", 4));
  // A count of zero consumes nothing; the next call still gets all four bytes.
  EXPECT_EQ(raw.ch.readChars(1, 0), "");
  // Unlike readLine, readChars hands back CR, LF and NUL as they stand.
  EXPECT_EQ(raw.ch.readChars(1, 4), std::string("\r\n\0x", 4));
  Opened shortOne("A");
  // Too few bytes left is an error, not a shorter string.
  EXPECT_EQ(errorOf([&] { shortOne.ch.readChars(1, 2); }), err::inputPastEnd);
  EXPECT_EQ(errorOf([&] { shortOne.ch.readChars(1, -1); }), err::illegalFunctionCall);
}

TEST(Reading, RawBytesOfARecordFile) {
  // Records hold Ctrl-Z bytes as numbers; they end nothing here. Larger
  // than the input buffer, so the reading goes on past it.
  std::string records(inputBufferSize + 5, '\x1a');
  // The first byte must not be Ctrl-Z, because readChars fetches it and would stop there. The
  // distinct last byte shows that the reading got to the very end.
  records[0] = 'A';
  records.back() = 'Z';
  Opened o(records);
  EXPECT_EQ(o.ch.readChars(1, 1), "A");
  std::string got(records.size(), '\0');
  // With one byte taken by readChars and three here, inputBufferSize + 1 bytes remain, more than
  // one buffer holds.
  EXPECT_EQ(o.ch.readRawBytes(1, got.data(), 3), 3u);
  EXPECT_EQ(o.ch.readRawBytes(1, got.data() + 3, got.size()), records.size() - 4);
  got.resize(records.size() - 1);
  EXPECT_EQ(got, records.substr(1));
  // At the end readRawBytes returns 0, where readChars raises inputPastEnd.
  EXPECT_EQ(o.ch.readRawBytes(1, got.data(), 1), 0u);
  EXPECT_TRUE(o.ch.atEndOfFile(1));
}

// Reading from an output channel gives inputPastEnd, but asking it for its end gives badFileMode.
// Numbers 0 and 256 lie just outside the accepted range. The last case has both a bad name and a
// bad number, and expects the name's error.
TEST(Channels, WrongChannelOrMode) {
  FakeHost host;
  host.addFile("/work/IN.TXT", "x");
  Channels ch(host);
  ch.openChannel("in.txt", 1, ChannelMode::Input);
  ch.openChannel("out.txt", 2, ChannelMode::Output);
  // The operations share one Channels object and run in table order, so a refused one must leave
  // the channels as they were; channel 3 has to be still free after the loop.
  struct Case {
    const char* what;
    std::function<void()> op;
    int error;
  } cases[] = {
      {"eof closed", [&] { ch.atEndOfFile(3); }, err::badFileNameOrNumber},
      {"eof output", [&] { ch.atEndOfFile(2); }, err::badFileMode},
      {"line closed", [&] { ch.readLine(0); }, err::badFileNameOrNumber},
      {"line output", [&] { ch.readLine(2); }, err::inputPastEnd},
      {"chars output", [&] { ch.readChars(2, 1); }, err::inputPastEnd},
      {"write input", [&] { ch.writeText(1, "x"); }, err::badFileMode},
      {"endline input", [&] { ch.endLine(1); }, err::badFileMode},
      {"write closed", [&] { ch.writeText(256, "x"); }, err::badFileNameOrNumber},
      {"open number 0", [&] { ch.openChannel("a.txt", 0, ChannelMode::Output); },
       err::badFileNameOrNumber},
      {"open number 256", [&] { ch.openChannel("a.txt", 256, ChannelMode::Input); },
       err::badFileNameOrNumber},
      {"open busy channel", [&] { ch.openChannel("in.txt", 1, ChannelMode::Input); },
       err::fileAlreadyOpen},
      {"output of open input", [&] { ch.openChannel(".\\IN.TXT", 3, ChannelMode::Output); },
       err::fileAlreadyOpen},
      {"bad name before number", [&] { ch.openChannel("a*", 0, ChannelMode::Input); },
       err::badFileName},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.op), c.error) << c.what;
  // A second reader of an open file is fine.
  EXPECT_EQ(errorOf([&] { ch.openChannel("IN.TXT", 3, ChannelMode::Input); }), 0);
  EXPECT_EQ(host.contents("/work/IN.TXT"), "x");
}

// The names differ but the links lead to the same file, so comparing canonical names alone would
// let an output open through.
TEST(Channels, OutputNeverEmptiesAFileThatIsOpenOrProtected) {
  FakeHost host;
  host.addFile("/work/logs/sysop.log", "log");
  host.addLink("/work/link.asc", "/work/logs/sysop.log");
  host.addFile("/work/GRAVU1.ANS", "art");
  host.addLink("/work/ART.ANS", "/work/GRAVU1.ANS");
  Channels ch(host);
  ch.openChannel("logs\\sysop.log", 1, ChannelMode::Input);
  EXPECT_EQ(errorOf([&] { ch.openChannel("link.asc", 2, ChannelMode::Output); }),
            err::fileAlreadyOpen);
  // "a*b" is a name the rules refuse; the call has to accept the list without raising an error for
  // it.
  ch.protectFromOutput({"GRAVU1.ANS", "a*b"});
  EXPECT_EQ(errorOf([&] { ch.openChannel("gravu1.ans", 2, ChannelMode::Output); }),
            err::fileAlreadyOpen);
  EXPECT_EQ(errorOf([&] { ch.openChannel("art.ans", 2, ChannelMode::Output); }),
            err::fileAlreadyOpen);
  EXPECT_EQ(host.contents("/work/logs/sysop.log"), "log");
  EXPECT_EQ(host.contents("/work/GRAVU1.ANS"), "art");
}

// The error can depend on the mode as well as on the host's failure: with no handle left, input
// reports fileNotFound and output tooManyFiles.
TEST(Channels, OpenFailuresMapToErrors) {
  struct Case {
    const char* what;
    std::function<void(FakeHost&)> setup;
    const char* name;
    ChannelMode mode;
    int error;
  } cases[] = {
      {"input missing", [](FakeHost&) {}, "none.log", ChannelMode::Input, err::fileNotFound},
      {"input missing dir", [](FakeHost&) {}, "no\\x.log", ChannelMode::Input, err::pathNotFound},
      {"output missing dir", [](FakeHost&) {}, "no\\x.asc", ChannelMode::Output,
       err::pathNotFound},
      {"input locked", [](FakeHost& h) { h.addFile("/work/X").openFailure = HostFailure::sharingConflict; },
       "x", ChannelMode::Input, err::permissionDenied},
      {"input refused", [](FakeHost& h) { h.addFile("/work/X").openFailure = HostFailure::refused; },
       "x", ChannelMode::Input, err::pathFileAccessError},
      {"input no handle", [](FakeHost& h) { h.addFile("/work/X"); h.handleLimit = 0; },
       "x", ChannelMode::Input, err::fileNotFound},
      {"output no handle", [](FakeHost& h) { h.handleLimit = 0; }, "x", ChannelMode::Output,
       err::tooManyFiles},
      {"output dir room", [](FakeHost& h) { h.addFile("/work/X").openFailure = HostFailure::noDirectoryRoom; },
       "x", ChannelMode::Output, err::tooManyFiles},
      {"output read-only", [](FakeHost& h) { h.addFile("/work/X").readOnly = true; }, "x",
       ChannelMode::Output, err::pathFileAccessError},
      {"output is a directory", [](FakeHost& h) { h.addDirectory("/work/X.ASC"); }, "x.asc",
       ChannelMode::Output, err::pathFileAccessError},
      {"input device", [](FakeHost& h) { h.addDevice("/work/TTY"); }, "tty", ChannelMode::Input,
       err::deviceUnavailable},
      {"output device", [](FakeHost& h) { h.addDevice("/work/TTY"); }, "tty",
       ChannelMode::Output, err::deviceUnavailable},
      {"write-protected", [](FakeHost& h) { h.addFile("/work/X").openFailure = HostFailure::writeProtected; },
       "x", ChannelMode::Output, err::permissionDenied},
      {"not ready", [](FakeHost& h) { h.addFile("/work/X").openFailure = HostFailure::notReady; },
       "x", ChannelMode::Input, err::diskNotReady},
      {"media", [](FakeHost& h) { h.addFile("/work/X").openFailure = HostFailure::media; }, "x",
       ChannelMode::Input, err::diskMediaError},
      {"write fault", [](FakeHost& h) { h.addFile("/work/X").openFailure = HostFailure::writeFault; },
       "x", ChannelMode::Output, err::deviceFault},
      {"invalid unit", [](FakeHost& h) { h.addFile("/work/X").openFailure = HostFailure::invalidUnit; },
       "x", ChannelMode::Output, err::deviceUnavailable},
      {"other device", [](FakeHost& h) { h.addFile("/work/X").openFailure = HostFailure::deviceOther; },
       "x", ChannelMode::Input, err::deviceIoError},
  };
  for (const auto& c : cases) {
    // A new host for each case keeps an injected failure or handle limit from reaching the next
    // one.
    FakeHost host;
    c.setup(host);
    Channels ch(host);
    EXPECT_EQ(errorOf([&] { ch.openChannel(c.name, 1, c.mode); }), c.error) << c.what;
  }
}

TEST(Channels, TransferFailures) {
  {
    FakeHost host;
    auto& log = host.addFile("/work/X", std::string(1000, 'a'));
    log.readFailure = HostFailure::sharingConflict;
    // The first 512 bytes read well and the failure waits behind them, so it must surface at the
    // read of byte 513 and not earlier.
    log.readFailAfter = 512;
    Channels ch(host);
    ch.openChannel("x", 1, ChannelMode::Input);
    EXPECT_EQ(ch.readChars(1, 512).size(), 512u);
    EXPECT_EQ(errorOf([&] { ch.readChars(1, 1); }), err::permissionDenied);
  }
  // HostFailure::none stands for a write that runs out of room without the host naming a failure,
  // which counts as a full disk.
  struct Case {
    HostFailure failure;
    int error;
  } writes[] = {{HostFailure::none, err::diskFull},
                {HostFailure::refused, err::pathFileAccessError},
                {HostFailure::sharingConflict, err::permissionDenied},
                {HostFailure::writeFault, err::deviceFault},
                {HostFailure::deviceOther, err::deviceIoError}};
  for (const auto& c : writes) {
    FakeHost host;
    auto& out = host.addFile("/work/OUT.ASC", "yesterday");
    // The first 512 bytes fit in 700, but the full 1024 do not, so the error comes out at closing.
    out.writeCapacity = 700;
    out.writeFailure = c.failure;
    Channels ch(host);
    ch.openChannel("out.asc", 2, ChannelMode::Output);
    ch.writeText(2, std::string(512, 'x'));  // held, not yet written
    EXPECT_EQ(errorOf([&] { ch.writeText(2, std::string(512, 'y')); }), 0);
    EXPECT_EQ(errorOf([&] { ch.closeAllChannels(); }), c.error);
    // The file written in part is dropped; the name keeps its bytes.
    EXPECT_EQ(host.contents("/work/OUT.ASC"), "yesterday");
    // A close that fails must still free the channel, its handle and the unnamed file.
    EXPECT_FALSE(ch.isOpen(2));
    EXPECT_EQ(host.openHandles(), 0);
    EXPECT_EQ(host.namelessFiles(), 0);
  }
}

TEST(Channels, WritingColumnsAndClosing) {
  FakeHost host;
  host.addFile("/work/OLD.ASC", "old contents");
  Channels ch(host);
  ch.openChannel("old.asc", 1, ChannelMode::Output);
  ch.openChannel("new.asc", 2, ChannelMode::Output);
  // Until closed, the names hold what they held.
  EXPECT_EQ(host.contents("/work/OLD.ASC"), "old contents");
  EXPECT_FALSE(host.exists("/work/NEW.ASC"));
  ch.writeText(2, "ab\x1b[0m\t\n");
  EXPECT_EQ(ch.column(2), 5);  // "ab" "[0m": ESC, TAB and LF do not count
  // The x moves the column from 5 to 6, CR sets it back to 0, and zz makes it 2.
  ch.writeText(2, "x\rzz");
  EXPECT_EQ(ch.column(2), 2);
  ch.endLine(2);
  EXPECT_EQ(ch.column(2), 0);
  ch.writeText(2, std::string(255, '-'));
  EXPECT_EQ(ch.column(2), 255);
  // The column wraps from 255 to 0 at the 256th character, but no line end is written; the final
  // contents show "!" right after the dashes.
  ch.writeText(2, "!");
  EXPECT_EQ(ch.column(2), 0);
  EXPECT_EQ(ch.nextFreeChannel(), 3);
  ch.closeAllChannels();
  EXPECT_EQ(ch.nextFreeChannel(), 1);
  // Nothing was written to channel 1, so closing it leaves the old file empty.
  EXPECT_EQ(host.contents("/work/OLD.ASC"), "");
  EXPECT_EQ(host.contents("/work/NEW.ASC"),
            "ab\x1b[0m\t\nx\rzz\r\n" + std::string(255, '-') + "!");
}

}  // namespace
}  // namespace vornel
