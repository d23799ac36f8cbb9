// The screen model against renderers that owe it nothing: ansilove draws
// every shipped ANSI template, the bulletins of a run and a table of
// generated screens, and each cell of its picture must hold the model's
// background, and ink of the model's foreground exactly where the model
// has a glyph; vornel --show in an 80x25 tmux pane must read back as the
// model's glyphs and colours; and vornel --html opened in headless
// Chromium must paint each blank cell in the model's background and ask
// for nothing outside the page.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "png_image.h"
#include "screen/glyphs.h"
#include "screen/html_page.h"
#include "screen/player.h"
#include "screen/template_codes.h"
#include "screen/terminal_text.h"
#include "terminal_support.h"

namespace vornel::e2e {
namespace {

// A tool a test needs: in CI (VORNEL_CI set) its absence fails the test,
// elsewhere the test is skipped with the reason.
#define REQUIRE_TOOL(tool)                                                              \
  do {                                                                                  \
    if (!commandExists(tool)) {                                                         \
      if (std::getenv("VORNEL_CI") != nullptr) FAIL() << tool << " is not installed";   \
      GTEST_SKIP() << tool << " is not installed (Debian package " tool "): not drawn"; \
    }                                                                                   \
  } while (0)

std::uint32_t rgbOf(int vga) {
  return static_cast<std::uint32_t>(
      std::stoul(std::string(screen::vgaRgb(vga)).substr(1), nullptr, 16));
}

// Each file's bytes and the screen the model plays them to.
struct Drawn {
  std::string name;
  std::string bytes;
};

std::vector<Drawn> shippedAndBulletins(const ScratchDir& dir) {
  std::vector<Drawn> files;
  // A template as --show shows it: each code in place of its figure.
  for (const char* name : {"GRAVU1.ANS", "GRAVU2.ANS", "GRAVH1.ANS"}) {
    files.push_back({name, screen::codesInPlace(sourceFile(std::string("examples/") + name),
                                                screen::modeOfName(name))});
  }
  // The bulletins of a run on the example log, one template of each kind.
  for (const char* number : {"1", "2"}) {
    ScratchDir run;
    for (const char* name : {"ascii.hdr", "ascii.ftr", "SYSOP1.LOG"}) {
      run.write(name, sourceFile(std::string("examples/") + name));
    }
    run.write(std::string("GRAVU") + number + ".ANS",
              sourceFile(std::string("examples/GRAVU") + number + ".ANS"));
    run.write(std::string("GRAVU") + number + ".AVT",
              sourceFile(std::string("examples/GRAVU") + number + ".AVT"));
    const RunResult r = runProgram(run.path(), {"SYSOP1.LOG", "OUT", "Y", "11", "03"});
    EXPECT_EQ(r.status, 0) << r.err;
    files.push_back({std::string("OUT") + number + ".ANS", run.read("OUT.ANS").value_or("")});
  }
  (void)dir;
  return files;
}

const std::string esc = "\x1b[";
const std::vector<Drawn> generatedScreens = {
    {"colours.ans", esc + "0m" + esc + "2J" + "plain " + esc + "1;31mbright red " + esc +
                        "0;44mon blue " + esc + "1;33;42mX" + esc + "7m reversed " + esc +
                        "0;5;36mblink\r\n"},
    {"moves.ans", esc + "5;10Hat 5,10" + esc + "2Aup" + esc + "3Cright" + esc + "4Dleft" + esc +
                      "sX" + esc + "12;1HY" + esc + "uZ" + esc + "Bdown\r\n"},
    {"wrap.ans",
     std::string(80, '=') + "\r\nafter the blank row " + std::string(70, '#') + " on\r\n"},
    {"cleared.ans", "junk\r\n" + esc + "41m" + "more junk" + esc + "0m" + esc + "2J" + esc +
                        "Hclean\r\n" + esc + "1;37;45m\xb0\xb1\xb2\xdb\xdc\xdf\xc9\xcd\xbb" + esc +
                        "0m\r\n"},
};

// Every cell of ansilove's picture (8x16 pixels a cell) against the model.
void expectAnsiloveDrawsTheModel(const ScratchDir& dir, const Drawn& file) {
  SCOPED_TRACE(file.name);
  dir.write(file.name, file.bytes);
  const auto [out, ok] = shell("ansilove -q -o " + quoted(dir.at(file.name + ".png")) + " " +
                               quoted(dir.at(file.name)));
  ASSERT_TRUE(ok) << "ansilove failed";
  const std::optional<Image> image = readPng(dir.read(file.name + ".png").value_or(""));
  ASSERT_TRUE(image) << "no picture";
  ASSERT_EQ(image->width, 640);
  const screen::Screen s = screen::play(file.bytes, screen::FileKind::ansi);
  ASSERT_GE(image->height, 16 * s.rows());
  int wrong = 0;
  for (int r = 0; r < s.rows(); ++r) {
    for (int c = 0; c < screen::columns; ++c) {
      const screen::Cell& cell = s.at(r, c);
      const std::uint32_t paper = rgbOf(screen::backgroundOf(cell.attribute, false));
      const std::uint32_t ink = rgbOf(cell.attribute & 0x0F);
      const bool blank = screen::isBlankGlyph(cell.glyph);
      bool inked = false, foreign = false;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
          const std::uint32_t p = image->at(8 * c + x, 16 * r + y);
          if (p == ink && ink != paper) inked = true;
          if (p != paper && (blank || p != ink)) foreign = true;
        }
      }
      const bool right = !foreign && (blank || ink == paper || inked);
      if (!right && ++wrong <= 5) {
        ADD_FAILURE() << "row " << r + 1 << ", column " << c + 1 << ": glyph " << int(cell.glyph)
                      << ", attribute " << int(cell.attribute)
                      << (foreign ? ": a colour the model does not have" : ": no ink");
      }
    }
  }
}

