#pragma once
// One run of the program, from the command tail to the exit status.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace vornel {

/// What the caller may choose of a run.
struct RunOptions {
  /// How long a run waits for another one writing the same bulletins.
  unsigned lockWaitSeconds = 60;
  /// The day the log's date is held against, in place of the host's clock.
  std::optional<CalendarDate> today;
};

/// Runs the program on a command tail and gives its exit status: 0 after a
/// complete run, the usage line, --help or --version, the error's number
/// after a stop.
int runVornel(Host& host, const std::string& commandTail, const RunOptions& options = {});
/// The same from the arguments the system handed over, one by one.
int runVornel(Host& host, const std::vector<std::string>& arguments,
              const RunOptions& options = {});

/// The stop report's line for an error raised at `step` in `module`.
std::string stopReportLine(int number, std::string_view module, int step, int channel);

}  // namespace vornel
