/*
 * Turns error numbers, host reasons and scan findings into texts for people, nearly all of them
 * whole lines that start with "vornel: ". The functions return strings and leave the writing to
 * the caller, and they keep no state between calls. A stop goes through diagnosticLine, which
 * picks the wording for a template search, a named file or neither, while causeOf chooses the most
 * specific cause known. Warnings about arguments, locks, logs and history records have their own
 * builders, which share small helpers for names, days and counts.
 */
#include "app/diagnostics.h"

#include "app/usage.h"
#include "dos/errors.h"
#include "dos/file_name.h"
#include "log/date_count.h"

namespace vornel {

namespace {

// The cause of an error number in plain words.
std::string plainCause(int number) {
  // The words are put after a colon by fileLine, templateLine, diagnosticLine and kitStopLine, so
  // they start in lower case and have no full stop. A number without a case here gets the text of
  // errorMessage.
  switch (number) {
    case err::overflow: return "a count or a sum passed 32,767";
    case err::outOfMemory: return "out of memory";
    case err::outOfStringSpace: return "a line is longer than 32,767 bytes";
    case err::badFileNameOrNumber: return "the name is empty";
    case err::fileNotFound: return "no such file";
    case err::fileAlreadyOpen:
      return "that is a file the run reads or writes already (the log, ascii.hdr, ascii.ftr "
             "or a template); choose another output base";
    case err::diskFull: return "the disk is full";
    case err::inputPastEnd: return "the file ended too soon";
    case err::badFileName:
      return "not a valid name (a new file needs an 8.3 name: at most 8 characters, a dot "
             "and 3)";
    case err::tooManyFiles: return "no file handle left";
    case err::deviceUnavailable: return "not a plain file";
    case err::permissionDenied: return "permission denied";
    case err::pathFileAccessError: return "access refused";
    case err::pathNotFound: return "a directory in the path does not exist";
    default: return errorMessage(number);
  }
}

// A stop's reason in words.
std::string_view reasonWords(StopReason reason) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point here
  // when a reason is added. The return after the switch gives empty words for none, which causeOf
  // does not pass.
  switch (reason) {
    case StopReason::bulletinNameIsLink: return "a symbolic link, which a bulletin name may not be";
    case StopReason::none: break;
  }
  return {};
}

// The cause the failing step named, or the error's plain words.
std::string causeOf(const StopPlace& place) {
  // The order goes from the most specific to the most general: the stop's own reason, the host's
  // reason, the cause as text, and last the words for the number. A set hostReason therefore wins
  // over the cause text, which hostFailureWords returns only for a reason it has no words for.
  if (place.reason != StopReason::none) return std::string(reasonWords(place.reason));
  if (place.hostReason != HostReason::none) {
    return hostFailureWords(place.hostReason, place.cause, place.systemCode);
  }
  return place.cause.empty() ? plainCause(place.number) : std::string(place.cause);
}

const ChannelName* namedChannel(const StopPlace& place) {
  // Channel 0 means that the failing step worked on no channel. A null result sends diagnosticLine
  // on to its general wording, so a caller must test it before use.
  if (place.channels == nullptr || place.channel == 0) return nullptr;
  return place.channels->channelName(place.channel);
}

std::string fileLine(Host& host, const StopPlace& place, const ChannelName& file) {
  // The opening test comes first: a bulletin that fails while being opened is "cannot open",
  // although it is also an output. Only after that does the direction decide between write and
  // read.
  const char* doing = place.openingChannel == file.channel ? "cannot open"
                      : file.output                        ? "cannot write"
                                                           : "cannot read";
  std::string line = std::string("vornel: ") + doing + " " + std::string(file.role) + " \"" +
                     file.given + "\"";
  // Where the run's own record of the name led: it is not looked up again.
  const std::string path = place.channels->hostPathOf(file.given);
  // As the platform writes it.
  if (!path.empty()) line += " (" + host.shownPath(path) + ")";
  return line + ": " + causeOf(place);
}

std::string templateLine(Host& host, const StopPlace& place) {
  std::string cwd;
  // The line is still wanted when the host cannot tell the directory, so plain words take the
  // place of the path; they must not go through shownPath, which is for paths.
  if (host.currentDirectory(cwd) != HostFailure::none) {
    cwd = "the current directory";
  } else {
    cwd = host.shownPath(cwd);
  }
  // Any pattern without ".ANS" is called AVATAR. The test is case-sensitive, so patterns have to
  // be in upper case, as "GRAVU*.ANS" and "GRAVU*.AVT" of the day run are.
  const bool ansi = place.templatePattern.find(".ANS") != std::string_view::npos;
  const std::string kind = ansi ? "ANSI" : "AVATAR";
  // During a template search this error number is read as "nothing matched", and the line then
  // tells the user where to start vornel. Any other number means that the search itself failed,
  // and its cause is given instead.
  if (place.number == err::subscriptOutOfRange) {
    return "vornel: no " + kind + " template: nothing matches " +
           std::string(place.templatePattern) + " in " + cwd +
           " (run vornel from the directory that holds the templates)";
  }
  return "vornel: cannot search for the " + kind + " templates in " + cwd + ": " +
         causeOf(place);
}

}  // namespace

