#pragma once
// The day's figures, gathered by one scan of the SysOp log.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vornel {

struct DayStats {
  std::string logDate;
  std::string totalMinsLine;
  std::string percentLine;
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
};

/// Every field of the record by name, for code that treats them alike
/// (comparing, describing, filling records in tests).
struct DayStatsText {
  std::string_view name;
  std::string DayStats::*field;
};
struct DayStatsCount {
  std::string_view name;
  std::int16_t DayStats::*field;
  bool minutes;  ///< a sum of minutes rather than a count of lines
};

/// The log date, then the seven summary lines kept whole.
inline constexpr std::array<DayStatsText, 8> dayStatsTexts = {{
    {"logDate", &DayStats::logDate},
    {"totalMinsLine", &DayStats::totalMinsLine},
    {"percentLine", &DayStats::percentLine},
    {"newUsersLine", &DayStats::newUsersLine},
    {"publicPostsLine", &DayStats::publicPostsLine},
    {"privateMailLine", &DayStats::privateMailLine},
    {"downloadsLine", &DayStats::downloadsLine},
    {"uploadsLine", &DayStats::uploadsLine},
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

/// Field by field equality.
bool operator==(const DayStats& a, const DayStats& b);

}  // namespace vornel
