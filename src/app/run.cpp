#include "app/run.h"

#include "app/board_kit.h"
#include "app/command.h"
#include "app/day_plan.h"
#include "app/diagnostics.h"
#include "app/engine.h"
#include "app/history_plan.h"
#include "app/install_paths.h"
#include "app/run_context.h"
#include "app/screen_run.h"
#include "app/usage.h"
#include "app/version.h"
#include "app/year_plan.h"

namespace vornel {

namespace {

void writeHelp(Host& host, bool onStderr) {
  for (const std::string& line : helpText(host.platformName(), installedBinaryDirectory())) {
    if (onStderr) {
      host.writeDiagnostic(line);
    } else {
      host.writeLine(line);
    }
  }
}

// The plan of a mode that runs.
std::unique_ptr<RunPlan> planOf(Mode mode) {
  switch (mode) {
    case Mode::history: return makeHistoryPlan();
    case Mode::year: return makeYearPlan();
    default: return makeDayPlan();
  }
}

// The help (--help, -h, -? or /?, the DOS and Windows habit) or --version,
// as the only argument, answers on stdout before anything is searched or
// opened; every other mode is a plan the engine runs.
int runCommand(Host& host, const Command& command, const RunOptions& options) {
  host.onHeldFile([&host](const std::string& path, unsigned seconds) {
    host.writeDiagnostic(heldFileLine(path, seconds));
  });
  switch (command.mode) {
    case Mode::help: writeHelp(host, false); return 0;
    case Mode::version: host.writeLine(std::string(versionText)); return 0;
    case Mode::boardKit: return runBoardKit(host, command);
    case Mode::show:
    case Mode::check:
    case Mode::codes:
    case Mode::html: return runScreenMode(host, command, options);
    default: break;
  }
  RunContext run(host, options, command);
  const std::unique_ptr<RunPlan> plan = planOf(command.mode);
  const int status = runPlan(run, *plan);
  // The classic run as it was, and the help where a sysop sees it.
  const bool dayRun = command.mode == Mode::day || command.mode == Mode::usage;
  if (dayRun && command.words.size() < 2) writeHelp(host, true);
  return status;
}

}  // namespace

int runVornel(Host& host, const std::string& commandTail, const RunOptions& options) {
  return runCommand(host, parseCommandTail(commandTail), options);
}

int runVornel(Host& host, const std::vector<std::string>& arguments, const RunOptions& options) {
  return runCommand(host, parseCommand(arguments), options);
}

}  // namespace vornel