std::string hostFailureWords(HostReason reason, std::string_view cause, std::uint32_t code) {
  // Only the windowsError case uses the code. The reason none, like a value without a case, leaves
  // the switch and gives the cause as it came, which may be empty.
  switch (reason) {
    case HostReason::none: break;
    case HostReason::directory: return "a directory";
    case HostReason::notADirectory: return "not a directory";
    case HostReason::kernelFile: return "a kernel file, not a file of data";
    case HostReason::pipe: return "a pipe, not a plain file";
    case HostReason::device: return "a device, not a plain file";
    case HostReason::readOnlyFileSystem: return "a read-only file system";
    case HostReason::symbolicLink: return "a symbolic link";
    case HostReason::noRoomOnDevice: return "no room left on the device";
    case HostReason::quotaUsedUp: return "the disk quota is used up";
    case HostReason::permissionDenied: return "permission denied";
    case HostReason::notPermitted: return "operation not permitted";
    case HostReason::accessDenied: return "access denied";
    case HostReason::diskWriteProtected: return "the disk is write-protected";
    case HostReason::noRoomOnDisk: return "no room left on the disk";
    case HostReason::openElsewhere: return "another program has the file open";
    case HostReason::lockedElsewhere: return "another program has locked the file";
    case HostReason::windowsError: return "Windows error " + std::to_string(code);
  }
  return std::string(cause);
}

std::string diagnosticLine(Host& host, const StopPlace& place) {
  // The pattern is tested before the channel, so a stop during a template search is worded as one
  // even if a channel is set too. The last form, without a file, is left for stops that have
  // neither.
  if (!place.templatePattern.empty()) return templateLine(host, place);
  if (const ChannelName* file = namedChannel(place)) return fileLine(host, place, *file);
  return "vornel: stopped: " + causeOf(place);
}

namespace {

// A log line fit to quote in one line: from its first non-blank, at most 40
// bytes, control bytes shown as "?".
std::string quotedLogLine(std::string_view line) {
  constexpr std::size_t most = 40;
  const std::size_t first = line.find_first_not_of(' ');
  // A line that is empty or all blanks gives npos, and substr would throw on it, so an empty view
  // is used and the quotation comes out empty.
  line = first == std::string_view::npos ? std::string_view{} : line.substr(first);
  std::string out;
  for (char c : line.substr(0, most)) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for below
    // 0x20. The cast keeps them as they are, so that only real control bytes and 0x7F become "?".
    const auto b = static_cast<unsigned char>(c);
    out += b < 0x20 || b == 0x7F ? '?' : c;
  }
  // The size is that of the line without its leading blanks: 40 bytes are quoted whole, 41 give
  // the first 40 and the dots.
  if (line.size() > most) out += "...";
  return out;
}

