#pragma once
// Just enough of PNG to read back what ansilove and Chromium draw: 8-bit
// RGB, RGBA or palette images, not interlaced.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vornel::e2e {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  ///< 0xRRGGBB, row by row

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

/// The image in a PNG file's bytes; nothing when it is none this reads.
std::optional<Image> readPng(const std::string& bytes);

}  // namespace vornel::e2e
