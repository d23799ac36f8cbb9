/*
 * Runs checkTemplate on small hand-made templates and on the shipped examples, then checks that
 * the code lists agree with the lookups. The first test compares whole findingLine texts, so
 * place, wording and widths are covered together, and rewording a message in the checker means
 * changing the expected lines here. The shipped templates must give no finding.
 */
#include "screen/template_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "screen/template_codes.h"

namespace vornel::screen {
namespace {

// Read in binary, so CR LF pairs and control bytes reach the checker unchanged on a host that
// translates text.
std::string sourceFile(const std::string& name) {
  std::ifstream in(std::string(VORNEL_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TemplateCheck, FindsEachFaultOnceAtItsPlace) {
  // Thirty written rows; the line feed after the last one adds none, since rows() counts rows that
  // hold cells.
  const std::string rows30 = [] {
    std::string s;
    for (int n = 0; n < 30; ++n) s += "row\r\n";
    return s;
  }();
  // Places in the expected lines are 1-based. In the first case "Sent: " starts in column 31 and
  // takes six columns, which puts @DK in 37; ESC[6C then puts the "|" in 43, so six columns are
  // free. Of the 85 "=" signs, 80 fill row 1 and wrap, and the other five land in row 2 without a
  // second finding.
  const struct {
    const char* name;
    FileKind kind;
    std::string bytes;
    const char* line;
  } cases[] = {
      {"GRAVU2.ANS", FileKind::ansi, "\r\n\x1b[14;31HSent: @DK\x1b[6C|",
       "GRAVU2.ANS:14:37: @DK may need 10 columns, the field has 6"},
      {"GRAVU1.ANS", FileKind::ansi, "Calls @NC\x1b[5C but art drawn later \x1b[1;7H##",
       "GRAVU1.ANS:1:7: @NC may need 5 columns, the field has 0"},
      {"GRAVU1.ANS", FileKind::ansi, "ab @XY\x1b[5C|",
       "GRAVU1.ANS:1:4: @XY is no code: the program writes XY in its place"},
      // An AVATAR argument "@" is taken for a code's start.
      {"GRAVU1.AVT", FileKind::avatar, "\x16\x01@abx",
       "GRAVU1.AVT:1:1: @ab is no code: the program writes ab in its place"},
      {"GRAVU1.ANS", FileKind::ansi, std::string(85, '=') + "\r\n",
       "GRAVU1.ANS:1:80: the row runs past column 80 and wraps"},
      {"GRAVU1.ANS", FileKind::ansi, rows30,
       "GRAVU1.ANS:25:1: the screen has 30 rows; callers see 24"},
      {"GRAVU1.AVT", FileKind::avatar, "abc\x16\x08\x05",
       "GRAVU1.AVT:1:4: ^V^H cut short by the end of the file"},
      {"GRAVU1.AVT", FileKind::avatar, "\x16\x08\x02\x51",
       "GRAVU1.AVT:1:1: ^V^H to row 2, column 81 is off the screen"},
      {"GRAVU1.AVT", FileKind::avatar, "ab\x1b[2J",
       "GRAVU1.AVT:1:3: ESC[2J is shown as text: AVATAR plays no ANSI but the figures' ESC[nD"},
      // Blanks after a figure are written over it.
      {"GRAVH1.ANS", FileKind::ansi, "\x1b[3;3H@NC     |",
       "GRAVH1.ANS:3:3: @NC may need 7 columns, the field has 0"},
      {"GRAVH1.ANS", FileKind::ansi, "@NC07\x1b[1C|",
       "GRAVH1.ANS:1:1: @NC07 may need 5 columns, the field has 1"},
      {"GRAVH1.ANS", FileKind::ansi, "@BNC07\x1b[40C @QQ",
       "GRAVH1.ANS:1:42: @QQ is no code: the program writes QQ in its place"},
      // A day code a HISTORY.DAT record has no figure for, in any of its forms.
      {"GRAVY1.ANS", FileKind::ansi, "@NC @TM01\x1b[6C@ADO\x1b[9C",
       "GRAVY1.ANS:1:8: @ADO is always empty in a year bulletin (--year): the program writes "
       "nothing in its place"},
      {"GRAVY1.ANS", FileKind::ansi, "@ALD\x1b[20C|@BNC01\x1b[9C",
       "GRAVY1.ANS:1:1: @ALD may need 24 columns, the field has 20"},
  };
  for (const auto& c : cases) {
    const std::vector<Finding> f = checkTemplate(c.name, c.bytes, c.kind);
    // Ends the test here unless there is exactly one finding, so f[0] below exists.
    ASSERT_EQ(f.size(), 1u) << c.line << (f.empty() ? "" : "\n" + findingLine(c.name, f[0]));
    EXPECT_EQ(findingLine(c.name, f[0]), c.line);
  }
}

TEST(TemplateCheck, FindsNothingInTheShippedTemplates) {
  for (const char* name :
       {"GRAVU1.ANS", "GRAVU1.AVT", "GRAVU2.ANS", "GRAVU2.AVT", "GRAVH1.ANS", "GRAVH1.AVT",
        "GRAVY1.ANS", "GRAVY1.AVT"}) {
    const std::vector<Finding> f =
        checkTemplate(name, sourceFile(std::string("examples/") + name), kindOfName(name));
    for (const Finding& each : f) ADD_FAILURE() << findingLine(name, each);
  }
}

TEST(TemplateCodes, EveryModeListsItsCodesAndKnowsThem) {
  for (const TemplateMode& m : templateModes()) {
    const std::vector<CodeLine> lines = m.codeLines();
    ASSERT_FALSE(lines.empty()) << m.name;
    for (const CodeLine& l : lines) {
      // A form such as "@TMdd" has letters where digits belong and cannot be looked up as listed,
      // so the test keeps to literal three-byte codes. The blanks added below give the lookup
      // something after the code.
      if (l.code.find_first_of("dd") != std::string::npos || l.code.size() != 3) continue;
      EXPECT_TRUE(m.codeAt(l.code + "   ", 0).known) << l.code;
    }
  }
  // Covers a directory part and lower case, then the fallback to the day bulletin's prefix.
  EXPECT_EQ(modeOfName("/bbs/gravh7.avt").prefix, "GRAVH");
  EXPECT_EQ(modeOfName("MINE.ANS").prefix, "GRAVU");
}

}  // namespace
}  // namespace vornel::screen
