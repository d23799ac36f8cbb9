// libFuzzer entry point; the properties live in check_file_name.cpp.
#include <cstddef>
#include <cstdint>

#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vornel::fuzz::checkFileName({reinterpret_cast<const char*>(data), size});
  return 0;
}
