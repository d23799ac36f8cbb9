#include <cstdlib>

#include "app/run.h"
#include "host/platform_host.h"

int main(int argc, char** argv) {
  vornel::prepareProcess();
  vornel::PlatformOptions options;
  // For the tests: the way of file systems without nameless files.
  if (std::getenv("VORNEL_TEST_NO_UNNAMED_FILES") != nullptr) options.unnamedFiles = false;
  vornel::RunOptions run;
  // For the tests: a wait for another run's lock that ends soon.
  if (const char* wait = std::getenv("VORNEL_TEST_LOCK_WAIT")) {
    run.lockWaitSeconds = static_cast<unsigned>(std::strtoul(wait, nullptr, 10));
  }
  const auto host = vornel::makePlatformHost(options);
  return vornel::runVornel(*host, vornel::commandArguments(argc, argv), run);
}
