/*
 * Finds whether any summary text is filled; the date alone does not count.
 */
#include "log/day_stats.h"

namespace vornel {

bool hasDaySummary(const DayStats& stats) {
  for (const DayStatsText& t : dayStatsTexts) {
    if (t.summary && !(stats.*t.field).empty()) return true;
  }
  return false;
}

}  // namespace vornel
