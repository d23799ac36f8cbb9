#include "bulletin/templates.h"

#include <cmath>
#include <new>

#include "dos/errors.h"

namespace vornel {

void discoverTemplates(FileSystem& host, const std::string& pattern, TemplateList& list,
                       std::int16_t& templateCount) {
  // Neither finder code is looked at: a failed search counts as an empty one.
  std::int16_t errorCode = 0;
  COUNTFILES(host, pattern, 0, templateCount, errorCode);

  list.slots.clear();
  if (templateCount <= 0) throw RunError(err::subscriptOutOfRange);
  try {
    // LISTFILES blanks every slot it does not fill.
    list.slots.resize(static_cast<std::size_t>(templateCount));
  } catch (const std::bad_alloc&) {
    throw RunError(err::outOfMemory);
  }

  LISTFILES(host, pattern, 0, list.slots.data(), list.slots.size(), errorCode);
}

std::vector<std::string> everyTemplateName(FileSystem& host, const std::string& listPattern) {
  std::int16_t errorCode = 0;
  return listEveryFile(host, listPattern, 0, errorCode);
}

std::int16_t pickTemplate(std::int16_t templateCount, double r) {
  const double index = std::floor(static_cast<double>(templateCount) * r + 1.0);
  // Rounding of count * r + 1 can reach count + 1 when r is just below 1.
  if (index > templateCount) return templateCount;
  return static_cast<std::int16_t>(index);
}

std::string slotName(const TemplateList& list, std::int16_t index) {
  if (index < 1 || static_cast<std::size_t>(index) > list.slots.size()) {
    throw RunError(err::subscriptOutOfRange);
  }
  const TemplateSlot& slot = list.slots[static_cast<std::size_t>(index) - 1];
  return std::string(slot.begin(), slot.end());
}

RandomSequence::RandomSequence(std::uint64_t seed) : state_(seed) {}

double RandomSequence::next() {
  // splitmix64; the top 53 bits make a double in [0, 1).
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

}  // namespace vornel
