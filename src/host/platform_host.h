#pragma once
// The host of the platform the program was built for; the build picks the
// one source file that defines it.

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace vornel {

std::unique_ptr<Host> makePlatformHost();

/// The arguments the program was started with, after its name, as the
/// bytes the program works in.
std::vector<std::string> commandArguments(int argc, char** argv);

}  // namespace vornel