// The arguments with Y third: the colours are the others but any Y, and of
// three such the first stood where Y belongs.
std::string commandWithY(std::string_view commandStart, const std::vector<std::string>& args) {
  // The first two arguments are the log and the output base, so colours are looked for from index
  // 2. Y is compared in upper case only, so the arguments must be normalised already.
  std::vector<std::string> colours;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (!args[i].empty() && args[i] != "Y") colours.push_back(args[i]);
  }
  // For LOG OUT X 11 03 the list is X, 11, 03; X stood in the place of Y and is dropped, which
  // gives "vornel LOG OUT Y 11 03". For LOG OUT 11 03 there are only two, and both stay.
  if (colours.size() > 2) colours.erase(colours.begin());
  std::string command(commandStart);
  for (std::size_t i = 0; i < 2 && i < args.size(); ++i) command += " " + args[i];
  command += " Y";
  for (const std::string& c : colours) command += " " + c;
  return command;
}

}  // namespace

std::string codedKeysLine(const std::string& logName, std::string_view codedLine,
                          const std::vector<std::string>& args, std::string_view commandStart,
                          std::string_view yPlace) {
  return "vornel: the log \"" + logName +
         "\" has lines that count only with their colour "
         "codes filtered out, such as \"" +
         quotedLogLine(codedLine) + "\", but " + std::string(yPlace) +
         " is not Y; nothing was written: " + commandWithY(commandStart, args);
}

namespace {

// "argument 4, "RED","
std::string argumentNamed(const Argument& a) {
  return "argument " + std::to_string(a.position) + ", \"" + a.text + "\",";
}

// What the mode takes, as the synopsis gives it.
std::string_view formOfMode(Mode mode) {
  const std::size_t form = mode == Mode::history                           ? 1
                           : mode == Mode::year                            ? 2
                           : mode == Mode::check || mode == Mode::boardKit ? 3
                           : mode == Mode::show || mode == Mode::html      ? 4
                                                                           : 0;
  const std::string_view line = synopsisLines[form];
  // The 7 is the length of "vornel ", so the view begins right after the program's name. The
  // search result is not tested: each synopsis line used here must contain that text. The view
  // points into the table and copies nothing.
  return line.substr(line.find("vornel ") + 7);
}

// The role is optional in a note: without one the word is not used at all, and with one the run
// uses it in that role in spite of the warning.
std::string takenAs(const ArgumentNote& note) {
  if (!note.takenAs) return "it is left out";
  return "it is taken as " + std::string(roleName(*note.takenAs));
}

}  // namespace

std::string argumentWarningLine(const Command& command, const ArgumentNote& note) {
  // This start ends in a comma, so every continuation below begins with a blank.
  const std::string start = "vornel: warning: " + argumentNamed(note.argument);
  using Kind = ArgumentNote::Kind;
  switch (note.kind) {
    case Kind::optionNotFirst:
      return start +
             " looks like an option, which only the first argument can be: " + takenAs(note);
    case Kind::notAnOption:
      return start +
             " is no option vornel takes with other arguments (--days N comes first, "
             "--help and --version stand alone): " +
             takenAs(note);
    case Kind::leftOut:
      return start + " is one too many and is left out: vornel " +
             std::string(formOfMode(command.mode));
    // The role is read without a test, so a note of this kind must carry one. With the tail "log
    // out y 24 1" the word 24 is argument 4, and the line says that the bulletin's lines start
    // with "|24".
    case Kind::notAColour:
      return start + " is not a pipe colour (two digits, 00 to 23) for " +
             std::string(roleName(*note.takenAs)) + ": the text bulletin's lines start with \"|" +
             note.argument.text + "\" as given";
    // This kind has no wording of its own here and gets the general line after the switch, which
    // only says how the word is taken.
    case Kind::misplacedMode: break;
  }
  return start + " " + takenAs(note);
}

