#pragma once
// The modes that look at templates and bulletins as callers see them,
// writing nothing but a web page when asked:
//   vornel --show FILE [LOGFILE [Y]]        the screen, in this terminal
//   vornel --check [TEMPLATE...]            what would spoil the art
//   vornel --codes                          every code of every mode
//   vornel --html FILE PAGE [LOGFILE [Y]]   the screen as a web page
// --ice right after --show or --html shows a blinking cell's background
// bright instead (iCE colours).

#include "host/host.h"

namespace vornel {

struct Command;
struct RunOptions;

/// Runs the command's mode and gives the exit status: 0, 1 when --check
/// finds something, or the error's number after a stop.
int runScreenMode(Host& host, const Command& command, const RunOptions& options);

}  // namespace vornel
