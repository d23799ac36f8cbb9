#include "log/classify.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "dos/errors.h"
#include "dos/strings.h"

namespace vornel {
namespace {

using LineField = std::string DayStats::*;
using CountField = std::int16_t DayStats::*;

enum class Case : std::uint8_t { exact, any };

// Lines are told apart by their first 10 bytes (short keys) or 18 (long
// keys and the header), after leading blanks and a time stamp.
constexpr std::size_t shortKeyLength = 10;
constexpr std::size_t longKeyLength = 18;

// Whether `text` begins with `key`, both at least `length` bytes long. The
// fixed length lets the compiler compare a few words in place of a call.
template <std::size_t length>
bool beginsWithKey(std::string_view text, std::string_view key, Case match) {
  if (match == Case::exact) return std::memcmp(text.data(), key.data(), length) == 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (asciiLower(text[i]) != asciiLower(key[i])) return false;
  }
  return true;
}

// Renegade 1.19 on writes "Log"; the older releases "log".
constexpr std::string_view headerKey = "Renegade SysOp log";
// Renegade 1.30 on (and its builds since November 2021) centre the header:
// "-- Renegade SysOp Log for 10-26-2021 --".
constexpr std::string_view centredHeaderOpening = "-- ";
constexpr std::string_view centredHeaderClosing = "--";

struct ShortKey {
  std::string_view key;
  Case match;
  LineField capture;  // a summary line, kept whole
  CountField count;   // an event line
  bool callersWordsNext = false;
  LineField clears = nullptr;  // the other line of the same place
};

// Renegade 1.19 to 1.25 write "Timebank:" for the menu transactions but
// "TimeBank:" at logon, hence the caseless time-bank keys.
constexpr std::array shortKeys = {
    ShortKey{"Total mins", Case::exact, &DayStats::totalMinsLine, nullptr, false,
             &DayStats::activityLine},
    ShortKey{"Percent of", Case::exact, &DayStats::percentLine, nullptr, false,
             &DayStats::callersLine},
    ShortKey{"New users.", Case::exact, &DayStats::newUsersLine, nullptr},
    ShortKey{"Public pos", Case::exact, &DayStats::publicPostsLine, nullptr},
    ShortKey{"Private ma", Case::exact, &DayStats::privateMailLine, nullptr},
    ShortKey{"Downloads ", Case::exact, &DayStats::downloadsLine, nullptr},
    ShortKey{"Uploads to", Case::exact, &DayStats::uploadsLine, nullptr},
    ShortKey{"Opened doo", Case::exact, nullptr, &DayStats::doorsOpened},
    ShortKey{"-= Hung Up", Case::exact, nullptr, &DayStats::droppedCarriers},
    // Up to the 1.25 release the reason the caller typed follows on a line
    // of its own, at column 1: free text that may look like any event.
    ShortKey{"Chat attem", Case::exact, nullptr, &DayStats::chatAttempts, true},
    ShortKey{"Added choi", Case::exact, nullptr, &DayStats::newChoices},
    ShortKey{"Added topi", Case::exact, nullptr, &DayStats::newTopics},
    // What every Renegade release actually writes for a new topic.
    ShortKey{"Added voti", Case::exact, nullptr, &DayStats::newTopics},
    ShortKey{"Voting boo", Case::exact, nullptr, &DayStats::votingBoothEntries},
    ShortKey{"Chatted fo", Case::exact, nullptr, &DayStats::chatsEntered},
    ShortKey{"TimeBank: ", Case::any, nullptr, &DayStats::timeBankEntries},
    // Renegade 1.30 on: the summary as "Callers         : 7" and so on, in
    // the places of the lines they replace, and the one-line page.
    // After the classic keys, so those always win.
    ShortKey{"Callers   ", Case::exact, &DayStats::callersLine, nullptr, false,
             &DayStats::percentLine},
    ShortKey{"Activity  ", Case::exact, &DayStats::activityLine, nullptr, false,
             &DayStats::totalMinsLine},
    ShortKey{"New Users ", Case::exact, &DayStats::newUsersLine, nullptr},
    ShortKey{"Public Pos", Case::exact, &DayStats::publicPostsLine, nullptr},
    ShortKey{"Private Ma", Case::exact, &DayStats::privateMailLine, nullptr},
    ShortKey{"Uploads   ", Case::exact, &DayStats::uploadsLine, nullptr},
    ShortKey{"Paged SysO", Case::exact, nullptr, &DayStats::chatAttempts},
};

struct LongKey {
  std::string_view key;
  Case match;
  CountField count;  // a packet line
  CountField sum;    // a time-bank transaction
  long amountFrom;   // where its minutes start in the trimmed line
};

constexpr std::array longKeys = {
    LongKey{"TimeBank: Withdrew", Case::any, nullptr, &DayStats::minsWithdrawn, 20},
    LongKey{"TimeBank: Deposite", Case::any, nullptr, &DayStats::minsDeposited, 21},
    LongKey{"Downloaded QWK pac", Case::exact, &DayStats::qwkDownloads, nullptr, 0},
    LongKey{"Uploaded REP packe", Case::exact, &DayStats::repUploads, nullptr, 0},
};

static_assert(std::ranges::all_of(shortKeys, [](const ShortKey& k) { return k.key.size() == shortKeyLength; }));
static_assert(std::ranges::all_of(longKeys, [](const LongKey& k) { return k.key.size() == longKeyLength; }) &&
              headerKey.size() == longKeyLength);

// From 1.19 on a QWK packet goes through the ordinary download code:
// Downloaded "DARKSIDE.QWK" from Offline Mail.
constexpr std::string_view qwkDownloadStart = "Downloaded \"";
constexpr std::string_view qwkDownloadArea = ".QWK\" from Offline Mail";
// or through the batch queue, where a packet's area is "QWK Download" and
// a *.QWK from any other area is an ordinary file:
// Batch downloaded: "DARKSIDE.QWK" from QWK Download.
constexpr std::string_view batchDownloadStart = "Batch downloaded: \"";
constexpr std::string_view batchQwkEnd = ".QWK\" from QWK Download.";

// Every key above, for a scan that passes over the lines no key can match,
// and for the candidates below.
constexpr auto allLineKeys = [] {
  std::array<LineKey, shortKeys.size() + longKeys.size() + 4> keys{};
  std::size_t n = 0;
  for (const ShortKey& k : shortKeys) keys[n++] = {k.key, k.match == Case::any, '\0'};
  for (const LongKey& k : longKeys) keys[n++] = {k.key, k.match == Case::any, '\0'};
  keys[n++] = {headerKey, true, '\0'};
  // "-- " has no letters to fold.
  keys[n++] = {"-- Renegade SysOp log", true, '\0'};
  keys[n++] = {qwkDownloadStart, false, qwkDownloadArea[1]};
  keys[n++] = {batchDownloadStart, false, batchQwkEnd[1]};
  return keys;
}();
static_assert(allLineKeys[allLineKeys.size() - 3].text.substr(0, 3) == centredHeaderOpening &&
              allLineKeys[allLineKeys.size() - 3].text.substr(3) == headerKey);

// Where each kind of key sits in allLineKeys.
constexpr std::size_t firstLongKey = shortKeys.size();
constexpr std::size_t firstHeaderKey = firstLongKey + longKeys.size();  // then the centred one
constexpr std::size_t firstQwkStart = firstHeaderKey + 2;
static_assert(allLineKeys[firstHeaderKey].text == headerKey &&
              allLineKeys[firstQwkStart].text == qwkDownloadStart &&
              allLineKeys[firstQwkStart + 1].text == batchDownloadStart &&
              allLineKeys.size() == firstQwkStart + 2);

// Keys of allLineKeys, one bit each in its order.
using KeySet = std::uint32_t;
static_assert(allLineKeys.size() <= 32);

constexpr KeySet keysFrom(std::size_t first, std::size_t count) {
  return ((KeySet{1} << count) - 1) << first;
}
constexpr KeySet shortKeySet = keysFrom(0, shortKeys.size());
constexpr KeySet longKeySet = keysFrom(firstLongKey, longKeys.size());
constexpr KeySet headerKeySet = keysFrom(firstHeaderKey, 2);
constexpr KeySet qwkStartSet = keysFrom(firstQwkStart, 2);

// Places where the keys differ, all within the shortest key: a line is
// compared only with the keys that have its bytes there, which leaves it
// one short key at most and nearly always one key or none.
constexpr std::array<std::size_t, 6> tellingPlaces = {0, 1, 4, 6, 7, 8};
static_assert(std::ranges::all_of(allLineKeys, [](const LineKey& k) {
  return k.text.size() >= shortKeyLength && tellingPlaces.back() < shortKeyLength;
}));

// Whether no line has the bytes of both keys at every telling place.
constexpr bool toldApart(const ShortKey& a, const ShortKey& b) {
  return std::ranges::any_of(tellingPlaces, [&](std::size_t p) {
    const bool exact = a.match == Case::exact && b.match == Case::exact;
    return exact ? a.key[p] != b.key[p] : asciiLower(a.key[p]) != asciiLower(b.key[p]);
  });
}
static_assert([] {
  for (std::size_t i = 0; i < shortKeys.size(); ++i) {
    for (std::size_t j = i + 1; j < shortKeys.size(); ++j) {
      if (!toldApart(shortKeys[i], shortKeys[j])) return false;
    }
  }
  return true;
}());

// For each telling place and byte, the keys with that byte there.
constexpr auto keysByPlace = [] {
  std::array<std::array<KeySet, 256>, tellingPlaces.size()> table{};
  for (std::size_t k = 0; k < allLineKeys.size(); ++k) {
    const LineKey& key = allLineKeys[k];
    for (std::size_t p = 0; p < tellingPlaces.size(); ++p) {
      const char c = key.text[tellingPlaces[p]];
      for (const char form : {c, key.caseless ? asciiUpper(c) : c, key.caseless ? asciiLower(c) : c}) {
        table[p][static_cast<unsigned char>(form)] |= KeySet{1} << k;
      }
    }
  }
  return table;
}();

// The keys that may begin `trimmedLine`, which is at least as long as the
// shortest key.
template <std::size_t... place>
KeySet candidateKeys(std::string_view trimmedLine, std::index_sequence<place...>) {
  return (keysByPlace[place][static_cast<unsigned char>(trimmedLine[tellingPlaces[place]])] & ...);
}
KeySet candidateKeys(std::string_view trimmedLine) {
  return candidateKeys(trimmedLine, std::make_index_sequence<tellingPlaces.size()>());
}

// The index of the lowest key of `set`, which then leaves the set.
int takeLowest(KeySet& set) {
  const int i = std::countr_zero(set);
  set &= set - 1;
  return i;
}

// What each count and sum is, for the message when it leaves its range.
constexpr std::array<std::pair<std::int16_t DayStats::*, std::string_view>, 12> figureWords = {{
    {&DayStats::doorsOpened, "the count of doors opened"},
    {&DayStats::droppedCarriers, "the count of dropped carriers"},
    {&DayStats::chatAttempts, "the count of chat attempts"},
    {&DayStats::newChoices, "the count of new voting choices"},
    {&DayStats::newTopics, "the count of new voting topics"},
    {&DayStats::votingBoothEntries, "the count of voting booth entries"},
    {&DayStats::chatsEntered, "the count of chats entered"},
    {&DayStats::timeBankEntries, "the count of time bank entries"},
    {&DayStats::minsWithdrawn, "the minutes withdrawn from the time bank"},
    {&DayStats::minsDeposited, "the minutes deposited in the time bank"},
    {&DayStats::qwkDownloads, "the count of QWK downloads"},
    {&DayStats::repUploads, "the count of REP uploads"},
}};

// `amount` added to a figure, stopping the run (error 6, naming the figure)
// where it would leave the 16-bit range rather than wrap.
void addTo(DayStats& stats, std::int16_t DayStats::*figure, double amount) {
  const double sum = static_cast<double>(stats.*figure) + amount;
  try {
    stats.*figure = roundToInt16(sum);
  } catch (const RunError& e) {
    std::string_view what = "a figure";
    for (const auto& [field, words] : figureWords) {
      if (field == figure) what = words;
    }
    throw RunError(e.number(), e.channel(),
                   std::string(what) + (sum < 0 ? " fell below -32,768" : " passed 32,767"));
  }
}

void countOne(DayStats& stats, std::int16_t DayStats::*counter) {
  // Below its limit a count goes up by one exactly: only the limit needs
  // the sum's rounding and its error.
  if (stats.*counter < std::numeric_limits<std::int16_t>::max()) {
    ++(stats.*counter);
  } else {
    addTo(stats, counter, 1.0);
  }
}

std::string lastWord(std::string_view line) {
  const std::string text = trimTrailing(line);
  const auto blank = text.rfind(' ');
  return blank == std::string::npos ? text : text.substr(blank + 1);
}

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Here, for classifyLine to have it inline.
inline bool beginsWithTimeStamp(std::string_view text) {
  // Most lines have no stamp: their first byte tells.
  if (text.size() < timeStampLength || text[0] != '[') return false;
  constexpr std::array<std::size_t, 6> digitsAt = {1, 2, 4, 5, 7, 8};
  for (const std::size_t i : digitsAt) {
    if (!isDigit(text[i])) return false;
  }
  return text[3] == ':' && text[6] == ':' && text[9] == ' ' &&
         (text[10] == 'A' || text[10] == 'P') && text[11] == 'M' && text[12] == ']';
}

}  // namespace

