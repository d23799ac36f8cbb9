#include "app/command.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "dos/strings.h"

namespace vornel {

namespace {

// How a mode is asked for: its option as the first word (none for the day
// run), whether it must be the only word, and the roles of the words after
// the option, in order.
struct ModeForm {
  Mode mode;
  std::initializer_list<std::string_view> options;
  bool alone;
  std::initializer_list<Role> roles;
  /// The last role takes every word from there on.
  bool lastRepeats = false;
  /// Switches the mode takes right after its option, before the roles.
  std::initializer_list<std::string_view> switches = {};
};

constexpr std::initializer_list<Role> bulletinRoles = {Role::logFile, Role::outputBase,
                                                       Role::carets, Role::colour4, Role::colour5};

// The day run, the last row, is what any other first word asks for.
const std::array<ModeForm, 9>& modeForms() {
  static const std::array<ModeForm, 9> forms = {{
      {Mode::help, {"--HELP", "-H", "-?", "/?"}, true, {}},
      {Mode::version, {"--VERSION"}, true, {}},
      {Mode::codes, {"--CODES"}, true, {}},
      {Mode::show,
       {"--SHOW"},
       false,
       {Role::displayFile, Role::logFile, Role::carets},
       false,
       {iceColoursSwitch}},
      {Mode::check, {"--CHECK"}, false, {Role::templateFile}, true},
      {Mode::html,
       {"--HTML"},
       false,
       {Role::displayFile, Role::page, Role::logFile, Role::carets},
       false,
       {iceColoursSwitch}},
      {Mode::history,
       {"--DAYS"},
       false,
       {Role::dayCount, Role::logFile, Role::outputBase, Role::carets, Role::colour4,
        Role::colour5}},
      {Mode::year,
       {"--YEAR"},
       false,
       {Role::historyFile, Role::outputBase, Role::colour4, Role::colour5}},
      {Mode::day, {}, false, bulletinRoles},
  }};
  return forms;
}

// An option names a mode only as the first word.
constexpr std::string_view modeOnlyFirst = "--DAYS";

bool looksLikeOption(std::string_view word) {
  if (word == "/?") return true;
  return word.size() >= 2 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> choices) {
  return std::find(choices.begin(), choices.end(), word) != choices.end();
}

// The words of a tail made of `arguments` joined by single blanks, as DOS
// handed a tail over: leading blanks skipped, cut at the first CR or NUL,
// a to z upper-cased, split at blanks and tabs; double quotes are left out,
// as the Windows run-time leaves them out.
std::vector<Argument> wordsOf(const std::vector<std::string>& arguments, bool splitBySystem) {
  std::vector<Argument> words;
  bool inWord = false;
  bool started = false;
  for (std::size_t a = 0; a < arguments.size(); ++a) {
    const std::string& argument = arguments[a];
    const bool hasBlank = splitBySystem && argument.find_first_of(" \t") != std::string::npos;
    const bool hasQuote = splitBySystem && argument.find('"') != std::string::npos;
    for (std::size_t i = 0; i <= argument.size(); ++i) {
      // The blank that joins one argument to the next.
      const char c = i < argument.size() ? argument[i] : ' ';
      if (i == argument.size() && a + 1 == arguments.size()) break;
      if (c == '\r' || c == '\0') return words;
      if (!started && c == ' ') continue;
      started = true;
      if (c == ' ' || c == '\t') {
        inWord = false;
        continue;
      }
      if (!inWord) {
        words.push_back({"", static_cast<int>(words.size()) + 1, hasBlank || hasQuote});
        inWord = true;
      }
      if (c == '"') {
        words.back().fromSplitArgument = true;
        continue;
      }
      words.back().text += asciiUpper(c);
    }
  }
  // A word of quotes alone is none.
  std::erase_if(words, [](const Argument& w) { return w.text.empty(); });
  for (std::size_t n = 0; n < words.size(); ++n) words[n].position = static_cast<int>(n) + 1;
  return words;
}

const ModeForm& formOf(const std::vector<Argument>& words) {
  for (const ModeForm& form : modeForms()) {
    if (form.options.size() == 0) return form;
    if (words.empty() || !isOneOf(words[0].text, form.options)) continue;
    if (form.alone && words.size() != 1) continue;
    return form;
  }
  return modeForms().back();
}

bool isColourRole(Role role) { return role == Role::colour4 || role == Role::colour5; }

// Where the words of the roles start: after the option and its switches.
std::size_t firstRoleWord(const std::vector<Argument>& words, const ModeForm& form) {
  std::size_t first = form.options.size() == 0 ? 0 : 1;
  while (first < words.size() && isOneOf(words[first].text, form.switches)) ++first;
  return first;
}

void noteWhatCannotBeUsed(Command& c, const ModeForm& form) {
  const std::size_t first = firstRoleWord(c.words, form);
  const bool takesCarets =
      std::find(form.roles.begin(), form.roles.end(), Role::carets) != form.roles.end();
  for (std::size_t n = 0; n < c.words.size(); ++n) {
    const Argument& w = c.words[n];
    std::optional<Role> role;
    if (n >= first && n - first < form.roles.size()) role = form.roles.begin()[n - first];
    if (n >= first && form.lastRepeats && !role) role = form.roles.end()[-1];
    using Kind = ArgumentNote::Kind;
    if (n > 0 && w.text == modeOnlyFirst) {
      if (!c.refusal) c.refusal = ArgumentNote{Kind::misplacedMode, w, role};
    } else if (n > 0 && n < first) {
      // A switch of the mode.
    } else if (n > 0 && looksLikeOption(w.text)) {
      c.notes.push_back({Kind::optionNotFirst, w, role});
    } else if (n == 0 && form.options.size() == 0 && looksLikeOption(w.text)) {
      c.notes.push_back({Kind::notAnOption, w, role});
    } else if (!role && n >= first) {
      c.notes.push_back({Kind::leftOut, w, role});
    } else if (role && isColourRole(*role) && !isPipeColour(w.text) &&
               (w.text != "Y" || !takesCarets)) {
      // A Y among the colours is the caret switch out of place, which the
      // scan of the log speaks of where it changes a figure; a mode that
      // reads no log has no Y, and a Y there is a colour like any other.
      c.notes.push_back({Kind::notAColour, w, role});
    }
  }
}

Command commandOf(std::vector<Argument> words) {
  Command c;
  c.words = std::move(words);
  if (c.words.empty()) return c;  // the usage line
  const ModeForm& form = formOf(c.words);
  c.mode = form.mode;
  const std::size_t first = firstRoleWord(c.words, form);
  for (std::size_t n = 1; n < first; ++n) c.switches.push_back(c.words[n].text);
  for (std::size_t n = first; n < c.words.size(); ++n) {
    if (n - first < form.roles.size()) {
      c.roles.push_back({form.roles.begin()[n - first], n});
    } else if (form.lastRepeats) {
      c.roles.push_back({form.roles.end()[-1], n});
    }
  }
  if (!form.alone) noteWhatCannotBeUsed(c, form);
  return c;
}

}  // namespace

std::string_view roleName(Role role) {
  switch (role) {
    case Role::dayCount: return "N";
    case Role::logFile: return "LOGFILE";
    case Role::outputBase: return "OUTBASE";
    case Role::carets: return "Y";
    case Role::colour4: return "COLOUR4";
    case Role::colour5: return "COLOUR5";
    case Role::kitFolder: return "DIR";
    case Role::displayFile: return "FILE";
    case Role::page: return "PAGE";
    case Role::templateFile: return "TEMPLATE";
    case Role::historyFile: return "DATAFILE";
  }
  return {};
}

const Argument& Command::operator[](Role role) const {
  static const Argument none;
  for (const Given& g : roles) {
    if (g.role == role) return words[g.word];
  }
  return none;
}

bool Command::hasSwitch(std::string_view option) const {
  return std::find(switches.begin(), switches.end(), option) != switches.end();
}

std::vector<std::string> Command::bulletinWords() const {
  std::vector<std::string> texts;
  for (Role role : bulletinRoles) texts.push_back((*this)[role].text);
  return texts;
}

namespace {

constexpr std::string_view boardKitOption = "--INIT";

// --init takes its folder as the system handed it over, blanks and case
// kept: a path of the host, not a DOS name. Every argument is a word of
// its own, so one too many is seen rather than joined.
std::optional<Command> boardKitCommand(const std::vector<std::string>& arguments) {
  if (arguments.empty() || upperAscii(arguments[0]) != boardKitOption) return std::nullopt;
  Command c;
  c.mode = Mode::boardKit;
  for (std::size_t n = 0; n < arguments.size(); ++n) {
    c.words.push_back(
        {n == 0 ? std::string(boardKitOption) : arguments[n], static_cast<int>(n) + 1, false});
  }
  if (c.words.size() > 1) c.roles.push_back({Role::kitFolder, 1});
  return c;
}

}  // namespace

Command parseCommand(const std::vector<std::string>& arguments) {
  if (std::optional<Command> kit = boardKitCommand(arguments)) return *kit;
  return commandOf(wordsOf(arguments, true));
}

Command parseCommandTail(const std::string& tail) {
  Command c = commandOf(wordsOf({tail}, false));
  if (c.words.empty() || c.words[0].text != boardKitOption) return c;
  // From a tail the folder is a word as DOS took it.
  std::vector<std::string> words;
  for (const Argument& w : c.words) words.push_back(w.text);
  return *boardKitCommand(words);
}

bool isPipeColour(std::string_view text) {
  return text.size() == 2 && text[0] >= '0' && text[0] <= '2' && text[1] >= '0' && text[1] <= '9' &&
         (text[0] != '2' || text[1] <= '3');
}

}  // namespace vornel
