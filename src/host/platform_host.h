#pragma once
// The host of the system the program was built for; each host's source
// file defines it, and the build links exactly one of them.

#include <memory>

#include "host/host.h"

namespace vornel {

std::unique_ptr<Host> makePlatformHost();

}  // namespace vornel
