/*
 * Runs one log through two readers and requires them to agree. Each run gets a fresh fake host and
 * channel, so nothing carries over from one to the next. The line reader's outcome is taken once
 * as the reference, then the block scan is repeated for each usable kernel, unwatched and watched,
 * and compared with it field by field. Errors raised while reading are caught and become part of
 * the outcome, so failing reads are compared too.
 */
#include "scan_checks.h"

#include <limits>

#include "dos/channels.h"
#include "dos/errors.h"
#include "input.h"
#include "log/caret_filter.h"
#include "log/classify.h"
#include "log/day_extras.h"
#include "log/log_scan.h"
#include "testing/fake_host.h"

namespace vornel::fuzz {

namespace {

struct ScanOutcome {
  int error = 0;
  DayStats stats;
  DayExtras extras;
  bool colourCodes = false;
  bool atEnd = false;
};

// The log on a fake host, read to its end by `scan`.
template <class Scan>
ScanOutcome scanned(const std::string& log, std::int16_t startAt, std::size_t failAfter, Scan scan) {
  FakeHost host;
  FakeHost::Node& node = host.addFile("/work/SYSOP1.LOG", log);
  // The largest size_t stands for "no failure": the node then keeps its default read behaviour.
  if (failAfter != std::numeric_limits<std::size_t>::max()) {
    node.readFailure = HostFailure::media;
    node.readFailAfter = failAfter;
  }
  Channels ch(host);
  ch.openChannel("SYSOP1.LOG", 1, ChannelMode::Input);
  ScanOutcome out;
  if (startAt != 0) {
    for (const DayStatsCount& c : dayStatsCounts) out.stats.*c.field = startAt;
  }
  try {
    // The figures go in by reference, so what was counted before an error stays in the outcome;
    // colourCodes and atEnd then keep their false.
    out.colourCodes = scan(ch, out.stats, out.extras);
    out.atEnd = ch.atEndOfFile(1);
  } catch (const RunError& e) {
    out.error = e.number();
  }
  return out;
}

// The scan as it was before whole blocks: every line through the line
// reader, filtered and classified on its own, and its extras noted.
bool lineByLine(Channels& ch, bool stripCarets, DayStats& stats, DayExtras& extras) {
  // One filter serves the whole log, so state it holds at a line's end reaches the next line.
  CaretFilter carets;
  std::string spill;
  bool colourCodes = false;
  NextLine next = NextLine::anyLine;
  while (!ch.atEndOfFile(1)) {
    const std::string_view read = ch.readLineView(1, spill);
    const std::string_view line = stripCarets ? carets.filter(read) : read;
    // Skipped only after the filter has taken the line; it is neither classified nor noted.
    if (next == NextLine::callersWords) {
      next = NextLine::anyLine;  // the caller's words after "Chat attempt:"
      continue;
    }
    if (!stripCarets && !colourCodes) {
      std::size_t i = 0;
      while (i < line.size() && line[i] == ' ') ++i;
      // With "  ^5", i stops at 2 and the digit at 3 sets the flag; a line ending in "^" fails the
      // length test. Once set, the flag stays.
      colourCodes = i + 1 < line.size() && line[i] == '^' && line[i + 1] >= '0' && line[i + 1] <= '9';
    }
    next = classifyLine(line, stats);
    noteExtraLine(line, extras);
  }
  return colourCodes;
}

}  // namespace

void checkScanAgainstLineReader(const std::string& log, bool stripCarets, std::int16_t startAt,
                                std::size_t failAfter) {
  const ScanOutcome expected = scanned(
      log, startAt, failAfter,
      [&](Channels& ch, DayStats& s, DayExtras& e) { return lineByLine(ch, stripCarets, s, e); });
  for (const NamedMaskKernel& k : usableMaskKernels()) {
    // The day run's scan, and the history run's with the extras watched.
    for (const bool watched : {false, true}) {
      const ScanOutcome got =
          scanned(log, startAt, failAfter, [&](Channels& ch, DayStats& s, DayExtras& e) {
            DayExtrasWatcher watcher(e);
            return scanLog(ch, 1, stripCarets, s, k, watched ? &watcher : nullptr)
                .unfilteredColourCodes;
          });
      const std::string who =
          "the " + std::string(k.name) + (watched ? " watched" : "") + " block scan ";
      require(got.error == expected.error, who + "stopped with error " + std::to_string(got.error) +
                                               ", the line reader with " +
                                               std::to_string(expected.error));
      require(got.stats == expected.stats, who + "differs from the line reader");
      // Without the watcher the scan is given no extras to fill, so only the watched run is
      // compared.
      require(!watched || got.extras == expected.extras,
              who + "differs from the line reader in the extras");
      require(got.colourCodes == expected.colourCodes, who + "differs in the colour-code warning");
      require(got.atEnd == expected.atEnd, who + "stopped elsewhere than the line reader");
    }
  }
}

}  // namespace vornel::fuzz