bool startsWithTimeStamp(std::string_view text) { return beginsWithTimeStamp(text); }

namespace {

// How many blanks `text` begins with. Eight bytes at a time: the count
// differs from line to line, and a loop over bytes mispredicts its end.
inline std::size_t leadingBlanks(std::string_view text) {
  constexpr std::uint64_t blanks = 0x2020202020202020;
  std::size_t n = 0;
  for (; text.size() - n >= sizeof blanks; n += sizeof blanks) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + n, sizeof word);
    if (const std::uint64_t others = word ^ blanks; others != 0) {
      // The first byte that is not a blank is the lowest one in memory.
      const int bits = std::endian::native == std::endian::little ? std::countr_zero(others)
                                                                  : std::countl_zero(others);
      return n + static_cast<std::size_t>(bits) / 8;
    }
  }
  while (n < text.size() && text[n] == ' ') ++n;
  return n;
}

std::string_view withoutLeadingBlanks(std::string_view line) {
  line.remove_prefix(leadingBlanks(line));
  return line;
}

// The trimmed line without its time stamp and the blanks after it.
std::string_view withoutTimeStamp(std::string_view trimmedLine) {
  if (!beginsWithTimeStamp(trimmedLine)) return trimmedLine;
  return withoutLeadingBlanks(trimmedLine.substr(timeStampLength));
}

