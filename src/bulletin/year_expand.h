#pragma once
// Copying a year template into a bulletin. The codes, designed as the
// history's are:
//
//   @XY        the 12 months' figure of code XY (yearCodes)
//   @XYmm      month mm's figure (01 the newest month, 12 the oldest); @LDmm its name
//   @BXYmm     a bar of month mm's XY, as long as the field after it
//   @AXY       XY since the first record
//   @SPss      calls at speed slot ss (00 other speeds, 01 300 bps ... 20 115200 bps)
//   @SNss      that slot's speed; @BSPss a bar of its calls; @SP all calls by speed
//   @TD @TC    the busiest day ever: its date, its calls
//
// The field of a bar is the cursor-forward (ESC [ n C, or a run of
// AVATAR's ^V^F) right after the code, or else the blanks after it.

#include <cstddef>
#include <string>
#include <string_view>

#include "bulletin/year_figures.h"
#include "dos/channels.h"

namespace vornel {

/// What a year template holds at its "@" at `at`.
struct YearCode {
  enum class Kind {
    none,
    twelveMonths,  ///< @XY
    month,         ///< @XYmm
    bar,           ///< @BXYmm
    allTime,       ///< @AXY
    speedCalls,    ///< @SPss
    speedName,     ///< @SNss
    speedBar,      ///< @BSPss
    speedTotal,    ///< @SP
    busiestDate,   ///< @TD
    busiestCalls,  ///< @TC
  } kind = Kind::none;
  std::string code;  ///< XY of a figure, bar or all-time code
  int number = 0;    ///< the month (1 the newest) or the speed slot
  /// The bytes from the "@" on: 3 for no code ("@" and the two after it,
  /// fewer at the very end).
  std::size_t length = 3;
};
YearCode yearCodeAt(std::string_view t, std::size_t at);

/// The whole expansion of a template's bytes (up to its end of file).
std::string expandYearText(const std::string& t, const YearFigures& figures);

/// Expands the template on `templateChannel` into `bulletinChannel` up to
/// the template's end; opens and closes nothing.
void expandYearTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                        const YearFigures& figures);

}  // namespace vornel
