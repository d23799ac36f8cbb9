/*
 * Runs the shared player checks with the pipe file kind.
 */
#include "check_players.h"
#include "checks.h"

namespace vornel::fuzz {

void checkPipePlayer(std::string_view input) { checkPlayer(input, screen::FileKind::pipe); }

}  // namespace vornel::fuzz