std::string argumentRefusalLine(const Command& command, const ArgumentNote& note) {
  // The words with the option and the word after it moved to the front.
  const std::size_t at = static_cast<std::size_t>(note.argument.position - 1);
  // For "log out y --days 7" the option is argument 4, so the index is 3 and the result is "vornel
  // --days 7 LOG OUT Y". Positions count from 1, and a position of 0 would wrap around in the
  // index above. If the option is the last word, no number follows it.
  std::string moved = "vornel --days";
  if (at + 1 < command.words.size()) moved += " " + command.words[at + 1].text;
  for (std::size_t n = 0; n < command.words.size(); ++n) {
    if (n != at && n != at + 1) moved += " " + command.words[n].text;
  }
  return "vornel: --days must be the first argument, not argument " +
         std::to_string(note.argument.position) + "; nothing was opened: " + moved;
}

namespace {

// Shared by the texts that must read well for a wait of one second as well as for longer ones.
std::string seconds(unsigned count) {
  return std::to_string(count) + (count == 1 ? " second" : " seconds");
}

// What the lock file's name held, and what the sysop does about it.
std::string strangeLockFileWords(StrangeLockFile found) {
  switch (found) {
    case StrangeLockFile::symbolicLink: return "is a symbolic link: remove it";
    case StrangeLockFile::directory: return "is a directory: remove it";
    case StrangeLockFile::notAFile: return "is not a plain file (a pipe or a device): remove it";
    case StrangeLockFile::otherNames:
      return "is another name of a file (a hard link): remove that name";
    case StrangeLockFile::otherOwner:
      return "belongs to a user who owns neither the run nor the directory: remove it";
    case StrangeLockFile::input: return "is a file this run reads: give it another name";
    case StrangeLockFile::unopenable: return "cannot be opened for writing: remove it";
    // With nothing strange found the words are empty, so callers should ask for them only when
    // found is set, as lockKeptCause does.
    case StrangeLockFile::none: break;
  }
  return {};
}

}  // namespace

// The parameter hides the helper function seconds within this body, which is why the unit is
// spelled out in the text.
std::string heldFileLine(const std::string& path, unsigned seconds) {
  return "vornel: waiting up to " + std::to_string(seconds) +
         " seconds for another program to let go of \"" + path + "\"";
}

std::string strangeLockFileLine(const Channels::LockReport& report) {
  return "vornel: warning: " + report.lockFile + " " + strangeLockFileWords(report.found) +
         " (it was left as it is; runs take turns by a lock on the directory meanwhile)";
}

namespace {

// " (process 1234 on bbs2)": who holds a lock, where the host can tell.
std::string holderWords(const std::optional<LockHolder>& holder) {
  // An unknown holder adds nothing, so the sentence around it reads on without a gap. A known one
  // without a machine name gives just the process, as in " (process 1234)".
  if (!holder) return {};
  return " (process " + holder->process +
         (holder->machine.empty() ? "" : " on " + holder->machine) + ")";
}

}  // namespace

std::string lockKeptCause(const Channels::LockReport& report, unsigned waitSeconds) {
  // With a strange lock file the runs lock the directory instead, so the text speaks of "another
  // process" rather than another vornel run, and names no holder. It adds what to do about the
  // file, since that is what the sysop can change.
  if (report.found != StrangeLockFile::none) {
    return "another process kept its lock on " + report.directory + " for " +
           seconds(waitSeconds) + ", and " + report.lockFile + " " +
           strangeLockFileWords(report.found);
  }
  return "another vornel run" + holderWords(report.holder) + " is writing bulletins in " +
         report.directory + " and kept its lock for " + seconds(waitSeconds);
}

std::string notAPageNameLine(const std::string& page) {
  return "vornel: the web page \"" + page +
         "\" does not end in .HTM, and a page replaces the file it is named after; nothing was "
         "opened: vornel --html FILE PAGE.HTM [LOGFILE [Y]]";
}

std::string waitingLine(const std::string& directory, const std::optional<LockHolder>& holder,
                        unsigned waitSeconds) {
  return "vornel: another vornel run" + holderWords(holder) + " is writing bulletins in " +
         directory + ": waiting up to " + std::to_string(waitSeconds) +
         (waitSeconds == 1 ? " second" : " seconds") + " for it to finish";
}

std::string staleLogLine(const std::string& logName, const std::string& logDate,
                         const std::string& today) {
  return "vornel: warning: the log \"" + logName + "\" is of " + logDate + ", more than a day " +
         "before today, " + today + ": has Renegade's daily maintenance stopped running?";
}

