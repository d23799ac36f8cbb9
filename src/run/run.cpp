/*
 * Carries one run from the command tail to the exit status. runSteps does the work in a fixed
 * order and stores its place in run.step as it goes; a RunError or a failed allocation unwinds to
 * runVornel, where reportStop prints that place and closes the channels. The log is scanned once,
 * and the record it fills feeds the text bulletin and, through the summary values, both template
 * expansions.
 */
#include "run/run.h"

#include <cstdio>

#include "bulletin/expand.h"
#include "bulletin/text_bulletin.h"
#include "log/log_scan.h"
#include "run/command_line.h"
#include "run/errors.h"

namespace vornel {

namespace {

constexpr std::int16_t maxArgs = 5;

std::string withoutFillingBlanks(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Each call draws one number from run.random, so the ANSI and Avatar choices come from successive
// draws of one sequence.
void chooseTemplate(RunContext& run) {
  run.templateIndex = pickTemplate(run.templateCount, run.random.next());
  run.templateName = slotName(run.templateList, run.templateIndex);
}

void protectTemplates(RunContext& run) {
  std::vector<std::string> names;
  // Slots are numbered from 1, so the loop includes templateCount itself.
  for (std::int16_t i = 1; i <= run.templateCount; ++i) {
    names.push_back(withoutFillingBlanks(slotName(run.templateList, i)));
  }
  run.channels.protectFromOutput(names);
}

void runSteps(RunContext& run, const std::string& commandTail) {
  Host& host = run.host;
  Channels& ch = run.channels;

  // The step is set before its work starts, so an error thrown there is reported under this
  // number.
  run.step = 2;
  if (host.stdoutIsTerminal()) host.clearScreen();

  run.step = 3;
  discoverTemplates(host, "GRAVU*.ANS", "gravu*.ans", run.templateList, run.templateCount);

  run.step = 4;
  // Step 8 reads indexes 0 to 4 however few arguments were typed, so the list needs all five
  // entries.
  run.argList.assign(maxArgs, std::string());
  run.argCount = 0;

  run.step = 5;
  host.writeLine("Vornel");
  host.writeLine("Daily bulletins from the Renegade SysOp log");
  host.writeLine("version 3.0 for " + host.platformName());

  run.step = 6;
  // A stop while the arguments are being split is reported under this module name; the usual one
  // returns right after.
  run.module = "GETARGS ";
  GETARGS(commandText(commandTail), run.argList, maxArgs, run.argCount);
  run.module = "VORNEL30";

  run.step = 7;
  if (run.argCount == 0) {
    host.writeLine("Please see documentation for instructions.");
    return;
  }

  run.step = 8;
  run.logPath = run.argList[0];
  run.outputBase = run.argList[1];
  run.argument3 = run.argList[2];
  run.pipeColour4 = "|" + run.argList[3];
  run.pipeColour5 = "|" + run.argList[4];
  run.ascName = run.outputBase + ".ASC";

  run.step = 9;
  chooseTemplate(run);
  run.step = 10;
  run.ansName = run.outputBase + ".ANS";
  run.step = 11;
  // No bulletin may empty a file the run reads: the templates (whichever is
  // chosen) and the frame files, also when reached through a link.
  protectTemplates(run);
  ch.protectFromOutput({"ascii.hdr", "ascii.ftr"});

  run.step = 12;
  // Later steps use these numbers directly: 1 the log, 2 the text bulletin, 3 the ANSI bulletin, 4
  // the header and 5 the footer.
  ch.openChannel(run.logPath, 1, ChannelMode::Input);
  ch.openChannel(run.ascName, 2, ChannelMode::Output);
  ch.openChannel(run.ansName, 3, ChannelMode::Output);
  ch.openChannel("ascii.hdr", 4, ChannelMode::Input);
  ch.openChannel("ascii.ftr", 5, ChannelMode::Input);

  run.step = 13;
  scanLog(ch, 1, run.argument3 == "Y", run.dayStats);
  run.step = 14;
  writeTextBulletin(ch, 2, 4, 5, run.pipeColour5, run.pipeColour4, run.dayStats);
  run.step = 15;
  run.summaryValues = deriveSummaryValues(run.dayStats);

  run.step = 16;
  // Channels 1 to 5 are still in use here, so the template takes another.
  run.templateChannel = ch.nextFreeChannel();
  ch.openChannel(withoutFillingBlanks(run.templateName), run.templateChannel, ChannelMode::Input);
  expandTemplate(ch, run.templateChannel, 3, run.summaryValues);
  run.step = 17;
  // Frees channels 1 and 2, which step 22 opens again for the Avatar template and its bulletin.
  ch.closeAllChannels();

  run.step = 18;
  discoverTemplates(host, "GRAVU*.Avt", "gravu*.avt", run.templateList, run.templateCount);
  // The list now stands for the Avatar templates, which need protecting before step 22 opens an
  // output.
  protectTemplates(run);
  run.step = 19;
  chooseTemplate(run);
  run.step = 20;
  run.avtName = run.outputBase + ".AVT";
  run.step = 22;
  ch.openChannel(withoutFillingBlanks(run.templateName), 1, ChannelMode::Input);
  ch.openChannel(run.avtName, 2, ChannelMode::Output);
  run.step = 23;
  expandTemplate(ch, 1, 2, run.summaryValues);
  run.step = 24;
  ch.closeAllChannels();
}

void reportStop(RunContext& run, const RunError& e) {
  Host& host = run.host;
  host.writeLine("");
  host.writeLine(stopReportLine(e.number(), run.module, run.step, e.channel()));
  run.channels.closeAllQuietly();
  // Waits only when both ends are a terminal, so a run with redirected input or output doesn't
  // hang on a key.
  if (host.stdinIsTerminal() && host.stdoutIsTerminal()) {
    host.writeLine("");
    host.writeLine("Hit any key to return to system");
    host.waitForKey();
    host.writeLine("");
  }
}

}  // namespace

// The location names where the run stopped: the first number is the step
// of the run (3 = finding the ANSI templates, 12 = opening the five files,
// 13 = reading the log, ...), the second the channel the failing operation
// worked on (0 when none). "000C:0004" is thus a failure opening ascii.hdr.
std::string stopReportLine(int number, const char* module, int step, int channel) {
  // The masks hold each number to four hex digits, so the text takes nine characters and a
  // terminator. Step 22 on channel 2 gives "0016:0002".
  char location[16];
  std::snprintf(location, sizeof location, "%04X:%04X", static_cast<unsigned>(step) & 0xFFFFu,
                static_cast<unsigned>(channel) & 0xFFFFu);
  return std::string(errorMessage(number)) + " in module " + module + " at address " + location;
}

int runVornel(Host& host, const std::string& commandTail) {
  // Declared outside the try so that the handlers can still read its step and module.
  RunContext run(host);
  run.step = 1;
  try {
    runSteps(run, commandTail);
    return 0;
  } catch (const RunError& e) {
    reportStop(run, e);
    return e.number();
  } catch (const std::bad_alloc&) {
    // Wrapped as a RunError so that running out of memory gets the same report and exit status as
    // other stops.
    RunError e(err::outOfMemory);
    reportStop(run, e);
    return e.number();
  }
}

}  // namespace vornel
