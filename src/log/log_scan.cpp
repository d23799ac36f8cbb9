#include "log/log_scan.h"

namespace vornel {
// Placeholder until the log reader lands.
std::string stripCaretCodes(const std::string& line, std::string&) { return line; }
void scanLog(Channels&, int, bool, DayStats&) {}
}  // namespace vornel
