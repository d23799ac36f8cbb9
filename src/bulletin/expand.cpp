#include "bulletin/expand.h"

#include <string>

#include "dos/strings.h"

namespace vornel {

namespace {

// A figure followed by the cursor move back over it, so the art after the
// placeholder stays where it was drawn. An empty figure moves nothing: real
// terminals read ESC[0D as ESC[1D and would pull the rest of the row left.
std::string figureInPlace(const std::string& value) {
  if (value.empty()) return value;
  const auto length = static_cast<std::int16_t>(value.size());
  return value + "\x1b[" + intToText(length) + "D";
}

}  // namespace

std::string expandText(std::string_view t, const SummaryValues& values) {
  std::string out;
  std::size_t at = 0;
  while (at < t.size()) {
    const std::size_t next = t.find('@', at);
    const std::size_t end = next == std::string_view::npos ? t.size() : next;
    out.append(t.substr(at, end - at));
    if (end == t.size()) break;
    // An "@" too close to the end is kept as it stands rather than
    // stopping the run, so the bulletin is still complete.
    if (end + 3 > t.size()) {
      out.append(t.substr(end));
      break;
    }
    const std::string_view code = t.substr(end + 1, 2);
    const std::string* value = values.lookup(code);
    out += value != nullptr ? figureInPlace(*value) : std::string(code);
    at = end + 3;
  }
  return out;
}

void expandTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                    const SummaryValues& values) {
  std::string t;
  while (!channels.atEndOfFile(templateChannel)) t += channels.readChars(templateChannel, 1);
  channels.writeText(bulletinChannel, expandText(t, values));
}

}  // namespace vornel
