#pragma once
// Run-time errors. Any of them stops the run; the number is what the sysop
// sees in the stop report and as the exit status.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/file_system.h"

namespace vornel {

namespace err {
inline constexpr int illegalFunctionCall = 5;
inline constexpr int overflow = 6;
inline constexpr int outOfMemory = 7;
inline constexpr int subscriptOutOfRange = 9;
inline constexpr int outOfStringSpace = 14;
inline constexpr int deviceFault = 25;
inline constexpr int badFileNameOrNumber = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int badFileMode = 54;
inline constexpr int fileAlreadyOpen = 55;
inline constexpr int deviceIoError = 57;
inline constexpr int diskFull = 61;
inline constexpr int inputPastEnd = 62;
inline constexpr int badFileName = 64;
inline constexpr int tooManyFiles = 67;
inline constexpr int deviceUnavailable = 68;
inline constexpr int permissionDenied = 70;
inline constexpr int diskNotReady = 71;
inline constexpr int diskMediaError = 72;
inline constexpr int pathFileAccessError = 75;
inline constexpr int pathNotFound = 76;
}  // namespace err

/// What made a stop, where the step that raised it knows more than its
/// error number says and no system words tell it; the run words it.
enum class StopReason : std::uint8_t {
  none,
  bulletinNameIsLink,  ///< a bulletin's name is a symbolic link
};

/// The fixed message of an error number ("Unprintable error" for unknown ones).
const char* errorMessage(int number);

/// A run-stopping error. `channel` is the channel the failing operation
/// worked on, 0 when none; it ends up in the stop report's location.
class RunError : public std::runtime_error {
 public:
  explicit RunError(int number, int channel = 0);
  /// `cause`: what made it, in words, when the failing step knows it (the
  /// system's own error, the count that passed its limit).
  RunError(int number, int channel, std::string cause);
  RunError(int number, int channel, StopReason reason);
  /// The host's failure that made it: why, or the system's own words.
  RunError(int number, int channel, const HostResult& failure);
  /// The same error, told of `channel`.
  RunError onChannel(int channel) const;
  int number() const { return number_; }
  int channel() const { return channel_; }
  const std::string& cause() const { return cause_; }
  StopReason reason() const { return reason_; }
  HostReason hostReason() const { return hostReason_; }
  std::uint32_t systemCode() const { return systemCode_; }

 private:
  int number_;
  int channel_;
  std::string cause_;
  StopReason reason_ = StopReason::none;
  HostReason hostReason_ = HostReason::none;
  std::uint32_t systemCode_ = 0;
};

}  // namespace vornel