bool isHeader(std::string_view trimmedLine) {
  return trimmedLine.size() >= longKeyLength &&
         beginsWithKey<longKeyLength>(trimmedLine, headerKey, Case::any);
}

bool isCentredHeader(std::string_view trimmedLine) {
  return trimmedLine.starts_with(centredHeaderOpening) &&
         isHeader(trimmedLine.substr(centredHeaderOpening.size()));
}

// The last word once the closing "--" is gone.
std::string centredHeaderDate(std::string_view line) {
  std::string text = trimTrailing(line);
  if (text.ends_with(centredHeaderClosing)) {
    text = trimTrailing(std::string_view(text).substr(0, text.size() - centredHeaderClosing.size()));
  }
  return lastWord(text);
}

std::string_view withoutTrailingBlanks(std::string_view line) {
  const auto last = line.find_last_not_of(' ');
  return line.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

bool isQwkDownload(std::string_view trimmedLine) {
  if (trimmedLine.starts_with(qwkDownloadStart)) return findFirst(trimmedLine, qwkDownloadArea) > 0;
  // The area name is the whole rest of the line: "QWK Downloads" is another.
  return trimmedLine.starts_with(batchDownloadStart) &&
         withoutTrailingBlanks(trimmedLine).ends_with(batchQwkEnd);
}

}  // namespace

