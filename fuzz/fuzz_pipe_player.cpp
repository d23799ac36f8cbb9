// libFuzzer entry point; the properties live in check_pipe_player.cpp.
#include <cstddef>
#include <cstdint>

#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vornel::fuzz::checkPipePlayer({reinterpret_cast<const char*>(data), size});
  return 0;
}
