#pragma once
// The properties every screen player keeps, whatever the bytes.

#include <string_view>

#include "screen/player.h"

namespace vornel::fuzz {

/// No crash; the cursor and every cell inside the grid; the same cells
/// from the same bytes, whether fed whole or in two pieces.
void checkPlayer(std::string_view input, screen::FileKind kind);

}  // namespace vornel::fuzz
