#pragma once
// Test aids for the log analysis: scanning bytes as a log, and the fields
// of a DayStats that differ from a fresh record, as one readable line, so
// expectations and failures name the changed fields.

#include <string>

#include "host/fake_host.h"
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
  const auto add = [&out](const char* name, const std::string& value) {
    if (!out.empty()) out += ' ';
    out += name;
    out += '=';
    out += value;
  };
  const auto text = [&add](const char* name, const std::string& value) {
    if (!value.empty()) add(name, '"' + value + '"');
  };
  const auto number = [&add](const char* name, int value) {
    if (value != 0) add(name, std::to_string(value));
  };
  text("logDate", s.logDate);
  text("totalMinsLine", s.totalMinsLine);
  text("percentLine", s.percentLine);
  text("newUsersLine", s.newUsersLine);
  text("publicPostsLine", s.publicPostsLine);
  text("privateMailLine", s.privateMailLine);
  text("downloadsLine", s.downloadsLine);
  text("uploadsLine", s.uploadsLine);
  number("doorsOpened", s.doorsOpened);
  number("droppedCarriers", s.droppedCarriers);
  number("chatAttempts", s.chatAttempts);
  number("newChoices", s.newChoices);
  number("newTopics", s.newTopics);
  number("votingBoothEntries", s.votingBoothEntries);
  number("chatsEntered", s.chatsEntered);
  number("timeBankEntries", s.timeBankEntries);
  number("minsWithdrawn", s.minsWithdrawn);
  number("minsDeposited", s.minsDeposited);
  number("qwkDownloads", s.qwkDownloads);
  number("repUploads", s.repUploads);
  return out;
}

}  // namespace vornel
