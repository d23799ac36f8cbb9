#include "app/command_line.h"

#include "dos/strings.h"

namespace vornel {

std::string commandText(const std::string& tail) {
  std::size_t i = 0;
  while (i < tail.size() && tail[i] == ' ') ++i;
  std::string text;
  for (; i < tail.size() && tail[i] != '\r' && tail[i] != '\0'; ++i) {
    text += asciiUpper(tail[i]);
  }
  return text;
}

std::string tailFromArgv(int argc, const char* const* argv) {
  return tailFromArguments({argv + (argc > 0 ? 1 : 0), argv + argc});
}

std::string tailFromArguments(const std::vector<std::string>& arguments) {
  std::string tail;
  for (std::size_t n = 0; n < arguments.size(); ++n) {
    if (n > 0) tail += ' ';
    tail += arguments[n];
  }
  return tail;
}

void GETARGS(const std::string& text, std::vector<std::string>& argList, std::int16_t maxArgs,
             std::int16_t& argCount) {
  argCount = 0;
  bool inArgument = false;
  for (char c : text) {
    if (c != ' ' && c != '\t') {
      if (!inArgument) {
        // The capacity is checked only where an argument begins, so the
        // last one is taken whole and any further ones are dropped.
        if (argCount == maxArgs) return;
        ++argCount;
        inArgument = true;
      }
      argList[static_cast<std::size_t>(argCount - 1)] += c;
    } else {
      inArgument = false;
    }
  }
}

}  // namespace vornel
