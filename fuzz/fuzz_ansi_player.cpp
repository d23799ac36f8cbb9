// libFuzzer entry point; the properties live in check_ansi_player.cpp.
#include <cstddef>
#include <cstdint>

#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vornel::fuzz::checkAnsiPlayer({reinterpret_cast<const char*>(data), size});
  return 0;
}
