/*
 * Makes the yearly bulletins from one pass over the history file. runYear turns a stop into an
 * exit status; runSteps finds the ANSI templates, takes the arguments into the RunContext and
 * hands over to writeAnsiAndText. That reads the records into YearFigures, held by YearRun, and
 * writes the text, ANSI and AVATAR bulletins from them in that order. RunContext carries the
 * names, the template list and the current step, which is set ahead of each stage so that a stop
 * can be placed.
 */
#include "app/year_run.h"

#include <memory>
#include <vector>

#include "app/command.h"
#include "app/run.h"
#include "app/run_context.h"
#include "bulletin/year_expand.h"
#include "bulletin/year_figures.h"
#include "bulletin/year_text.h"
#include "log/history_faults.h"
#include "log/history_records.h"

namespace vornel {

namespace {

const std::string yearAnsiPattern = "GRAVY*.ANS";
const std::string yearAvatarPattern = "GRAVY*.AVT";

// What the run reads, and what it makes of it.
struct YearRun {
  HistoryLayout layout = HistoryLayout::r120;
  // Null until readHistory has run; the three bulletin writers dereference it without a test.
  std::unique_ptr<YearFigures> figures;
};

[[noreturn]] void refuse(RunContext& run, const std::string& reason) {
  // The reason travels in stopDiagnostic, as the RunError is given just its number.
  run.stopDiagnostic = "vornel: " + reason;
  throw RunError(err::illegalFunctionCall);
}

void takeYearArguments(RunContext& run) {
  const Command& c = run.command;
  run.step = step::makeArgList;
  run.step = step::banner;
  shared::printBanner(run.host);
  run.step = step::splitArguments;

  run.step = step::takeArguments;
  if (c.refusal) {
    run.stopDiagnostic = argumentRefusalLine(c, *c.refusal);
    throw RunError(err::illegalFunctionCall);
  }
  // logPath holds the history file's name in a year run; protecting, opening and the messages
  // below all take it from here.
  run.logPath = c[Role::historyFile].text;
  run.outputBase = c[Role::outputBase].text;
  if (run.logPath.empty() || run.outputBase.empty()) {
    refuse(run, "--year needs Renegade's HISTORY.DAT and the bulletins' base name, "
                "as in: vornel --year DATA/HISTORY.DAT YEAR");
  }
  for (const ArgumentNote& note : c.notes) run.host.writeDiagnostic(argumentWarningLine(c, note));
  run.pipeColour4 = shared::pipeCode(c[Role::colour4].text);
  run.pipeColour5 = shared::pipeCode(c[Role::colour5].text);
  run.ascName = run.outputBase + ".ASC";
  run.ansName = run.outputBase + ".ANS";
  run.avtName = run.outputBase + ".AVT";
}

// No bulletin may be a file the run reads: the history file, every frame
// file it might read and every template of both kinds.
void protectYearInputs(RunContext& run) {
  Channels& ch = run.channels;
  // With GRAVY1 as the base name the ANSI bulletin would be GRAVY1.ANS, which the template pattern
  // matches too; hence all matching names are protected, not just the template picked.
  ch.protectFromOutput({run.logPath, "year.hdr", "year.ftr", "ascii.hdr", "ascii.ftr"});
  ch.protectFromOutput(everyTemplateName(run.files, yearAnsiPattern));
  ch.protectFromOutput(everyTemplateName(run.files, yearAvatarPattern));
}

// Every record once; the whole days checked, their faults on stderr.
void readHistory(RunContext& run, YearRun& y) {
  run.step = step::scanLog;
  const std::string bytes = run.channels.readRemainingBytes(channel::log);
  const HistoryRecords file = readHistoryRecords(bytes);
  y.layout = file.layout;
  // Stopping here also keeps records.back() below valid, which needs at least one record.
  if (file.records.empty()) {
    // As the day run stops for a missing log: nothing to show, nothing published.
    run.stopDiagnostic = noWholeRecordLine(run.logPath, bytes.size(), file.layout);
    throw RunError(err::fileNotFound, channel::log);
  }
  std::vector<HistoryRecord> wholeDays;
  // Fills wholeDays, from which the figures are made; the faults found become warnings and do not
  // stop the run.
  const HistoryFaults faults = checkWholeDays(file, wholeDays);
  for (const std::string& line : historyFileWarningLines(faults, file.layout, run.logPath)) {
    run.host.writeDiagnostic(line);
  }
  y.figures = std::make_unique<YearFigures>(file.layout, wholeDays, file.records.back().day);
}

std::string templateFileName(const RunContext& run) {
  // A slot is 12 characters, so the 10 of GRAVY1.ANS leave two blanks at the end to take off
  // before opening; a blank slot gives an empty name.
  std::string name = run.templateName;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

void writeAnsiAndText(RunContext& run, YearRun& y) {
  Channels& ch = run.channels;
  run.step = step::pickAnsiTemplate;
  run.templateIndex = pickTemplate(run.templateCount, run.random.next());
  run.step = step::nameAnsiTemplate;
  run.templateName = slotName(run.templateList, run.templateIndex);
  // Has to precede the first open for Output below, since protection added later could not keep
  // that file from being overwritten.
  protectYearInputs(run);

  run.step = step::openFiles;
  shared::lockBulletins(run);
  shared::openNamed(run, run.logPath, channel::log, ChannelMode::Input, "the history file");
  shared::openNamed(run, run.ascName, channel::textBulletin, ChannelMode::Output,
                    "the text bulletin");
  shared::openNamed(run, run.ansName, channel::ansiBulletin, ChannelMode::Output,
                    "the ANSI bulletin");
  shared::openFrame(run, "year.hdr", "ascii.hdr", channel::header, "the header");
  shared::openFrame(run, "year.ftr", "ascii.ftr", channel::footer, "the footer");

  readHistory(run, y);
  run.step = step::writeTextBulletin;
  writeYearTextBulletin(ch, channel::textBulletin, channel::header, channel::footer,
                        run.pipeColour5, run.pipeColour4, *y.figures);

  run.step = step::expandAnsi;
  run.templateChannel = ch.nextFreeChannel();
  shared::openNamed(run, templateFileName(run), run.templateChannel, ChannelMode::Input,
                    "the ANSI template");
  expandYearTemplate(ch, run.templateChannel, channel::ansiBulletin, *y.figures);
  run.step = step::closeAnsi;
  ch.closeAllChannels();

  run.step = step::findAvatarTemplates;
  // Overwrites the list and count of the ANSI templates, so it cannot move ahead of the ANSI pick.
  discoverTemplates(run.files, yearAvatarPattern, run.templateList, run.templateCount);
  run.step = step::pickAvatarTemplate;
  run.templateIndex = pickTemplate(run.templateCount, run.random.next());
  run.step = step::nameAvatarTemplate;
  run.templateName = slotName(run.templateList, run.templateIndex);
  run.step = step::openAvatarFiles;
  shared::openNamed(run, templateFileName(run), channel::avatarTemplate, ChannelMode::Input,
                    "the AVATAR template");
  shared::openNamed(run, run.avtName, channel::avatarBulletin, ChannelMode::Output,
                    "the AVATAR bulletin");
  run.step = step::expandAvatar;
  expandYearTemplate(ch, channel::avatarTemplate, channel::avatarBulletin, *y.figures);
  run.step = step::end;
  ch.closeAllChannels();
}

void runSteps(RunContext& run) {
  run.ansiTemplatePattern = yearAnsiPattern;
  run.avatarTemplatePattern = yearAvatarPattern;
  run.step = step::clearScreen;
  if (run.host.stdoutIsTerminal()) run.host.clearScreen();
  run.step = step::findAnsiTemplates;
  discoverTemplates(run.files, yearAnsiPattern, run.templateList, run.templateCount);
  takeYearArguments(run);
  YearRun y;
  writeAnsiAndText(run, y);
}

}  // namespace

int runYear(Host& host, const Command& command, const RunOptions& options) {
  // Made outside the try block because both handlers need it to report the stop.
  RunContext run(host, options, command);
  try {
    runSteps(run);
    return 0;
  } catch (const RunError& e) {
    shared::reportStop(run, e);
    return e.number();
  } catch (const std::bad_alloc&) {
    // Running out of memory is given an error number and reported like any other stop.
    RunError e(err::outOfMemory);
    shared::reportStop(run, e);
    return e.number();
  }
}

}  // namespace vornel