std::span<const LineKey> lineKeys() { return allLineKeys; }

namespace {

// A short key that counts, matched byte for byte, that no longer key, header
// or QWK line begins with: classifyLine counts it and does nothing else.
constexpr bool settlesAlone(std::size_t index) {
  if (index >= shortKeys.size()) return false;
  const ShortKey& entry = shortKeys[index];
  if (entry.count == nullptr || entry.match != Case::exact) return false;
  for (std::size_t k = firstLongKey; k < allLineKeys.size(); ++k) {
    bool shares = true;
    for (std::size_t i = 0; i < shortKeyLength; ++i) {
      shares = shares && asciiLower(allLineKeys[k].text[i]) == asciiLower(entry.key[i]);
    }
    if (shares) return false;
  }
  return true;
}

constexpr auto settlingKeys = [] {
  std::array<bool, allLineKeys.size()> settles{};
  for (std::size_t k = 0; k < settles.size(); ++k) settles[k] = settlesAlone(k);
  return settles;
}();
constexpr bool settles(std::string_view key) {
  for (std::size_t k = 0; k < allLineKeys.size(); ++k) {
    if (allLineKeys[k].text == key) return settlingKeys[k];
  }
  return false;
}
// A count of its own settles; a caseless key, a summary line and a key that
// a longer key begins with do not.
static_assert(settles("Opened doo") && settles("Chat attem") && !settles("TimeBank: ") &&
              !settles("Total mins"));

}  // namespace

