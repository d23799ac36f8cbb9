#pragma once
// Test aids for the log analysis: scanning bytes as a log, and the fields
// of a DayStats that differ from a fresh record, as one readable line, so
// expectations and failures name the changed fields.

#include <string>

#include "testing/fake_host.h"
#include "log/day_stats.h"
#include "log/log_scan.h"

namespace vornel {

/// The record a scan of `bytes`, as the log on channel 1, gives.
inline DayStats scanLogBytes(const std::string& bytes, bool stripCarets) {
  FakeHost host;
  host.addFile("/work/SYSOP.LOG", bytes);
  Channels ch(host);
  ch.openChannel("SYSOP.LOG", 1, ChannelMode::Input);
  DayStats stats;
  scanLog(ch, 1, stripCarets, stats);
  return stats;
}

inline std::string changedFields(const DayStats& s) {
  std::string out;
  const auto add = [&out](std::string_view name, const std::string& value) {
    if (!out.empty()) out += ' ';
    out += name;
    out += '=';
    out += value;
  };
  const auto text = [&add](std::string_view name, const std::string& value) {
    if (!value.empty()) add(name, '"' + value + '"');
  };
  const auto number = [&add](std::string_view name, int value) {
    if (value != 0) add(name, std::to_string(value));
  };
  for (const DayStatsText& t : dayStatsTexts) text(t.name, s.*t.field);
  for (const DayStatsCount& c : dayStatsCounts) number(c.name, s.*c.field);
  return out;
}

}  // namespace vornel
