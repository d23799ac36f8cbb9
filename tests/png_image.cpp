/*
 * Decodes a PNG held in memory into one 0xRRGGBB value per pixel, row by row from the top. The
 * chunks are gathered first, then the joined image data is inflated in one go, then each row has
 * its filter undone and its bytes turned into colours. Rows must go in order, since a filter may
 * refer to the finished row above. Palette, RGB and RGBA images without interlacing are taken,
 * with alpha dropped; greyscale gives nullopt.
 */
#include "png_image.h"

#include <zlib.h>

#include <cstdlib>

namespace vornel::e2e {

namespace {

std::uint32_t bigEndian(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// Picks the neighbour closest to a + b - c, ties going to a, then b; the order matters, as the
// encoder used the same. With a=10, b=20, c=12 the estimate is 18, the distances 8, 2 and 6, so 20
// is returned.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::optional<Image> readPng(const std::string& bytes) {
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
  Image image;
  int colourType = 0;
  int bits = 8;
  std::string palette, data;
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint32_t length = bigEndian(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    const std::string body = bytes.substr(at + 8, length);
    if (type == "IHDR") {
      image.width = static_cast<int>(bigEndian(body, 0));
      image.height = static_cast<int>(bigEndian(body, 4));
      bits = body[8];
      colourType = body[9];
      if (body[12] != 0 || (bits != 8 && colourType != 3)) return std::nullopt;
    } else if (type == "PLTE") {
      palette = body;
    } else if (type == "IDAT") {
      // The IDAT chunks are pieces of one zlib stream, cut anywhere, so none can be inflated
      // alone.
      data += body;
    }
    // Besides its body a chunk has 12 bytes: length, type and a closing CRC, four each.
    at += 12 + length;
  }
  // Zero also covers a file with no IHDR, as colourType is then still 0.
  const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : colourType == 3 ? 1 : 0;
  if (channels == 0 || image.width <= 0 || image.height <= 0) return std::nullopt;
  // Bytes a row, and a pixel (1 for palette indexes packed smaller).
  const std::size_t stride =
      (static_cast<std::size_t>(image.width) * static_cast<std::size_t>(channels * bits) + 7) / 8;
  // Each row is led by its filter byte: 10 pixels of 4 bits make a stride of 5 and 6 raw bytes.
  std::string raw((stride + 1) * static_cast<std::size_t>(image.height), '\0');
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                 reinterpret_cast<const Bytef*>(data.data()),
                 static_cast<uLong>(data.size())) != Z_OK) {
    return std::nullopt;
  }
  // The row above the first counts as all zeros.
  std::vector<unsigned char> previous(stride, 0), line(stride);
  for (int y = 0; y < image.height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * (stride + 1);
    const int filter = static_cast<unsigned char>(raw[start]);
    for (std::size_t i = 0; i < stride; ++i) {
      const int x = static_cast<unsigned char>(raw[start + 1 + i]);
      const int a = i >= static_cast<std::size_t>(channels)
                        ? line[i - static_cast<std::size_t>(channels)]
                        : 0;
      const int b = previous[i];
      const int c = i >= static_cast<std::size_t>(channels)
                        ? previous[i - static_cast<std::size_t>(channels)]
                        : 0;
      const int predictor = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? paeth(a, b, c)
                                          : 0;
      line[i] = static_cast<unsigned char>((x + predictor) & 0xFF);
    }
    for (int x = 0; x < image.width; ++x) {
      const std::size_t p = static_cast<std::size_t>(x) * static_cast<std::size_t>(channels);
      std::uint32_t rgb = 0;
      if (channels == 1) {
        const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
        // Packed indexes start at the high bits: with 2 bits, x=5 is bit 10, so byte 1 shifted
        // right by 4.
        const unsigned index =
            (line[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & ((1u << bits) - 1);
        const std::size_t entry = 3u * index;
        if (entry + 2 >= palette.size()) return std::nullopt;
        rgb = static_cast<std::uint32_t>(static_cast<unsigned char>(palette[entry])) << 16 |
              static_cast<std::uint32_t>(static_cast<unsigned char>(palette[entry + 1])) << 8 |
              static_cast<unsigned char>(palette[entry + 2]);
      } else {
        rgb = static_cast<std::uint32_t>(line[p]) << 16 |
              static_cast<std::uint32_t>(line[p + 1]) << 8 | line[p + 2];
      }
      image.pixels.push_back(rgb);
    }
    previous = line;
  }
  return image;
}

}  // namespace vornel::e2e
