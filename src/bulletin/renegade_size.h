#pragma once
// Transfer sizes as Renegade writes them in its day summary, read and
// written back: "2-1657k" before 1.19, "650 KB", "1,023 KB", "1.6 MB" since.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornel {

/// A size in tenths of a kilobyte: every size Renegade writes (one
/// truncated decimal of MB, GB or TB) is a whole number of them.
using TenthsOfKb = std::int64_t;

/// The size a summary figure gives ("1657k", "650 KB", "1.6 MB", "512
/// Bytes"), or nothing when it is empty or no size.
std::optional<TenthsOfKb> readRenegadeSize(std::string_view text);

/// The size the way Renegade writes one: below 1,024 KB whole kilobytes
/// with thousands commas ("1,023 KB"), from there MB, GB and TB with one
/// decimal, cut rather than rounded and left out when 0 ("1.6 MB", "1 MB").
std::string renegadeSize(TenthsOfKb size);

/// Digits with a comma every three ("2,812").
std::string withThousandsCommas(std::int64_t n);

}  // namespace vornel
