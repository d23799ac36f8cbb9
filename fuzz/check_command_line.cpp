#include "checks.h"

#include "app/command.h"
#include "app/command_line.h"
#include "app/run.h"
#include "models.h"

namespace vornel::fuzz {

void checkCommandLine(std::string_view input) {
  const std::string tail(input);
  const std::string text = commandText(tail);

  // The normalisation, restated: skip blanks, stop at CR or NUL, upper-case a to z.
  std::string expected;
  const std::size_t from = std::min(tail.find_first_not_of(' '), tail.size());
  const std::size_t to = std::min(tail.find_first_of(std::string_view("\r\0", 2), from), tail.size());
  for (char c : tail.substr(from, to - from)) {
    expected += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  require(text == expected, "commandText differs from its rules");

  // Arguments are the maximal runs of bytes other than blank and TAB.
  std::vector<std::string> tokens;
  std::string token;
  for (char c : text + ' ') {
    if (c == ' ' || c == '\t') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  for (std::int16_t capacity : {std::int16_t{5}, std::int16_t{1}, std::int16_t{0}}) {
    std::vector<std::string> argList(static_cast<std::size_t>(capacity));
    std::int16_t argCount = -1;
    GETARGS(text, argList, capacity, argCount);
    const auto want = std::min(tokens.size(), static_cast<std::size_t>(capacity));
    require(argCount == static_cast<std::int16_t>(want), "GETARGS counted wrong");
    for (std::size_t i = 0; i < argList.size(); ++i) {
      require(argList[i] == (i < want ? tokens[i] : std::string()), "GETARGS split wrong");
    }
  }

  // argv as POSIX hands it over: pieces without NUL, joined by single blanks.
  std::vector<std::string> pieces(1);
  for (char c : tail) {
    if (c == '\0') {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  std::vector<const char*> argv = {"vornel"};
  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    argv.push_back(pieces[i].c_str());
    joined += (i == 0 ? "" : " ") + pieces[i];
  }
  require(tailFromArgv(static_cast<int>(argv.size()), argv.data()) == joined,
          "tailFromArgv is not the blank-joined argv");

  // And the whole run on that tail, on a complete board: whatever the
  // arguments, the inputs keep their bytes and the status is a known error.
  FakeHost host;
  const std::vector<Keeper> kept = {{"/work/sysop1.log", boardLog},
                                    {"/work/ascii.hdr", "Header\r\n"},
                                    {"/work/ascii.ftr", "Footer"},
                                    {"/work/GRAVU1.ANS", "@LD@TM\x1a@NU"},
                                    {"/work/gravu1.avt", "[@DO]"}};
  for (const Keeper& k : kept) host.addFile(k.path, k.bytes);
  host.addDirectory("/work/OUT");
  const int status = runVornel(host, tail);
  // --check's 1 says it found something; the other tools and the kit tell
  // a stop on stderr alone: only the bulletin runs print the stop report.
  const Mode mode = parseCommandTail(tail).mode;
  const bool bulletinRun =
      mode == Mode::usage || mode == Mode::day || mode == Mode::history || mode == Mode::year;
  require(status == 0 || isNumberedError(status) || (mode == Mode::check && status == 1),
          "unknown exit status");
  requireKept(host, kept);
  require(host.openHandles() == 0, "a file was left open");
  if (status != 0 && bulletinRun) {
    const std::string start = std::string(errorMessage(status)) + " in module ";
    require(!host.console.empty() && host.console.back().rfind(start, 0) == 0,
            "the report does not name the error");
  }
}

}  // namespace vornel::fuzz
