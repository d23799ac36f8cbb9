/*
 * Passes the input unchanged to checkPlayer, selecting the AVATAR file kind.
 */
#include "check_players.h"
#include "checks.h"

namespace vornel::fuzz {

void checkAvatarPlayer(std::string_view input) { checkPlayer(input, screen::FileKind::avatar); }

}  // namespace vornel::fuzz
