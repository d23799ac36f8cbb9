#include "app/history_plan.h"

#include <optional>
#include <vector>

#include "app/diagnostics.h"
#include "app/engine.h"
#include "app/log_names.h"
#include "bulletin/history_expand.h"
#include "bulletin/history_figures.h"
#include "bulletin/history_text.h"
#include "dos/errors.h"
#include "log/log_scan.h"

namespace vornel {

namespace {

// The history bulletins' own templates, and its own frame files before the
// day bulletin's.
const TemplateKind historyAnsi = ansiTemplates("GRAVH*.ANS");
const TemplateKind historyAvatar = avatarTemplates("GRAVH*.AVT");
const FrameFile historyHeader{{"hist.hdr", "ascii.hdr"}};
const FrameFile historyFooter{{"hist.ftr", "ascii.ftr"}};

std::optional<int> dayCountOf(const std::string& text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const int n = std::stoi(text);
  if (n < fewestHistoryDays || n > mostHistoryDays) return std::nullopt;
  return n;
}

// Reads one day's log, seeing the lines the history needs beyond the
// day's figures; the scan's warnings.
LogWarnings scanDay(RunContext& run, int channel, HistoryDay& day) {
  DayExtrasWatcher watcher(day.extras);
  return scanLogWatched(run.channels, channel, run.stripCarets, day.stats, watcher);
}

class HistoryPlan : public RunPlan {
 public:
  const TemplateKind& ansiKind() const override { return historyAnsi; }
  const TemplateKind& avatarKind() const override { return historyAvatar; }
  const FrameFile& header() const override { return historyHeader; }
  const FrameFile& footer() const override { return historyFooter; }

  void takeArguments(RunContext& run) override {
    const Command& c = run.command;
    const std::string& dayCount = c[Role::dayCount].text;
    const std::optional<int> days = dayCountOf(dayCount);
    if (!days) {
      refuseArguments(run, "vornel: --days takes a number of days from 2 to 99" +
                               (dayCount.empty() ? std::string() : ", not \"" + dayCount + "\""));
    }
    days_ = *days;
    const std::string& logPath = c[Role::logFile].text;
    if (logPath.empty() || run.outputBase.empty()) {
      refuseArguments(run,
                      "vornel: --days N needs the newest day's log and the bulletins' base name, "
                      "as in: vornel --days 7 LOGS/SYSOP1.LOG WEEK Y");
    }
    std::optional<std::vector<std::string>> names = dayLogNames(logPath, days_);
    if (!names) {
      refuseArguments(run, "vornel: the log name \"" + logPath +
                               "\" has no number before its extension to count the older "
                               "days' logs by (SYSOP1.LOG, SYSOP2.LOG, ...)");
    }
    logNames_ = std::move(*names);
  }

  std::vector<std::string> inputNames() const override { return logNames_; }

  // The newest log must be there, as the day run's; an older day whose
  // log is missing is shown as "no log", and the days older than the
  // oldest log there are left out: a board that keeps a week gets a week.
  void openInputs(RunContext& run) override {
    const int asked = static_cast<int>(logNames_.size());
    history_.assign(logNames_.size(), HistoryDay{});
    openNewest(run);
    std::vector<int> missing;
    int shown = 1;
    for (int day = 2; day <= asked; ++day) {
      HistoryDay& d = dayOf(day);
      d.hasLog = openIfPresent(run, nameOf(day), historyLogChannel(day), "the log");
      if (d.hasLog) {
        shown = day;
      } else {
        missing.push_back(day);
      }
    }
    days_ = shown;
    history_.resize(static_cast<std::size_t>(shown));
    if (!missing.empty()) {
      run.host.writeDiagnostic(missingLogsLine(missing, asked, shown, logNames_));
    }
  }

  void readInputs(RunContext& run) override {
    for (int day = 1; day <= days_; ++day) {
      HistoryDay& d = dayOf(day);
      if (!d.hasLog) continue;
      const LogWarnings w = scanDay(run, historyLogChannel(day), d);
      const std::string coded = codedLineOfDay(w.codedKeyLine, d.extras, run.stripCarets);
      if (!coded.empty()) {
        // As the day run: figures that would be wrong are not published.
        run.stopDiagnostic = codedKeysLine(nameOf(day), coded, run.command.bulletinWords(),
                                           "vornel --days " + std::to_string(logNames_.size()),
                                           "the argument after the output base");
        throw RunError(err::illegalFunctionCall, historyLogChannel(day));
      }
      for (const std::string& line : warningLines(w, nameOf(day))) {
        run.host.writeDiagnostic(line);
      }
    }
  }

  void writeTextBulletin(RunContext& run, int out, int header, int footer) override {
    figures_.emplace(history_);
    writeHistoryTextBulletin(run.channels, out, header, footer, run.pipeColour5, run.pipeColour4,
                             *figures_);
  }

  const Figures& figures(RunContext&) override {
    codes_.emplace(*figures_);
    return *codes_;
  }

 private:
  // Stops as the day run does for its log, on channel 1 (it is read on
  // its own channel, 11).
  void openNewest(RunContext& run) {
    try {
      openNamed(run, nameOf(1), historyLogChannel(1), ChannelMode::Input, "the log");
      dayOf(1).hasLog = true;
    } catch (const RunError& e) {
      run.channels.nameChannel({channel::log, "the log", nameOf(1), false});
      run.openingChannel = channel::log;
      throw e.onChannel(channel::log);
    }
  }

  HistoryDay& dayOf(int day) { return history_[static_cast<std::size_t>(day - 1)]; }
  const std::string& nameOf(int day) const { return logNames_[static_cast<std::size_t>(day - 1)]; }

  int days_ = 0;                       ///< asked for; after the opening, those shown
  std::vector<std::string> logNames_;  ///< [0] the newest
  std::vector<HistoryDay> history_;    ///< as logNames_
  std::optional<HistoryFigures> figures_;
  std::optional<PeriodCodes> codes_;
};

}  // namespace

std::unique_ptr<RunPlan> makeHistoryPlan() { return std::make_unique<HistoryPlan>(); }

}  // namespace vornel
