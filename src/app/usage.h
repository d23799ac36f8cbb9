#pragma once
// The synopsis that --help prints and a run without arguments adds on
// stderr. README and vornel(1) show the same lines.

#include <array>
#include <string_view>

namespace vornel {

inline constexpr std::array<std::string_view, 3> synopsisLines = {
    "usage: vornel LOGFILE OUTBASE [Y] [COLOUR4] [COLOUR5]",
    "       vornel --days N LOGFILE OUTBASE [Y] [COLOUR4] [COLOUR5]",
    "       vornel --help | --version"};

}  // namespace vornel
