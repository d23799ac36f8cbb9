/*
 * Carries out the day run as a RunPlan: the log's name comes from the command, the log is scanned
 * into statistics, and both the text bulletin and the template figures are made from those. The
 * steps share the plan's members, so takeArguments must run before openInputs, and readInputs
 * before writeTextBulletin or figures. A scan that finds coded key lines ends the run by an
 * exception.
 */
#include "app/day_plan.h"

#include "app/diagnostics.h"
#include "app/engine.h"
#include "app/version.h"
#include "bulletin/placeholders.h"
#include "bulletin/text_bulletin.h"
#include "dos/errors.h"
#include "log/day_stats.h"
#include "log/log_date.h"
#include "log/log_scan.h"

namespace vornel {

namespace {

const TemplateKind dayAnsi = ansiTemplates("GRAVU*.ANS");
const TemplateKind dayAvatar = avatarTemplates("GRAVU*.AVT");
const FrameFile dayHeader{{"ascii.hdr"}};
const FrameFile dayFooter{{"ascii.ftr"}};

class DayPlan : public RunPlan {
 public:
  const TemplateKind& ansiKind() const override { return dayAnsi; }
  const TemplateKind& avatarKind() const override { return dayAvatar; }
  const FrameFile& header() const override { return dayHeader; }
  const FrameFile& footer() const override { return dayFooter; }

  void takeArguments(RunContext& run) override { logPath_ = run.command[Role::logFile].text; }

  std::vector<std::string> inputNames() const override { return {logPath_}; }

  void openInputs(RunContext& run) override {
    openNamed(run, logPath_, channel::log, ChannelMode::Input, "the log");
  }

  void readInputs(RunContext& run) override {
    const LogWarnings warnings = scanLog(run.channels, channel::log, run.stripCarets, stats_);
    if (!warnings.codedKeyLine.empty()) {
      // The figures would be wrong: yesterday's bulletins are better.
      run.stopDiagnostic =
          codedKeysLine(logPath_, warnings.codedKeyLine, run.command.bulletinWords());
      // The diagnostic is stored in the run first, because this throw leaves the method.
      throw RunError(err::illegalFunctionCall, channel::log);
    }
    for (const std::string& line : warningLines(warnings, logPath_)) {
      run.host.writeDiagnostic(line);
    }
    // A log more than a day old: the board's maintenance may not have run.
    const CalendarDate today = run.options.today.value_or(run.host.today());
    // Without a day difference, value_or(0) keeps the warning away. Yesterday's log gives 1 and
    // passes; one of two days ago gives 2 and is reported.
    if (daysBefore(stats_.logDate, today).value_or(0) > 1) {
      run.host.writeDiagnostic(staleLogLine(logPath_, stats_.logDate, logDateText(today)));
    }
  }

  void writeTextBulletin(RunContext& run, int out, int header, int footer) override {
    // The qualifier is needed: inside the class the bare name finds this method, not the free
    // function.
    vornel::writeTextBulletin(run.channels, out, header, footer, run.pipeColour5, run.pipeColour4,
                              stats_, creditLine);
  }

  // The reference is to a member, so it lasts as long as the plan, and a later call overwrites
  // what it shows.
  const Figures& figures(RunContext&) override {
    values_ = deriveSummaryValues(stats_);
    return values_;
  }

 private:
  std::string logPath_;
  DayStats stats_;
  SummaryValues values_;
};

}  // namespace

std::unique_ptr<RunPlan> makeDayPlan() { return std::make_unique<DayPlan>(); }

}  // namespace vornel
