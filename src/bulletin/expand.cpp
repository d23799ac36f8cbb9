#include "bulletin/expand.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace vornel {

namespace {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The cursor move back over `columns`. None for none: real terminals read
// ESC[0D as ESC[1D and would pull the rest of the row left.
void appendBackOver(std::string& out, std::size_t columns) {
  if (columns == 0) return;
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, columns).ptr;
  out += "\x1b[";
  out.append(digits, static_cast<std::size_t>(end - digits));
  out += 'D';
}

// The template up to its end or its Ctrl-Z, a block of the buffer at a time.
std::string readWhole(Channels& channels, int channel) {
  std::string t;
  while (!channels.atEndOfFile(channel)) {
    const std::string_view held = channels.heldInput(channel).bytes;
    const std::string_view text = held.substr(0, held.find('\x1a'));
    t += text;
    channels.skipHeldInput(channel, text.size());
  }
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
  // AVATAR's cursor-right, ^V^F, once for each column.
  std::int64_t rights = 0;
  while (rest.substr(2 * static_cast<std::size_t>(rights)).starts_with("\x16\x06")) ++rights;
  if (rights > 0) return rights;
  std::size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  return static_cast<std::int64_t>(i);
}

std::string expandText(std::string_view t, const Figures& figures) {
  std::string out;
  // Figures are mostly as long as their codes or a little longer.
  out.reserve(t.size() + t.size() / 4);
  std::size_t at = 0;
  while (at < t.size()) {
    const std::size_t end = std::min(t.find('@', at), t.size());
    out.append(t.substr(at, end - at));
    if (end == t.size()) break;
    const std::string_view rest = t.substr(end + 1);
    if (rest.size() < 2) {
      out.append(t.substr(end));
      break;
    }
    if (const std::optional<CodeText> code = figures.codeAt(rest)) {
      const std::size_t shown = code->text.size();
      out += code->text;
      appendBackOver(out, shown > code->covered ? shown - code->covered : 0);
      at = end + 1 + code->length + code->covered;
    } else {
      out.append(rest.substr(0, 2));
      at = end + 3;
    }
  }
  return out;
}

void expandTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                    const Figures& figures) {
  channels.writeText(bulletinChannel, expandText(readWhole(channels, templateChannel), figures));
}

}  // namespace vornel
