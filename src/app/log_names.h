#pragma once
// The names of a run of Renegade's kept logs: SYSOP1.LOG, SYSOP2.LOG, ...

#include <optional>
#include <string>
#include <vector>

namespace vornel {

/// `newest` and the `days - 1` names after it, the number just before the
/// extension counted up (LOGS/SYSOP1.LOG, LOGS/SYSOP2.LOG, ...; a number
/// written with leading zeros keeps its width). Nothing when the file
/// name has no such number.
std::optional<std::vector<std::string>> dayLogNames(const std::string& newest, int days);

}  // namespace vornel
