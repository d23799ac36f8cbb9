#pragma once
// The stop report: the classic console line after a run stopped.

#include <string>
#include <string_view>

namespace vornel {

/// The stop report's line for an error raised at `step` in `module`.
std::string stopReportLine(int number, std::string_view module, int step, int channel);

}  // namespace vornel
