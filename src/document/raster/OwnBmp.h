#pragma once
// The editor's own BMP reader for plain 24- and 32-bit files and its writer
// for 24-bit files.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/raster/RasterImage.h"

namespace lumaro {

class ByteSink;
class ByteSource;

// Reads a file that IsPlainBmp accepts, row by row. Rows the file does not
// hold in full are white, and so is every row after the first missing one;
// the image then comes back marked incomplete. A file that holds no whole
// row is refused: nothing of the picture is in it.
DecodeResult ReadOwnBmp(const ByteSource& file, RasterImage& image, int64_t pixelCap = kMaxImagePixels);
DecodeResult ReadOwnBmp(const uint8_t* data, size_t size, RasterImage& image, int64_t pixelCap = kMaxImagePixels);

// Writes a 24-bit BMP file of the rows (24-bit, either order) into out as
// it goes, asking for the rows bottom to top: the file is never held whole.
// False when the file would exceed the 32-bit sizes of its header, a row is
// missing or out fails.
bool WriteOwnBmp(const ImageRows& rows, ByteSink& out);

// A 24-bit BMP file of bottom-up rows (stride RowStride(width, 24)). False when
// the file would exceed the 32-bit sizes of its header.
bool EncodeOwnBmp(const uint8_t* rows, int width, int height, std::vector<uint8_t>& bytes);

}  // namespace lumaro
