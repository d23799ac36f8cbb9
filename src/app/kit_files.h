#pragma once
// The board kit built into the program (cmake/kit.cmake lists its files):
// what vornel --init writes.

#include <span>
#include <string_view>

namespace vornel {

struct KitFile {
  std::string_view name;   ///< as it is written, in the case it has in examples/
  std::string_view bytes;  ///< exactly as the file holds them
};

/// Every file of the kit, in the order they are written.
std::span<const KitFile> kitFiles();

}  // namespace vornel
