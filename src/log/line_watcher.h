#pragma once
// Lines of a scan that a caller wants to see beside the day's figures.

#include <string_view>

namespace vornel {

struct ScanKeys;

/// Sees, from the same pass as the day rules, the lines that may begin
/// with one of its keys (after their blanks, or after a time stamp), as the
/// day rules read them (after the caret filter); it may see other lines
/// too, but never the caller's words the day rules pass over.
class LineWatcher {
 public:
  /// `keys`: the day rules' keys and the watcher's, made once (they outlive it).
  explicit LineWatcher(const ScanKeys& keys) : keys_(&keys) {}
  virtual ~LineWatcher() = default;
  const ScanKeys& keys() const { return *keys_; }
  virtual void watch(std::string_view line) = 0;

 private:
  const ScanKeys* keys_;
};

}  // namespace vornel