bool keySettlesLine(std::size_t index) { return index < settlingKeys.size() && settlingKeys[index]; }

NextLine countSettledLine(std::size_t index, DayStats& stats) {
  const ShortKey& entry = shortKeys[index];
  countOne(stats, entry.count);
  return entry.callersWordsNext ? NextLine::callersWords : NextLine::anyLine;
}

NextLine classifyLine(std::string_view currentLine, DayStats& stats) {
  // Views, not copies: this runs once for every line of the log.
  const std::string_view withStamp = withoutLeadingBlanks(currentLine);
  // Key positions, the time-bank amounts' included, count from after a stamp.
  const std::string_view trimmedLine = withoutTimeStamp(withStamp);
  const bool stamped = trimmedLine.size() != withStamp.size();

  // A line too short for any key means nothing for the figures.
  if (trimmedLine.size() < shortKeyLength) return NextLine::anyLine;
  const KeySet candidates = candidateKeys(trimmedLine);

  if ((candidates & headerKeySet) != 0) {
    if (isHeader(trimmedLine)) {
      // The last word, not a fixed width: dates are 8 or 10 characters long.
      stats.logDate = lastWord(currentLine);
      return NextLine::anyLine;
    }
    if (isCentredHeader(trimmedLine)) {
      stats.logDate = centredHeaderDate(currentLine);
      return NextLine::anyLine;
    }
  }

  for (KeySet set = candidates & shortKeySet; set != 0;) {
    const ShortKey& entry = shortKeys[static_cast<std::size_t>(takeLowest(set))];
    if (!beginsWithKey<shortKeyLength>(trimmedLine, entry.key, entry.match)) continue;
    if (entry.capture != nullptr) {
      // A stamped summary line is kept as if written without the stamp
      // (Renegade writes none there, but a log may have been edited).
      stats.*entry.capture = std::string(stamped ? trimmedLine : currentLine);
      if (entry.clears != nullptr) (stats.*entry.clears).clear();
    } else {
      countOne(stats, entry.count);
      if (entry.callersWordsNext) return NextLine::callersWords;
    }
    break;
  }

  const KeySet longCandidates = trimmedLine.size() < longKeyLength ? 0 : candidates & longKeySet;
  for (KeySet set = longCandidates >> firstLongKey; set != 0;) {
    const LongKey& entry = longKeys[static_cast<std::size_t>(takeLowest(set))];
    if (!beginsWithKey<longKeyLength>(trimmedLine, entry.key, entry.match)) continue;
    if (entry.sum != nullptr) {
      // The whole rest of the line: amounts of three digits and more exist.
      const double amount =
          textToNumber(midOf(trimmedLine, entry.amountFrom, static_cast<long>(maxStringLength)));
      addTo(stats, entry.sum, amount);
    } else {
      countOne(stats, entry.count);
    }
    return NextLine::anyLine;
  }

  if ((candidates & qwkStartSet) != 0 && isQwkDownload(trimmedLine)) countOne(stats, &DayStats::qwkDownloads);
  return NextLine::anyLine;
}

}  // namespace vornel
