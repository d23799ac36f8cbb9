// The program the end-to-end tests run: the shipped main's run, steered by
// switches in the environment that the shipped binary never reads.
//   VORNEL_TEST_NO_UNNAMED_FILES  bulletins made under hidden names, the
//                                 way of file systems without nameless files
//   VORNEL_TEST_LOCK_WAIT         seconds to wait for another run's lock
//   VORNEL_TEST_TODAY             the clock's date, YYYY-MM-DD (else none)

#include <cstdio>
#include <cstdlib>

#include "app/run.h"
#include "host/platform_host.h"

int main(int argc, char** argv) {
  vornel::prepareProcess();
  vornel::PlatformOptions options;
  if (std::getenv("VORNEL_TEST_NO_UNNAMED_FILES") != nullptr) options.unnamedFiles = false;
  vornel::RunOptions run;
  if (const char* wait = std::getenv("VORNEL_TEST_LOCK_WAIT")) {
    run.lockWaitSeconds = static_cast<unsigned>(std::strtoul(wait, nullptr, 10));
  }
  if (const char* today = std::getenv("VORNEL_TEST_TODAY")) {
    vornel::CalendarDate date;
    if (std::sscanf(today, "%4d-%2d-%2d", &date.year, &date.month, &date.day) != 3) date = {};
    run.today = date;
  }
  const auto host = vornel::makePlatformHost(options);
  return vornel::finishProcess(vornel::runVornel(*host, vornel::commandArguments(argc, argv), run));
}
