#include "app/run.h"

#include <cstdio>
#include <initializer_list>

#include "app/command_line.h"
#include "app/history_run.h"
#include "app/year_run.h"
#include "app/run_context.h"
#include "app/usage.h"
#include "bulletin/expand.h"
#include "bulletin/text_bulletin.h"
#include "dos/errors.h"
#include "log/log_scan.h"

namespace vornel {

namespace {

constexpr std::int16_t maxArgs = 5;

// What tells the two kinds of template apart, for both phases of the run:
// the search, the steps that find and pick one, the bulletin's extension
// and how the diagnostics name each file.
struct TemplateKind {
  std::string_view pattern;
  int findStep;
  int pickStep;
  int nameBulletinStep;
  int nameTemplateStep;
  std::string_view bulletinExtension;
  std::string_view templateRole;
  std::string_view bulletinRole;
};

constexpr TemplateKind ansiKind{.pattern = "GRAVU*.ANS",
                                .findStep = step::findAnsiTemplates,
                                .pickStep = step::pickAnsiTemplate,
                                .nameBulletinStep = step::nameAnsiBulletin,
                                .nameTemplateStep = step::nameAnsiTemplate,
                                .bulletinExtension = ".ANS",
                                .templateRole = "the ANSI template",
                                .bulletinRole = "the ANSI bulletin"};
constexpr TemplateKind avatarKind{.pattern = "GRAVU*.AVT",
                                  .findStep = step::findAvatarTemplates,
                                  .pickStep = step::pickAvatarTemplate,
                                  .nameBulletinStep = step::nameAvatarBulletin,
                                  .nameTemplateStep = step::nameAvatarTemplate,
                                  .bulletinExtension = ".AVT",
                                  .templateRole = "the AVATAR template",
                                  .bulletinRole = "the AVATAR bulletin"};
constexpr TemplateKind templateKinds[] = {ansiKind, avatarKind};

void findTemplates(FileSystem& host, const TemplateKind& kind, TemplateList& list, std::int16_t& count) {
  discoverTemplates(host, std::string(kind.pattern), list, count);
}

std::string withoutFillingBlanks(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// No bulletin may be a file the run reads, from the first bulletin opened
// to the end of the run: the log, the frame files and every template of
// both kinds (whichever is chosen), also under another name. Every
// template found, not only the 32,767 the count reaches and the pick
// chooses from.
void protectInputs(RunContext& run) {
  Channels& ch = run.channels;
  ch.protectFromOutput({run.logPath, "ascii.hdr", "ascii.ftr"});
  for (const TemplateKind& kind : templateKinds) {
    ch.protectFromOutput(everyTemplateName(run.files, std::string(kind.pattern)));
  }
}

// A colour left out writes no pipe code at all: a bare "|" would show as a bar.
std::string pipeCode(const std::string& colour) {
  return colour.empty() ? colour : "|" + colour;
}

// Opens a channel and keeps its name and role for the diagnostic after a stop.
void openNamed(RunContext& run, const std::string& name, int channel, ChannelMode mode,
               std::string_view role) {
  run.openingChannel = channel;
  run.channels.openChannel(name, channel, mode, role);
  run.openingChannel = 0;
}

// Runs writing the same bulletins take turns, from the first bulletin
// opened to the last published. A run that has to wait says so at once,
// so that a nightly event that seems to hang shows why.
void lockBulletins(RunContext& run) {
  try {
    run.channels.lockOutputDirectory(
        run.ascName, run.options.lockWaitSeconds,
        [&](const std::string& directory, const std::string& holder) {
          run.host.writeDiagnostic(waitingLine(directory, holder, run.options.lockWaitSeconds));
        });
  } catch (const RunError& e) {
    throw RunError(e.number(), channel::textBulletin, e.cause());
  }
}

void printBanner(Host& host) {
  for (std::string_view line : bannerLines) host.writeLine(std::string(line));
  host.writeLine(std::string(versionLineStart) + host.platformName());
}

// Steps 4 to 8; false when there is no argument and the run ends at the usage line.
bool takeArguments(RunContext& run, const std::string& commandTail) {
  run.step = step::makeArgList;
  run.argList.assign(maxArgs, std::string());
  run.argCount = 0;

  run.step = step::banner;
  printBanner(run.host);

  run.step = step::splitArguments;
  run.module = argumentsModule;
  GETARGS(commandText(commandTail), run.argList, maxArgs, run.argCount);
  run.module = programModule;

  run.step = step::usage;
  if (run.argCount == 0) {
    run.host.writeLine("Please see documentation for instructions.");
    return false;
  }

  run.step = step::takeArguments;
  run.logPath = run.argList[0];
  run.outputBase = run.argList[1];
  run.stripCarets = run.argList[2] == "Y";
  run.pipeColour4 = pipeCode(run.argList[3]);
  run.pipeColour5 = pipeCode(run.argList[4]);
  run.ascName = run.outputBase + ".ASC";
  return true;
}

// The steps that pick a template of `kind` at random and name it and its
// bulletin; the name of the bulletin.
std::string pickAndName(RunContext& run, const TemplateKind& kind) {
  run.step = kind.pickStep;
  run.templateIndex = pickTemplate(run.templateCount, run.random.next());
  run.step = kind.nameBulletinStep;
  std::string bulletinName = run.outputBase + std::string(kind.bulletinExtension);
  run.step = kind.nameTemplateStep;
  run.templateName = slotName(run.templateList, run.templateIndex);
  return bulletinName;
}

// Steps 9 to 17: the log, the text bulletin and the ANSI bulletin.
void writeAnsiAndText(RunContext& run) {
  Channels& ch = run.channels;
  run.ansName = pickAndName(run, ansiKind);
  protectInputs(run);

  run.step = step::openFiles;
  lockBulletins(run);
  openNamed(run, run.logPath, channel::log, ChannelMode::Input, "the log");
  openNamed(run, run.ascName, channel::textBulletin, ChannelMode::Output, "the text bulletin");
  openNamed(run, run.ansName, channel::ansiBulletin, ChannelMode::Output, ansiKind.bulletinRole);
  openNamed(run, "ascii.hdr", channel::header, ChannelMode::Input, "the header");
  openNamed(run, "ascii.ftr", channel::footer, ChannelMode::Input, "the footer");

  run.step = step::scanLog;
  const LogWarnings warnings = scanLog(ch, channel::log, run.stripCarets, run.dayStats);
  if (!warnings.codedKeyLine.empty()) {
    // The figures would be wrong: yesterday's bulletins are better.
    run.stopDiagnostic = codedKeysLine(run.logPath, warnings.codedKeyLine, run.argList);
    throw RunError(err::illegalFunctionCall, channel::log);
  }
  for (const std::string& line : warningLines(warnings, run.logPath)) {
    run.host.writeDiagnostic(line);
  }
  run.step = step::writeTextBulletin;
  writeTextBulletin(ch, channel::textBulletin, channel::header, channel::footer,
                    run.pipeColour5, run.pipeColour4, run.dayStats, creditLine);
  run.step = step::deriveValues;
  run.summaryValues = deriveSummaryValues(run.dayStats);

  run.step = step::expandAnsi;
  run.templateChannel = ch.nextFreeChannel();
  openNamed(run, withoutFillingBlanks(run.templateName), run.templateChannel, ChannelMode::Input,
            ansiKind.templateRole);
  expandTemplate(ch, run.templateChannel, channel::ansiBulletin, run.summaryValues);
  run.step = step::closeAnsi;
  ch.closeAllChannels();
}

// Steps 18 to 24: the AVATAR bulletin.
void writeAvatar(RunContext& run) {
  Channels& ch = run.channels;
  run.step = avatarKind.findStep;
  // From the listing the run made at the start: every one of them is
  // protected since then.
  findTemplates(run.files, avatarKind, run.templateList, run.templateCount);
  run.avtName = pickAndName(run, avatarKind);

  run.step = step::openAvatarFiles;
  openNamed(run, withoutFillingBlanks(run.templateName), channel::avatarTemplate,
            ChannelMode::Input, avatarKind.templateRole);
  openNamed(run, run.avtName, channel::avatarBulletin, ChannelMode::Output,
            avatarKind.bulletinRole);
  run.step = step::expandAvatar;
  expandTemplate(ch, channel::avatarTemplate, channel::avatarBulletin, run.summaryValues);
  run.step = step::end;
  ch.closeAllChannels();
}

std::string_view withoutOuterBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> choices) {
  for (std::string_view choice : choices) {
    if (word == choice) return true;
  }
  return false;
}

void writeHelp(Host& host, bool onStderr) {
  for (std::string_view line : helpLines) {
    if (onStderr) {
      host.writeDiagnostic(std::string(line));
    } else {
      host.writeLine(std::string(line));
    }
  }
}

// The help (--help, -h, -? or /?, the DOS and Windows habit) or --version,
// in any case, as the only argument answers on stdout, before anything is
// searched or opened; true when it did.
bool answeredConventionally(Host& host, const std::string& commandTail) {
  const std::string only = commandText(std::string(withoutOuterBlanks(commandTail)));
  if (isOneOf(only, {"--HELP", "-H", "-?", "/?"})) {
    writeHelp(host, false);
    return true;
  }
  if (only == "--VERSION") {
    host.writeLine(std::string(versionText));
    return true;
  }
  return false;
}

// Fewer than two arguments cannot name a log and the bulletins.
bool tooFewArguments(const std::string& commandTail) {
  std::vector<std::string> args(maxArgs);
  std::int16_t count = 0;
  GETARGS(commandText(commandTail), args, maxArgs, count);
  return count < 2;
}

void runSteps(RunContext& run, const std::string& commandTail) {
  run.step = step::clearScreen;
  if (run.host.stdoutIsTerminal()) run.host.clearScreen();

  run.step = ansiKind.findStep;
  findTemplates(run.files, ansiKind, run.templateList, run.templateCount);

  if (!takeArguments(run, commandTail)) return;
  writeAnsiAndText(run);
  writeAvatar(run);
}

// The template pattern of the steps that search for templates or pick one
// (the history run searches for its own).
std::string_view templatePatternOf(const RunContext& run) {
  for (const TemplateKind& kind : templateKinds) {
    if (run.step != kind.findStep && run.step != kind.pickStep) continue;
    return kind.findStep == ansiKind.findStep ? run.ansiTemplatePattern : run.avatarTemplatePattern;
  }
  return {};
}

void reportStop(RunContext& run, const RunError& e) {
  Host& host = run.host;
  host.writeLine("");
  host.writeLine(stopReportLine(e.number(), run.module, run.step, e.channel()));
  run.channels.closeAllQuietly();
  StopPlace place;
  place.number = e.number();
  place.channel = e.channel();
  place.openingChannel = run.openingChannel;
  place.templatePattern = templatePatternOf(run);
  place.channels = &run.channels;
  place.cause = e.cause();
  if (run.argCount == 1 && run.outputBase.empty() && e.channel() == channel::textBulletin) {
    run.stopDiagnostic = "vornel: OUTBASE, the second argument, is missing: the path and base "
                         "name of the bulletins";
  }
  host.writeDiagnostic(run.stopDiagnostic.empty() ? diagnosticLine(host, place)
                                                 : run.stopDiagnostic);
  if (host.stdinIsTerminal() && host.stdoutIsTerminal()) {
    host.writeLine("");
    host.writeLine("Hit any key to return to system");
    // A moment to see the report before keys count.
    host.pause(30);
    host.waitForKey();
    host.writeLine("");
  }
}

}  // namespace

// The location names where the run stopped: the first number is the step
// of the run (see step:: in run_context.h), the second the channel the failing
// operation worked on (0 when none). "000C:0004" is thus a failure opening
// ascii.hdr.
std::string stopReportLine(int number, std::string_view module, int step, int channel) {
  char location[16];
  std::snprintf(location, sizeof location, "%04X:%04X", static_cast<unsigned>(step) & 0xFFFFu,
                static_cast<unsigned>(channel) & 0xFFFFu);
  return std::string(errorMessage(number)) + " in module " + std::string(module) +
         " at address " + location;
}

namespace shared {
void printBanner(Host& host) { vornel::printBanner(host); }
void openNamed(RunContext& run, const std::string& name, int channel, ChannelMode mode,
               std::string_view role) {
  vornel::openNamed(run, name, channel, mode, role);
}
void lockBulletins(RunContext& run) { vornel::lockBulletins(run); }
void reportStop(RunContext& run, const RunError& e) { vornel::reportStop(run, e); }
std::string pipeCode(const std::string& colour) { return vornel::pipeCode(colour); }
}  // namespace shared

namespace {

int runOrStop(RunContext& run, const std::string& commandTail) {
  try {
    runSteps(run, commandTail);
    return 0;
  } catch (const RunError& e) {
    reportStop(run, e);
    return e.number();
  } catch (const std::bad_alloc&) {
    RunError e(err::outOfMemory);
    reportStop(run, e);
    return e.number();
  }
}

}  // namespace

int runVornel(Host& host, const std::string& commandTail, const RunOptions& options) {
  if (answeredConventionally(host, commandTail)) return 0;
  if (isHistoryRun(commandTail)) return runHistory(host, commandTail, options);
  if (isYearRun(commandTail)) return runYear(host, commandTail, options);
  RunContext run(host, options);
  const int status = runOrStop(run, commandTail);
  // The classic run as it was, and the help where a sysop sees it.
  if (tooFewArguments(commandTail)) writeHelp(host, true);
  return status;
}

}  // namespace vornel
