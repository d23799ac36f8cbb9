#pragma once
// What a day's log tells beyond the day bulletin's figures: when callers
// logged on, and the two summary lines the day bulletin has no place for.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "log/line_watcher.h"

namespace vornel {

struct DayExtras {
  /// Logon lines by the hour of their time, 0 (midnight to 1 am) to 23.
  std::array<std::int32_t, 24> logonsByHour{};
  /// The last "Feedback" / "FeedBack sent" and "Critical errors" summary
  /// lines, kept whole as the day's other summary lines are.
  std::string feedbackLine;
  std::string criticalErrorsLine;
  /// Read without the caret filter: the first logon line behind a colour
  /// code ("^3Logon node 1 [...]"), which counts only once filtered.
  std::string codedLogonLine;

  friend bool operator==(const DayExtras&, const DayExtras&) = default;
};

/// Notes what `line` (as the day rules read it, after the caret filter)
/// means for `extras`.
void noteExtraLine(std::string_view line, DayExtras& extras);

/// The day rules' keys and those of the lines noteExtraLine reads, made once.
const ScanKeys& dayExtrasKeys();

/// Notes the lines of a scan in `extras`.
class DayExtrasWatcher final : public LineWatcher {
 public:
  explicit DayExtrasWatcher(DayExtras& extras) : LineWatcher(dayExtrasKeys()), extras_(extras) {}
  void watch(std::string_view line) override { noteExtraLine(line, extras_); }

 private:
  DayExtras& extras_;
};

/// The first line that makes a day of the history wrong when read with
/// its colour codes: one of the day's keys (`codedKeyLine`, the scan's),
/// else a logon line, which the hour graph counts only filtered; empty
/// when there is none.
std::string codedLineOfDay(const std::string& codedKeyLine, const DayExtras& extras,
                           bool stripCarets);

/// The hour (0 to 23) of a logon line's time, or -1 when the line is no
/// logon line or its time cannot be read.
int logonHour(std::string_view line);

}  // namespace vornel
