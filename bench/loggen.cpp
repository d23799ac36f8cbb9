// Writes a synthetic Renegade 1.25 SysOp log (SYSOP1.LOG after the daily
// maintenance) of about the size asked for: the header, one block per call
// with the lines Renegade writes for it, colour codes and "^0" suffixes
// included, and the day's summary at the end.
//
//   vornel_loggen [--plain] SIZE FILE [SEED]    SIZE in bytes, or with K, M or G
//
// --plain writes the lines without their caret colour codes, as a log read
// without "Y" would hold them; the file is still SIZE bytes, of more calls.
//
// On stdout it prints the figures a sysop would read off the log, in the
// form the text bulletin shows them, so a run on the log can be checked.
//
// The program keeps its counts and minute sums in 16 bits and stops on an
// overflow, so no figure may pass 32,767 however big the log: each kind of
// counted event is spread evenly over the file and capped, and the bulk of
// a large log is the lines that count for nothing (transfers, posts, calls).

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// Deterministic on every platform, unlike the <random> distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  /// A value from lo to hi, both included.
  long range(long lo, long hi) {
    return lo + static_cast<long>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
  template <std::size_t N>
  std::string_view pick(const std::array<std::string_view, N>& items) {
    return items[static_cast<std::size_t>(range(0, static_cast<long>(N) - 1))];
  }

 private:
  std::uint64_t state_;
};

constexpr std::array<std::string_view, 16> userNames = {
    "Lady Jade",   "Iron Knuckles", "Mister Modem", "Night Owl",   "Phreak Show",  "Cyber Sage",
    "Blue Falcon", "Dark Angel",    "Zero Cool",    "Silent Bob",  "Captain Crunch", "Acid Burn",
    "Mad Hatter",  "Lord Vader",    "Pixel Witch",  "The Wanderer"};
constexpr std::array<std::string_view, 8> doorFiles = {
    "LORD.BAT", "BRE.BAT", "USURPER.BAT", "TW2002.BAT", "SOLAR.BAT", "GODWAR.BAT", "LORD2.BAT",
    "DARKLAND.BAT"};
constexpr std::array<std::string_view, 12> fileNames = {
    "TW2002.ZIP",  "PKZ204G.EXE", "ARJ241A.EXE", "OWLART.ZIP", "ACID0897.ZIP", "DOOM19S.ZIP",
    "QMODEM45.ZIP", "TELIX322.ZIP", "ICE1195.ZIP", "BLUEWAVE.ZIP", "FDNODE.ZIP", "GRAVITY.ZIP"};
constexpr std::array<std::string_view, 7> fileAreas = {
    "Door Games", "ANSI Art", "Utilities", "Communications", "Sysop Tools", "Offline Readers",
    "Shareware Games"};
constexpr std::array<std::string_view, 6> messageAreas = {
    "General Chatter", "Sysop Corner", "Trading Post", "Door Game Talk", "FidoNet Tech",
    "Local Events"};
constexpr std::array<std::string_view, 8> subjects = {
    "Re: Best door game?", "New file uploads",    "Looking for a modem", "Trade wars strategy",
    "Re: ANSI art pack",   "Weekend BBS meet-up", "Help with QWK reader", "Hello everyone"};
constexpr std::array<std::string_view, 6> chatReasons = {
    "Can you raise my file ratio?", "Is the sysop awake?", "Need more time please",
    "My upload credit is missing", "Question about the door games", "hello?"};
constexpr std::array<std::string_view, 5> topics = {
    "Which door should we add next?", "Favourite protocol?", "Should the board run 24 hours?",
    "Best offline reader?", "More file areas?"};
constexpr std::array<std::string_view, 6> choices = {
    "Barren Realms Elite", "Zmodem", "Blue Wave", "Yes, every night", "Legend of the Red Dragon",
    "Only on weekends"};
constexpr std::array<std::string_view, 5> speeds = {"2400 baud", "14400 baud", "28800 baud/Reliable",
                                                    "33600 baud/Reliable", "57600 baud/Reliable"};

// What any one kind of counted event or minute sum may reach.
constexpr long figureCap = 30000;

struct Figures {
  long doors = 0, hangUps = 0, chatAttempts = 0, chats = 0, timeBank = 0, deposited = 0,
       withdrawn = 0, votingBooth = 0, topics = 0, choices = 0, qwk = 0, rep = 0;
  long calls = 0, minutes = 0, newUsers = 0, publicPosts = 0, privateMail = 0, feedback = 0;
  long downloads = 0, downloadKb = 0, uploads = 0, uploadKb = 0;
};

