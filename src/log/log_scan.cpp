#include "log/log_scan.h"

#include "log/block_scan.h"

namespace vornel {

LogWarnings scanLog(Channels& channels, int channel, bool stripCarets, DayStats& stats,
                    const NamedMaskKernel& kernel) {
  LogWarnings warnings;
  BlockScan scan(stripCarets, stats, kernel);
  std::string spill;
  for (;;) {
    // The whole lines the buffer holds, then, where one is not whole or
    // holds a NUL or Ctrl-Z, that line the way the line reader reads it.
    const Channels::HeldInput held = channels.heldInput(channel);
    const std::size_t used = scan.wholeLines(held);
    channels.skipHeldInput(channel, used);
    if (channels.atEndOfFile(channel)) break;  // reads the next block when this one is used up
    if (used == held.bytes.size()) continue;
    scan.line(channels.readLineView(channel, spill));
  }
  warnings.unfilteredColourCodes = scan.sawColourCodes();
  if (scan.codedKeys().found()) warnings.codedKeyLine = scan.codedKeys().line();
  warnings.noDayHeader = stats.logDate.empty();
  warnings.noDaySummary = !hasDaySummary(stats);
  return warnings;
}

LogWarnings scanLogWatched(Channels& channels, int channel, bool stripCarets, DayStats& stats,
                           LineWatcher& watcher) {
  LogWarnings warnings;
  BlockScan scan(stripCarets, stats);
  CaretFilter carets;  // the same lines as the scan's filter, so the same memory
  std::string spill;
  while (!channels.atEndOfFile(channel)) {
    const std::string_view line = channels.readLineView(channel, spill);
    const bool callersWords = scan.passesOverNextLine();
    scan.line(line);
    if (!stripCarets) {
      if (!callersWords) watcher.watch(line);
    } else if (callersWords) {
      carets.passOver(line);
    } else {
      watcher.watch(carets.filter(line));
    }
  }
  warnings.unfilteredColourCodes = scan.sawColourCodes();
  if (scan.codedKeys().found()) warnings.codedKeyLine = scan.codedKeys().line();
  warnings.noDayHeader = stats.logDate.empty();
  warnings.noDaySummary = !hasDaySummary(stats);
  return warnings;
}

}  // namespace vornel
