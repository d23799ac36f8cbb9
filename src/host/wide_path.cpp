#include "host/wide_path.h"

#include "host/code_page.h"

namespace vornel {

namespace {

// Windows' MAX_PATH less the room a directory keeps for an 8.3 name in it.
constexpr std::size_t longestClassicPath = 260 - 12 - 1;

bool isDrivePath(const std::u16string& p) { return p.size() >= 3 && p[1] == u':' && p[2] == u'\\'; }
bool isSharePath(const std::u16string& p) {
  return p.size() >= 3 && p[0] == u'\\' && p[1] == u'\\' && p[2] != u'?' && p[2] != u'.';
}

}  // namespace

std::u16string widePath(const std::string& windowsPath) {
  std::u16string path = cp437::decode(windowsPath);
  if (path.size() <= longestClassicPath) return path;
  if (isDrivePath(path)) return u"\\\\?\\" + path;
  if (isSharePath(path)) return u"\\\\?\\UNC\\" + path.substr(2);
  return path;
}

}  // namespace vornel
