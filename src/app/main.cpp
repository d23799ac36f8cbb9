#include <cstdio>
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
  // For the tests: the clock's date, YYYY-MM-DD; anything else, none.
  if (const char* today = std::getenv("VORNEL_TEST_TODAY")) {
    vornel::CalendarDate date;
    if (std::sscanf(today, "%4d-%2d-%2d", &date.year, &date.month, &date.day) != 3) date = {};
    run.today = date;
  }
  const auto host = vornel::makePlatformHost(options);
  return vornel::runVornel(*host, vornel::commandArguments(argc, argv), run);
}
