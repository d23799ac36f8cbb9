#pragma once
// The properties each fuzz target checks on one input. They are plain
// functions so the fuzzers and the corpus test run exactly the same code.
// A run-time error the rules call for is an expected outcome; a broken
// property throws BrokenProperty, which aborts a fuzzer and fails a test.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <stdexcept>
#include <string_view>

namespace vornel::fuzz {

class BrokenProperty : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// commandText and GETARGS against a tokeniser; the argv join.
void checkCommandLine(std::string_view input);
/// openChannel's name rules on a fake board: only the errors of opening,
/// 8.3 names on disk, and open inputs never emptied.
void checkFileName(std::string_view input);
/// atEndOfFile, readLine and readChars, in a scripted order, against a
/// model of the byte rules, with an optional injected read failure.
void checkReading(std::string_view input);
/// scanLog (caret filter on or off) then deriveSummaryValues; and scanLog
/// with every block kernel against reading the log line by line.
void checkLogScan(std::string_view input);
/// scanLog of `log` with every block kernel the processor can run, each
/// against the same log read line by line through the line reader: the
/// same figures, warnings and error. With `failAfter`, the reads fail
/// once that many bytes are read.
/// Every count and sum starts at `startAt`, to reach the 16-bit limit soon.
void checkScanAgainstLineReader(const std::string& log, bool stripCarets, std::int16_t startAt,
                                std::size_t failAfter);
/// writeTextBulletin over arbitrary fields, byte for byte against the layout.
void checkTextBulletin(std::string_view input);
/// expandTemplate over arbitrary template bytes, byte for byte.
void checkExpansion(std::string_view input);
/// expandHistoryTemplate (period and day figures, bars, the hour graph)
/// over arbitrary template bytes, byte for byte.
void checkHistoryExpansion(std::string_view input);

struct Target {
  std::string_view name;
  void (*check)(std::string_view);
};

/// Every target, by the name of its corpus directory.
inline constexpr std::array<Target, 7> targets = {{
    {"command_line", checkCommandLine},
    {"file_name", checkFileName},
    {"reading", checkReading},
    {"log_scan", checkLogScan},
    {"text_bulletin", checkTextBulletin},
    {"expansion", checkExpansion},
    {"history_expansion", checkHistoryExpansion},
}};

}  // namespace vornel::fuzz
