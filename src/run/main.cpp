/*
 * Builds the platform's host and returns runVornel's result as exit status.
 */
#include "host/platform_host.h"
#include "run/command_line.h"
#include "run/run.h"

int main(int argc, char** argv) {
  const auto host = vornel::makePlatformHost();
  return vornel::runVornel(*host, vornel::tailFromArgv(argc, argv));
}
