/*
 * Runs expandTemplate on a fake host and compares the bulletin with the expected bytes. expand()
 * stores the template, opens it on channel 6 and the bulletin on channel 3, expands, closes both
 * and returns what was written. One test feeds it literal templates against five known figures,
 * with the stress on the template's end and on the 512-byte boundary; the other builds one long
 * template from the placeholders table, so a code added there is tested too.
 */
#include "bulletin/expand.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "testing/fake_host.h"
#include "testing/values_testing.h"

namespace vornel {
namespace {

using namespace std::string_literals;

// PM has an entry with no text, which keeps an empty figure apart from an unknown code: "@PM"
// writes nothing, "@ZZ" writes "ZZ".
SummaryValues someValues() {
  return summaryValuesWith(
      {{"TM", "412"}, {"PM", ""}, {"PP", "12 new posts"}, {"LD", "06/14/96"}, {"NU", "7"}});
}

std::string expand(const std::string& templateBytes, const SummaryValues& values) {
  FakeHost host;
  host.addFile("/work/GRAVU1.ANS", templateBytes);
  Channels ch(host);
  ch.openChannel("TODAY.ANS", 3, ChannelMode::Output);
  ch.openChannel("GRAVU1.ANS", 6, ChannelMode::Input);
  expandTemplate(ch, 6, 3, values);
  // Holds for a placeholder cut short too, where expandTemplate returns from inside its loop.
  EXPECT_TRUE(ch.atEndOfFile(6));
  ch.closeAllChannels();
  return host.contents("/work/TODAY.ANS").value_or("<missing>");
}

TEST(Expand, TemplateBytesToBulletinBytes) {
  const std::string block(511, 'x');  // puts the next byte last in the first 512
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"empty", "", ""},
      {"no placeholder", "\x1b[1;34m\xc9\xcd\xbb\r\n\0end"s, "\x1b[1;34m\xc9\xcd\xbb\r\n\0end"s},
      {"Ctrl-Z first", "\x1a@TM", ""},
      {"Ctrl-Z ends the picture", "art\r\n\x1aSAUCE tail @TM", "art\r\n"},
      {"listed code", "[@TM\x1b[3C]", "[412\x1b[3D\x1b[3C]"},
      // An empty figure writes nothing, not even a cursor move.
      {"empty value", "<@PM>", "<>"},
      {"empty value between art", "\xba@PM\xba@TM\xba", "\xba\xba" "412\x1b[3D\xba"},
      {"one-byte value", "@NU", "7\x1b[1D"},
      {"twelve-byte value", "@PP", "12 new posts\x1b[12D"},
      {"two placeholders back to back", "@LD@TM", "06/14/96\x1b[8D412\x1b[3D"},
      {"lower case is no code", "@tm", "tm"},
      {"unknown code", "@ZZ!", "ZZ!"},
      {"second @ is a code byte", "@@TM", "@TM"},
      {"@ before a line end", "a@\r\nb", "a\r\nb"},
      {"code across a block boundary", block + "@TM", block + "412\x1b[3D"},
      // A placeholder cut short by the end is written as it stands.
      {"@ last", "ab@", "ab@"},
      {"@ and one byte last", "ab@T", "ab@T"},
      {"@ then Ctrl-Z", "ab@\x1aTM", "ab@"},
      {"@, one byte, Ctrl-Z", "ab@T\x1aM", "ab@T"},
      {"lone @", "@", "@"},
      {"cut short after a code", "@TM@", "412\x1b[3D@"},
      {"cut short at a block boundary", block + "@T", block + "@T"},
  };
  const SummaryValues values = someValues();
  for (const Case& c : cases) EXPECT_EQ(expand(c.in, values), c.out) << c.what;
}

TEST(Expand, EveryListedCodeIsReplaced) {
  std::array<std::string, summaryCodeCount> byIndex;
  std::string in;
  std::string out;
  for (std::size_t i = 0; i < placeholders.size(); ++i) {
    const std::string code(placeholders[i].code);
    // Three bytes for a two-letter code, such as "vTM", so the move back is ESC[3D throughout, and
    // a figure filed under the wrong code shows up.
    byIndex[i] = "v" + code;
    in += "@" + code + "\x1b[3C|";
    out += byIndex[i] + "\x1b[3D" + "\x1b[3C|";
  }
  EXPECT_EQ(expand(in, SummaryValues(byIndex)), out);
}

}  // namespace
}  // namespace vornel
