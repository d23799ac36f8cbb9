#pragma once
// The host of the platform the program was built for; the build picks the
// one source file that defines it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace vornel {

struct PlatformOptions {
  /// Bulletins are made nameless where the file system can (O_TMPFILE);
  /// cleared, they are made under a hidden name as on file systems that
  /// cannot (FAT, CIFS, NFS). A switch for the tests of both ways.
  bool unnamedFiles = true;
  /// For the tests: called with the system call's name before each system
  /// call that makes, signs, names or examines the lock file, so that a
  /// signal can be sent at each of them.
  std::function<void(const char* call)> beforeLockCall;
};

std::unique_ptr<Host> makePlatformHost(const PlatformOptions& options = {});

/// What the process does once, before the run: descriptors the caller left
/// closed are opened on the null device, interrupts remove the hidden files
/// not yet published, and a console nobody reads does not kill the run.
void prepareProcess();

/// The status the process ends with after a run that gave `status`: an
/// interrupt already under way ends it as interrupted, never with 0.
int finishProcess(int status);

/// The arguments the program was started with, after its name, as the
/// bytes the program works in.
std::vector<std::string> commandArguments(int argc, char** argv);

}  // namespace vornel
