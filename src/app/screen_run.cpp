/*
 * Shows a display file on the terminal or as a web page, checks templates, and lists the codes
 * they may use. runScreenMode builds the run's context, and runMode takes the arguments and picks
 * the mode. Showing and the page share one path: the bytes are read, filled in from a log when one
 * is given, and played onto a screen that is then written out. run.step moves along with the work,
 * so that a RunError, caught in runScreenMode alone, can be reported with the place it stopped at.
 */
#include "app/screen_run.h"

#include <algorithm>
#include <vector>

#include "app/command.h"
#include "app/diagnostics.h"
#include "app/engine.h"
#include "app/run_context.h"
#include "bulletin/expand.h"
#include "bulletin/history_expand.h"
#include "bulletin/history_figures.h"
#include "log/day_extras.h"
#include "log/log_scan.h"
#include "screen/html_page.h"
#include "screen/player.h"
#include "screen/template_check.h"
#include "screen/template_codes.h"
#include "screen/terminal_text.h"

namespace vornel {

namespace {

// The channels these modes read and write on.
constexpr int fileChannel = 1;
// The displayed file is still open on channel 1 while the log is read, so the log needs a number
// of its own.
constexpr int logChannel = 2;
constexpr int pageChannel = 3;

// The step is set first, so that a stop over a bad argument carries this step's number.
void takeArguments(RunContext& run) {
  run.step = step::takeArguments;
  sayArgumentMistakes(run);
}

// Leaves the channel open: the caller closes it before the number is used again. An empty file
// gives an empty string.
std::string readWhole(RunContext& run, const std::string& name, int channel,
                      std::string_view role) {
  openNamed(run, name, channel, ChannelMode::Input, role);
  std::string bytes;
  while (!run.channels.atEndOfFile(channel)) bytes += run.channels.readChars(channel, 1);
  return bytes;
}

// The command that fills a template in, with Y put after the log:
// "vornel --show" and the file and log, or "vornel --html FILE" and the
// page and log.
std::string commandBeforeY(const Command& c) {
  if (c.mode == Mode::show) return "vornel --show";
  return "vornel --html " + c[Role::displayFile].text;
}
// Must split the command where commandBeforeY does: for --html, FILE is already in that text, so
// the page and log alone are left here.
std::vector<std::string> wordsBeforeY(const Command& c) {
  if (c.mode == Mode::show) return {c[Role::displayFile].text, c[Role::logFile].text};
  return {c[Role::page].text, c[Role::logFile].text};
}

// The file's bytes, a template filled in with the log's figures when a log
// is given; `date` gets the log's date.
std::string displayBytes(RunContext& run, std::string& date) {
  const Command& c = run.command;
  const std::string name = c[Role::displayFile].text;
  std::string bytes = readWhole(run, name, fileChannel, "the file to show");
  const std::string log = c[Role::logFile].text;
  // A template without a log shows its codes where their figures go.
  if (log.empty()) {
    // Pipe files come back as they are; other kinds get their codes marked in place, by the mode
    // their name belongs to.
    if (screen::kindOfName(name) == screen::FileKind::pipe) return bytes;
    return screen::codesInPlace(bytes, screen::modeOfName(name));
  }
  openNamed(run, log, logChannel, ChannelMode::Input, "the log");
  run.step = step::scanLog;
  HistoryDay day;
  day.hasLog = true;
  DayExtrasWatcher watcher(day.extras);
  const bool stripCarets = c[Role::carets].text == "Y";
  const LogWarnings warnings =
      scanLogWatched(run.channels, logChannel, stripCarets, day.stats, watcher);
  // The name's prefix decides which set of codes applies. A history template is also held against
  // the day's extras, since its codes draw on more than the day's stats.
  const bool history = screen::modeOfName(name).prefix == "GRAVH";
  const std::string coded = history ? codedLineOfDay(warnings.codedKeyLine, day.extras, stripCarets)
                                    : warnings.codedKeyLine;
  if (!coded.empty()) {
    // Figures tonight's run would not publish are not shown either.
    run.stopDiagnostic =
        codedKeysLine(log, coded, wordsBeforeY(c), commandBeforeY(c), "the argument after the log");
    // Thrown before anything is shown or a page is opened; stop() prints the line worded above in
    // place of the general one.
    throw RunError(err::illegalFunctionCall, logChannel);
  }
  for (const std::string& line : warningLines(warnings, log)) run.host.writeDiagnostic(line);
  run.step = step::deriveValues;
  // Set on this path alone. Without a log the caller's date stays empty, and runHtml looks for one
  // on the screen.
  date = day.stats.logDate;
  if (history) {
    // The history here is a single day long, the one this log holds.
    return expandHistoryText(bytes, HistoryFigures({day}));
  }
  return expandText(bytes, deriveSummaryValues(day.stats));
}

screen::Screen displayScreen(RunContext& run, std::string& date) {
  const std::string bytes = displayBytes(run, date);
  // The bytes are all in memory by now, so the file and the log are let go before the screen is
  // drawn or a page opened.
  run.channels.closeAllChannels();
  return screen::play(bytes, screen::kindOfName(run.command[Role::displayFile].text));
}

int runShow(RunContext& run) {
  std::string date;
  const screen::Screen s = displayScreen(run, date);
  std::string text = screen::terminalText(s, run.command.hasSwitch(iceColoursSwitch));
  // One line at a time, each ended as the host ends lines.
  const auto utf8 = run.host.writeUtf8Lines();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    run.host.writeLine(text.substr(at, end - at));
    at = end + 2;
  }
  return 0;
}

// Compared directly because a glyph above 127 can be a negative char, which std::isdigit does not
// accept.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The first date a bulletin shows, "12-21-2026" or "12-21-96".
std::string dateOnScreen(const screen::Screen& s) {
  // Rows are searched from the top and each from the left, so a date broken across two rows is not
  // found.
  for (int r = 0; r < s.rows(); ++r) {
    std::string row;
    for (int c = 0; c < screen::columns; ++c) row += static_cast<char>(s.at(r, c).glyph);
    // The bound keeps d[0] to d[7] inside the row; the two further digits are checked for
    // separately.
    for (std::size_t i = 0; i + 8 <= row.size(); ++i) {
      const std::string_view d = std::string_view(row).substr(i);
      // The last test refuses a match that starts inside a longer number: in "112-21-96" the text
      // from the second character fits, but a digit stands before it.
      if (isDigit(d[0]) && isDigit(d[1]) && d[2] == '-' && isDigit(d[3]) && isDigit(d[4]) &&
          d[5] == '-' && isDigit(d[6]) && isDigit(d[7]) && (i == 0 || !isDigit(row[i - 1]))) {
        // "12-21-2026" has digits at 8 and 9, so 10 characters are taken; "12-21-96" followed by a
        // space gives 8.
        const bool four = d.size() >= 10 && isDigit(d[8]) && isDigit(d[9]);
        return std::string(d.substr(0, four ? 10 : 8));
      }
    }
  }
  return {};
}

// The colon counts as a separator too, so "C:MAIN.ANS" gives "MAIN.ANS" just as "C:\BBS\MAIN.ANS"
// does.
std::string lastPart(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\:");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::vector<std::string> templatesHere(RunContext& run) {
  std::vector<std::string> names;
  for (const screen::TemplateMode& m : screen::templateModes()) {
    for (const char* extension : {".ANS", ".AVT"}) {
      for (const std::string& n :
           everyTemplateName(run.files, std::string(m.prefix) + "*" + extension)) {
        names.push_back(n);
      }
    }
  }
  // Sorting comes first because std::unique drops equal neighbours only; a file is found twice
  // when one mode's prefix begins another's.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// A web page is named as one: ".HTM" (names are 8.3, in capitals).
bool isPageName(const std::string& name) {
  // The length test refuses a bare ".HTM", which has no name before the extension.
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".HTM") == 0;
}

// The order matters: the page's name is checked, the inputs are protected, the screen is finished,
// and then the page is opened for output.
int runHtml(RunContext& run) {
  const Command& c = run.command;
  if (!isPageName(c[Role::page].text)) refuseArguments(run, notAPageNameLine(c[Role::page].text));
  std::string date;
  run.step = step::openFiles;
  // The page may replace no input: the file, the log, a template or a frame file.
  std::vector<std::string> inputs = templatesHere(run);
  inputs.insert(inputs.end(), {c[Role::displayFile].text, c[Role::logFile].text, "ascii.hdr",
                               "ascii.ftr", "hist.hdr", "hist.ftr"});
  run.channels.protectFromOutput(inputs);
  const screen::Screen s = displayScreen(run, date);
  // The log's date wins over one drawn on the screen; it may still be empty when neither has one.
  if (date.empty()) date = dateOnScreen(s);
  const std::string page = c[Role::page].text;
  const std::string title = lastPart(c[Role::displayFile].text);
  // Waits for its turn before the page is opened, so that two runs do not write it at once.
  takeTurns(run, page, 0);
  openNamed(run, page, pageChannel, ChannelMode::Output, "the web page");
  run.step = step::expandAnsi;
  run.channels.writeText(pageChannel,
                         screen::htmlPage(s, title, date, run.command.hasSwitch(iceColoursSwitch)));
  run.step = step::end;
  run.channels.closeAllChannels();
  return 0;
}

int runCheck(RunContext& run) {
  std::vector<std::string> names;
  for (const Command::Given& g : run.command.roles) {
    if (g.role == Role::templateFile) names.push_back(run.command.words[g.word].text);
  }
  // Templates named on the command line replace the search; finding none at all is told on stderr
  // but still exits with 0.
  if (names.empty()) names = templatesHere(run);
  if (names.empty()) run.host.writeDiagnostic("vornel: no template here to check");
  bool clean = true;
  for (const std::string& name : names) {
    const std::string bytes = readWhole(run, name, fileChannel, "the template");
    // readWhole left channel 1 open, and the next template is read on the same number.
    run.channels.closeAllChannels();
    for (const screen::Finding& f : screen::checkTemplate(name, bytes, screen::kindOfName(name))) {
      run.host.writeLine(screen::findingLine(name, f));
      clean = false;
    }
  }
  return clean ? 0 : 1;
}

// Pads but never cuts: "field" at width 6 gains one space, while a longer text keeps its length
// and pushes the next column right.
std::string padded(std::string s, std::size_t width) {
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

int runCodes(RunContext& run) {
  bool first = true;
  for (const screen::TemplateMode& m : screen::templateModes()) {
    if (!first) run.host.writeLine("");
    first = false;
    const std::string prefix(m.prefix);
    run.host.writeLine(std::string(m.name) + ": " + prefix + "*.ANS and " + prefix +
                       "*.AVT (code, widest figure, what it shows)");
    for (const screen::CodeLine& l : m.codeLines()) {
      // A widest of 0 stands for a code without a fixed width, listed as "field".
      const std::string widest = l.widest == 0 ? "field" : std::to_string(l.widest);
      run.host.writeLine("  " + padded(l.code, 8) + padded(widest, 6) + l.meaning);
    }
  }
  return 0;
}

// These modes' output is on stdout, so a stop is told on stderr alone; a
// page being written is left unpublished.
void stop(RunContext& run, const RunError& e) {
  // The channels are closed before the message is worded, whichever step the run stopped at.
  run.channels.closeAllQuietly();
  run.host.writeDiagnostic(run.stopDiagnostic.empty()
                               ? diagnosticLine(run.host, stopPlaceOf(run, e))
                               : run.stopDiagnostic);
}

int runMode(RunContext& run) {
  takeArguments(run);
  switch (run.command.mode) {
    case Mode::show: return runShow(run);
    case Mode::check: return runCheck(run);
    case Mode::html: return runHtml(run);
    case Mode::codes: return runCodes(run);
    default: return 0;
  }
}

}  // namespace

int runScreenMode(Host& host, const Command& command, const RunOptions& options) {
  // Built outside the try block, so that the handlers can still use its channels, step and
  // diagnostic.
  RunContext run(host, options, command);
  try {
    return runMode(run);
  } catch (const RunError& e) {
    stop(run, e);
    return e.number();
  } catch (const std::bad_alloc&) {
    // Running out of memory is turned into a RunError, so it gets the same closing, message and
    // numbered exit status as other stops.
    const RunError e(err::outOfMemory);
    stop(run, e);
    return e.number();
  }
}

}  // namespace vornel
