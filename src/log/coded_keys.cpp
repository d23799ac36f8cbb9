#include "log/coded_keys.h"

#include "dos/errors.h"

namespace vornel {

namespace {

bool doesSomething(std::string_view line, NextLine& next) {
  DayStats stats;
  try {
    next = classifyLine(line, stats);
  } catch (const RunError&) {
    // Minutes past what a figure holds, from this line alone: it counts.
    // The scan's own figures decide whether the run stops, not this look.
    return true;
  }
  return !(stats == DayStats{});
}

bool doesSomething(std::string_view line) {
  NextLine next = NextLine::anyLine;
  return doesSomething(line, next);
}

}  // namespace

void CodedKeyWatch::lookFiltered(std::string_view line) {
  const std::string_view filtered = carets_.filter(line);
  if (skipNext_) {
    skipNext_ = false;  // the caller's words: classified in neither scan
    return;
  }
  NextLine next = NextLine::anyLine;
  const bool filteredCounts = doesSomething(filtered, next);
  skipNext_ = next == NextLine::callersWords;
  if (filteredCounts && filtered != line && !doesSomething(line)) {
    found_ = true;
    line_ = std::string(line);
  }
}

}  // namespace vornel
