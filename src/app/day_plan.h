#pragma once
// The day run: vornel LOGFILE OUTBASE [Y] [COLOUR4] [COLOUR5] reads the
// day's log and writes OUTBASE.ASC, .ANS and .AVT from the GRAVU templates.

#include <memory>

#include "app/run_plan.h"

namespace vornel {

std::unique_ptr<RunPlan> makeDayPlan();

}  // namespace vornel
