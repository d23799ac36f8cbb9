/*
 * Reports error code 2 from both searches without reading the host, with a count of 0, and lets no
 * name match a pattern.
 */
#include "bulletin/finder.h"

namespace vornel {
// Placeholder until the finder lands.
void COUNTFILES(Host&, const std::string&, std::int16_t, std::int16_t& count,
                std::int16_t& errorCode) {
  count = 0;
  errorCode = 2;
}
void LISTFILES(Host&, const std::string&, std::int16_t, TemplateSlot*, std::size_t,
               std::int16_t& errorCode) {
  errorCode = 2;
}
bool matches83(const std::string&, const std::string&) { return false; }
}  // namespace vornel
