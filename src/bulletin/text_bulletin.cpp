#include "bulletin/text_bulletin.h"

namespace vornel {
// Placeholder until the text bulletin lands.
void copyFrameFile(Channels&, int, int) {}
void writeTextBulletin(Channels&, int, int, int, const std::string&, const std::string&,
                       const DayStats&) {}
}  // namespace vornel
