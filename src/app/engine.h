#pragma once
// The one engine every mode runs on: the steps of run_context.h, in order,
// for a plan (run_plan.h).

#include <string>
#include <string_view>

#include "app/run_context.h"
#include "app/run_plan.h"

namespace vornel {

/// Runs `plan` and gives the exit status: 0 after a complete run or the
/// usage line, the error's number after a stop, which it reports.
int runPlan(RunContext& run, RunPlan& plan);

/// Opens a channel and keeps its name and role for the words after a stop.
void openNamed(RunContext& run, const std::string& name, int channel, ChannelMode mode,
               std::string_view role);

/// Opens `name` for reading on `channel`; false when it does not exist
/// (as opposed to existing and refusing to open, which stops the run).
bool openIfPresent(RunContext& run, const std::string& name, int channel, std::string_view role);

/// Takes the lock that makes runs writing into the directory of `bulletin`
/// take turns, saying at once when it has to wait and what it found when
/// the lock file cannot be its own; stops with 70, on `channel`, when
/// another kept the lock for the whole wait.
void takeTurns(RunContext& run, const std::string& bulletin, int channel);

/// Where the run stopped on `e`, as the words after a stop need it (all
/// but the template pattern, which only a plan knows).
StopPlace stopPlaceOf(RunContext& run, const RunError& e);

/// Stops the run at the current step as for an illegal function call,
/// with `reason` as the line after the report.
[[noreturn]] void refuseArguments(RunContext& run, std::string reason);

/// What cannot be used of the command as given: its refusal stops the run
/// (refuseArguments), its warnings go to stderr, one line each.
void sayArgumentMistakes(RunContext& run);

}  // namespace vornel
