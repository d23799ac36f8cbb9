#pragma once
// Renegade's HISTORY.DAT: one fixed record a day since the board was
// installed, in one of two layouts, read whole and checked.
//
// Renegade 1.20 to 1.40: 132 bytes, a date count (seconds since 1970 at
// the day's first second), eleven counters and 21 counters of calls by
// connection speed, each a signed little-endian 32-bit number. Y2Ka2:
// 65 bytes, the date as a Pascal string of ten characters MM-DD-YYYY,
// five unsigned 16-bit speed counters (always 0 there), the same eleven.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/channels.h"
#include "log/date_count.h"

namespace vornel {

enum class HistoryLayout { y2ka2, r120 };

inline constexpr std::size_t y2ka2RecordSize = 65;
inline constexpr std::size_t r120RecordSize = 132;
std::size_t recordSize(HistoryLayout layout);

/// The eleven counters every layout has, in the file's order.
namespace counter {
inline constexpr std::size_t minutes = 0;
inline constexpr std::size_t calls = 1;
inline constexpr std::size_t newUsers = 2;
inline constexpr std::size_t posts = 3;
inline constexpr std::size_t mail = 4;
inline constexpr std::size_t feedback = 5;
inline constexpr std::size_t errors = 6;
inline constexpr std::size_t uploads = 7;
inline constexpr std::size_t downloads = 8;
inline constexpr std::size_t uploadKb = 9;
inline constexpr std::size_t downloadKb = 10;
inline constexpr std::size_t count = 11;
}  // namespace counter

/// Slots of the calls by speed from 1.20 on: 0 any other speed, then
/// 300 bps (1) up to 115,200 bps (20).
inline constexpr std::size_t speedSlots = 21;
extern const std::array<std::int32_t, speedSlots> slotSpeeds;  ///< bps; 0 for slot 0

struct HistoryRecord {
  std::int64_t number = 0;  ///< its place in the file, 1 the first
  /// Days since 1970-01-01; nothing for a date that names no day.
  std::optional<std::int64_t> day;
  std::array<std::int32_t, counter::count> counters{};
  std::array<std::int32_t, speedSlots> speeds{};  ///< all 0 in Y2Ka2
};

/// The layout a file's first bytes show: a Y2Ka2 record begins with its
/// date's length, 10, and MM-DD-YYYY's digits and dashes; any other file
/// is of 1.20 on, whose record begins with a date count.
HistoryLayout layoutOf(std::string_view bytes);

/// The record whose bytes (recordSize(layout) of them) are `bytes`; the
/// `number`th of its file.
HistoryRecord readHistoryRecord(std::string_view bytes, HistoryLayout layout, std::int64_t number);
/// The same into `record`, every field of it written.
void readHistoryRecordInto(std::string_view bytes, HistoryLayout layout, std::int64_t number,
                           HistoryRecord& record);

/// A 1.20 record's date and counters into `record` (all but its number).
/// Inline, as it is read once a record: on a little-endian machine the
/// counters lie as the record's arrays hold them.
inline void readR120Into(const char* bytes, HistoryRecord& record) {
  if constexpr (std::endian::native == std::endian::little) {
    std::int32_t count;
    std::memcpy(&count, bytes, sizeof count);
    record.day = dayNumberOfCount(count);
    std::memcpy(record.counters.data(), bytes + 4, sizeof record.counters);
    std::memcpy(record.speeds.data(), bytes + 4 + sizeof record.counters, sizeof record.speeds);
  } else {
    readHistoryRecordInto(std::string_view(bytes, r120RecordSize), HistoryLayout::r120,
                          record.number, record);
  }
}

/// The records of the file open on a channel, one at a time: a year of
/// them or the most the history editor keeps take no more memory than one
/// block of them.
class HistoryReader {
 public:
  /// Reads the first block: the layout is told from its first bytes.
  HistoryReader(Channels& channels, int channel);

  HistoryLayout layout() const { return layout_; }
  /// The next whole record into `record`; false at the end of the file.
  /// Inline, as it is asked once a record; the block is filled out of line.
  bool next(HistoryRecord& record) {
    if (held_ - at_ < size_) {
      fill();
      if (held_ - at_ < size_) return false;
    }
    const char* bytes = block_.get() + at_;
    at_ += size_;
    record.number = ++number_;
    if (layout_ == HistoryLayout::r120) {
      readR120Into(bytes, record);
    } else {
      readHistoryRecordInto(std::string_view(bytes, size_), layout_, number_, record);
    }
    return true;
  }
  /// At the end: the bytes after the last whole record, and all read.
  std::size_t strayBytes() const { return held_ - at_; }
  std::uint64_t bytesRead() const { return bytesRead_; }

 private:
  void fill();

  Channels& channels_;
  int channel_;
  HistoryLayout layout_ = HistoryLayout::r120;
  std::size_t size_ = r120RecordSize;  ///< recordSize(layout_)
  std::unique_ptr<char[]> block_;      ///< whole records of either layout, about 34 KB
  std::size_t held_ = 0, at_ = 0;
  std::uint64_t bytesRead_ = 0;
  std::int64_t number_ = 0;
  bool ended_ = false;
};

}  // namespace vornel
