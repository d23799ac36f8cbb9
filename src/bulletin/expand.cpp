#include "bulletin/expand.h"

#include <string>

#include "dos/strings.h"

namespace vornel {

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
        const auto length = static_cast<std::int16_t>(value->size());
        piece = *value + "\x1b[" + intToText(length) + "D";
      } else {
        piece = code;
      }
    }
    channels.writeText(bulletinChannel, piece);
  }
}

}  // namespace vornel
