#pragma once
// The command, read once: which mode the words ask for, each word with its
// place, what role each plays in the mode, and what in them cannot be used
// as given. Nothing below reads the command tail again.
//
// A new mode is a value of Mode, a row in modeForms() in command.cpp (its
// option, whether it stands alone, the roles of the words after it, a new
// Role where none fits, the switches it takes right after its option) and its plan in the engine
// (doc/HACKING.md).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornel {

enum class Mode {
  usage,     ///< no word at all: the day run's steps up to its usage line
  help,      ///< --help, -h, -? or /? alone
  version,   ///< --version alone
  day,       ///< LOGFILE OUTBASE [Y] [COLOUR4] [COLOUR5]
  history,   ///< --days N LOGFILE OUTBASE [Y] [COLOUR4] [COLOUR5]
  boardKit,  ///< --init DIR
  show,      ///< --show [--ice] FILE [LOGFILE [Y]]
  check,     ///< --check [TEMPLATE...]
  codes,     ///< --codes alone
  html,      ///< --html [--ice] FILE PAGE [LOGFILE [Y]]
  year,      ///< --year DATAFILE OUTBASE [COLOUR4] [COLOUR5]
};

/// The switch of --show and --html that shows a blinking cell's background
/// bright instead (iCE colours), as art drawn for it expects.
inline constexpr std::string_view iceColoursSwitch = "--ICE";

/// What a word is to the mode it is given to.
enum class Role {
  dayCount,
  logFile,
  outputBase,
  carets,
  colour4,
  colour5,
  kitFolder,
  displayFile,   ///< a template or bulletin to see
  page,          ///< the web page to write
  templateFile,  ///< each template to check
  historyFile,   ///< Renegade's HISTORY.DAT
};

/// The name the help gives a role ("LOGFILE", "COLOUR4", ...).
std::string_view roleName(Role role);

/// One word of the command.
struct Argument {
  /// As the run takes it: upper-cased, double quotes left out.
  std::string text;
  /// 1 for the first word; 0 for a role no word was given for.
  int position = 0;
  /// The system handed it over inside one argument with a blank in it, or
  /// with a double quote: a name in it may have been cut at a blank.
  bool fromSplitArgument = false;
};

/// Something in the words the run cannot use as given.
struct ArgumentNote {
  enum class Kind {
    optionNotFirst,  ///< an option after the first word
    notAnOption,     ///< an unknown option (or one that must stand alone) first
    leftOut,         ///< a word past the mode's last role
    notAColour,      ///< a colour that is not two digits from 00 to 23
    misplacedMode,   ///< --days after the first word: the run cannot be right
  };
  Kind kind;
  Argument argument;
  /// The role it is taken as; nothing when it is left out.
  std::optional<Role> takenAs;
};

struct Command {
  Mode mode = Mode::usage;
  /// Every word, in order, none dropped.
  std::vector<Argument> words;
  /// The warnings, in the order of the words.
  std::vector<ArgumentNote> notes;
  /// Set when the run must stop before it opens anything (status 5).
  std::optional<ArgumentNote> refusal;

  /// The mode's switches given, as the words' text ("--ICE").
  std::vector<std::string> switches;

  /// The word given for `role`; an empty Argument when none was.
  const Argument& operator[](Role role) const;
  /// The words of LOGFILE, OUTBASE, Y and the colours, "" for one not given.
  std::vector<std::string> bulletinWords() const;
  bool hasSwitch(std::string_view option) const;

  struct Given {
    Role role;
    std::size_t word;  ///< index into words
  };
  std::vector<Given> roles;
};

/// From the arguments the system handed over (after the program's name).
Command parseCommand(const std::vector<std::string>& arguments);

/// From a command tail, as DOS handed one over: the words are its own.
Command parseCommandTail(const std::string& tail);

/// True for a two-digit pipe colour, 00 to 23.
bool isPipeColour(std::string_view text);

}  // namespace vornel
