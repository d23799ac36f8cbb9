#pragma once
// The day's figures, gathered by one scan of the SysOp log.

#include <cstdint>
#include <string>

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

}  // namespace vornel