std::string kitFileLine(const std::string& path, bool kept) {
  return kept ? "vornel: kept " + path + ", which was there already" : "vornel: wrote " + path;
}

std::string kitUsageLine() {
  return "vornel: --init takes one argument, the folder to write the board kit into: "
         "vornel --init DIR";
}

std::string kitStopLine(std::string_view doing, const std::string& path, int number,
                        const std::string& cause) {
  // The host's own cause is preferred; only an empty one falls back on the words for the error
  // number.
  return "vornel: " + std::string(doing) + " " + path + ": " +
         (cause.empty() ? plainCause(number) : cause);
}

namespace {

// "5, 8-99": the days, runs of them joined.
std::string dayList(const std::vector<int>& days) {
  std::string list;
  for (std::size_t n = 0; n < days.size(); ++n) {
    // For 5, 8, 9, 10 the first pass finds no neighbour and writes "5"; the second moves last from
    // 8 to 10 and writes "8-10". The days must be ascending and without repeats, or runs are not
    // joined.
    std::size_t last = n;
    while (last + 1 < days.size() && days[last + 1] == days[last] + 1) ++last;
    if (!list.empty()) list += ", ";
    list += std::to_string(days[n]);
    if (last > n) list += "-" + std::to_string(days[last]);
    // Jumps to the end of the run just written; the loop's own increment then goes on to the first
    // day after it.
    n = last;
  }
  return list;
}

std::string daysWord(const std::vector<int>& days) {
  return (days.size() == 1 ? "day " : "days ") + dayList(days);
}

}  // namespace

std::string missingLogsLine(const std::vector<int>& missing, int asked, int shown,
                            const std::vector<std::string>& names) {
  // Day 1 is names[0]. The list must reach the highest day asked for here, because the index is
  // not checked.
  const auto nameOf = [&](int day) { return names[static_cast<std::size_t>(day - 1)]; };
  // Splits the missing days at shown. With 3, 6 and 7 missing of 7 and 5 shown, day 3 goes inside
  // and is displayed as "no log", while 6 and 7 go after and are left out of the bulletins.
  std::vector<int> inside, after;
  for (int day : missing) (day <= shown ? inside : after).push_back(day);
  const std::string of = " of " + std::to_string(asked);
  // A single gap among the days shown gets a shorter sentence. The list of missing days must not
  // be empty, since its first entry is read below without a test.
  if (missing.size() == 1 && after.empty()) {
    return "vornel: warning: no log \"" + nameOf(missing[0]) + "\" for day " +
           std::to_string(missing[0]) + of + ": it is shown as \"no log\"";
  }
  std::string line = "vornel: warning: no log" + std::string(missing.size() == 1 ? "" : "s") +
                     " for " + daysWord(missing) + of + " (\"" + nameOf(missing[0]) + "\"" +
                     (missing.size() > 1 ? ", ..." : "") + "): ";
  if (!inside.empty()) {
    line += daysWord(inside) + (inside.size() == 1 ? " is" : " are") + " shown as \"no log\"";
  }
  if (!after.empty()) {
    if (!inside.empty()) line += "; ";
    // Day shown is the oldest one whose log is there, so its name ends the sentence. It must be at
    // least 1, as nameOf subtracts 1 from it.
    line += shown == 1 ? "the bulletins show the one day of \"" + nameOf(1) + "\""
                       : "the bulletins show the " + std::to_string(shown) +
                             " days to the oldest log there, \"" + nameOf(shown) + "\"";
  }
  return line;
}

std::vector<std::string> warningLines(const LogWarnings& warnings, const std::string& logName) {
  const std::string log = "vornel: warning: the log \"" + logName + "\" ";
  std::vector<std::string> lines;
  // The three tests are independent, so one log can give several lines, in this order; a log with
  // nothing to report gives an empty list.
  if (warnings.noDayHeader) {
    lines.push_back(log + "has no day header (\"Renegade SysOp Log for ...\"): the bulletins "
                    "show no date; is it a Renegade SysOp log?");
  }
  if (warnings.noDaySummary) {
    lines.push_back(log + "has no day-end summary (a log of the current day?): the summary "
                    "figures are empty");
  }
  if (warnings.unfilteredColourCodes) {
    lines.push_back(log + "has lines starting with Renegade colour codes but the third "
                    "argument is not Y: those lines are not counted (vornel LOG BASE Y)");
  }
  return lines;
}

