#pragma once
// The caret-code filter over the lines of one scan.

#include <string>
#include <string_view>

namespace vornel {

/// A byte goes when it is a "^" or follows one. The memory of the last byte
/// outlives the line, so a caret that ends one line takes the first byte of
/// the next non-empty one with it.
class CaretFilter {
 public:
  /// The filtered line, valid until the next call.
  std::string_view filter(std::string_view line);
  /// What filter would remember after `line`, for a line passed over unfiltered.
  void passOver(std::string_view line) {
    if (!line.empty()) afterCaret_ = line.back() == '^';
  }
  bool afterCaret() const { return afterCaret_; }
  void setAfterCaret(bool afterCaret) { afterCaret_ = afterCaret; }

 private:
  std::string buffer_;
  bool afterCaret_ = false;
};

}  // namespace vornel
