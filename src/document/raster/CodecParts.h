#pragma once
// The codecs behind CodecKit, one file each.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/raster/CodecKit.h"

namespace lumaro::codec {

DecodeResult DecodeBmp(const uint8_t* data, size_t size, RasterImage& image, int64_t pixelCap);
DecodeResult DecodeGif(const uint8_t* data, size_t size, RasterImage& image, int64_t pixelCap);
DecodeResult DecodeJpeg(const uint8_t* data, size_t size, RasterImage& image, int64_t pixelCap);
DecodeResult DecodePng(const uint8_t* data, size_t size, RasterImage& image, int64_t pixelCap);
DecodeResult DecodeTiff(const uint8_t* data, size_t size, RasterImage& image, int64_t pixelCap);

bool EncodeGif(const ImageRows& rows, std::vector<uint8_t>& bytes);
bool EncodeJpeg(const ImageRows& rows, const EncodeOptions& options, std::vector<uint8_t>& bytes);
bool EncodePng(const ImageRows& rows, std::vector<uint8_t>& bytes);
bool EncodeTiff(const ImageRows& rows, const EncodeOptions& options, std::vector<uint8_t>& bytes);

// Appends bytes, false when memory is short (never throws).
inline bool AppendBytes(std::vector<uint8_t>& out, const void* data, size_t length) noexcept {
  try {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + length);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace lumaro::codec
