#include "host/posix_host.h"
#include "run/command_line.h"
#include "run/run.h"

int main(int argc, char** argv) {
  vornel::PosixHost host;
  return vornel::runVornel(host, vornel::tailFromArgv(argc, argv));
}
