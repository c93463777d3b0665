/*
 * Decodes the fixed 54 header bytes into a struct, then judges separately whether the values
 * describe a BMP simple enough for the plain reader.
 */
#include "document/raster/BmpFormat.h"

namespace lumaro {

bool ParseBmpHeaders(const uint8_t* data, size_t size, BmpHeaders& headers) {
  // This one check covers the reads below: the furthest, colorsUsed, ends at byte 14 + 36 = 50.
  if (!data || size < kBmpHeadersSize) return false;
  headers.type = ReadLe16(data);
  headers.offBits = ReadLe32(data + 10);
  const uint8_t* info = data + kBmpFileHeaderSize;
  headers.headerSize = ReadLe32(info);
  // Sizes are signed in the file: bytes FF FF FF FF give -1, which IsPlainBmp turns away.
  headers.width = static_cast<int32_t>(ReadLe32(info + 4));
  headers.height = static_cast<int32_t>(ReadLe32(info + 8));
  headers.planes = ReadLe16(info + 12);
  headers.bitCount = ReadLe16(info + 14);
  headers.compression = ReadLe32(info + 16);
  headers.colorsUsed = ReadLe32(info + 32);
  return true;
}

bool IsPlainBmp(const BmpHeaders& headers) {
  return headers.type == kBmpMagic && headers.headerSize == kBmpInfoHeaderSize && headers.compression == 0 &&
         (headers.bitCount == 24 || headers.bitCount == 32) && headers.width > 0 && headers.height > 0 &&
         headers.offBits == kBmpHeadersSize;
}

}  // namespace lumaro
