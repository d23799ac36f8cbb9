#pragma once
// The synopsis and the help: --help, /? and the like print the help on
// stdout; a run with fewer than two arguments adds it on stderr. README and
// vornel(1) show the same lines.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vornel {

inline constexpr std::array<std::string_view, 5> synopsisLines = {
    "usage: vornel LOGFILE OUTBASE [Y] [COLOUR4] [COLOUR5]",
    "       vornel --days N LOGFILE OUTBASE [Y] [COLOUR4] [COLOUR5]",
    "       vornel --year DATAFILE OUTBASE [COLOUR4] [COLOUR5]",
    "       vornel --init DIR | --check [TEMPLATE...] | --codes | --help | --version",
    "       vornel --show FILE [LOGFILE [Y]] | --html FILE PAGE [LOGFILE [Y]]"};

/// Where the help names the nightly call, which depends on the platform
/// and on where the program is installed (helpText).
inline constexpr std::string_view nightlyHelpLine = "@nightly";

/// At most 24 lines of at most 79 columns: one screen.
inline constexpr std::array<std::string_view, 24> helpLines = {
    synopsisLines[0],
    synopsisLines[1],
    synopsisLines[2],
    synopsisLines[3],
    synopsisLines[4],
    "Writes the day's statistics bulletins OUTBASE.ASC, .ANS and .AVT from a",
    "Renegade SysOp log. Run it nightly, after Renegade's daily maintenance.",
    "  LOGFILE  the day's log, e.g. logs/sysop1.log or C:\\RG\\LOGS\\SYSOP1.LOG",
    "  OUTBASE  the bulletins' path and base name, without extension",
    "  Y        strips Renegade's ^n colour codes before the log is read; without",
    "           it, a run whose figures would then be wrong stops",
    "  COLOUR4  pipe colour that starts each .ASC line second, e.g. 11 (|11)",
    "  COLOUR5  pipe colour put before COLOUR4, e.g. 03 (|03|11: COLOUR4 shows)",
    "  --days N  (2 to 99) the period's bulletins from LOGFILE and the N - 1",
    "           logs before it (SYSOP2.LOG, ...), from GRAVH*.ANS and GRAVH*.AVT",
    "  --year DATAFILE  the last 12 months from Renegade's HISTORY.DAT (GRAVY*)",
    "  --init DIR  writes a board kit into DIR: templates, frames, nightly lines",
    nightlyHelpLine,
    "The templates GRAVU*.ANS and GRAVU*.AVT (one of each is picked at random),",
    "ascii.hdr and ascii.ftr (the .ASC's frame, may be empty) and relative",
    "paths are read from the current directory: change to it first.",
    "Exit status: 0 after a complete run, after this help and after the usage",
    "line; otherwise the error's number, with the report on stdout and the",
    "cause on stderr. Warnings (stderr) leave the status 0. More: man vornel, README",
};
static_assert(helpLines.size() <= 24);
static_assert([] {
  for (std::string_view line : helpLines) {
    if (line.size() > 79) return false;
  }
  return true;
}());

/// The help as it is printed: the nightly call is the crontab's, with the
/// program where it is installed (`binaryDirectory`), or on Windows the
/// batch file's.
std::vector<std::string> helpText(std::string_view platform, std::string_view binaryDirectory);

}  // namespace vornel
