#include "log/day_stats.h"

namespace vornel {

bool operator==(const DayStats& a, const DayStats& b) {
  for (const DayStatsText& t : dayStatsTexts) {
    if (a.*t.field != b.*t.field) return false;
  }
  for (const DayStatsCount& c : dayStatsCounts) {
    if (a.*c.field != b.*c.field) return false;
  }
  return true;
}

}  // namespace vornel
