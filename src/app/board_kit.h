#pragma once
// vornel --init DIR: the board kit built into the program, written into a
// folder for a new board.

#include <string>
#include <vector>

#include "app/command.h"
#include "host/host.h"

namespace vornel {

/// Writes every file of the kit into `directory` (a host path, made when
/// it is missing, not its parents), each whole, never over a file that is
/// there under its name in any case. One line on stderr for each file
/// says whether it was written or kept. The status: 0, or after the first
/// failure the error's number, with its line on stderr.
int writeBoardKit(Host& host, const std::string& directory);

/// --init DIR: the kit written into DIR; any other count of words stops
/// with 5 and a line that says how it is called.
int runBoardKit(Host& host, const Command& command);

}  // namespace vornel
