/*
 * Turns error numbers into fixed messages and builds the exception that carries them. Each
 * constructor passes the message to std::runtime_error, so what() depends on the number alone, and
 * stores whatever further detail it was given. Details not given keep the defaults from the
 * header.
 */
#include "dos/errors.h"

#include <utility>

namespace vornel {

// The texts are literals, so callers never free them. A new err constant without a case here reads
// "Unprintable error".
const char* errorMessage(int number) {
  switch (number) {
    case err::illegalFunctionCall: return "Illegal function call";
    case err::overflow: return "Overflow";
    case err::outOfMemory: return "Out of memory";
    case err::subscriptOutOfRange: return "Subscript out of range";
    case err::outOfStringSpace: return "Out of string space";
    case err::deviceFault: return "Device fault";
    case err::badFileNameOrNumber: return "Bad file name or number";
    case err::fileNotFound: return "File not found";
    case err::badFileMode: return "Bad file mode";
    case err::fileAlreadyOpen: return "File already open";
    case err::deviceIoError: return "Device I/O error";
    case err::diskFull: return "Disk full";
    case err::inputPastEnd: return "Input past end of file";
    case err::badFileName: return "Bad file name";
    case err::tooManyFiles: return "Too many files";
    case err::deviceUnavailable: return "Device unavailable";
    case err::permissionDenied: return "Permission denied";
    case err::diskNotReady: return "Disk not ready";
    case err::diskMediaError: return "Disk-media error";
    case err::pathFileAccessError: return "Path/File access error";
    case err::pathNotFound: return "Path not found";
    default: return "Unprintable error";
  }
}

RunError::RunError(int number, int channel)
    : std::runtime_error(errorMessage(number)), number_(number), channel_(channel) {}

RunError::RunError(int number, int channel, std::string cause)
    : std::runtime_error(errorMessage(number)),
      number_(number),
      channel_(channel),
      cause_(std::move(cause)) {}

// Fills hostReason_, not reason_, which stays StopReason::none. The caller chooses the number; it
// is not derived from the failure.
RunError::RunError(int number, int channel, const HostResult& failure)
    : std::runtime_error(errorMessage(number)),
      number_(number),
      channel_(channel),
      cause_(failure.cause),
      hostReason_(failure.reason),
      systemCode_(failure.code) {}

RunError::RunError(int number, int channel, StopReason reason)
    : std::runtime_error(errorMessage(number)),
      number_(number),
      channel_(channel),
      reason_(reason) {}

// Works on a copy, keeping cause and reasons. A bad name raised with channel 0 becomes, through
// onChannel(3), error 64 on channel 3.
RunError RunError::onChannel(int channel) const {
  RunError e = *this;
  e.channel_ = channel;
  return e;
}

}  // namespace vornel
