/*
 * Pins down how a raw command tail becomes upper-cased text, how that text splits into at most
 * five arguments, and how argv is joined back into a tail.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace vornel {
namespace {

// GETARGS appends to elements that must already exist and be empty, so each call gets five new
// empty strings.
std::vector<std::string> split(const std::string& tail, std::int16_t& count) {
  std::vector<std::string> args(5);
  GETARGS(commandText(tail), args, 5, count);
  return args;
}

TEST(CommandLine, TextIsNormalised) {
  EXPECT_EQ(commandText("   sysop.log out"), "SYSOP.LOG OUT");
  EXPECT_EQ(commandText("\tx"), "\tX");  // only blanks are skipped
  EXPECT_EQ(commandText("a b  "), "A B  ");
  EXPECT_EQ(commandText("ab\rcd"), "AB");
  // The explicit length keeps the bytes after the NUL in the string; without it the literal would
  // end at "ab" and the cut would go untested.
  EXPECT_EQ(commandText(std::string("ab\0cd", 5)), "AB");
  EXPECT_EQ(commandText("\xe9t\xe9"), "\xe9T\xe9");
}

TEST(CommandLine, Splitting) {
  struct Case {
    std::string tail;
    std::int16_t count;
    std::vector<std::string> args;
  } cases[] = {
      {"", 0, {"", "", "", "", ""}},
      {" \t  \t", 0, {"", "", "", "", ""}},
      {"\tlog out", 2, {"LOG", "OUT", "", "", ""}},
      {"  a \t\t b   y  ", 3, {"A", "B", "Y", "", ""}},
      {"1 2 3 4 5 6 7", 5, {"1", "2", "3", "4", "5"}},
      {"1 2 3 4 five55 6", 5, {"1", "2", "3", "4", "FIVE55"}},
      {"\"c:\\my logs\\x\" out", 3, {"\"C:\\MY", "LOGS\\X\"", "OUT", "", ""}},
      {"a,b;c", 1, {"A,B;C", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    // Starts at -1, so a GETARGS that left the count unset would fail even the cases expecting 0.
    std::int16_t count = -1;
    EXPECT_EQ(split(c.tail, count), c.args) << c.tail;
    EXPECT_EQ(count, c.count) << c.tail;
  }
}

TEST(CommandLine, ArgvIsJoinedWithSingleBlanks) {
  const char* argv[] = {"vornel", "sysop.log", "c:\\out", "y"};
  EXPECT_EQ(tailFromArgv(4, argv), "sysop.log c:\\out y");
  EXPECT_EQ(tailFromArgv(1, argv), "");
}

}  // namespace
}  // namespace vornel