namespace {

std::string recordName(const std::string& fileName, std::int64_t number,
                       const std::optional<std::int64_t>& day) {
  std::string name = "\"" + fileName + "\" record " + std::to_string(number);
  // The date is added only if the record's day is known; a record with an unreadable date is named
  // by its number alone.
  if (day) name += " (" + logDateText(dateOfDayNumber(*day)) + ")";
  return name;
}

std::string dateOf(const std::optional<std::int64_t>& day) {
  return day ? logDateText(dateOfDayNumber(*day)) : std::string();
}

std::string inAll(std::int64_t count) {
  // The line already names the first record, so a total is added only from two up: a count of 3
  // gives "; 3 records in all".
  return count > 1 ? "; " + std::to_string(count) + " records in all" : std::string();
}

}  // namespace

std::vector<std::string> historyFileWarningLines(const HistoryFaults& faults, HistoryLayout layout,
                                                 const std::string& fileName) {
  const std::string prefix = "vornel: warning: ";
  std::vector<std::string> lines;
  // Stray bytes belong to no record, so they are reported apart from the faults below, which each
  // name a record.
  if (faults.strayBytes > 0) {
    lines.push_back(prefix + "\"" + fileName + "\" ends in " + std::to_string(faults.strayBytes) +
                    " bytes that are not a whole record of " + std::to_string(recordSize(layout)) +
                    " bytes: they are left out");
  }
  // Writes at most one line for a kind, naming its first record, and nothing when its count is 0.
  // The texts passed in are built before that test, so they must also be possible for a fault that
  // was not seen; dateOf gives an empty string for a missing day for this reason.
  const auto say = [&](HistoryFault kind, const std::string& what) {
    const FaultSeen& s = faults.of(kind);
    if (s.count == 0) return;
    lines.push_back(prefix + recordName(fileName, s.firstRecord, s.firstDay) + " " + what +
                    inAll(s.count));
  };
  say(HistoryFault::unreadableDate,
      "has a date that names no day: it counts in the totals since the first record only");
  say(HistoryFault::outOfOrder, "is dated before the record before it (" +
                                    dateOf(faults.of(HistoryFault::outOfOrder).otherDay) +
                                    "): dates are out of order");
  say(HistoryFault::repeatedDate, "has the date of an earlier record: the day is counted twice");
  say(HistoryFault::futureDate, "is dated after the current day's record (" +
                                    dateOf(faults.of(HistoryFault::futureDate).otherDay) +
                                    "): it is in the future");
  const FaultSeen& negative = faults.of(HistoryFault::negativeCounter);
  say(HistoryFault::negativeCounter, "has a negative count of " + negative.what + " (" +
                                         std::to_string(negative.value) + "): it is counted as 0");
  // Here the value comes before the name of the counter, whereas the negative count above puts it
  // in brackets after the name. Both lines state that the counter is taken as 0, so they must
  // agree with how the totals treat it.
  const FaultSeen& impossible = faults.of(HistoryFault::impossibleCounter);
  say(HistoryFault::impossibleCounter,
      "has " + std::to_string(impossible.value) + " " + impossible.what +
          ", more than 255 nodes have in a day: it is counted as 0");
  return lines;
}

std::string noWholeRecordLine(const std::string& fileName, std::uint64_t size, HistoryLayout layout) {
  // The size found and the record size of the layout are both given, so that the reader can see
  // how far the file falls short of one record.
  return "vornel: \"" + fileName + "\" holds no whole record (" + std::to_string(size) +
         (size == 1 ? " byte" : " bytes") + ", a record is " + std::to_string(recordSize(layout)) +
         "): there is no day to show";
}

}  // namespace vornel
