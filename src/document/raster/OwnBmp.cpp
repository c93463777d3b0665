/*
 * Turns plain BMP files into 24-bit images and 24-bit rows back into BMP files, one row at a time.
 * The reader checks the headers, the pixel cap and the file size before it allocates pixels, then
 * copies rows in file order, since file and image both start at the bottom row. The writer checks
 * its sizes first, then sends the headers and the rows. The in-memory variants only wrap these
 * two.
 */
#include "document/raster/OwnBmp.h"

#include <cstring>
#include <limits>
#include <new>

#include "document/raster/BmpFormat.h"
#include "document/raster/ByteSource.h"
#include "document/raster/CodecKit.h"

namespace lumaro {

DecodeResult ReadOwnBmp(const ByteSource& file, RasterImage& image, int64_t pixelCap) {
  image.Clear();
  uint8_t head[kBmpHeadersSize];
  BmpHeaders headers;
  if (file.Read(0, head, sizeof head) != sizeof head || !ParseBmpHeaders(head, sizeof head, headers) ||
      !IsPlainBmp(headers))
    return DecodeResult::Failed;
  const int width = headers.width;
  const int height = headers.height;
  if (uint64_t(width) * uint64_t(height) > static_cast<uint64_t>(pixelCap)) return DecodeResult::TooLarge;
  const uint64_t size = file.Size();
  // The file's stride can differ from the image's: five 32-bit pixels take 20 bytes in the file,
  // but 16 as a padded 24-bit row.
  const uint64_t fileStride = static_cast<uint64_t>(RowStride(width, headers.bitCount));
  if (size < kBmpHeadersSize + fileStride) return DecodeResult::Failed;
  std::vector<uint8_t> wide;  // one 32-bit row
  try {
    if (headers.bitCount == 32) wide.resize(static_cast<size_t>(fileStride));
  } catch (const std::bad_alloc&) {
    return DecodeResult::Failed;
  }
  if (!image.Allocate(width, height, 24, pixelCap)) return DecodeResult::Failed;
  bool incomplete = false;
  for (int r = 0; r < height; ++r) {
    uint8_t* target = image.Row(r);
    const uint64_t offset = kBmpHeadersSize + static_cast<uint64_t>(r) * fileStride;
    // The offset is tested first so that the unsigned subtraction cannot wrap. With a stride of 8
    // and 20 bytes after the headers, rows 0 and 1 are read, while row 2 would end at 24 and turns
    // white.
    if (!incomplete && (offset > size || fileStride > size - offset)) incomplete = true;
    if (incomplete) {
      std::memset(target, 255, static_cast<size_t>(image.stride));
      continue;
    }
    if (headers.bitCount == 24) {
      const size_t bytes = static_cast<size_t>(width) * 3;
      // Only the pixel bytes are read, so the padding keeps its zeros from Allocate. A short read
      // here fails the decode instead of marking it incomplete.
      if (file.Read(offset, target, bytes) != bytes) return DecodeResult::Failed;
    } else {
      if (file.Read(offset, wide.data(), wide.size()) != wide.size()) return DecodeResult::Failed;
      for (int x = 0; x < width; ++x) {
        target[3 * x] = wide[4 * size_t(x)];
        target[3 * x + 1] = wide[4 * size_t(x) + 1];
        target[3 * x + 2] = wide[4 * size_t(x) + 2];
      }
    }
  }
  image.incomplete = incomplete;
  return DecodeResult::Ok;
}

DecodeResult ReadOwnBmp(const uint8_t* data, size_t size, RasterImage& image, int64_t pixelCap) {
  return ReadOwnBmp(MemorySource(data, size), image, pixelCap);
}

bool WriteOwnBmp(const ImageRows& rows, ByteSink& out) {
  const int width = rows.width;
  const int height = rows.height;
  if (!rows.HasRows() || rows.bitsPerPixel != 24 || width <= 0 || height <= 0) return false;
  const uint64_t stride = static_cast<uint64_t>(RowStride(width, 24));
  // Cannot overflow: the largest int sides give about 1.4e19, below the unsigned 64-bit limit of
  // 1.8e19.
  const uint64_t imageSize = stride * static_cast<uint64_t>(height);
  if (imageSize + kBmpHeadersSize > std::numeric_limits<uint32_t>::max()) return false;
  uint8_t head[kBmpHeadersSize] = {};
  WriteLe16(head, kBmpMagic);
  WriteLe32(head + 2, static_cast<uint32_t>(imageSize + kBmpHeadersSize));
  WriteLe32(head + 6, 0);
  WriteLe32(head + 10, kBmpHeadersSize);
  uint8_t* info = head + kBmpFileHeaderSize;
  WriteLe32(info, kBmpInfoHeaderSize);
  WriteLe32(info + 4, static_cast<uint32_t>(width));
  WriteLe32(info + 8, static_cast<uint32_t>(height));
  WriteLe16(info + 12, 1);
  WriteLe16(info + 14, 24);
  WriteLe32(info + 16, 0);
  WriteLe32(info + 20, static_cast<uint32_t>(imageSize));
  if (!out.Append(head, sizeof head)) return false;
  // Rows go out bottom-up, each padded with zeros to its 4-byte stride.
  const size_t pixelBytes = static_cast<size_t>(width) * 3;
  const uint8_t padding[3] = {0, 0, 0};
  const size_t padBytes = static_cast<size_t>(stride) - pixelBytes;
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* row = rows.RowFromTop(y);
    // The header and earlier rows are already in out, so a failure here leaves a partial file
    // there.
    if (!row || !out.Append(row, pixelBytes)) return false;
    if (padBytes > 0 && !out.Append(padding, padBytes)) return false;
  }
  return true;
}

bool EncodeOwnBmp(const uint8_t* rows, int width, int height, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!rows || width <= 0 || height <= 0) return false;
  ImageRows bottomUp;
  bottomUp.data = rows;
  bottomUp.width = width;
  bottomUp.height = height;
  bottomUp.stride = RowStride(width, 24);
  VectorSink sink(bytes);
  if (WriteOwnBmp(bottomUp, sink)) return true;
  // Drops whatever was appended before the failure, so false comes with an empty vector.
  bytes.clear();
  return false;
}

}  // namespace lumaro
