// Writes a generated Renegade HISTORY.DAT (the 132-byte records of 1.20 on)
// for the year run's benchmark: DAYS whole days ending 12-31-2026, then the
// current day's record, every counter of it 0.
//
//   vornel_historygen DAYS FILE

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void put32(std::string& out, std::int64_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xff);
}

// 2026-12-31 as days since 1970-01-01.
constexpr std::int64_t lastDay = 20818;

void putDay(std::string& out, std::int64_t day, std::int64_t n, bool whole) {
  put32(out, day * 86400 + 1);
  const std::int64_t calls = whole ? 5 + n % 23 : 0;
  const std::int64_t counters[11] = {calls * 21, calls,      calls / 7,  calls / 2,
                                     calls / 4,  n % 2,      0,          calls / 9,
                                     calls / 3,  calls * 40, calls * 300};
  for (const std::int64_t c : counters) put32(out, whole ? c : 0);
  for (int slot = 0; slot < 21; ++slot) put32(out, slot == 19 ? calls : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vornel_historygen DAYS FILE\n");
    return 2;
  }
  const std::int64_t days = std::strtoll(argv[1], nullptr, 10);
  std::string out;
  for (std::int64_t n = 0; n < days; ++n) putDay(out, lastDay - days + 1 + n, n, true);
  putDay(out, lastDay + 1, 0, false);
  std::FILE* f = std::fopen(argv[2], "wb");
  if (f == nullptr || std::fwrite(out.data(), 1, out.size(), f) != out.size() ||
      std::fclose(f) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
