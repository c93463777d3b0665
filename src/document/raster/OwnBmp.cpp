#include "document/raster/OwnBmp.h"

#include <cstring>
#include <limits>
#include <new>

#include "document/raster/BmpFormat.h"

namespace lumaro {

DecodeResult ReadOwnBmp(const uint8_t* data, size_t size, RasterImage& image, int64_t pixelCap) {
  image.Clear();
  BmpHeaders headers;
  if (!ParseBmpHeaders(data, size, headers) || !IsPlainBmp(headers)) return DecodeResult::Failed;
  const int width = headers.width;
  const int height = headers.height;
  if (static_cast<int64_t>(width) * height > pixelCap) return DecodeResult::TooLarge;
  if (!image.Allocate(width, height, 24, pixelCap)) return DecodeResult::Failed;
  const int bytesPerPixel = headers.bitCount / 8;
  const uint64_t fileStride = static_cast<uint64_t>(RowStride(width, headers.bitCount));
  bool incomplete = false;
  for (int r = 0; r < height; ++r) {
    uint8_t* target = image.Row(r);
    const uint64_t offset = kBmpHeadersSize + static_cast<uint64_t>(r) * fileStride;
    if (!incomplete && (offset > size || fileStride > size - offset)) incomplete = true;
    if (incomplete) {
      std::memset(target, 255, static_cast<size_t>(image.stride));
      continue;
    }
    const uint8_t* source = data + offset;
    if (bytesPerPixel == 3) {
      std::memcpy(target, source, static_cast<size_t>(width) * 3);
    } else {
      for (int x = 0; x < width; ++x) {
        target[3 * x] = source[4 * x];
        target[3 * x + 1] = source[4 * x + 1];
        target[3 * x + 2] = source[4 * x + 2];
      }
    }
  }
  image.incomplete = incomplete;
  return DecodeResult::Ok;
}

bool EncodeOwnBmp(const uint8_t* rows, int width, int height, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!rows || width <= 0 || height <= 0) return false;
  const uint64_t stride = static_cast<uint64_t>(RowStride(width, 24));
  const uint64_t imageSize = stride * static_cast<uint64_t>(height);
  if (imageSize + kBmpHeadersSize > std::numeric_limits<uint32_t>::max()) return false;
  try {
    bytes.resize(static_cast<size_t>(imageSize + kBmpHeadersSize));
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* p = bytes.data();
  WriteLe16(p, kBmpMagic);
  WriteLe32(p + 2, static_cast<uint32_t>(imageSize + kBmpHeadersSize));
  WriteLe32(p + 6, 0);
  WriteLe32(p + 10, kBmpHeadersSize);
  uint8_t* info = p + kBmpFileHeaderSize;
  WriteLe32(info, kBmpInfoHeaderSize);
  WriteLe32(info + 4, static_cast<uint32_t>(width));
  WriteLe32(info + 8, static_cast<uint32_t>(height));
  WriteLe16(info + 12, 1);
  WriteLe16(info + 14, 24);
  WriteLe32(info + 16, 0);
  WriteLe32(info + 20, static_cast<uint32_t>(imageSize));
  std::memcpy(p + kBmpHeadersSize, rows, static_cast<size_t>(imageSize));
  return true;
}

}  // namespace lumaro