TEST(ScreenModel, AnsiloveDrawsWhatTheModelHolds) {
  REQUIRE_TOOL("ansilove");
  ScratchDir dir;
  for (const Drawn& f : shippedAndBulletins(dir)) expectAnsiloveDrawsTheModel(dir, f);
  for (const Drawn& f : generatedScreens) expectAnsiloveDrawsTheModel(dir, f);
}

// A cell read back from tmux: its character and SGR colours (-1 default).
struct TerminalCell {
  char32_t glyph = U' ';
  int ink = -1;
  int paper = -1;
};

// capture-pane -e: text with SGR sequences, one line a row.
std::vector<std::vector<TerminalCell>> parseCapture(const std::string& captured) {
  std::vector<std::vector<TerminalCell>> rows(1);
  int ink = -1, paper = -1;
  const std::u32string text = decodeUtf8(captured);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\n') {
      rows.emplace_back();
    } else if (text[i] == 0x1b && i + 1 < text.size() && text[i + 1] == U'[') {
      std::size_t j = i + 2;
      std::vector<int> p(1, 0);
      for (; j < text.size() && text[j] != U'm'; ++j) {
        if (text[j] == U';') {
          p.push_back(0);
        } else {
          p.back() = p.back() * 10 + static_cast<int>(text[j] - U'0');
        }
      }
      for (std::size_t k = 0; k < p.size(); ++k) {
        const int n = p[k];
        if (n == 0) ink = paper = -1;
        if (n >= 30 && n <= 37) ink = n - 30;
        if (n >= 90 && n <= 97) ink = n - 90 + 8;
        if (n >= 40 && n <= 47) paper = n - 40;
        if (n >= 100 && n <= 107) paper = n - 100 + 8;
        if (n == 39) ink = -1;
        if (n == 49) paper = -1;
        if ((n == 38 || n == 48) && k + 2 < p.size() && p[k + 1] == 5) {
          (n == 38 ? ink : paper) = p[k + 2];
          k += 2;
        }
      }
      i = j;
    } else {
      rows.back().push_back({text[i], ink, paper});
    }
  }
  return rows;
}

