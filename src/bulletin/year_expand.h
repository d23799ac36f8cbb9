#pragma once
// The codes of a year template, designed as the history's are:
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

#include <optional>
#include <string>
#include <string_view>

#include "bulletin/figures.h"
#include "bulletin/year_figures.h"
#include "dos/channels.h"

namespace vornel {

/// The year's figures as a template's codes show them.
class YearCodes : public Figures {
 public:
  explicit YearCodes(const YearFigures& figures) : f_(figures) {}
  std::optional<CodeText> codeAt(std::string_view rest) const override;

 private:
  std::optional<CodeText> bar(std::string_view rest) const;
  std::optional<CodeText> allTime(std::string_view rest) const;
  std::optional<CodeText> speedOrBusiest(std::string_view rest) const;
  std::optional<CodeText> figure(std::string_view rest) const;

  const YearFigures& f_;
};

/// The whole expansion of a template's bytes (up to its end of file).
std::string expandYearText(const std::string& t, const YearFigures& figures);

/// Expands the template on `templateChannel` into `bulletinChannel` with
/// the year's codes (expandTemplate); opens and closes nothing.
void expandYearTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                        const YearFigures& figures);

}  // namespace vornel
