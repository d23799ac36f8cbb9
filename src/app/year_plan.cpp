#include "app/year_plan.h"

#include <memory>
#include <optional>
#include <vector>

#include "app/diagnostics.h"
#include "app/engine.h"
#include "bulletin/year_expand.h"
#include "bulletin/year_figures.h"
#include "bulletin/year_reading.h"
#include "bulletin/year_text.h"
#include "dos/errors.h"
#include "log/history_faults.h"
#include "log/history_records.h"

namespace vornel {

namespace {

// The year's own templates, and its own frame files before the day bulletin's.
const TemplateKind yearAnsi = ansiTemplates("GRAVY*.ANS");
const TemplateKind yearAvatar = avatarTemplates("GRAVY*.AVT");
const FrameFile yearHeader{{"year.hdr", "ascii.hdr"}};
const FrameFile yearFooter{{"year.ftr", "ascii.ftr"}};

class YearPlan : public RunPlan {
 public:
  const TemplateKind& ansiKind() const override { return yearAnsi; }
  const TemplateKind& avatarKind() const override { return yearAvatar; }
  const FrameFile& header() const override { return yearHeader; }
  const FrameFile& footer() const override { return yearFooter; }

  void takeArguments(RunContext& run) override {
    dataFile_ = run.command[Role::historyFile].text;
    if (dataFile_.empty() || run.outputBase.empty()) {
      refuseArguments(run,
                      "vornel: --year needs Renegade's HISTORY.DAT and the bulletins' base name, "
                      "as in: vornel --year DATA/HISTORY.DAT YEAR");
    }
  }

  std::vector<std::string> inputNames() const override { return {dataFile_}; }

  // A missing file stops the run as the day run's missing log does.
  void openInputs(RunContext& run) override {
    openNamed(run, dataFile_, channel::log, ChannelMode::Input, "the history file");
  }

  // Every record once, as it is read: each but the last (the current
  // day's) checked and counted; each kind of fault one line.
  void readInputs(RunContext& run) override {
    YearTally tally;
    std::optional<HistoryFaults> faults;
    HistoryLayout layout = HistoryLayout::r120;
    {
      HistoryReader reader(run.channels, channel::log);
      faults = tallyWholeDays(reader, tally);
      layout = reader.layout();
      if (!faults) {
        // As the day run stops for a missing log: nothing to show, nothing published.
        run.stopDiagnostic = noWholeRecordLine(dataFile_, reader.bytesRead(), layout);
        throw RunError(err::fileNotFound, channel::log);
      }
    }
    for (const std::string& line : historyFileWarningLines(*faults, layout, dataFile_)) {
      run.host.writeDiagnostic(line);
    }
    // Made once the reader's block is given back, so that the figures take
    // the memory it took rather than more.
    figures_ = std::make_unique<YearFigures>(layout, tally, faults->lastWholeDay);
  }

  void writeTextBulletin(RunContext& run, int out, int header, int footer) override {
    writeYearTextBulletin(run.channels, out, header, footer, run.pipeColour5, run.pipeColour4,
                          *figures_);
  }

  const Figures& figures(RunContext&) override {
    codes_.emplace(*figures_);
    return *codes_;
  }

 private:
  std::string dataFile_;
  std::unique_ptr<YearFigures> figures_;
  std::optional<YearCodes> codes_;
};

}  // namespace

std::unique_ptr<RunPlan> makeYearPlan() { return std::make_unique<YearPlan>(); }

}  // namespace vornel
