#include "bulletin/expand.h"

#include <string>

namespace vornel {

namespace {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The cursor move back over `columns`. None for none: real terminals read
// ESC[0D as ESC[1D and would pull the rest of the row left.
std::string backOver(std::size_t columns) {
  if (columns == 0) return {};
  return "\x1b[" + std::to_string(columns) + "D";
}

std::string readWhole(Channels& channels, int channel) {
  std::string t;
  while (!channels.atEndOfFile(channel)) t += channels.readChars(channel, 1);
  return t;
}

}  // namespace

std::int64_t fieldAt(std::string_view rest) {
  if (rest.starts_with("\x1b[")) {
    std::size_t i = 2;
    std::int64_t n = 0;
    while (i < rest.size() && isDigit(rest[i]) && n < 10000) n = n * 10 + (rest[i++] - '0');
    if (i < rest.size() && rest[i] == 'C') return i == 2 ? 1 : n;
  }
  std::size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  return static_cast<std::int64_t>(i);
}

void expandTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                    const Figures& figures) {
  const std::string whole = readWhole(channels, templateChannel);
  const std::string_view t = whole;
  std::size_t at = 0;
  while (at < t.size()) {
    const std::size_t end = std::min(t.find('@', at), t.size());
    channels.writeText(bulletinChannel, t.substr(at, end - at));
    if (end == t.size()) return;
    const std::string_view rest = t.substr(end + 1);
    if (rest.size() < 2) {
      channels.writeText(bulletinChannel, t.substr(end));
      return;
    }
    if (const std::optional<CodeText> code = figures.codeAt(rest)) {
      const std::size_t shown = code->text.size();
      channels.writeText(bulletinChannel,
                         code->text + backOver(shown > code->covered ? shown - code->covered : 0));
      at = end + 1 + code->length + code->covered;
    } else {
      channels.writeText(bulletinChannel, rest.substr(0, 2));
      at = end + 3;
    }
  }
}

}  // namespace vornel