TEST(ScreenModel, ShowInATerminalReadsBackAsTheModel) {
  REQUIRE_TOOL("tmux");
  ScratchDir dir;
  for (const char* name : {"GRAVU1.ANS", "GRAVU2.AVT", "GRAVH1.AVT", "ascii.hdr"}) {
    dir.write(name, sourceFile(std::string("examples/") + name));
  }
  // The text bulletin's frame, as pipe-code text.
  dir.write("FRAME.ASC", sourceFile("examples/ascii.hdr") + sourceFile("examples/ascii.ftr"));
  Terminal terminal(dir);
  ASSERT_TRUE(terminal.started()) << "tmux did not start";
  for (const char* name : {"GRAVU1.ANS", "GRAVU2.AVT", "GRAVH1.AVT", "FRAME.ASC"}) {
    SCOPED_TRACE(name);
    const RunResult shown = runProgram(dir.path(), {"--show", name});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const auto rows = parseCapture(terminal.captureWithColours(shown.out));
    const std::string bytes = dir.read(name).value_or("");
    const bool pipe = screen::kindOfName(name) == screen::FileKind::pipe;
    const screen::Screen s =
        screen::play(pipe ? bytes : screen::codesInPlace(bytes, screen::modeOfName(name)),
                     screen::kindOfName(name));
    int wrong = 0;
    for (int r = 0; r < s.rows(); ++r) {
      for (int c = 0; c < screen::columns; ++c) {
        const screen::Cell& cell = s.at(r, c);
        const auto& row = rows.at(static_cast<std::size_t>(r));
        // tmux leaves out the blanks at a row's end.
        const TerminalCell t = static_cast<std::size_t>(c) < row.size()
                                   ? row[static_cast<std::size_t>(c)]
                                   : TerminalCell{U' ', -2, -2};
        if (t.ink == -2 && screen::isBlankGlyph(cell.glyph)) continue;
        const bool right =
            t.glyph == screen::glyphCharacter(cell.glyph) &&
            t.ink == screen::sgrColour(cell.attribute & 0x0F) &&
            t.paper == screen::sgrColour(screen::backgroundOf(cell.attribute, false));
        if (!right && ++wrong <= 5) {
          ADD_FAILURE() << "row " << r + 1 << ", column " << c + 1 << ": the terminal shows "
                        << static_cast<unsigned>(t.glyph) << " in " << t.ink << " on " << t.paper
                        << ", the model " << int(cell.glyph) << " in attribute "
                        << int(cell.attribute);
        }
      }
    }
  }
}

bool runningAsRoot() { return ::geteuid() == 0; }

// Opens a page in headless Chromium: its screenshot, and every address the
// page itself asked for (the browser's own requests, such as its update
// checks, are not the page's: only the page's requests carry the file's
// site for cookies in the browser's net log).
std::vector<std::string> openInChromium(const ScratchDir& dir, const std::string& page,
                                        const std::string& shot) {
  const std::string profile = dir.at("profile-" + shot);
  const std::string command =
      "chromium --headless --disable-gpu --no-first-run --disable-background-networking "
      "--disable-component-update --disable-sync --hide-scrollbars " +
      std::string(runningAsRoot() ? "--no-sandbox " : "") + "--user-data-dir=" + quoted(profile) +
      " --log-net-log=" + quoted(dir.at(shot + ".json")) +
      " --window-size=1000,600 --screenshot=" + quoted(dir.at(shot)) + " file://" + dir.at(page) +
      " >/dev/null 2>&1";
  EXPECT_TRUE(shell(command).second) << "chromium failed";
  const std::string netLog = dir.read(shot + ".json").value_or("");
  EXPECT_FALSE(netLog.empty()) << "no net log";
  std::vector<std::string> outside;
  const std::regex url("\"url\":\"([^\"]*)\"");
  std::size_t at = 0;
  while (at < netLog.size()) {
    const std::size_t end = std::min(netLog.find('\n', at), netLog.size());
    const std::string line = netLog.substr(at, end - at);
    at = end + 1;
    if (line.find("\"site_for_cookies\":\"SiteForCookies: {site=file://") == std::string::npos)
      continue;
    std::smatch m;
    if (!std::regex_search(line, m, url)) continue;
    const std::string asked = m[1];
    if (asked.rfind("file://", 0) != 0 && asked.rfind("data:", 0) != 0) outside.push_back(asked);
  }
  return outside;
}

