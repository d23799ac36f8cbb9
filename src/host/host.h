#pragma once
// The host layer: the only door to the operating system. A run needs all
// of it; each layer below the run takes only the part it uses (the channel
// layer a FileSystem, say), so tests can swap in FakeHost and inject faults.

#include "host/clock.h"
#include "host/console.h"
#include "host/file_system.h"

namespace vornel {

class Host : public FileSystem, public Console, public Clock, public Processes {};

}  // namespace vornel
