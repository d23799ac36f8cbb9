#include "app/diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornel {
namespace {

TEST(CodedKeysLine, NamesTheLineAndTheCommandThatWouldWork) {
  const std::string start = "vornel: the log \"L.LOG\" has lines that count only with their "
                            "colour codes filtered out, such as \"";
  const std::string middle = "\", but the third argument is not Y; nothing was written: ";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string line;
    std::string quoted, command;
  } cases[] = {
      {"colours first, Y last", {"L.LOG", "B", "11", "03", "Y"}, "^8-= Hung Up =-^0",
       "^8-= Hung Up =-^0", "vornel L.LOG B Y 11 03"},
      {"something else where Y belongs", {"L.LOG", "B", "N", "11", "03"}, "^1x",
       "^1x", "vornel L.LOG B Y 11 03"},
      {"no third argument", {"L.LOG", "B", "", "", ""}, "^1x", "^1x", "vornel L.LOG B Y"},
      {"one colour before Y", {"L.LOG", "B", "03", "Y", ""}, "^1x", "^1x", "vornel L.LOG B Y 03"},
      {"leading blanks left out, control bytes shown as ?", {"L.LOG", "B", "", "", ""},
       "   ^2Chat\tattempt:\x1b", "^2Chat?attempt:?", "vornel L.LOG B Y"},
      {"a long line cut at 40 bytes", {"L.LOG", "B", "", "", ""},
       "^3" + std::string(50, 'x'), "^3" + std::string(38, 'x') + "...", "vornel L.LOG B Y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codedKeysLine("L.LOG", c.line, c.args), start + c.quoted + middle + c.command)
        << c.what;
  }
}

}  // namespace
}  // namespace vornel
