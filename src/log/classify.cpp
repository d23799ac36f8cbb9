#include "log/classify.h"

namespace vornel {
// Placeholder until classification lands.
void classifyLine(const std::string&, DayStats&) {}
}  // namespace vornel
