#include "bulletin/expand.h"

namespace vornel {
// Placeholder until expansion lands.
void expandTemplate(Channels&, int, int, const SummaryValues&) {}
}  // namespace vornel
