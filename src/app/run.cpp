#include "app/run.h"

#include <cstdio>

#include "app/board_kit.h"
#include "app/command.h"
#include "app/history_run.h"
#include "app/install_paths.h"
#include "app/year_run.h"
#include "app/run_context.h"
#include "app/usage.h"
#include "bulletin/expand.h"
#include "bulletin/text_bulletin.h"
#include "dos/errors.h"
#include "log/log_scan.h"

namespace vornel {

namespace {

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

// The arguments every bulletin run takes: what cannot be used as given
// said first, and a run that cannot be right stopped before anything is
// opened.
void takeBulletinArguments(RunContext& run) {
  const Command& c = run.command;
  if (c.refusal) {
    run.stopDiagnostic = argumentRefusalLine(c, *c.refusal);
    throw RunError(err::illegalFunctionCall);
  }
  for (const ArgumentNote& note : c.notes) run.host.writeDiagnostic(argumentWarningLine(c, note));
  run.logPath = c[Role::logFile].text;
  run.outputBase = c[Role::outputBase].text;
  run.stripCarets = c[Role::carets].text == "Y";
  run.pipeColour4 = pipeCode(c[Role::colour4].text);
  run.pipeColour5 = pipeCode(c[Role::colour5].text);
  run.ascName = run.outputBase + ".ASC";
}

void printBanner(Host& host) {
  for (std::string_view line : bannerLines) host.writeLine(std::string(line));
  host.writeLine(std::string(versionLineStart) + host.platformName());
}

// Steps 4 to 8; false when there is no argument and the run ends at the usage line.
bool takeArguments(RunContext& run) {
  run.step = step::makeArgList;
  run.step = step::banner;
  printBanner(run.host);
  // The words were split once, before the run.
  run.step = step::splitArguments;
  run.step = step::usage;
  if (run.command.words.empty()) {
    run.host.writeLine("Please see documentation for instructions.");
    return false;
  }
  run.step = step::takeArguments;
  takeBulletinArguments(run);
  return true;
}

// LOGFILE and the words after it, for a command line that would work.
std::vector<std::string> bulletinWords(const RunContext& run) {
  std::vector<std::string> words;
  for (Role role : {Role::logFile, Role::outputBase, Role::carets, Role::colour4, Role::colour5}) {
    words.push_back(run.command[role].text);
  }
  return words;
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
    run.stopDiagnostic = codedKeysLine(run.logPath, warnings.codedKeyLine, bulletinWords(run));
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

void writeHelp(Host& host, bool onStderr) {
  for (const std::string& line : helpText(host.platformName(), installedBinaryDirectory())) {
    if (onStderr) {
      host.writeDiagnostic(line);
    } else {
      host.writeLine(line);
    }
  }
}

void runSteps(RunContext& run) {
  run.step = step::clearScreen;
  if (run.host.stdoutIsTerminal()) run.host.clearScreen();

  run.step = ansiKind.findStep;
  findTemplates(run.files, ansiKind, run.templateList, run.templateCount);

  if (!takeArguments(run)) return;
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

// True when `name` leads to something on the host.
bool isThere(RunContext& run, const std::string& name) {
  try {
    const std::string path = run.channels.hostPathOf(name);
    return !path.empty() && run.files.inspect(path).kind != EntryKind::missing;
  } catch (const RunError&) {
    return false;
  }
}

// A name that is not there may be one the split at blanks cut: its word
// came from an argument that held a blank or a quote, or the word and the
// next one joined by a blank name something that is there. A bulletin's
// name is its word and an extension.
bool mayBeCutAtBlank(RunContext& run, const std::string& given) {
  const std::vector<Argument>& words = run.command.words;
  for (std::size_t n = 0; n < words.size(); ++n) {
    const std::string& word = words[n].text;
    if (given.compare(0, word.size(), word) != 0) continue;
    const std::string rest = given.substr(word.size());
    if (!rest.empty() && !(rest.size() == 4 && rest[0] == '.')) continue;
    if (words[n].fromSplitArgument) return true;
    if (n + 1 < words.size() && isThere(run, word + " " + words[n + 1].text + rest)) return true;
  }
  return false;
}

// The line for people after a stop.
std::string stopLine(RunContext& run, const RunError& e, const StopPlace& place) {
  if (!run.stopDiagnostic.empty()) return run.stopDiagnostic;
  std::string line = diagnosticLine(run.host, place);
  if (e.number() == err::fileNotFound || e.number() == err::pathNotFound) {
    const ChannelName* file = run.channels.channelName(e.channel());
    if (file != nullptr && mayBeCutAtBlank(run, file->given)) {
      line += "; " + std::string(splitAtBlanksHint);
    }
  }
  return line;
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
  if (run.command.words.size() == 1 && run.outputBase.empty() &&
      e.channel() == channel::textBulletin) {
    run.stopDiagnostic = "vornel: OUTBASE, the second argument, is missing: the path and base "
                         "name of the bulletins";
  }
  host.writeDiagnostic(stopLine(run, e, place));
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
// The arguments every bulletin run takes: what cannot be used as given
// said first, and a run that cannot be right stopped before anything is
// opened.
void takeBulletinArguments(RunContext& run) {
  const Command& c = run.command;
  if (c.refusal) {
    run.stopDiagnostic = argumentRefusalLine(c, *c.refusal);
    throw RunError(err::illegalFunctionCall);
  }
  for (const ArgumentNote& note : c.notes) run.host.writeDiagnostic(argumentWarningLine(c, note));
  run.logPath = c[Role::logFile].text;
  run.outputBase = c[Role::outputBase].text;
  run.stripCarets = c[Role::carets].text == "Y";
  run.pipeColour4 = pipeCode(c[Role::colour4].text);
  run.pipeColour5 = pipeCode(c[Role::colour5].text);
  run.ascName = run.outputBase + ".ASC";
}

void printBanner(Host& host) { vornel::printBanner(host); }
void openNamed(RunContext& run, const std::string& name, int channel, ChannelMode mode,
               std::string_view role) {
  vornel::openNamed(run, name, channel, mode, role);
}
void lockBulletins(RunContext& run) { vornel::lockBulletins(run); }
// True when `name` leads to something on the host.
bool isThere(RunContext& run, const std::string& name) {
  try {
    const std::string path = run.channels.hostPathOf(name);
    return !path.empty() && run.files.inspect(path).kind != EntryKind::missing;
  } catch (const RunError&) {
    return false;
  }
}

// A name that is not there may be one the split at blanks cut: its word
// came from an argument that held a blank or a quote, or the word and the
// next one joined by a blank name something that is there. A bulletin's
// name is its word and an extension.
bool mayBeCutAtBlank(RunContext& run, const std::string& given) {
  const std::vector<Argument>& words = run.command.words;
  for (std::size_t n = 0; n < words.size(); ++n) {
    const std::string& word = words[n].text;
    if (given.compare(0, word.size(), word) != 0) continue;
    const std::string rest = given.substr(word.size());
    if (!rest.empty() && !(rest.size() == 4 && rest[0] == '.')) continue;
    if (words[n].fromSplitArgument) return true;
    if (n + 1 < words.size() && isThere(run, word + " " + words[n + 1].text + rest)) return true;
  }
  return false;
}

// The line for people after a stop.
std::string stopLine(RunContext& run, const RunError& e, const StopPlace& place) {
  if (!run.stopDiagnostic.empty()) return run.stopDiagnostic;
  std::string line = diagnosticLine(run.host, place);
  if (e.number() == err::fileNotFound || e.number() == err::pathNotFound) {
    const ChannelName* file = run.channels.channelName(e.channel());
    if (file != nullptr && mayBeCutAtBlank(run, file->given)) {
      line += "; " + std::string(splitAtBlanksHint);
    }
  }
  return line;
}

void reportStop(RunContext& run, const RunError& e) { vornel::reportStop(run, e); }
std::string pipeCode(const std::string& colour) { return vornel::pipeCode(colour); }
}  // namespace shared

namespace {

int runOrStop(RunContext& run) {
  try {
    runSteps(run);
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

// The help (--help, -h, -? or /?, the DOS and Windows habit) or --version,
// as the only argument, answers on stdout before anything is searched or
// opened.
int runCommand(Host& host, const Command& command, const RunOptions& options) {
  switch (command.mode) {
    case Mode::help: writeHelp(host, false); return 0;
    case Mode::version: host.writeLine(std::string(versionText)); return 0;
    case Mode::history: return runHistory(host, command, options);
    case Mode::year: return runYear(host, command, options);
    case Mode::boardKit: return runBoardKit(host, command);
    case Mode::usage:
    case Mode::day: break;
  }
  RunContext run(host, options, command);
  const int status = runOrStop(run);
  // The classic run as it was, and the help where a sysop sees it.
  if (command.words.size() < 2) writeHelp(host, true);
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
