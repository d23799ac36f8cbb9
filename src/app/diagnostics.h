#pragma once
// The line for people after a stop report: what the run was doing, on which
// file (as the user named it and where that led on the host), the cause in
// plain words and, where it is clear, what to do.

#include <string>
#include <string_view>
#include <vector>

#include "app/command.h"
#include "dos/channels.h"
#include "dos/errors.h"
#include "host/host.h"
#include "log/history_faults.h"
#include "log/log_scan.h"

namespace vornel {

/// Where a stop happened, as far as the wording needs it.
struct StopPlace {
  int number = 0;   ///< the error
  int channel = 0;  ///< the channel the failing operation worked on, 0 when none
  /// The channel being opened when the error came, 0 when none was.
  int openingChannel = 0;
  std::string_view templatePattern;  ///< set while templates are searched
  /// What made the error, when the failing step knew it (the system's own
  /// error, say); the error's plain words otherwise.
  std::string_view cause;
  /// What made the error where the failing step knew it as a value.
  StopReason reason = StopReason::none;
  /// Why the host's request failed, where the host could tell.
  HostReason hostReason = HostReason::none;
  std::uint32_t systemCode = 0;  ///< the system's number for it, where it gave no words
  /// The run's channels: what each was opened on, and where its name led.
  Channels* channels = nullptr;
};

/// The diagnostic line, starting "vornel: ".
std::string diagnosticLine(Host& host, const StopPlace& place);

/// The line after a run stopped because the log named `logName` holds
/// `codedLine`, which counts only through the caret filter: what was found
/// and the command line, from the run's arguments `args` (LOGFILE first),
/// that would work. `commandStart` is what comes before them ("vornel"),
/// `yPlace` where Y goes, in words.
std::string codedKeysLine(const std::string& logName, std::string_view codedLine,
                          const std::vector<std::string>& args,
                          std::string_view commandStart = "vornel",
                          std::string_view yPlace = "the third argument");

/// The warning line for an argument the run cannot use as given.
std::string argumentWarningLine(const Command& command, const ArgumentNote& note);

/// The line after a stop for an argument that cannot be right.
std::string argumentRefusalLine(const Command& command, const ArgumentNote& note);

/// What a stop on a name that is not there adds when the name may have
/// been cut at a blank.
inline constexpr std::string_view splitAtBlanksHint =
    "arguments are split at blanks: use the 8.3 name or change to the folder first";

/// The line a run writes when it starts to wait, up to `seconds`, for
/// another program to let go of `path` (a caller's node showing it).
std::string heldFileLine(const std::string& path, unsigned seconds);

/// The refusal of a web page named as no page is (its name does not end in
/// .HTM): the page replaces the file of that name, and a log or a data
/// file given in its place would be lost.
std::string notAPageNameLine(const std::string& page);

/// The line a run writes when it starts to wait for another run's lock on
/// `directory`, held by `holder` (none when the host cannot tell).
std::string waitingLine(const std::string& directory, const std::optional<LockHolder>& holder,
                        unsigned waitSeconds);

/// The warning line when the lock file's name held something no run may
/// take as its lock: what it is, and what to do.
std::string strangeLockFileLine(const Channels::LockReport& report);

/// The cause of a stop when the bulletins' directory stayed locked for the
/// whole wait of `waitSeconds`.
std::string lockKeptCause(const Channels::LockReport& report, unsigned waitSeconds);

/// The warning for a log whose header's date `logDate` is more than a day
/// before `today`.
std::string staleLogLine(const std::string& logName, const std::string& logDate,
                         const std::string& today);

/// The line --init writes for each file of the board kit: `path` (as the
/// platform writes it) written, or kept as it was found.
std::string kitFileLine(const std::string& path, bool kept);

/// The line for --init given without its folder, or with more.
std::string kitUsageLine();

/// The line after --init stopped on `path`: what it was `doing` ("cannot
/// make the folder"), the error and the cause the host named (may be empty).
std::string kitStopLine(std::string_view doing, const std::string& path, int number,
                        const std::string& cause);
/// What made a host request fail, in words: its reason or the system's own
/// words (`cause`); empty when the failure class says it all.
std::string hostFailureWords(HostReason reason, std::string_view cause, std::uint32_t code);

/// The one line for the days of a history run whose logs are missing
/// (`missing`, 1 the newest, ascending, of `asked`): the days up to `shown`
/// are shown as "no log", those after it left out. `names` are the logs'.
std::string missingLogsLine(const std::vector<int>& missing, int asked, int shown,
                            const std::vector<std::string>& names);

/// One line, starting "vornel: warning: ", for each thing the scan of the
/// log named `logName` noticed.
std::vector<std::string> warningLines(const LogWarnings& warnings, const std::string& logName);

/// One line, starting "vornel: warning: ", for each kind of fault found
/// in the history file named `fileName` (of `layout`), naming the first
/// record that shows it.
std::vector<std::string> historyFileWarningLines(const HistoryFaults& faults, HistoryLayout layout,
                                                 const std::string& fileName);

/// The line after a run stopped on a history file without a whole record.
std::string noWholeRecordLine(const std::string& fileName, std::uint64_t size,
                              HistoryLayout layout);

}  // namespace vornel
