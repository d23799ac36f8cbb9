#pragma once
// The history run: vornel --days N LOGFILE OUTBASE [Y] [COLOUR4] [COLOUR5]
// reads the newest day's log and the N - 1 Renegade kept before it
// (SYSOP1.LOG, SYSOP2.LOG, ...) and writes OUTBASE.ASC, .ANS and .AVT for
// the period, from the GRAVH templates, as the day run writes the day's.

#include <memory>

#include "app/run_plan.h"

namespace vornel {

inline constexpr int fewestHistoryDays = 2;
inline constexpr int mostHistoryDays = 99;

/// The channel the log of day `day` (1 the newest) is read on.
constexpr int historyLogChannel(int day) { return 10 + day; }

std::unique_ptr<RunPlan> makeHistoryPlan();

}  // namespace vornel
