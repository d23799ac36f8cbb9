/*
 * Runs the shared checkPlayer over the unmodified input as ANSI.
 */
#include "check_players.h"
#include "checks.h"

namespace vornel::fuzz {

void checkAnsiPlayer(std::string_view input) { checkPlayer(input, screen::FileKind::ansi); }

}  // namespace vornel::fuzz
