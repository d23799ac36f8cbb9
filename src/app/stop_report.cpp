#include "app/stop_report.h"

#include <cstdio>

#include "dos/errors.h"

namespace vornel {

// The location names where the run stopped: the first number is the step
// of the run (see step:: in run_context.h), the second the channel the failing
// operation worked on (0 when none). "000C:0004" is thus a failure opening
// ascii.hdr.
std::string stopReportLine(int number, std::string_view module, int step, int channel) {
  char location[16];
  std::snprintf(location, sizeof location, "%04X:%04X", static_cast<unsigned>(step) & 0xFFFFu,
                static_cast<unsigned>(channel) & 0xFFFFu);
  return std::string(errorMessage(number)) + " in module " + std::string(module) +
         " at address " + location;
}

}  // namespace vornel
