/*
 * Expands the input as a template with one fixed set of day statistics, then walks the same bytes
 * with a second, simpler scanner and requires identical output. Both sides use the same derived
 * values, so the comparison covers scanning and cursor steps, not the figures themselves.
 */
#include "checks.h"

#include "bulletin/expand.h"
#include "bulletin/placeholders.h"
#include "dos/channels.h"
#include "models.h"

namespace vornel::fuzz {

void checkExpansion(std::string_view input) {
  const std::string templateBytes(input);
  DayStats stats;
  stats.logDate = "10-25-2021";
  stats.totalMinsLine = "Total mins active..: 412";
  stats.percentLine = "Percent of activity: 18 (7 calls)";
  stats.newUsersLine = "New users.........: " + std::string(120, 'n');
  stats.publicPostsLine = "";
  stats.privateMailLine = "Private mail sent..: 3";
  stats.downloadsLine = "Downloads today....: 2-1657k";
  stats.uploadsLine = "Uploads today......: 0-0 KB";
  stats.minsWithdrawn = -7;
  stats.minsDeposited = 32767;
  stats.doorsOpened = 12;
  const SummaryValues values = deriveSummaryValues(stats);

  const std::string got = expandedOnBoard(
      templateBytes, "GRAVU1.ANS", 6,
      [&](Channels& ch, int in, int out) { expandTemplate(ch, in, out, values); });

  // The codes of the table; every other pair of bytes is no code.
  const auto listed = [&](std::string_view code) {
    return std::any_of(placeholders.begin(), placeholders.end(),
                       [&](const Placeholder& p) { return p.code == code; });
  };
  const std::string_view picture = pictureOf(templateBytes);
  std::string want;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] != '@') {
      want += picture[i];
      continue;
    }
    if (picture.size() - i < 3) {  // too close to the end: kept as it stands
      want += picture.substr(i);
      break;
    }
    const std::string_view code = picture.substr(i + 1, 2);
    // Null means an unknown code; an empty string is a known code with nothing to print, so the
    // two must stay distinct.
    const std::string* value = values.lookup(code);
    require((value != nullptr) == listed(code), "the code table differs");
    if (value != nullptr) {
      // An empty figure moves nothing; any other is stepped back over.
      if (!value->empty()) want += *value + "\x1b[" + std::to_string(value->size()) + "D";
    } else {
      // Only the '@' is lost, and the pair is not scanned again: if "@L" is no code, "@@LD" gives
      // "@LD" and its second '@' starts nothing.
      want += code;
    }
    i += 2;
  }
  require(got == want, "the bulletin differs from its template");
}

}  // namespace vornel::fuzz