std::string withCommas(long n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Renegade's size text: one truncated decimal, shown only when it is not 0.
std::string scaled(long amount, std::string_view smallUnit,
                   std::initializer_list<std::string_view> units) {
  if (amount < 1024) return withCommas(amount) + " " + std::string(smallUnit);
  long tenths = amount * 10 / 1024;
  auto unit = units.begin();
  while (tenths >= 10240 && unit + 1 != units.end()) {
    tenths /= 1024;
    ++unit;
  }
  std::string out = withCommas(tenths / 10);
  if (tenths % 10 != 0) out += "." + std::to_string(tenths % 10);
  return out + " " + std::string(*unit);
}
std::string kbText(long kb) { return scaled(kb, "KB", {"MB", "GB", "TB"}); }
std::string bytesText(long bytes) { return scaled(bytes, "Bytes", {"KB", "MB", "GB"}); }

std::string duration(long seconds) {
  std::string out;
  const long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  if (h > 0) out += std::to_string(h) + (h == 1 ? " Hour " : " Hours ");
  if (h > 0 || m > 0) out += std::to_string(m) + " Minutes ";
  return out + std::to_string(s) + " Seconds";
}

std::string clock(long minuteOfDay) {
  const long h = minuteOfDay / 60 % 24, m = minuteOfDay % 60;
  char text[16];
  std::snprintf(text, sizeof text, "%ld:%02ld %s", h % 12 == 0 ? 12 : h % 12, m, h < 12 ? "am" : "pm");
  return text;
}

// A caret and the byte after it go. The generator writes no caret at the
// end of a line and no two carets in a row, where the program's filter
// would take more.
std::string withoutCarets(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^') {
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

constexpr std::string_view date = "12-21-2026";
constexpr std::string_view longDate = "Mon Dec 21, 2026";

class Generator {
 public:
  Generator(std::FILE* out, long target, std::uint64_t seed, bool plain)
      : out_(out), target_(target), rnd_(seed), plain_(plain) {}

  Figures run() {
    raw("");
    raw("              Renegade SysOp Log for " + std::string(date));
    raw("^0");
    for (long node = 1; node <= 4; ++node) {
      line("");
      line("");
      line("^8--> ^1Renegade 1.25/DOS Node " + std::to_string(node) + " Loaded on 12:01 am  " +
           std::string(longDate) + "^8 <--");
    }
    // Calls spread over the day as over the file; the summary block takes
    // about 400 bytes.
    while (written_ + 400 < target_) call(1 + 1380 * written_ / target_);
    sysop("Daily maintenance ran from Waiting For Caller.");
    line("");
    summary();
    return fig_;
  }

 private:
  void raw(std::string_view text) {
    if (plain_) {
      const std::string kept = withoutCarets(text);
      writeLine(kept);
    } else {
      writeLine(text);
    }
  }
  void writeLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fwrite("\r\n", 1, 2, out_);
    written_ += static_cast<long>(text.size()) + 2;
  }
  // Renegade 1.25 ends every line it logs with "^0".
  void line(const std::string& text) { raw(text + "^0"); }
  // Event lines come indented by three blanks.
  void sysop(const std::string& text) { line("   " + text); }

  // Counted events keep to an even share of their cap over the file.
  bool allowed(long count, long step = 1) const {
    return count + step <= figureCap * (written_ + 2048) / target_ && count + step <= figureCap;
  }
  bool event(double p, long& count) {
    if (!rnd_.chance(p) || !allowed(count)) return false;
    ++count;
    return true;
  }

  void transferTotals(long bytes, long seconds) {
    const long cps = seconds > 0 ? bytes / seconds : bytes;
    sysop("^1 - Totals: 1 file, " + bytesText(bytes) + ", 0 fp, " + duration(seconds) + ", " +
          withCommas(cps) + " cps.");
  }

  void download(std::string_view file, std::string_view area, long bytes) {
    const long seconds = bytes / rnd_.range(1800, 5600) + 1;
    sysop("^1Downloaded \"^1" + std::string(file) + "^1\" from ^1" + std::string(area) + ".");
    transferTotals(bytes, seconds);
    sysop("^1 - Charges: 1 file, " + bytesText(bytes) + ", 0 fp.");
    ++fig_.downloads;
    fig_.downloadKb += bytes / 1024;
  }

  void call(long start) {
    const long node = rnd_.range(1, 4);
    const long timeOn = rnd_.range(2, 75);
    const long callerNumber = 1400 + fig_.calls;
    const bool newUser = rnd_.chance(0.03);
    ++fig_.calls;
    fig_.minutes += timeOn;
    if (newUser) ++fig_.newUsers;

    line("");
    const bool keyboard = rnd_.chance(0.02);
    line("^1Logon node " + std::to_string(node) + "^1 [" + clock(start) + "  " +
         std::string(longDate) + "]^2 (" +
         std::string(keyboard ? "Keyboard" : rnd_.pick(speeds)) + ")");
    if (rnd_.chance(0.02) && allowed(fig_.withdrawn, 30)) {
      const long mins = rnd_.range(5, 30);
      sysop("TimeBank: Withdrew " + std::to_string(mins) + " minutes at logon.");
      ++fig_.timeBank;
      fig_.withdrawn += mins;
    }
    line("^1" + std::to_string(keyboard ? 1 : callerNumber) + "^2 -- ^1" +
         std::string(keyboard ? "Sysop" : rnd_.pick(userNames)) + "^2 -- ^1Today " +
         std::to_string(rnd_.range(1, 3)));

    const long events = rnd_.range(1, 5);
    for (long e = 0; e < events; ++e) callEvent(start);

    if (event(0.15, fig_.hangUps)) line("^8-= Hung Up =-");
    line("^2Read: ^1" + std::to_string(rnd_.range(0, 60)) + "^2 / Time on: ^1" +
         std::to_string(timeOn));
    line("^1Logoff node " + std::to_string(node) + " ^1[" + clock(start + timeOn) + "  " +
         std::string(longDate) + "]");
  }

  void callEvent(long start) {
    switch (rnd_.range(0, 13)) {
      case 0:
      case 1:
        if (event(0.8, fig_.doors)) {
          const long spent = rnd_.range(60, 2700);
          sysop("Opened door " + std::string(rnd_.pick(doorFiles)) + " " +
                std::to_string(rnd_.range(1, 4)) + " on " + std::string(date) + " at " + clock(start + 2));
          sysop("Returned on " + std::string(date) + " at " + clock(start + 2 + spent / 60) +
                ". Spent " + duration(spent));
        }
        return;
      case 2:
      case 3:
      case 4:
        download(rnd_.pick(fileNames), rnd_.pick(fileAreas), rnd_.range(20000, 1500000));
        return;
      case 5: {
        const long bytes = rnd_.range(5000, 900000);
        const long seconds = bytes / rnd_.range(600, 3400) + 1;
        sysop("^1Uploaded: \"^1" + std::string(rnd_.pick(fileNames)) + "^1\" on ^1" +
              std::string(rnd_.pick(fileAreas)));
        sysop("^1 (" + bytesText(bytes) + ", " + duration(seconds) + ", " +
              withCommas(bytes / seconds) + " cps)");
        ++fig_.uploads;
        fig_.uploadKb += bytes / 1024;
        return;
      }
      case 6:
      case 7: {
        const long to = rnd_.range(0, 9);
        sysop(std::string(rnd_.pick(subjects)) + " posted on ^1" + std::string(rnd_.pick(messageAreas)));
        sysop("  To: \"" + std::string(to < 7 ? "All" : to < 9 ? rnd_.pick(userNames) : "Sysop") + "\"");
        ++(to < 7 ? fig_.publicPosts : fig_.privateMail);
        if (to == 9) ++fig_.feedback;
        return;
      }
      case 8:
        if (event(0.5, fig_.chatAttempts)) {
          sysop("^2Chat attempt:");
          line(std::string(rnd_.pick(chatReasons)));
        }
        if (event(0.4, fig_.chats)) {
          sysop("Chatted for " + duration(rnd_.range(30, 1500)) +
                (rnd_.chance(0.5) ? "  -{ Recorded in Chat.LOG }-" : ""));
        }
        return;
      case 9: {
        const long mins = rnd_.range(5, 60);
        const bool deposit = rnd_.chance(0.55);
        long& sum = deposit ? fig_.deposited : fig_.withdrawn;
        if (rnd_.chance(0.5) && allowed(sum, 60)) {
          sysop(std::string(deposit ? "Timebank: Deposited " : "Timebank: Withdrew ") +
                std::to_string(mins) + " minutes.");
          sum += mins;
          ++fig_.timeBank;
        }
        return;
      }
      case 10:
        // Renegade logs nothing for the booth itself; boards log their own
        // line from the menu, and this one reads "Voting booth visited".
        if (event(0.6, fig_.votingBooth)) {
          sysop("Voting booth visited");
          if (event(0.2, fig_.choices)) {
            line("Added choice to " + std::string(rnd_.pick(topics)) + ":");
            sysop(std::string(rnd_.pick(choices)));
          }
          if (event(0.1, fig_.topics)) sysop("Added voting topic: " + std::string(rnd_.pick(topics)));
        }
        return;
      case 11:
        if (event(0.6, fig_.qwk)) {
          sysop("QWK packet created.");
          download("VORNBBS.QWK", "Offline Mail", rnd_.range(2000, 90000));
        }
        return;
      case 12:
        if (event(0.5, fig_.rep)) {
          sysop("Uploaded REP packet");
          const long messages = rnd_.range(1, 4);
          for (long m = 0; m < messages; ++m) {
            sysop(std::string(rnd_.pick(userNames)) + " posted on ^1" + std::string(rnd_.pick(messageAreas)));
            sysop("To: All");
            ++fig_.publicPosts;
          }
        }
        return;
      default:
        if (rnd_.chance(0.05)) {
          sysop("Tried chatting (more than 3 times!)");
        } else {
          download(rnd_.pick(fileNames), rnd_.pick(fileAreas), rnd_.range(20000, 1500000));
        }
        return;
    }
  }

  void summary() {
    const long percent = fig_.minutes * 100 / 1440;
    line("Total mins active..: " + std::to_string(fig_.minutes));
    line("Percent of activity: " + std::to_string(percent) + " (" + std::to_string(fig_.calls) +
         " calls)");
    line("New users..........: " + std::to_string(fig_.newUsers));
    line("Public posts.......: " + std::to_string(fig_.publicPosts));
    line("Private mail sent..: " + std::to_string(fig_.privateMail));
    line("FeedBack sent......: " + std::to_string(fig_.feedback));
    line("Critical errors....: 0");
    line("Downloads today....: " + std::to_string(fig_.downloads) + "-" + kbText(fig_.downloadKb));
    line("Uploads today......: " + std::to_string(fig_.uploads) + "-" + kbText(fig_.uploadKb));
  }

  std::FILE* out_;
  long target_;
  long written_ = 0;
  Random rnd_;
  bool plain_;
  Figures fig_;
};

long parseSize(const char* text) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  long unit = 1;
  if (*end == 'K' || *end == 'k') unit = 1024;
  if (*end == 'M' || *end == 'm') unit = 1024 * 1024;
  if (*end == 'G' || *end == 'g') unit = 1024L * 1024 * 1024;
  if (n <= 0 || end == text || (unit > 1 && end[1] != '\0') || (unit == 1 && *end != '\0')) return -1;
  return n * unit;
}

}  // namespace

