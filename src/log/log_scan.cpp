#include "log/log_scan.h"

#include "log/block_scan.h"

namespace vornel {

LogWarnings scanLog(Channels& channels, int channel, bool stripCarets, DayStats& stats,
                    const NamedMaskKernel& kernel, LineWatcher* watcher) {
  BlockScan scan(stripCarets, stats, kernel, watcher);
  std::string spill;
  for (;;) {
    // The whole lines the buffer holds, then, where one is not whole or
    // holds a NUL or Ctrl-Z, that line the way the line reader reads it.
    const Channels::HeldInput held = channels.heldInput(channel);
    const std::size_t used = scan.wholeLines(held.bytes, held.block);
    channels.skipHeldInput(channel, used);
    if (channels.atEndOfFile(channel)) break;  // reads the next block when this one is used up
    if (used == held.bytes.size()) continue;
    scan.line(channels.readLineView(channel, spill));
  }
  LogWarnings warnings;
  warnings.unfilteredColourCodes = scan.sawColourCodes();
  if (scan.codedKeys().found()) warnings.codedKeyLine = scan.codedKeys().line();
  warnings.noDayHeader = stats.logDate.empty();
  warnings.noDaySummary = !hasDaySummary(stats);
  return warnings;
}

}  // namespace vornel
