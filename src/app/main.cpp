#include "app/command_line.h"
#include "app/run.h"
#include "host/platform_host.h"

int main(int argc, char** argv) {
  const auto host = vornel::makePlatformHost();
  return vornel::runVornel(*host, vornel::tailFromArguments(vornel::commandArguments(argc, argv)));
}