int main(int argc, char** argv) {
  const char* const program = argv[0];
  const bool plain = argc > 1 && std::string_view(argv[1]) == "--plain";
  if (plain) {
    --argc;
    ++argv;
  }
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s [--plain] SIZE FILE [SEED]   (SIZE in bytes, or e.g. 10M)\n",
                 program);
    return 2;
  }
  const long size = parseSize(argv[1]);
  if (size < 0) {
    std::fprintf(stderr, "%s: bad size %s\n", program, argv[1]);
    return 2;
  }
  const std::uint64_t seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1990;
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  static char buffer[1 << 16];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  Generator generator(out, size, seed, plain);
  const Figures f = generator.run();
  if (std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  // The figures as the text bulletin prints them.
  std::printf("Total mins active..: %ld\n", f.minutes);
  std::printf("Chat attempts.......: %ld\n", f.chatAttempts);
  std::printf("Chats entered.......: %ld\n", f.chats);
  std::printf("Time bank entries...: %ld\n", f.timeBank);
  std::printf("Mins deposited....: %ld\n", f.deposited);
  std::printf("Mins withdrawn....: %ld\n", f.withdrawn);
  std::printf("Voting booth entries: %ld\n", f.votingBooth);
  std::printf("Doors opened........: %ld\n", f.doors);
  std::printf("New topics........: %ld\n", f.topics);
  std::printf("Dropped Carriers....: %ld\n", f.hangUps);
  std::printf("New choices.......: %ld\n", f.choices);
  std::printf("QWK downloads.......: %ld\n", f.qwk);
  std::printf("REP uploads.........: %ld\n", f.rep);
  return 0;
}
