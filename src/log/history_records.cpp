/*
 * Turns the bytes of HISTORY.DAT into HistoryRecords. HistoryReader keeps one block of the file,
 * tells the layout from its first bytes and has each record decoded for that layout;
 * readHistoryRecordInto does the same for bytes a caller already holds. Nothing is judged here: a
 * negative counter is passed on as it stands, and a date that names no day leaves the record
 * without one.
 */
#include "log/history_records.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "log/date_count.h"

namespace vornel {

const std::array<std::int32_t, speedSlots> slotSpeeds = {
    0,     300,   600,   1200,  2400,  4800,  7200,  9600,  12000, 14400, 16800,
    19200, 21600, 24000, 26400, 28800, 31200, 33600, 38400, 57600, 115200};

namespace {

constexpr std::size_t y2kDateBytes = 11;  // length byte and ten characters
constexpr std::size_t y2kSpeedSlots = 5;

std::uint32_t littleEndian32(std::string_view b, std::size_t at) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
  }
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::int32_t signed32(std::string_view b, std::size_t at) {
  return static_cast<std::int32_t>(littleEndian32(b, at));
}

// Only digits and dashes are asked for, so 13-45-1999 still shows Y2Ka2. A 1.20 record could pass
// only if bytes 4 to 7, its minutes, were all such characters: 757,935,405 minutes or more.
bool looksLikeY2kDate(std::string_view b) {
  if (b.size() < y2kDateBytes || b[0] != 10) return false;
  for (std::size_t i = 1; i < y2kDateBytes; ++i) {
    const char c = b[i];
    if (!((c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

void readCounters(std::string_view b, std::size_t at, HistoryRecord& r) {
  for (std::size_t c = 0; c < counter::count; ++c) r.counters[c] = signed32(b, at + 4 * c);
}

void readR120(std::string_view b, HistoryRecord& r) {
  // On a big-endian machine readR120Into comes back here, so this call must stay in the
  // little-endian branch, or the two would call each other without end.
  if constexpr (std::endian::native == std::endian::little) {
    readR120Into(b.data(), r);
    return;
  }
  r.day = dayNumberOfCount(signed32(b, 0));
  readCounters(b, 4, r);
  for (std::size_t s = 0; s < speedSlots; ++s) r.speeds[s] = signed32(b, 48 + 4 * s);
}

void readY2ka2(std::string_view b, HistoryRecord& r) {
  // A caller may reuse one record for the whole file: without the reset, an unreadable date would
  // keep the date of the record before.
  r.day.reset();
  const std::size_t length = static_cast<unsigned char>(b[0]);
  if (length <= 10) {
    if (const auto date = readDateText(b.substr(1, length))) r.day = dayNumberOf(*date);
  }
  // The five speed counters are passed over: that release counted them
  // after writing the record, so a file's are never the day's.
  r.speeds.fill(0);
  // The counters start at 11 + 2 * 5 = 21, and their 44 bytes end the record at 65.
  readCounters(b, y2kDateBytes + 2 * y2kSpeedSlots, r);
}

}  // namespace

void readHistoryRecordInto(std::string_view bytes, HistoryLayout layout, std::int64_t number,
                           HistoryRecord& r) {
  if (layout == HistoryLayout::y2ka2) {
    readY2ka2(bytes, r);
  } else {
    readR120(bytes, r);
  }
  r.number = number;
}

std::size_t recordSize(HistoryLayout layout) {
  return layout == HistoryLayout::y2ka2 ? y2ka2RecordSize : r120RecordSize;
}

HistoryLayout layoutOf(std::string_view bytes) {
  return looksLikeY2kDate(bytes) ? HistoryLayout::y2ka2 : HistoryLayout::r120;
}

HistoryRecord readHistoryRecord(std::string_view bytes, HistoryLayout layout, std::int64_t number) {
  HistoryRecord r;
  readHistoryRecordInto(bytes, layout, number, r);
  return r;
}

namespace {
// Whole records of either layout: 3 * 65 * 132 bytes, about 25 KB.
constexpr std::size_t blockSize = 3 * y2ka2RecordSize * r120RecordSize;
}  // namespace

HistoryReader::HistoryReader(Channels& channels, int channel)
    : channels_(channels),
      channel_(channel),
      block_(std::make_unique_for_overwrite<char[]>(blockSize)) {
  // The order matters: the layout is told from the filled block, and the size from the layout. An
  // empty file counts as 1.20 and gives no record.
  fill();
  layout_ = layoutOf(std::string_view(block_.get(), held_));
  size_ = recordSize(layout_);
}

void HistoryReader::fill() {
  // What is left of the block goes first, so a record is never cut.
  std::copy(block_.get() + at_, block_.get() + held_, block_.get());
  held_ -= at_;
  at_ = 0;
  // A read may give less than was asked for; only one of 0 bytes is the end. That is remembered,
  // so a later fill reads no more.
  while (!ended_ && held_ < blockSize) {
    const std::size_t got =
        channels_.readRawBytes(channel_, block_.get() + held_, blockSize - held_);
    if (got == 0) ended_ = true;
    held_ += got;
    bytesRead_ += got;
  }
}

}  // namespace vornel
