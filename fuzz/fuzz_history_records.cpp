// libFuzzer entry point; the properties live in check_history_records.cpp.
#include <cstddef>
#include <cstdint>

#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vornel::fuzz::checkHistoryRecords({reinterpret_cast<const char*>(data), size});
  return 0;
}
