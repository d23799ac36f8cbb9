#include "bulletin/templates.h"

#include "run/errors.h"

namespace vornel {
// Placeholder until template discovery lands.
void discoverTemplates(Host&, const std::string&, const std::string&, TemplateList&,
                       std::int16_t& templateCount) {
  templateCount = 0;
  throw RunError(err::subscriptOutOfRange);
}
std::int16_t pickTemplate(std::int16_t, double) { return 1; }
std::string slotName(const TemplateList&, std::int16_t) { return {}; }
RandomSequence::RandomSequence(std::uint64_t seed) : state_(seed) {}
double RandomSequence::next() { return 0.0; }
}  // namespace vornel
