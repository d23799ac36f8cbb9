/*
 * Prepares the process, runs the arguments on the platform's host and returns the finished status.
 */
#include "app/run.h"
#include "host/platform_host.h"

int main(int argc, char** argv) {
  vornel::prepareProcess();
  const auto host = vornel::makePlatformHost();
  return vornel::finishProcess(vornel::runVornel(*host, vornel::commandArguments(argc, argv)));
}
