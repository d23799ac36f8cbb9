#pragma once
// The year run: vornel --year DATAFILE OUTBASE [COLOUR4] [COLOUR5] reads
// Renegade's HISTORY.DAT (one record a day since the board was installed)
// and writes OUTBASE.ASC, .ANS and .AVT for the board's last 12 months,
// from the GRAVY templates, as the day run writes the day's.

#include <memory>

#include "app/run_plan.h"

namespace vornel {

std::unique_ptr<RunPlan> makeYearPlan();

}  // namespace vornel
