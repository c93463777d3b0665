#pragma once
// Saving a flattened 24-bit picture as BMP, JPEG, GIF, TIFF or PNG.
#include <QString>
#include <cstdint>

#include "document/raster/RasterImage.h"
#include "platform/AtomicFile.h"

namespace lumaro {

// Format codes of the writer dispatch.
enum RasterFormatCode : int { kExportBmp = 1, kExportJpeg = 2, kExportGif = 3, kExportTiff = 4, kExportPng = 5 };

// The JPEG quality (65-100) of a quality index 1-12.
int JpegQualityForIndex(int qualityIndex);

// True when the rows handed to ExportRaster for this format and quality index
// are bottom-up (BMP, GIF, JPEG at index 12); false when they are top-down.
bool ExportRowsBottomUp(int formatCode, int qualityIndex);

// Writes buffer (24-bit blue, green, red, rows padded to 4 bytes, in the order
// ExportRowsBottomUp names) to path. qualityIndex is the JPEG quality index
// (JPEG) or the TIFF dialog's index (JPEG-compressed TIFF); tiffCompression is
// 1, 5, 7 or 8. The file is written to a temporary file in the same folder and
// renamed over path only when everything succeeded. 1 or 0; no message except
// "程序内部出现错误! 1001" when the GIF's 8-bit picture cannot be made. failure,
// when given, tells why the file could not be written.
int ExportRaster(const QString& path, const uint8_t* buffer, int width, int height, int formatCode, int qualityIndex,
                 int tiffCompression, WriteFailure* failure = nullptr);

}  // namespace lumaro

namespace lumaro {

// True for the formats whose writers can take rows made on request
// (ImageRows::source) instead of a whole flattened buffer: BMP, JPEG, TIFF,
// PNG.
bool ExportStreamsRows(int formatCode);
// True when the writer asks for the rows bottom to top (BMP); the other
// writers ask top to bottom.
bool ExportAsksRowsBottomUp(int formatCode);

// ExportRaster for 24-bit rows given as ImageRows (a buffer in either order,
// or rows made on request for the formats ExportStreamsRows names). The file
// written is the same as ExportRaster's for the same pixels.
int ExportRasterRows(const QString& path, const ImageRows& rows, int formatCode, int qualityIndex,
                     int tiffCompression, WriteFailure* failure = nullptr);

}  // namespace lumaro
