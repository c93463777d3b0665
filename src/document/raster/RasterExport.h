#pragma once
// Saving a flattened 24-bit picture in one of the flat formats of
// FileFormats.h (BMP, JPEG, GIF, TIFF, PNG).
#include <QString>
#include <cstdint>

#include "document/FileFormats.h"
#include "document/raster/RasterImage.h"
#include "platform/AtomicFile.h"

namespace lumaro {

// The JPEG quality (65-100) of a quality index 1-12.
int JpegQualityForIndex(int qualityIndex);

// True when the rows handed to ExportRaster for this format and quality index
// are bottom-up (BMP, GIF, JPEG at index 12); false when they are top-down.
bool ExportRowsBottomUp(FileFormat format, int qualityIndex);

// Writes buffer (24-bit blue, green, red, rows padded to 4 bytes, in the order
// ExportRowsBottomUp names) to path. qualityIndex is the JPEG quality index
// (JPEG) or the TIFF dialog's index (JPEG-compressed TIFF); tiffCompression is
// 1, 5, 7 or 8. The file is written to a temporary file in the same folder and
// renamed over path only when everything succeeded. 1 or 0; no message except
// "程序内部出现错误! 1001" when the GIF's 8-bit picture cannot be made. failure,
// when given, tells why the file could not be written.
int ExportRaster(const QString& path, const uint8_t* buffer, int width, int height, FileFormat format,
                 int qualityIndex, int tiffCompression, WriteFailure* failure = nullptr);

// ExportRaster for 24-bit rows given as ImageRows (a buffer in either order,
// or rows made on request for the formats that stream). The file written is
// the same as ExportRaster's for the same pixels.
int ExportRasterRows(const QString& path, const ImageRows& rows, FileFormat format, int qualityIndex,
                     int tiffCompression, WriteFailure* failure = nullptr);

// The writers of the formats' rows in FileFormats.h (arguments as
// ExportRasterRows). The GIF writer needs the rows as a whole buffer in the
// order its row gives.
int WriteBmpFile(const QString& path, const ImageRows& rows, int qualityIndex, int tiffCompression,
                 WriteFailure* failure);
int WriteJpegFile(const QString& path, const ImageRows& rows, int qualityIndex, int tiffCompression,
                  WriteFailure* failure);
int WriteGifFile(const QString& path, const ImageRows& rows, int qualityIndex, int tiffCompression,
                 WriteFailure* failure);
int WriteTiffFile(const QString& path, const ImageRows& rows, int qualityIndex, int tiffCompression,
                  WriteFailure* failure);
int WritePngFile(const QString& path, const ImageRows& rows, int qualityIndex, int tiffCompression,
                 WriteFailure* failure);

}  // namespace lumaro
