#pragma once
// What a template's "@" codes show: the one question expansion (expand.h)
// asks, answered by the day's figures (placeholders.h) and the period's
// (history_expand.h, with its bars and graph rows).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornel {

/// A code found after an "@": how many bytes it takes and what it shows.
struct CodeText {
  std::size_t length = 0;
  std::string text;
  /// How many bytes after the code (blanks of its field) the text stands
  /// in place of: they are not written, and the cursor goes back only
  /// over the rest of the text.
  std::size_t covered = 0;
};

class Figures {
 public:
  virtual ~Figures() = default;
  /// The code at the start of `rest` (the template's bytes after an "@",
  /// to its end, at least two); nothing when none starts there.
  virtual std::optional<CodeText> codeAt(std::string_view rest) const = 0;
};

/// The columns of the field at the start of `rest`: a cursor-forward's
/// count (ESC [ n C, 1 when it gives none), a run of AVATAR's
/// cursor-right (^V^F, one column each), or else the blanks there.
std::int64_t fieldAt(std::string_view rest);

}  // namespace vornel
