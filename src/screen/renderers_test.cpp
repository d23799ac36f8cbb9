/*
 * Plays one ANSI line and checks how terminalText() and htmlPage() write the same cells, with bit
 * 7 read as blink and then as a bright background. The page is also searched for signs that it
 * loads something from outside.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "screen/html_page.h"
#include "screen/player.h"
#include "screen/terminal_text.h"

namespace vornel::screen {
namespace {

// Bit 7 blinks, or with iCE colours brightens the background; CP437 comes
// out as Unicode in both renderers.
TEST(Renderers, ShowColoursGlyphsAndICEColours) {
  // The first attribute is 0x9E: foreground 14, background 1 and bit 7. Glyph DB is the full
  // block, E2 96 88 in UTF-8.
  const Screen s = play("\x1b[1;33;44;5m\xdb<\x1b[0m\x01", FileKind::ansi);
  const std::string blinking = terminalText(s, false);
  EXPECT_TRUE(blinking.starts_with("\x1b[0;93;44;5m\xe2\x96\x88<\x1b[0;37;40m")) << blinking;
  EXPECT_NE(blinking.find("\xe2\x98\xba"), std::string::npos);  // 01, a smiling face
  EXPECT_TRUE(terminalText(s, true).starts_with("\x1b[0;93;104m\xe2\x96\x88"));
  EXPECT_EQ(std::count(blinking.begin(), blinking.end(), '\n'), 1);

  const std::string page = htmlPage(s, "A&B", "12-21-2026", false);
  EXPECT_NE(page.find("<span class=\"f14 b1 k\">\xe2\x96\x88&lt;</span>"), std::string::npos);
  EXPECT_NE(page.find("<title>A&amp;B</title>"), std::string::npos);
  EXPECT_NE(page.find("<p>12-21-2026</p>"), std::string::npos);
  EXPECT_NE(htmlPage(s, "t", "", true).find("class=\"f14 b9\""), std::string::npos);
  for (const char* outside : {"http", "src=", "url(", "@import"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
}

}  // namespace
}  // namespace vornel::screen
