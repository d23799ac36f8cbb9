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
// The field of a bar is the cursor-forward (ESC [ n C) right after the
// code, or else the blanks after it.

#include "bulletin/year_figures.h"
#include "dos/channels.h"

namespace vornel {

/// Expands the template on `templateChannel` into `bulletinChannel` up to
/// the template's end; opens and closes nothing.
void expandYearTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                        const YearFigures& figures);

}  // namespace vornel