TEST(ScreenModel, ThePageInChromiumPaintsTheModelAndAsksForNothingOutside) {
  REQUIRE_TOOL("chromium");
  ScratchDir dir;
  for (const char* name :
       {"GRAVU1.ANS", "GRAVU1.AVT", "GRAVH1.AVT", "SYSOP1.LOG", "ascii.hdr", "ascii.ftr"}) {
    dir.write(name, sourceFile(std::string("examples/") + name));
  }
  // OUT.ANS: the template filled in with the same log's figures.
  const RunResult day = runProgram(dir.path(), {"SYSOP1.LOG", "OUT", "Y"});
  ASSERT_EQ(day.status, 0) << day.err;
  for (const auto& [file, log] : std::vector<std::pair<std::string, std::string>>{
           {"GRAVU1.ANS", "SYSOP1.LOG"}, {"GRAVH1.AVT", ""}}) {
    SCOPED_TRACE(file);
    std::vector<std::string> args = {"--html", file, "PAGE.HTM"};
    if (!log.empty()) args.insert(args.end(), {log, "Y"});
    const RunResult made = runProgram(dir.path(), args);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string page = dir.read("PAGE.HTM").value_or("");
    ASSERT_NE(page.find("<title>" + file + "</title>"), std::string::npos);
    if (!log.empty()) {
      EXPECT_NE(page.find("<p>12-21-2026</p>"), std::string::npos);
    }

    const std::vector<std::string> outside = openInChromium(dir, "PAGE.HTM", "page.png");
    for (const std::string& asked : outside) ADD_FAILURE() << "the page asked for " << asked;
    const std::optional<Image> shot = readPng(dir.read("page.png").value_or(""));
    ASSERT_TRUE(shot) << "no screenshot";
    std::string bytes = dir.read(file).value_or("");
    if (log.empty()) {
      bytes = screen::codesInPlace(bytes, screen::modeOfName(file));
    } else {
      bytes = dir.read("OUT.ANS").value_or("");  // the bulletin of the same log, below
    }
    const screen::Screen s = screen::play(bytes, screen::kindOfName(file));
    // The screen stands at the body's padding, 16 pixels in; rows are 16
    // pixels, columns as wide as the font's advance: the screen's right
    // edge, where the page's own grey begins, over 80.
    constexpr int left = 16, top = 16, rowHeight = 16;
    const std::uint32_t around = 0x202020;
    int right = 0;
    for (int r = 0; r < s.rows(); ++r) {
      int x = shot->width - 1;
      while (x > left && shot->at(x, top + r * rowHeight + rowHeight / 2) == around) --x;
      right = std::max(right, x);
    }
    const double columnWidth = (right - left + 1) / 80.0;
    ASSERT_GT(columnWidth, 6.0);
    int wrong = 0, compared = 0;
    for (int r = 0; r < s.rows(); ++r) {
      for (int c = 0; c < screen::columns; ++c) {
        const screen::Cell& cell = s.at(r, c);
        const int x = left + static_cast<int>((c + 0.5) * columnWidth);
        const int y = top + r * rowHeight + rowHeight / 2;
        std::uint32_t want = 0;
        if (screen::isBlankGlyph(cell.glyph)) {
          want = rgbOf(screen::backgroundOf(cell.attribute, false));
        } else if (cell.glyph == 0xDB) {
          want = rgbOf(cell.attribute & 0x0F);
        } else {
          continue;
        }
        ++compared;
        if (shot->at(x, y) != want && ++wrong <= 5) {
          ADD_FAILURE() << "row " << r + 1 << ", column " << c + 1 << ": " << std::hex
                        << shot->at(x, y) << " for " << want;
        }
      }
    }
    EXPECT_GT(compared, 900);
  }
  // The check of the net log sees a page that does ask for something.
  dir.write("OUTSIDE.HTM", "<html><body><img src=\"http://example.invalid/a.png\">a</body></html>");
  EXPECT_EQ(openInChromium(dir, "OUTSIDE.HTM", "outside.png"),
            std::vector<std::string>{"http://example.invalid/a.png"});
}

}  // namespace
}  // namespace vornel::e2e
