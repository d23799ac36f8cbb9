#pragma once
// One run of the program, from the command tail to the exit status.

#include <cstdint>
#include <string>
#include <vector>

#include "bulletin/templates.h"
#include "host/host.h"
#include "log/day_stats.h"
#include "log/summary_values.h"
#include "run/channels.h"

namespace vornel {

/// Everything one run owns; nothing outlives it.
struct RunContext {
  explicit RunContext(Host& h) : host(h), channels(h), random(h.hundredthsSinceMidnight()) {}

  Host& host;
  Channels channels;
  RandomSequence random;

  std::vector<std::string> argList;
  std::int16_t argCount = 0;
  std::string logPath;
  std::string outputBase;
  std::string argument3;
  std::string pipeColour4;
  std::string pipeColour5;
  std::string ascName;
  std::string ansName;
  std::string avtName;

  TemplateList templateList;
  std::int16_t templateCount = 0;
  std::int16_t templateIndex = 0;
  std::string templateName;
  int templateChannel = 0;

  DayStats dayStats;
  SummaryValues summaryValues;

  /// Where the run is, for the stop report.
  int step = 0;
  const char* module = "VORNEL30";
};

/// Runs the program on a command tail and gives its exit status: 0 after a
/// complete run or the usage line, the error's number after a stop.
int runVornel(Host& host, const std::string& commandTail);

/// The stop report's line for an error raised at `step` in `module`.
std::string stopReportLine(int number, const char* module, int step, int channel);

}  // namespace vornel
