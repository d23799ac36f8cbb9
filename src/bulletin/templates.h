#pragma once
// Finding the templates of one kind and choosing one at random.

#include <cstdint>
#include <string>
#include <vector>

#include "dos/finder.h"
#include "host/host.h"

namespace vornel {

struct TemplateList {
  std::vector<TemplateSlot> slots;  ///< slot n is slots[n - 1]
};

/// Counts the names matching `pattern`, dimensions the list to the count
/// (0 stops the run with error 9), then lists them.
void discoverTemplates(FileSystem& host, const std::string& pattern, TemplateList& list,
                       std::int16_t& templateCount);

/// Every template `listPattern` finds, past the 32,767 the count and the
/// list stop at; none when the search fails.
std::vector<std::string> everyTemplateName(FileSystem& host, const std::string& listPattern);

/// INT(count * r + 1), r in [0, 1).
std::int16_t pickTemplate(std::int16_t templateCount, double r);

/// The 12 bytes of a slot as a string, filling blanks included.
std::string slotName(const TemplateList& list, std::int16_t index);

/// A uniform generator of values in [0, 1), seeded once per run.
class RandomSequence {
 public:
  explicit RandomSequence(std::uint64_t seed);
  double next();

 private:
  std::uint64_t state_;
};

}  // namespace vornel
