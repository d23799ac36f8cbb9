#pragma once
// The codes of every kind of template, one table per mode, all taken from
// the bulletin layer's own tables: what --codes lists and --check looks for.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vornel::screen {

/// What a template holds at one of its "@".
struct CodeAt {
  bool known = false;
  /// The bytes from the "@" on that the program replaces.
  std::size_t length = 3;
  /// The most columns its text takes; 0 for one that fills its field (a bar).
  std::size_t widest = 0;
  /// Of `length`, the blanks of its field its text stands in place of.
  std::size_t covered = 0;
  /// A code of the mode that never shows anything in it.
  bool alwaysEmpty = false;
};

/// One line of --codes.
struct CodeLine {
  std::string code;  ///< "@TM", "@TMdd", "@BXYdd"
  std::string meaning;
  std::size_t widest = 0;  ///< 0: as wide as its field
};

/// A mode's templates: their names' first letters, and their codes.
struct TemplateMode {
  std::string_view name;
  std::string_view prefix;  ///< "GRAVU": GRAVU*.ANS and GRAVU*.AVT
  CodeAt (*codeAt)(std::string_view t, std::size_t at);
  std::vector<CodeLine> (*codeLines)();
};

std::span<const TemplateMode> templateModes();

/// The template as its art stands: each code written in place of its
/// figure (the cursor back over it, as after a figure), so the fields show
/// where they are and the art after them stays where it was drawn.
std::string codesInPlace(std::string_view t, const TemplateMode& mode);

/// The mode whose prefix begins the file name (a path's last part, any
/// case); the day run's for any other name.
const TemplateMode& modeOfName(std::string_view name);

}  // namespace vornel::screen
