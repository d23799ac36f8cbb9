/*
 * Makes one set of bulletins from the logs of several days. The templates are searched and the
 * arguments checked first; then the logs, bulletins and frame files are opened, each log is
 * scanned into its HistoryDay, and one HistoryFigures built from them feeds the text, ANSI and
 * AVATAR bulletins. RunContext carries names, channels and the current step throughout, and the
 * step has to be set before the work it stands for, because a stop is reported by it. Failures
 * travel as exceptions up to runHistory, which reports them and turns them into the exit status.
 */
#include "app/history_run.h"

#include <optional>
#include <vector>

#include "app/command.h"
#include "app/log_names.h"
#include "app/run.h"
#include "app/run_context.h"
#include "bulletin/history_expand.h"
#include "bulletin/history_figures.h"
#include "bulletin/history_text.h"
#include "dos/file_name.h"
#include "log/log_scan.h"

namespace vornel {

namespace {

// The history bulletins' own templates, one pattern per kind.
const std::string historyAnsiPattern = "GRAVH*.ANS";
const std::string historyAvatarPattern = "GRAVH*.AVT";

// An argument the history run cannot take: the run stops as for an
// illegal call, with the reason on stderr.
class ArgumentError : public RunError {
 public:
  // The reason is given without the "vornel: " in front, which runHistory adds when it catches the
  // error.
  explicit ArgumentError(std::string reason)
      : RunError(err::illegalFunctionCall), reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// Day d of the period sits at index d - 1 of both lists. The names are filled when the arguments
// are taken, the history when the logs are opened.
struct HistoryRun {
  // The number asked for, 2 to 99; it stays the same when logs turn out to be missing.
  int days = 0;
  std::vector<std::string> logNames;  ///< [0] the newest
  std::vector<HistoryDay> history;    ///< as logNames
};

// Takes plain digits: "7" and "07" give 7, while "1", "+7" and "100" give nothing.
std::optional<int> dayCountOf(const std::string& text) {
  // Must come before stoi, which throws on an empty text and on a number too large for an int.
  if (text.empty() || text.size() > 2) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const int n = std::stoi(text);
  if (n < fewestHistoryDays || n > mostHistoryDays) return std::nullopt;
  return n;
}

// Checks run from the parser's refusal through the day count and the two required names to the
// numbering of the logs, and the first that fails stops the run. The banner is printed before
// them, so it also heads a run that stops here.
void takeHistoryArguments(RunContext& run, HistoryRun& h) {
  const Command& c = run.command;
  run.step = step::makeArgList;
  run.step = step::banner;
  shared::printBanner(run.host);
  run.step = step::splitArguments;

  run.step = step::takeArguments;
  if (c.refusal) {
    // This line is used as it stands, so it is stored here and thrown as a plain RunError, not as
    // an ArgumentError that would get a prefix.
    run.stopDiagnostic = argumentRefusalLine(c, *c.refusal);
    throw RunError(err::illegalFunctionCall);
  }
  const std::string& dayCount = c[Role::dayCount].text;
  const std::optional<int> days = dayCountOf(dayCount);
  // A value that was given is quoted back, as in: not "1". An empty one leaves that part out.
  if (!days) {
    throw ArgumentError("--days takes a number of days from 2 to 99" +
                        (dayCount.empty() ? std::string() : ", not \"" + dayCount + "\""));
  }
  h.days = *days;
  run.logPath = c[Role::logFile].text;
  run.outputBase = c[Role::outputBase].text;
  if (run.logPath.empty() || run.outputBase.empty()) {
    throw ArgumentError("--days N needs the newest day's log and the bulletins' base name, "
                        "as in: vornel --days 7 LOGS/SYSOP1.LOG WEEK Y");
  }
  // The older names are counted up from the newest: SYSOP1.LOG with 3 days gives SYSOP1.LOG,
  // SYSOP2.LOG and SYSOP3.LOG. The later loops index this list by day, so it must hold a name for
  // each day asked for.
  std::optional<std::vector<std::string>> names = dayLogNames(run.logPath, h.days);
  if (!names) {
    throw ArgumentError("the log name \"" + run.logPath +
                        "\" has no number before its extension to count the older days' "
                        "logs by (SYSOP1.LOG, SYSOP2.LOG, ...)");
  }
  h.logNames = std::move(*names);
  // Warnings wait until every check has passed, so a refused command shows its reason without
  // them.
  for (const ArgumentNote& note : c.notes) run.host.writeDiagnostic(argumentWarningLine(c, note));
  run.stripCarets = c[Role::carets].text == "Y";
  run.pipeColour4 = shared::pipeCode(c[Role::colour4].text);
  run.pipeColour5 = shared::pipeCode(c[Role::colour5].text);
  run.ascName = run.outputBase + ".ASC";
  run.ansName = run.outputBase + ".ANS";
  run.avtName = run.outputBase + ".AVT";
}

// No bulletin may be a file the run reads: every log of the period, every
// frame file it might read and every template of both kinds.
void protectHistoryInputs(RunContext& run, const HistoryRun& h) {
  // Has to run before the first bulletin is opened. With the base GRAVH1, for example, the ANSI
  // bulletin would be GRAVH1.ANS, a name that the template pattern also matches.
  Channels& ch = run.channels;
  ch.protectFromOutput(h.logNames);
  // Both names of each pair are listed, because which of them will be read is not known until they
  // are opened.
  ch.protectFromOutput({"hist.hdr", "hist.ftr", "ascii.hdr", "ascii.ftr"});
  ch.protectFromOutput(everyTemplateName(run.files, historyAnsiPattern));
  ch.protectFromOutput(everyTemplateName(run.files, historyAvatarPattern));
}

// Each log gets a channel of its own, 10 + day, so day 1 is on 11 and day 99 on 109. They stay
// open together until the ANSI bulletin is finished.
void openLogs(RunContext& run, HistoryRun& h) {
  h.history.assign(static_cast<std::size_t>(h.days), HistoryDay{});
  std::vector<std::string> warnings;
  for (int day = 1; day <= h.days; ++day) {
    const std::string& name = h.logNames[static_cast<std::size_t>(day - 1)];
    HistoryDay& d = h.history[static_cast<std::size_t>(day - 1)];
    // False means the file does not exist; a log that exists but cannot be opened throws and ends
    // the run.
    d.hasLog = shared::openIfPresent(run, name, historyLogChannel(day), "the log");
    if (!d.hasLog) {
      // Collected first and written after the loop, so that a period without a single log stops
      // with one error and no list of warnings.
      warnings.push_back("vornel: warning: no log \"" + name + "\" for day " + std::to_string(day) +
                         " of " + std::to_string(h.days) + ": it is shown as \"no log\"");
    }
  }
  if (static_cast<int>(warnings.size()) == h.days) {
    // As the day run stops for its missing log.
    run.channels.nameChannel({channel::log, "the log", h.logNames.front(), false});
    // Set by hand, since openIfPresent put it back to 0 after each missing log. The stop is
    // reported on the day run's log channel, under the newest log's name, and not on channel 11.
    run.openingChannel = channel::log;
    throw RunError(err::fileNotFound, channel::log);
  }
  for (const std::string& w : warnings) run.host.writeDiagnostic(w);
}

// The day run's line for a log read without Y that needs it, worded for
// --days: Y is the argument after the output base here.
std::string codedKeysInHistory(const RunContext& run, const HistoryRun& h,
                               const std::string& codedLine, int day) {
  // The order is the one codedKeysLine expects: log, output base, then the argument where Y
  // belongs and the colours. Words left out stay in the list as empty texts.
  std::vector<std::string> words;
  for (Role role : {Role::logFile, Role::outputBase, Role::carets, Role::colour4, Role::colour5}) {
    words.push_back(run.command[role].text);
  }
  // The message names the log of the day that was being read, while the suggested command keeps
  // the newest log from the words, since --days counts from that one.
  return codedKeysLine(h.logNames[static_cast<std::size_t>(day - 1)], codedLine, words,
                       "vornel --days " + std::to_string(h.days),
                       "the argument after the output base");
}

void scanLogs(RunContext& run, HistoryRun& h) {
  run.step = step::scanLog;
  for (int day = 1; day <= h.days; ++day) {
    HistoryDay& d = h.history[static_cast<std::size_t>(day - 1)];
    // A day without a log keeps its fresh, empty HistoryDay.
    if (!d.hasLog) continue;
    // A new watcher for each day, writing into that day's extras while the scan fills its stats
    // from the same pass.
    DayExtrasWatcher watcher(d.extras);
    const LogWarnings w =
        scanLogWatched(run.channels, historyLogChannel(day), run.stripCarets, d.stats, watcher);
    if (!w.codedKeyLine.empty()) {
      // As the day run: figures that would be wrong are not published.
      run.stopDiagnostic = codedKeysInHistory(run, h, w.codedKeyLine, day);
      // The channel tells which day failed: day 3 stops on channel 13.
      throw RunError(err::illegalFunctionCall, historyLogChannel(day));
    }
    for (const std::string& line : warningLines(w, h.logNames[static_cast<std::size_t>(day - 1)])) {
      run.host.writeDiagnostic(line);
    }
  }
}

// Writes the AVATAR bulletin too, despite its name. All logs are scanned before the first line of
// a bulletin is written, so a log that stops the run does so before any figures go out.
void writeAnsiAndText(RunContext& run, HistoryRun& h) {
  Channels& ch = run.channels;
  run.step = step::pickAnsiTemplate;
  run.templateIndex = pickTemplate(run.templateCount, run.random.next());
  run.step = step::nameAnsiTemplate;
  run.templateName = slotName(run.templateList, run.templateIndex);
  protectHistoryInputs(run, h);

  run.step = step::openFiles;
  // Comes before the opens below, so a run that has to wait for its turn holds no log or bulletin
  // open meanwhile.
  shared::lockBulletins(run);
  // Opened ahead of the bulletins: when no log is there, the run stops without having opened a
  // bulletin for output.
  openLogs(run, h);
  shared::openNamed(run, run.ascName, channel::textBulletin, ChannelMode::Output,
                    "the text bulletin");
  shared::openNamed(run, run.ansName, channel::ansiBulletin, ChannelMode::Output,
                    "the ANSI bulletin");
  shared::openFrame(run, "hist.hdr", "ascii.hdr", channel::header, "the header");
  shared::openFrame(run, "hist.ftr", "ascii.ftr", channel::footer, "the footer");

  scanLogs(run, h);
  run.step = step::writeTextBulletin;
  // Built once, after every day is scanned, so the three bulletins show the same figures.
  const HistoryFigures figures(h.history);
  writeHistoryTextBulletin(ch, channel::textBulletin, channel::header, channel::footer,
                           run.pipeColour5, run.pipeColour4, figures);

  run.step = step::expandAnsi;
  // Asked for only now, with the logs, bulletins and frame files open, so the number cannot be one
  // of theirs.
  run.templateChannel = ch.nextFreeChannel();
  // The name from the list may be filled up with blanks at its end, which are no part of the
  // file's name.
  std::string name = run.templateName;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  shared::openNamed(run, name, run.templateChannel, ChannelMode::Input, "the ANSI template");
  expandHistoryTemplate(ch, run.templateChannel, channel::ansiBulletin, figures);
  run.step = step::closeAnsi;
  // Closes the logs and frame files as well; what follows needs nothing but the figures.
  ch.closeAllChannels();

  run.step = step::findAvatarTemplates;
  // Protected with the rest before the first bulletin was opened; the
  // search works on the run's one listing.
  discoverTemplates(run.files, historyAvatarPattern, run.templateList, run.templateCount);
  run.step = step::pickAvatarTemplate;
  // A second draw, over the count the AVATAR search has just stored in place of the ANSI one, so
  // the two bulletins may use templates with different numbers.
  run.templateIndex = pickTemplate(run.templateCount, run.random.next());
  run.step = step::nameAvatarTemplate;
  run.templateName = slotName(run.templateList, run.templateIndex);
  run.step = step::openAvatarFiles;
  name = run.templateName;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  shared::openNamed(run, name, channel::avatarTemplate, ChannelMode::Input, "the AVATAR template");
  shared::openNamed(run, run.avtName, channel::avatarBulletin, ChannelMode::Output,
                    "the AVATAR bulletin");
  run.step = step::expandAvatar;
  expandHistoryTemplate(ch, channel::avatarTemplate, channel::avatarBulletin, figures);
  run.step = step::end;
  ch.closeAllChannels();
}

void runSteps(RunContext& run) {
  run.ansiTemplatePattern = historyAnsiPattern;
  run.avatarTemplatePattern = historyAvatarPattern;
  run.step = step::clearScreen;
  // Output sent to a file or a pipe is left without the clearing.
  if (run.host.stdoutIsTerminal()) run.host.clearScreen();
  run.step = step::findAnsiTemplates;
  // The search comes before the arguments are looked at, so a failure here is reported ahead of
  // any mistake in the command.
  discoverTemplates(run.files, historyAnsiPattern, run.templateList, run.templateCount);
  HistoryRun h;
  takeHistoryArguments(run, h);
  writeAnsiAndText(run, h);
}

}  // namespace

namespace shared {

// True when `name` leads to nothing on the host: the file does not exist,
// as opposed to existing and refusing to open.
static bool isMissing(Host& host, const std::string& name) {
  try {
    // Goes to the host directly with the resolved name. If the name cannot be resolved the answer
    // is false, which lets the caller pass on the error it already has.
    return host.inspect(resolveOnHost(host, canonicalName(host, name))).kind == EntryKind::missing;
  } catch (const RunError&) {
    return false;
  }
}

// Opens `name` for reading on `channel`; false when it does not exist.
bool openIfPresent(RunContext& run, const std::string& name, int channel, std::string_view role) {
  try {
    openNamed(run, name, channel, ChannelMode::Input, role);
    return true;
  } catch (const RunError& e) {
    // Both must agree: the error is file not found and the host confirms that nothing is there.
    // Otherwise the first error goes on unchanged.
    if (e.number() != err::fileNotFound || !isMissing(run.host, name)) throw;
    // Cleared so that a later stop is not put down to this absent file.
    run.openingChannel = 0;
    return false;
  }
}

void openFrame(RunContext& run, const char* history, const char* day, int channel,
               std::string_view role) {
  // The history's own frame file is optional. The day's file is the last resort, so if that is
  // missing too, the open throws and the run stops.
  if (!openIfPresent(run, history, channel, role)) {
    shared::openNamed(run, day, channel, ChannelMode::Input, role);
  }
}

}  // namespace shared

int runHistory(Host& host, const Command& command, const RunOptions& options) {
  RunContext run(host, options, command);
  try {
    runSteps(run);
    return 0;
  } catch (const ArgumentError& e) {
    // ArgumentError is caught ahead of its base class RunError; in the other order its reason
    // would never reach the stop line.
    run.stopDiagnostic = "vornel: " + e.reason();
    shared::reportStop(run, e);
    return e.number();
  } catch (const RunError& e) {
    shared::reportStop(run, e);
    return e.number();
  } catch (const std::bad_alloc&) {
    // Running out of memory is turned into a RunError, so it gets the same report and exit status
    // as other stops.
    RunError e(err::outOfMemory);
    shared::reportStop(run, e);
    return e.number();
  }
}

}  // namespace vornel
