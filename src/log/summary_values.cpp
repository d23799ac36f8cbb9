#include "log/summary_values.h"

namespace vornel {
// Placeholder until the summary values land.
const std::string* SummaryValues::lookup(std::string_view) const { return nullptr; }
void SummaryValues::set(std::string_view, std::string) {}
std::string valueAfterColon(const std::string& line) { return line; }
SummaryValues deriveSummaryValues(const DayStats&) { return {}; }
}  // namespace vornel
