#pragma once
// The year run: vornel --year DATAFILE OUTBASE [COLOUR4] [COLOUR5] reads
// Renegade's HISTORY.DAT (one record a day since the board was installed)
// and writes OUTBASE.ASC, .ANS and .AVT for the board's last 12 months,
// from the GRAVY templates, as the day run writes the day's.

#include <string>

#include "host/host.h"

namespace vornel {

struct RunOptions;

/// True when the command tail asks for a year run (its first word is --year).
bool isYearRun(const std::string& commandTail);

/// Runs it and gives the exit status, as runVornel does.
int runYear(Host& host, const std::string& commandTail, const RunOptions& options);

}  // namespace vornel
