#pragma once
// The program's name, version and credit, as the banner, the stop report
// and the text bulletin show them.

#include <array>
#include <string_view>

namespace vornel {

/// The banner's three lines; the last begins "version 3.0" and names the
/// host's platform.
inline constexpr std::array<std::string_view, 2> bannerLines = {
    "Vornel", "Daily bulletins from the Renegade SysOp log"};
inline constexpr std::string_view versionLineStart = "version 3.0 for ";
/// What --version prints.
inline constexpr std::string_view versionText = "vornel 3.0";
static_assert(versionLineStart.substr(8, 3) == versionText.substr(7));

/// The module a stop report names for the program's own code.
inline constexpr std::string_view programModule = "VORNEL30";
/// The module it names while the command line is split.
inline constexpr std::string_view argumentsModule = "GETARGS ";

/// The credit on the text bulletin's last layout line: one leading blank,
/// at most 67 bytes, so that it ends by column 79 even with no colour code.
inline constexpr std::string_view creditLine =
    " Vornel v3.0 - daily statistics from the Renegade SysOp log";
static_assert(creditLine.size() <= 67 && creditLine.front() == ' ');

}  // namespace vornel
