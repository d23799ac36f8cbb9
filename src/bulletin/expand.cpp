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

void expandTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                    const SummaryValues& values) {
  while (!channels.atEndOfFile(templateChannel)) {
    std::string piece = channels.readChars(templateChannel, 1);
    if (piece == "@") {
      // An "@" too close to the end is kept as it stands rather than
      // stopping the run, so the bulletin is still complete.
      std::string code;
      while (code.size() < 2 && !channels.atEndOfFile(templateChannel)) {
        code += channels.readChars(templateChannel, 1);
      }
      if (code.size() < 2) {
        channels.writeText(bulletinChannel, piece + code);
        return;
      }
      if (const std::string* value = values.lookup(code)) {
        piece = figureInPlace(*value);
      } else {
        piece = code;
      }
    }
    channels.writeText(bulletinChannel, piece);
  }
}

}  // namespace vornel
