#pragma once
// What in a template would spoil the art on a caller's screen: codes the
// program does not replace, fields narrower than the widest figure, rows
// that run past column 80, screens taller than 24 rows, commands cut short
// or out of range.

#include <string>
#include <string_view>
#include <vector>

#include "screen/player.h"

namespace vornel::screen {

/// The rows a caller's screen shows before the BBS asks for a key.
inline constexpr int callerRows = 24;

struct Finding {
  int row = 0;     ///< 1-based, the screen's
  int column = 0;  ///< 1-based
  std::string what;
};

/// Every finding in the template `bytes` of that kind, in the order of the
/// screen's rows and columns; codes are those of the mode its name names.
std::vector<Finding> checkTemplate(std::string_view name, std::string_view bytes, FileKind kind);

/// "NAME:row:column: what".
std::string findingLine(std::string_view name, const Finding& f);

}  // namespace vornel::screen
