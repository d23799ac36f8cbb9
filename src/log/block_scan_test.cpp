#include "log/block_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "scan_checks.h"
#include "dos/strings.h"
#include "log/classify.h"

namespace vornel {
namespace {

// Deterministic on every platform, unlike the <random> distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  bool oneIn(std::size_t n) { return below(n) == 0; }

 private:
  std::uint64_t state_;
};

// A random log of the lines a scan must tell apart: every key, whole, cut
// short or in another case, with what follows it in a real log; lines
// no key matches; time stamps, good and bad; colour codes anywhere, carets
// at line ends; NUL and Ctrl-Z; every line end; now and then a line too
// long for a string.
enum class Codes { anywhere, notAtLineEnds, none };

std::string randomLog(Random& r, std::size_t lines, Codes codes) {
  static const std::string_view others[] = {
      "Logon node 1", "Logoff node 2", "To: \"All\"", " - Totals: 1 file", "Re: Best door game?",
      "Returned on 12-21-2026", "Read: 31 / Time on: 31", "1400 -- Lady Jade -- Today 1",
      "QWK packet created", "Uploaded: \"X.ZIP\" on ANSI Art", "Downloaded \"X.ZIP\" from Files.",
      "Downloaded \"DARKSIDE.QWK\" from Offline Mail.", "TimeBank: Deposited 25 minutes.",
      "Timebank: Withdrew 7", "-- Renegade SysOp Log for 10-26-2021 --", "",
      "Renegade SysOp log for 10-25-2021", "Batch downloaded: \"DARKSIDE.QWK\" from QWK Download.",
      // The lines a history run notes beside the day's figures, and some like them.
      "Logon node 1 [6:52 am  Mon Dec 21, 2026] (33600 baud)",
      "logon NODE 2 [11:41 PM  Mon Dec 21, 1998]", "* Logon Node 1 [ 7:05 AM Tue Oct 26 2021 ]",
      "*  Logon Node 3 [12:05 am Tue Oct 26 2021 ]", "*    logon node 4 [1:14 PM",
      "*Logon Node 1 [ 7:05 AM", "Logon node 1 (Keyboard)", "FeedBack sent......: 1",
      "Feedback        : 2", "feedback for the sysop", "Critical errors....: 0",
      "CRITICAL ERRORS : 3", "Critical error: 1"};
  static const std::string_view stamps[] = {"[07:07:12 AM] ", "[11:59:59 PM]   ", "[7:07:12 AM] ",
                                            "[07:07:12 XM]", "[07:07:12 AM]"};
  static const std::string_view ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\r\r\n"};
  const auto keys = lineKeys();
  std::string log;
  for (std::size_t i = 0; i < lines; ++i) {
    std::string line;
    line.append(r.below(4), ' ');
    if (r.oneIn(5)) line += stamps[r.below(std::size(stamps))];
    if (r.oneIn(3)) {
      std::string key(keys[r.below(keys.size())].text);
      if (r.oneIn(4)) key.resize(r.below(key.size() + 1));
      if (r.oneIn(4)) {
        for (char& c : key) c = r.oneIn(2) ? asciiUpper(c) : asciiLower(c);
      }
      line += key;
      line += " 12 minutes";
    } else {
      line += others[r.below(std::size(others))];
    }
    // Colour codes: a caret and a byte, anywhere, now and then two carets.
    for (std::size_t n = codes == Codes::none ? 0 : r.below(4); n > 0; --n) {
      const std::size_t at = r.below(line.size() + 1);
      line.insert(at, r.oneIn(6) ? "^^" : std::string{'^', static_cast<char>('0' + r.below(10))});
    }
    if (codes == Codes::anywhere && r.oneIn(20)) line += '^';
    if (codes != Codes::anywhere && !line.empty() && line.back() == '^') line += 'x';
    if (r.oneIn(200)) line.insert(r.below(line.size() + 1), 1, '\0');
    if (r.oneIn(2000)) line.insert(r.below(line.size() + 1), 1, '\x1A');
    if (r.oneIn(3000)) line.append(maxStringLength + r.below(3) - 1, 'x');
    log += line;
    log += ends[r.below(std::size(ends))];
  }
  return log;
}

TEST(BlockScan, GivesWhatReadingLineByLineGivesOnRandomLogs) {
  constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  for (std::uint64_t seed = 1; seed <= 450; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random r(seed);
    // Mostly small logs; every tenth crosses blocks many times.
    const std::size_t lines = seed % 10 < 3 ? 4000 + r.below(4000) : 1 + r.below(60);
    // A caret that ends a line, or any caret without the filter, leaves a
    // block to the line walk: a third of the logs have neither.
    const auto codes = static_cast<Codes>(seed % 3);
    const std::string log = randomLog(r, lines, codes);
    const std::int16_t startAt = r.oneIn(4) ? 32760 : 0;
    const std::size_t failAfter = r.oneIn(5) ? r.below(log.size() + 1) : none;
    for (const bool stripCarets : {true, false}) {
      EXPECT_NO_THROW(fuzz::checkScanAgainstLineReader(log, stripCarets, startAt, failAfter));
    }
  }
}

TEST(BlockScan, LineEndsAcrossTheBlockEnd) {
  // Each line end in turn lands on the last bytes of the first block.
  for (std::string_view end : {"\r\n", "\n", "\r", "\r\r\n"}) {
    for (std::size_t shift = 0; shift < 8; ++shift) {
      std::string log(inputBufferSize - 3 - shift, ' ');
      log += "Opened door";
      log += end;
      log += "^Opened door^";
      log += end;
      log += "Chat attempt";
      SCOPED_TRACE(std::to_string(shift));
      for (const bool stripCarets : {true, false}) {
        EXPECT_NO_THROW(fuzz::checkScanAgainstLineReader(log, stripCarets, 0,
                                                        std::numeric_limits<std::size_t>::max()));
      }
    }
  }
}

}  // namespace
}  // namespace vornel
