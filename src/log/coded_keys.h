#pragma once
// A log read without the caret filter may still hold lines that Renegade
// coloured: a key behind a colour code ("^3Chat attempt ...") is missed as
// it stands. Such a line means the figures would be wrong.

#include <string>
#include <string_view>

#include "log/caret_filter.h"
#include "log/classify.h"

namespace vornel {

/// Watches the lines of a scan made without the caret filter for the first
/// that, through the filter (its memory running on as in a filtered scan),
/// would count something, be kept as a summary line or give the day's date,
/// while as it stands it does none of these.
class CodedKeyWatch {
 public:
  /// One line as read; `nextAsItStands` is what classifying it as it stands
  /// said of the line after it (anyLine when the scan skipped it).
  void look(std::string_view line, NextLine nextAsItStands) {
    look(line, nextAsItStands, line.find('^') != std::string_view::npos);
  }
  /// The same for a caller that knows whether the line holds a caret.
  void look(std::string_view line, NextLine nextAsItStands, bool holdsCaret) {
    if (!passesOver(nextAsItStands, holdsCaret)) lookFiltered(line);
  }
  /// The look at a line that needs no sight of it: without a caret, and
  /// none just before, the filter changes nothing, and the line does in a
  /// filtered scan what it does as it stands. Nearly every line, so here,
  /// where a scan has it inline. False when the line must be looked at
  /// through the filter (lookFiltered).
  bool passesOver(NextLine nextAsItStands, bool holdsCaret) {
    if (found_) return true;
    if (carets_.afterCaret() || holdsCaret) return false;
    const bool skipped = skipNext_;
    skipNext_ = !skipped && nextAsItStands == NextLine::callersWords;
    return true;
  }
  void lookFiltered(std::string_view line);
  bool found() const { return found_; }
  /// Its filter would drop the first byte of the next line.
  bool filterRemembersCaret() const { return !found_ && carets_.afterCaret(); }
  /// The first such line, as it stands.
  const std::string& line() const { return line_; }

 private:
  CaretFilter carets_;  ///< as a filtered scan would run it
  bool skipNext_ = false;  ///< the filtered scan would skip the next line
  bool found_ = false;
  std::string line_;
};

}  // namespace vornel
