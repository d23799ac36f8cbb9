/*
 * Copies helpLines in order and swaps the nightlyHelpLine marker for a real call: the batch file
 * on "Windows", and on every other platform a crontab line built from binaryDirectory.
 */
#include "app/usage.h"

namespace vornel {

std::vector<std::string> helpText(std::string_view platform, std::string_view binaryDirectory) {
  std::vector<std::string> lines;
  for (std::string_view line : helpLines) {
    if (line != nightlyHelpLine) {
      lines.emplace_back(line);
    } else if (platform == "Windows") {
      lines.emplace_back("  Nightly: NIGHTLY.BAT, e.g. VORNEL.EXE LOGS\\SYSOP1.LOG MISC\\STATS Y 11 03");
    } else {
      lines.push_back("  From cron: cd /bbs && " + std::string(binaryDirectory) +
                      "/vornel logs/sysop1.log STATS Y 11 03");
    }
  }
  return lines;
}

}  // namespace vornel
