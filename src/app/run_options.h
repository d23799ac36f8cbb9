#pragma once
// What the caller may choose of a run.

#include <optional>

#include "host/host.h"

namespace vornel {

struct RunOptions {
  /// How long a run waits for another one writing the same bulletins.
  unsigned lockWaitSeconds = 60;
  /// The day the log's date is held against, in place of the host's clock.
  std::optional<CalendarDate> today;
};

}  // namespace vornel
