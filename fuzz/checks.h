#pragma once
// The properties each fuzz target checks on one input. They are plain
// functions so the fuzzers and the corpus tests run exactly the same code
// (fuzz_<name>.cpp, one per target, listed in fuzz/CMakeLists.txt).
// A run-time error the rules call for is an expected outcome; a broken
// property throws BrokenProperty, which aborts a fuzzer and fails a test.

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
/// writeTextBulletin over arbitrary fields: the frame copied around it, every
/// field and count shown in order, no padding past column 79, bounded size.
void checkTextBulletin(std::string_view input);
/// expandTemplate over arbitrary template bytes, byte for byte.
void checkExpansion(std::string_view input);
/// expandHistoryTemplate (period and day figures, bars, the hour graph)
/// over arbitrary template bytes, byte for byte.
void checkHistoryExpansion(std::string_view input);
/// HISTORY.DAT's records over arbitrary file bytes against the layouts
/// written out again, and the run's block reader against them; the whole
/// days checked, the year's figures, its table and a template of every
/// kind of code over them.
void checkHistoryRecords(std::string_view input);

/// Each screen player over arbitrary bytes (check_players.cpp): no
/// crash, the cursor and every cell inside the grid, the same cells from
/// the same bytes fed whole or in two pieces; both renderers take it.
void checkAnsiPlayer(std::string_view input);
void checkAvatarPlayer(std::string_view input);
void checkPipePlayer(std::string_view input);

}  // namespace vornel::fuzz
