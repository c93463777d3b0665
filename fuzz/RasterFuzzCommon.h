#pragma once
// Shared body of the raster fuzz targets: decode hostile bytes with a small
// pixel cap, check the result's shape, and send small results through the
// writer of the same format and back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "document/raster/CodecKit.h"
#include "document/raster/OctreePalette.h"
#include "document/raster/OwnBmp.h"

namespace lumaro::fuzzing {

// Keeps every input fast and small under the sanitizers.
constexpr int64_t kFuzzPixelCap = int64_t{1} << 22;

inline void CheckShape(const RasterImage& image) {
  if (image.bitsPerPixel != 24 || image.width <= 0 || image.height <= 0) __builtin_trap();
  if (image.stride != RowStride(image.width, 24)) __builtin_trap();
  if (static_cast<int64_t>(image.pixels.size()) != image.stride * image.height) __builtin_trap();
  if (static_cast<int64_t>(image.width) * image.height > kFuzzPixelCap) __builtin_trap();
}

// The pixels of two images of the same size (row padding is not compared).
inline bool SamePixels(const RasterImage& a, const RasterImage& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y)
    if (std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.width) * 3) != 0) return false;
  return true;
}

inline void RoundTrip(const RasterImage& image, FileFormat format) {
  if (static_cast<int64_t>(image.width) * image.height > 4096) return;
  std::vector<uint8_t> bytes;
  if (format == FileFormat::Bmp) {
    // BMP is written by the editor's own writer and read back by its own reader.
    RasterImage again;
    if (!EncodeOwnBmp(image.pixels.data(), image.width, image.height, bytes)) __builtin_trap();
    if (ReadOwnBmp(bytes.data(), bytes.size(), again, kFuzzPixelCap) != DecodeResult::Ok) __builtin_trap();
    if (!SamePixels(again, image) || again.incomplete) __builtin_trap();
    return;
  }
  EncodeOptions options;
  options.tiffCompression = kTiffLzw;
  bool encoded = false;
  if (format == FileFormat::Gif) {
    RasterImage indexed;
    if (!MakePaletteImage(ImageRows::Of(image), indexed)) __builtin_trap();
    if (indexed.colourCount < 1 || indexed.colourCount > 256) __builtin_trap();
    encoded = EncodeImage(ImageRows::Of(indexed), format, options, bytes);
  } else {
    encoded = EncodeImage(ImageRows::Of(image), format, options, bytes);
  }
  if (!encoded) __builtin_trap();
  RasterImage again;
  if (DecodeImage(bytes.data(), bytes.size(), format, again, kFuzzPixelCap) != DecodeResult::Ok) __builtin_trap();
  if (again.width != image.width || again.height != image.height) __builtin_trap();
  // Lossless formats give back the same pixels.
  if ((format == FileFormat::Png || format == FileFormat::Tiff) && !SamePixels(again, image)) __builtin_trap();
}

inline int FuzzFormat(const uint8_t* data, size_t size, FileFormat format) {
  RasterImage image;
  if (DecodeImage(data, size, format, image, kFuzzPixelCap) != DecodeResult::Ok) {
    if (!image.Empty()) __builtin_trap();
    return 0;
  }
  CheckShape(image);
  RoundTrip(image, format);
  return 0;
}

}  // namespace lumaro::fuzzing
