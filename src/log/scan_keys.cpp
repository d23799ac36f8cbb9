#include "log/scan_keys.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dos/strings.h"

namespace vornel {

namespace {

bool isLetter(char c) { return asciiLower(c) != asciiUpper(c); }

// Every spelling of a key's first four bytes, in the group of the key's
// first four as folded.
void addKeyStarts(KeyStarts& starts, const LineKey& key, unsigned group) {
  for (std::size_t j = 0; j < KeyStarts::places; ++j) {
    const char c = key.text[j];
    for (const char spelling :
         {c, key.caseless ? asciiLower(c) : c, key.caseless ? asciiUpper(c) : c}) {
      const auto byte = static_cast<unsigned char>(spelling);
      if (byte >= starts.byPlace[j].size()) std::abort();  // every key is ASCII
      starts.mark(j, byte, group);
    }
  }
}

std::string foldedStart(const LineKey& key) {
  std::string start(key.text.substr(0, KeyStarts::places));
  if (key.caseless) {
    for (char& c : start) c = asciiLower(c);
  }
  return start;
}

// Keys whose first four bytes are alike share a group, so that a group lets
// few other spellings through: the distinct starts, sorted, in eight runs.
// A time stamp's first four ("[07:") are one start more: the keys follow it.
KeyStarts makeKeyStarts(std::span<const LineKey> keys) {
  const std::string stamp = "[00:";
  std::vector<std::string> starts = {stamp};
  for (const LineKey& key : keys) starts.push_back(foldedStart(key));
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  constexpr unsigned groups = 8;
  const auto groupOf = [&](const std::string& start) {
    const auto at = static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), start) - starts.begin());
    return static_cast<unsigned>(at * groups / starts.size());
  };
  KeyStarts table;
  for (const LineKey& key : keys) addKeyStarts(table, key, groupOf(foldedStart(key)));
  const unsigned stampGroup = groupOf(stamp);
  table.mark(0, '[', stampGroup);
  for (char digit = '0'; digit <= '9'; ++digit) {
    table.mark(1, static_cast<unsigned char>(digit), stampGroup);
    table.mark(2, static_cast<unsigned char>(digit), stampGroup);
  }
  table.mark(3, ':', stampGroup);
  return table;
}

KeyPrefix prefixOf(const LineKey& key) {
  KeyPrefix p;
  p.length = std::min(keyWindow, key.text.size());
  p.alsoHolds = key.alsoHolds;
  for (std::size_t i = 0; i < p.length; ++i) {
    const bool folded = key.caseless && isLetter(key.text[i]);
    const char c = folded ? asciiLower(key.text[i]) : key.text[i];
    p.value[i / 8] |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * (i % 8));
    p.bytes[i / 8] |= std::uint64_t{0xFF} << (8 * (i % 8));
    if (folded) p.fold[i / 8] |= std::uint64_t{0x20} << (8 * (i % 8));
  }
  return p;
}

// The key's byte at `place` in each case where it is caseless; every byte
// where the key is shorter.
void markTellingByte(std::array<std::uint64_t, 256>& byByte, const LineKey& key, std::size_t place,
                     std::uint64_t bit) {
  if (place >= key.text.size()) {
    for (std::uint64_t& keys : byByte) keys |= bit;
    return;
  }
  const char c = key.text[place];
  for (const char spelling : {c, key.caseless ? asciiLower(c) : c, key.caseless ? asciiUpper(c) : c}) {
    byByte[static_cast<unsigned char>(spelling)] |= bit;
  }
}

}  // namespace

ScanKeys::ScanKeys(std::span<const LineKey> watched) {
  std::vector<LineKey> keys(lineKeys().begin(), lineKeys().end());
  keys.insert(keys.end(), watched.begin(), watched.end());
  if (keys.size() > 64) std::abort();  // one bit per key
  starts = makeKeyStarts(keys);
  pairGroups.assign(2 * pairs, 0);
  for (std::size_t pair = 0; pair < 2; ++pair) {
    const auto& first = starts.byPlace[2 * pair];
    const auto& second = starts.byPlace[2 * pair + 1];
    for (std::size_t b = 0; b < second.size(); ++b) {
      for (std::size_t a = 0; a < first.size(); ++a) {
        pairGroups[pair * pairs + (b << 8 | a)] = static_cast<std::uint8_t>(first[a] & second[b]);
      }
    }
  }
  for (const LineKey& key : keys) {
    if (key.text.size() < KeyStarts::places) std::abort();  // the vector pass looks at four bytes
    const std::uint64_t bit = std::uint64_t{1} << prefixes.size();
    const char first = key.text[0];
    byFirstByte[static_cast<unsigned char>(first)] |= bit;
    if (key.caseless) {
      byFirstByte[static_cast<unsigned char>(asciiLower(first))] |= bit;
      byFirstByte[static_cast<unsigned char>(asciiUpper(first))] |= bit;
    }
    for (std::size_t t = 0; t < tellingPlaces.size(); ++t) markTellingByte(byTellingByte[t], key, tellingPlaces[t], bit);
    prefixes.push_back(prefixOf(key));
    // A watcher sees the lines its keys may begin: where it has keys of its
    // own, every line goes the whole way.
    prefixes.back().settles =
        watched.empty() && prefixes.size() <= lineKeys().size() && keySettlesLine(prefixes.size() - 1);
  }
}

const ScanKeys& dayScanKeys() {
  // Made once from the key tables; never changed after.
  static const ScanKeys keys;
  return keys;
}

}  // namespace vornel
