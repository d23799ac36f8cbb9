#pragma once
// The block scan against the line reader, a property of the log layer
// alone: checked by the log_scan fuzz target and by the log layer's tests.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vornel::fuzz {

/// scanLog of `log` with every block kernel the processor can run, each
/// with and without the day extras' watcher, against the same log read line
/// by line through the line reader: the same figures, extras, warnings and
/// error. With `failAfter`, the reads fail
/// once that many bytes are read.
/// Every count and sum starts at `startAt`, to reach the 16-bit limit soon.
void checkScanAgainstLineReader(const std::string& log, bool stripCarets, std::int16_t startAt,
                                std::size_t failAfter);

}  // namespace vornel::fuzz
