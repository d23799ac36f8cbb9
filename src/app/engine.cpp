#include "app/engine.h"

#include "app/diagnostics.h"
#include "app/stop_report.h"
#include "app/version.h"
#include "bulletin/expand.h"
#include "dos/errors.h"

namespace vornel {

namespace {

std::string withoutFillingBlanks(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// A colour left out writes no pipe code at all: a bare "|" would show as a bar.
std::string pipeCode(const std::string& colour) { return colour.empty() ? colour : "|" + colour; }

void printBanner(Host& host) {
  for (std::string_view line : bannerLines) host.writeLine(std::string(line));
  host.writeLine(std::string(versionLineStart) + host.platformName());
}

// True when `name` leads to nothing on the host: the file does not exist,
// as opposed to existing and refusing to open. Asked of the run's own
// record of the name, made when it was opened.
bool isMissing(RunContext& run, const std::string& name) {
  try {
    const std::string path = run.channels.hostPathOf(name);
    return !path.empty() && run.files.inspect(path).kind == EntryKind::missing;
  } catch (const RunError&) {
    return false;
  }
}

// What every bulletin run takes: what cannot be used as given said first,
// and a run that cannot be right stopped before anything is opened.
void takeBulletinArguments(RunContext& run) {
  const Command& c = run.command;
  sayArgumentMistakes(run);
  run.outputBase = c[Role::outputBase].text;
  run.stripCarets = c[Role::carets].text == "Y";
  run.pipeColour4 = pipeCode(c[Role::colour4].text);
  run.pipeColour5 = pipeCode(c[Role::colour5].text);
  run.ascName = run.outputBase + ".ASC";
}

// Steps 4 to 8; false when there is no argument and the run ends at the usage line.
bool takeArguments(RunContext& run, RunPlan& plan) {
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
  plan.takeArguments(run);
  return true;
}

// No bulletin may be a file the run reads, from the first bulletin opened
// to the end of the run: the mode's inputs, every frame file it may read
// and every template of both kinds (whichever is chosen), also under
// another name. Every template found, not only the 32,767 the count
// reaches and the pick chooses from.
void protectInputs(RunContext& run, const RunPlan& plan) {
  Channels& ch = run.channels;
  std::vector<std::string> names = plan.inputNames();
  for (const FrameFile* frame : {&plan.header(), &plan.footer()}) {
    names.insert(names.end(), frame->names.begin(), frame->names.end());
  }
  ch.protectFromOutput(names);
  for (const TemplateKind* kind : {&plan.ansiKind(), &plan.avatarKind()}) {
    ch.protectFromOutput(everyTemplateName(run.files, std::string(kind->pattern)));
  }
}

// Runs writing the same bulletins take turns, from the first bulletin
// opened to the last published. A run that has to wait says so at once,
// so that a nightly event that seems to hang shows why.
void lockBulletins(RunContext& run) { takeTurns(run, run.ascName, channel::textBulletin); }

void openFrame(RunContext& run, const FrameFile& frame, int channel, std::string_view role) {
  for (std::size_t n = 0; n + 1 < frame.names.size(); ++n) {
    if (openIfPresent(run, frame.names[n], channel, role)) return;
  }
  openNamed(run, frame.names.back(), channel, ChannelMode::Input, role);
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

// Steps 9 to 17: the inputs, the text bulletin and the ANSI bulletin.
const Figures& writeAnsiAndText(RunContext& run, RunPlan& plan) {
  Channels& ch = run.channels;
  const TemplateKind& ansi = plan.ansiKind();
  run.ansName = pickAndName(run, ansi);
  protectInputs(run, plan);

  run.step = step::openFiles;
  lockBulletins(run);
  plan.openInputs(run);
  openNamed(run, run.ascName, channel::textBulletin, ChannelMode::Output, "the text bulletin");
  openNamed(run, run.ansName, channel::ansiBulletin, ChannelMode::Output, ansi.bulletinRole);
  openFrame(run, plan.header(), channel::header, "the header");
  openFrame(run, plan.footer(), channel::footer, "the footer");

  run.step = step::scanLog;
  plan.readInputs(run);
  run.step = step::writeTextBulletin;
  plan.writeTextBulletin(run, channel::textBulletin, channel::header, channel::footer);
  run.step = step::deriveValues;
  const Figures& figures = plan.figures(run);

  run.step = step::expandAnsi;
  run.templateChannel = ch.nextFreeChannel();
  openNamed(run, withoutFillingBlanks(run.templateName), run.templateChannel, ChannelMode::Input,
            ansi.templateRole);
  expandTemplate(ch, run.templateChannel, channel::ansiBulletin, figures);
  run.step = step::closeAnsi;
  ch.closeAllChannels();
  return figures;
}

// Steps 18 to 24: the AVATAR bulletin.
void writeAvatar(RunContext& run, const RunPlan& plan, const Figures& figures) {
  Channels& ch = run.channels;
  const TemplateKind& avatar = plan.avatarKind();
  run.step = avatar.findStep;
  // From the listing the run made at the start: every one of them is
  // protected since then.
  discoverTemplates(run.files, std::string(avatar.pattern), run.templateList, run.templateCount);
  run.avtName = pickAndName(run, avatar);

  run.step = step::openAvatarFiles;
  openNamed(run, withoutFillingBlanks(run.templateName), channel::avatarTemplate,
            ChannelMode::Input, avatar.templateRole);
  openNamed(run, run.avtName, channel::avatarBulletin, ChannelMode::Output, avatar.bulletinRole);
  run.step = step::expandAvatar;
  expandTemplate(ch, channel::avatarTemplate, channel::avatarBulletin, figures);
  run.step = step::end;
  ch.closeAllChannels();
}

void runSteps(RunContext& run, RunPlan& plan) {
  run.step = step::clearScreen;
  if (run.host.stdoutIsTerminal()) run.host.clearScreen();

  const TemplateKind& ansi = plan.ansiKind();
  run.step = ansi.findStep;
  discoverTemplates(run.files, std::string(ansi.pattern), run.templateList, run.templateCount);

  if (!takeArguments(run, plan)) return;
  const Figures& figures = writeAnsiAndText(run, plan);
  writeAvatar(run, plan, figures);
}

// The template pattern of the steps that search for templates or pick one.
std::string_view templatePatternOf(const RunContext& run, const RunPlan& plan) {
  for (const TemplateKind* kind : {&plan.ansiKind(), &plan.avatarKind()}) {
    if (run.step == kind->findStep || run.step == kind->pickStep) return kind->pattern;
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

// The stop report, the line for people after it and the key wait at a terminal.
void reportStop(RunContext& run, const RunPlan& plan, const RunError& e) {
  Host& host = run.host;
  host.writeLine("");
  host.writeLine(stopReportLine(e.number(), run.module, run.step, e.channel()));
  run.channels.closeAllQuietly();
  StopPlace place = stopPlaceOf(run, e);
  place.templatePattern = templatePatternOf(run, plan);
  if (run.command.words.size() == 1 && run.outputBase.empty() &&
      e.channel() == channel::textBulletin) {
    run.stopDiagnostic =
        "vornel: OUTBASE, the second argument, is missing: the path and base "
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

StopPlace stopPlaceOf(RunContext& run, const RunError& e) {
  StopPlace place;
  place.number = e.number();
  place.channel = e.channel();
  place.openingChannel = run.openingChannel;
  place.channels = &run.channels;
  place.cause = e.cause();
  place.reason = e.reason();
  place.hostReason = e.hostReason();
  place.systemCode = e.systemCode();
  return place;
}

void openNamed(RunContext& run, const std::string& name, int channel, ChannelMode mode,
               std::string_view role) {
  run.openingChannel = channel;
  run.channels.openChannel(name, channel, mode, role);
  run.openingChannel = 0;
}

bool openIfPresent(RunContext& run, const std::string& name, int channel, std::string_view role) {
  try {
    openNamed(run, name, channel, ChannelMode::Input, role);
    return true;
  } catch (const RunError& e) {
    if (e.number() != err::fileNotFound || !isMissing(run, name)) throw;
    run.openingChannel = 0;
    return false;
  }
}

void takeTurns(RunContext& run, const std::string& bulletin, int channel) {
  const Channels::LockReport report = run.channels.lockOutputDirectory(
      bulletin, run.options.lockWaitSeconds,
      [&](const std::string& directory, const std::optional<LockHolder>& holder) {
        run.host.writeDiagnostic(waitingLine(directory, holder, run.options.lockWaitSeconds));
      });
  if (report.found != StrangeLockFile::none && report.failure == HostFailure::none) {
    run.host.writeDiagnostic(strangeLockFileLine(report));
  }
  if (report.failure == HostFailure::sharingConflict) {
    throw RunError(err::permissionDenied, channel,
                   lockKeptCause(report, run.options.lockWaitSeconds));
  }
}

void refuseArguments(RunContext& run, std::string reason) {
  run.stopDiagnostic = std::move(reason);
  throw RunError(err::illegalFunctionCall);
}

void sayArgumentMistakes(RunContext& run) {
  const Command& c = run.command;
  if (c.refusal) refuseArguments(run, argumentRefusalLine(c, *c.refusal));
  for (const ArgumentNote& note : c.notes) run.host.writeDiagnostic(argumentWarningLine(c, note));
}

int runPlan(RunContext& run, RunPlan& plan) {
  try {
    runSteps(run, plan);
    return 0;
  } catch (const RunError& e) {
    reportStop(run, plan, e);
    return e.number();
  } catch (const std::bad_alloc&) {
    RunError e(err::outOfMemory);
    reportStop(run, plan, e);
    return e.number();
  }
}

}  // namespace vornel
