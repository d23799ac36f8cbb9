#include "app/command.h"

#include <gtest/gtest.h>

namespace vornel {
namespace {

using Kind = ArgumentNote::Kind;

TEST(Command, TheModeAndEachRolesWord) {
  struct Case {
    std::vector<std::string> arguments;
    Mode mode;
    std::string log = {}, base = {}, carets = {}, colour4 = {}, colour5 = {}, days = {};
  } cases[] = {
      {{}, Mode::usage},
      {{" ", "\t"}, Mode::usage},
      {{"--help"}, Mode::help},
      {{"/?"}, Mode::help},
      {{"--Version"}, Mode::version},
      // Not alone: the day run, which takes it as the log.
      {{"-h", "out"}, Mode::day, "-H", "OUT"},
      {{"log", "out", "y", "11", "03"}, Mode::day, "LOG", "OUT", "Y", "11", "03"},
      {{"--days", "7", "log", "out", "y", "11", "03"},
       Mode::history,
       "LOG",
       "OUT",
       "Y",
       "11",
       "03",
       "7"},
      {{"--days"}, Mode::history},
      // Quotes are left out, and a word of quotes alone is none.
      {{"\"log\"", "\"\"", "o\"u\"t"}, Mode::day, "LOG", "OUT"},
      // Everything after a CR or NUL is no part of the command, as in a DOS tail.
      {{"log", "out\rY"}, Mode::day, "LOG", "OUT"},
  };
  for (const Case& c : cases) {
    const Command command = parseCommand(c.arguments);
    const std::string what = c.arguments.empty() ? "" : c.arguments[0];
    EXPECT_EQ(command.mode, c.mode) << what;
    EXPECT_EQ(command[Role::logFile].text, c.log) << what;
    EXPECT_EQ(command[Role::outputBase].text, c.base) << what;
    EXPECT_EQ(command[Role::carets].text, c.carets) << what;
    EXPECT_EQ(command[Role::colour4].text, c.colour4) << what;
    EXPECT_EQ(command[Role::colour5].text, c.colour5) << what;
    EXPECT_EQ(command[Role::dayCount].text, c.days) << what;
  }
}

// A switch counts right after its mode's option only; later it is a word
// like any other that looks like an option.
TEST(Command, ASwitchStandsRightAfterItsOption) {
  const Command c = parseCommand({"--show", "--ice", "f.ans", "log", "y"});
  EXPECT_TRUE(c.hasSwitch(iceColoursSwitch));
  EXPECT_EQ(c[Role::displayFile].text, "F.ANS");
  EXPECT_EQ(c[Role::carets].text, "Y");
  EXPECT_TRUE(c.notes.empty());
  const Command late = parseCommand({"--html", "f.ans", "--ice"});
  EXPECT_FALSE(late.hasSwitch(iceColoursSwitch));
  ASSERT_EQ(late.notes.size(), 1u);
  EXPECT_EQ(late.notes[0].kind, Kind::optionNotFirst);
  EXPECT_FALSE(parseCommand({"--days", "--ice", "7"}).hasSwitch(iceColoursSwitch));
}

// The kit's folder is a host path: its case and blanks stay, and each
// argument is one word, so one too many is seen.
TEST(Command, InitTakesItsFolderAsTheSystemGaveIt) {
  const Command c = parseCommand({"--Init", "/srv/My Board"});
  EXPECT_EQ(c.mode, Mode::boardKit);
  EXPECT_EQ(c[Role::kitFolder].text, "/srv/My Board");
  EXPECT_EQ(parseCommand({"--init", "a", "b"}).words.size(), 3u);
  EXPECT_EQ(parseCommand({"--init"})[Role::kitFolder].text, "");
  EXPECT_EQ(parseCommandTail("--init kit")[Role::kitFolder].text, "KIT");
}

TEST(Command, WordsKeepTheirPlaceAndWhereTheyCameFrom) {
  const Command c = parseCommand({"c:\\my logs\\x.log", "out", "\"y\""});
  ASSERT_EQ(c.words.size(), 4u);
  EXPECT_EQ(c.words[1].text, "LOGS\\X.LOG");
  EXPECT_EQ(c.words[1].position, 2);
  EXPECT_TRUE(c.words[0].fromSplitArgument);
  EXPECT_TRUE(c.words[1].fromSplitArgument);
  EXPECT_FALSE(c.words[2].fromSplitArgument);
  EXPECT_TRUE(c.words[3].fromSplitArgument);  // it had quotes
  EXPECT_EQ(c[Role::carets].text, "OUT");
  // A tail is one string; only its quotes tell of a cut.
  const Command tail = parseCommandTail("  a \"b c\"");
  ASSERT_EQ(tail.words.size(), 3u);
  EXPECT_FALSE(tail.words[0].fromSplitArgument);
  EXPECT_TRUE(tail.words[1].fromSplitArgument);
}

TEST(Command, WhatCannotBeUsedAsGivenIsNotedOnceAWord) {
  struct Case {
    std::string tail;
    std::vector<std::pair<Kind, int>> notes;  // kind and position
    int refusedAt = 0;
  } cases[] = {
      {"log out y 11 03", {}},
      {"log out y 23 00", {}},
      {"log out y 24 1", {{Kind::notAColour, 4}, {Kind::notAColour, 5}}},
      // Y among the colours is the caret switch out of place: the scan speaks of it.
      {"log out 11 03 y", {}},
      {"log out y 11 03 x --z", {{Kind::leftOut, 6}, {Kind::optionNotFirst, 7}}},
      {"--days=7 out", {{Kind::notAnOption, 1}}},
      {"log out -x", {{Kind::optionNotFirst, 3}}},
      {"log out y --days 7", {{Kind::notAColour, 5}}, 4},
      {"--days 7 log out --days 7", {{Kind::notAColour, 6}}, 5},
      {"--days 7 log out y 11 03 x", {{Kind::leftOut, 8}}},
      // The year reads no log: a Y there is no caret switch but a colour.
      {"--year history.dat out 11 03", {}},
      {"--year history.dat out y 11 03", {{Kind::notAColour, 4}, {Kind::leftOut, 6}}},
      {"--help log", {{Kind::notAnOption, 1}}},
      {"--help", {}},
  };
  for (const Case& c : cases) {
    const Command command = parseCommandTail(c.tail);
    std::vector<std::pair<Kind, int>> notes;
    for (const ArgumentNote& n : command.notes) notes.emplace_back(n.kind, n.argument.position);
    EXPECT_EQ(notes, c.notes) << c.tail;
    EXPECT_EQ(command.refusal ? command.refusal->argument.position : 0, c.refusedAt) << c.tail;
  }
}

}  // namespace
}  // namespace vornel
