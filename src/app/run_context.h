#pragma once
// What one run keeps while it goes, whatever its mode, and its numbered
// steps and channels: included by the engine and the plans.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/command.h"
#include "app/diagnostics.h"
#include "app/run_options.h"
#include "app/version.h"
#include "bulletin/templates.h"
#include "dos/channels.h"
#include "dos/errors.h"
#include "dos/run_file_system.h"
#include "host/host.h"

namespace vornel {

/// The steps of the run, in order; a stop report gives the step it stopped
/// at as the first number of its address.
namespace step {
inline constexpr int seedRandom = 1;
inline constexpr int clearScreen = 2;
inline constexpr int findAnsiTemplates = 3;
inline constexpr int makeArgList = 4;
inline constexpr int banner = 5;
inline constexpr int splitArguments = 6;
inline constexpr int usage = 7;
inline constexpr int takeArguments = 8;
inline constexpr int pickAnsiTemplate = 9;
inline constexpr int nameAnsiBulletin = 10;
inline constexpr int nameAnsiTemplate = 11;
inline constexpr int openFiles = 12;
inline constexpr int scanLog = 13;
inline constexpr int writeTextBulletin = 14;
inline constexpr int deriveValues = 15;
inline constexpr int expandAnsi = 16;
inline constexpr int closeAnsi = 17;
inline constexpr int findAvatarTemplates = 18;
inline constexpr int pickAvatarTemplate = 19;
inline constexpr int nameAvatarBulletin = 20;
inline constexpr int nameAvatarTemplate = 21;
inline constexpr int openAvatarFiles = 22;
inline constexpr int expandAvatar = 23;
inline constexpr int end = 24;
}  // namespace step

/// Which file the run keeps on which channel.
namespace channel {
inline constexpr int log = 1;
inline constexpr int textBulletin = 2;
inline constexpr int ansiBulletin = 3;
inline constexpr int header = 4;
inline constexpr int footer = 5;
// After the ANSI bulletin every channel is closed and numbering starts over.
inline constexpr int avatarTemplate = 1;
inline constexpr int avatarBulletin = 2;
}  // namespace channel

/// Everything one run owns; nothing outlives it.
struct RunContext {
  RunContext(Host& h, const RunOptions& o, const Command& c)
      : host(h),
        files(h),
        options(o),
        command(c),
        channels(files, h),
        random(h.hundredthsSinceMidnight()) {}

  Host& host;
  /// The host's files as the run sees them: each directory listed once.
  RunFileSystem files;
  RunOptions options;
  /// The command, read once before the run.
  const Command& command;
  Channels channels;
  RandomSequence random;

  std::string outputBase;
  /// Y was given: caret codes are filtered out of the log's lines.
  bool stripCarets = false;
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

  /// The channel being opened, 0 between openings.
  int openingChannel = 0;

  /// The line for people after a stop, when the step that stopped the run
  /// worded it; empty otherwise.
  std::string stopDiagnostic;

  /// Where the run is, for the stop report.
  int step = step::seedRandom;
  std::string_view module = programModule;
};

}  // namespace vornel
