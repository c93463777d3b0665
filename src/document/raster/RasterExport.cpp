/*
 * Checks a 24-bit picture and hands it to the writer that its format's table row names.
 * ExportRaster wraps a plain buffer as rows and passes it to ExportRasterRows, which refuses
 * unusable input and, for a writer that does not stream, rows in the wrong order. The writers turn
 * the quality index and compression into encoder options, and SaveImageFile does the saving; the
 * GIF writer first builds an 8-bit picture.
 */
#include "document/raster/RasterExport.h"

#include <algorithm>
#include <vector>

#include "document/raster/CodecKit.h"
#include "document/raster/OctreePalette.h"
#include "platform/AtomicFile.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

int JpegQualityForIndex(int qualityIndex) {
  // Index 1 gives 70, 4 gives 88 and 11 gives 98; 12 gives exactly 100, which WriteJpegFile treats
  // specially. The limits below matter only for indexes outside 1-12.
  int quality = qualityIndex <= 4 ? 6 * qualityIndex + 64 : 2 * qualityIndex + 76;
  quality = std::min(quality, 100);
  if (quality <= 64) quality = 65;
  return quality;
}

bool ExportRowsBottomUp(FileFormat format, int qualityIndex) {
  const FileFormatInfo* info = FormatInfo(format);
  return info && info->GivenBottomUp(qualityIndex);
}

namespace {

ImageRows Rows24(const uint8_t* buffer, int width, int height, bool bottomUp) {
  ImageRows rows;
  rows.data = buffer;
  rows.width = width;
  rows.height = height;
  rows.bitsPerPixel = 24;
  rows.stride = RowStride(width, 24);
  rows.topDown = !bottomUp;
  return rows;
}

}  // namespace

int WriteJpegFile(const QString& path, const ImageRows& rows, int qualityIndex, int, WriteFailure* failure) {
  EncodeOptions options;
  options.jpegQuality = JpegQualityForIndex(qualityIndex);
  if (options.jpegQuality == 100) {
    // The highest quality: every sampling factor 1 (no chroma subsampling),
    // every quantizer 1, floating-point transform.
    EncodeOptions best = options;
    best.jpegFullChroma = true;
    best.jpegFloatDct = true;
    if (SaveImageFile(path, rows, FileFormat::Jpeg, best, failure)) return 1;
  }
  // Also the fallback when the best settings failed: quality stays 100, but chroma and transform
  // go back to their defaults.
  return SaveImageFile(path, rows, FileFormat::Jpeg, options, failure) ? 1 : 0;
}

int WriteGifFile(const QString& path, const ImageRows& rows, int, int, WriteFailure* failure) {
  RasterImage indexed;
  if (!MakePaletteImage(rows, indexed)) {
    ShowInternalError(1001);
    return 0;
  }
  // The rows only borrow the pixels and palette of indexed, which therefore has to live until the
  // save returns.
  return SaveImageFile(path, ImageRows::Of(indexed), FileFormat::Gif, EncodeOptions{}, failure) ? 1 : 0;
}

int WriteTiffFile(const QString& path, const ImageRows& rows, int qualityIndex, int tiffCompression,
                  WriteFailure* failure) {
  EncodeOptions options;
  options.tiffCompression = tiffCompression;
  // Indexes 1 to 12 give 89 to 100; other compressions leave the default JPEG quality alone.
  if (tiffCompression == kTiffJpeg) options.jpegQuality = std::clamp(qualityIndex + 88, 0, 100);
  return SaveImageFile(path, rows, FileFormat::Tiff, options, failure) ? 1 : 0;
}

int WritePngFile(const QString& path, const ImageRows& rows, int, int, WriteFailure* failure) {
  return SaveImageFile(path, rows, FileFormat::Png, EncodeOptions{}, failure) ? 1 : 0;
}

int WriteBmpFile(const QString& path, const ImageRows& rows, int, int, WriteFailure* failure) {
  return SaveImageFile(path, rows, FileFormat::Bmp, EncodeOptions{}, failure) ? 1 : 0;
}

int ExportRasterRows(const QString& path, const ImageRows& rows, FileFormat format, int qualityIndex,
                     int tiffCompression, WriteFailure* failure) {
  // Reset before the checks, so a refusal below returns 0 with None rather than a reason left from
  // an earlier call.
  if (failure) *failure = WriteFailure::None;
  if (!rows.HasRows() || rows.width <= 0 || rows.height <= 0 || rows.bitsPerPixel != 24) return 0;
  const FileFormatInfo* info = FormatInfo(format);
  if (!info || !info->write) return 0;
  // A writer that does not stream works on the whole buffer in its given order.
  if (!info->Streams() && (!rows.data || rows.topDown == info->GivenBottomUp(qualityIndex))) return 0;
  return info->write(path, rows, qualityIndex, tiffCompression, failure);
}

int ExportRaster(const QString& path, const uint8_t* buffer, int width, int height, FileFormat format,
                 int qualityIndex, int tiffCompression, WriteFailure* failure) {
  if (failure) *failure = WriteFailure::None;
  if (!buffer || width <= 0 || height <= 0) return 0;
  // The buffer carries no mark of its row order, so it is labelled with the order this format and
  // index expect. The caller must have filled it by the same ExportRowsBottomUp answer; otherwise
  // the picture is saved upside down.
  const ImageRows rows = Rows24(buffer, width, height, ExportRowsBottomUp(format, qualityIndex));
  return ExportRasterRows(path, rows, format, qualityIndex, tiffCompression, failure);
}

}  // namespace lumaro
