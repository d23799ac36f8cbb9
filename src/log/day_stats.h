#pragma once
// The day's figures, gathered by one scan of the SysOp log.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vornel {

struct DayStats {
  std::string logDate;
  // The day-end summary, each line kept whole. Renegade 1.30 on writes
  // "Activity" where older releases wrote "Total mins active" and "Callers"
  // where they wrote "Percent of activity"; each pair shares one place in
  // the text bulletin, so the later line of a pair clears the other.
  std::string totalMinsLine;
  std::string activityLine;
  std::string percentLine;
  std::string callersLine;
  std::string newUsersLine;
  std::string publicPostsLine;
  std::string privateMailLine;
  std::string downloadsLine;
  std::string uploadsLine;
  std::int16_t doorsOpened = 0;
  std::int16_t droppedCarriers = 0;
  std::int16_t chatAttempts = 0;
  std::int16_t newChoices = 0;
  std::int16_t newTopics = 0;
  std::int16_t votingBoothEntries = 0;
  std::int16_t chatsEntered = 0;
  std::int16_t timeBankEntries = 0;
  std::int16_t minsWithdrawn = 0;
  std::int16_t minsDeposited = 0;
  std::int16_t qwkDownloads = 0;
  std::int16_t repUploads = 0;

  bool operator==(const DayStats&) const = default;
};

/// Every field of the record by name, for code that treats them alike
/// (describing, filling records in tests).
struct DayStatsText {
  std::string_view name;
  std::string DayStats::*field;
  bool summary;  ///< a line of the day-end summary, not the header's date
};
struct DayStatsCount {
  std::string_view name;
  std::int16_t DayStats::*field;
  bool minutes;  ///< a sum of minutes rather than a count of lines
};

inline constexpr std::array<DayStatsText, 10> dayStatsTexts = {{
    {"logDate", &DayStats::logDate, false},
    {"totalMinsLine", &DayStats::totalMinsLine, true},
    {"activityLine", &DayStats::activityLine, true},
    {"percentLine", &DayStats::percentLine, true},
    {"callersLine", &DayStats::callersLine, true},
    {"newUsersLine", &DayStats::newUsersLine, true},
    {"publicPostsLine", &DayStats::publicPostsLine, true},
    {"privateMailLine", &DayStats::privateMailLine, true},
    {"downloadsLine", &DayStats::downloadsLine, true},
    {"uploadsLine", &DayStats::uploadsLine, true},
}};

inline constexpr std::array<DayStatsCount, 12> dayStatsCounts = {{
    {"doorsOpened", &DayStats::doorsOpened, false},
    {"droppedCarriers", &DayStats::droppedCarriers, false},
    {"chatAttempts", &DayStats::chatAttempts, false},
    {"newChoices", &DayStats::newChoices, false},
    {"newTopics", &DayStats::newTopics, false},
    {"votingBoothEntries", &DayStats::votingBoothEntries, false},
    {"chatsEntered", &DayStats::chatsEntered, false},
    {"timeBankEntries", &DayStats::timeBankEntries, false},
    {"minsWithdrawn", &DayStats::minsWithdrawn, true},
    {"minsDeposited", &DayStats::minsDeposited, true},
    {"qwkDownloads", &DayStats::qwkDownloads, false},
    {"repUploads", &DayStats::repUploads, false},
}};

/// Any line of the day-end summary was found (a day not yet ended has none).
bool hasDaySummary(const DayStats& stats);

}  // namespace vornel
