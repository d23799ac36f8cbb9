#pragma once
// The host of the platform the program was built for; the build picks the
// one source file that defines it.

#include <memory>

#include "host/host.h"

namespace vornel {

std::unique_ptr<Host> makePlatformHost();

}  // namespace vornel
