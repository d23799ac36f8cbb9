#pragma once
// One run of the program, from the command tail to the exit status.

#include <string>
#include <vector>

#include "app/run_options.h"
#include "app/stop_report.h"
#include "host/host.h"

namespace vornel {

/// Runs the program on a command tail and gives its exit status: 0 after a
/// complete run, the usage line, --help or --version, the error's number
/// after a stop.
int runVornel(Host& host, const std::string& commandTail, const RunOptions& options = {});
/// The same from the arguments the system handed over, one by one.
int runVornel(Host& host, const std::vector<std::string>& arguments,
              const RunOptions& options = {});

}  // namespace vornel
