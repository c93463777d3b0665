#include "document/raster/RasterExport.h"

#include <algorithm>
#include <vector>

#include "document/raster/CodecKit.h"
#include "document/raster/OctreePalette.h"
#include "platform/AtomicFile.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

int JpegQualityForIndex(int qualityIndex) {
  int quality = qualityIndex <= 4 ? 6 * qualityIndex + 64 : 2 * qualityIndex + 76;
  quality = std::min(quality, 100);
  if (quality <= 64) quality = 65;
  return quality;
}

bool ExportRowsBottomUp(int formatCode, int qualityIndex) {
  if (formatCode == kExportBmp || formatCode == kExportGif) return true;
  if (formatCode == kExportJpeg) return JpegQualityForIndex(qualityIndex) == 100;
  return false;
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

int ExportJpeg(const QString& path, const ImageRows& rows, int qualityIndex, WriteFailure* failure) {
  EncodeOptions options;
  options.jpegQuality = JpegQualityForIndex(qualityIndex);
  if (options.jpegQuality == 100) {
    // The highest quality: every sampling factor 1 (no chroma subsampling),
    // every quantizer 1, floating-point transform.
    EncodeOptions best = options;
    best.jpegFullChroma = true;
    best.jpegFloatDct = true;
    if (SaveImageFile(path, rows, kCodecJpeg, best, failure)) return 1;
  }
  return SaveImageFile(path, rows, kCodecJpeg, options, failure) ? 1 : 0;
}

int ExportGif(const QString& path, const ImageRows& rows, WriteFailure* failure) {
  RasterImage indexed;
  if (!MakePaletteImage(rows, indexed)) {
    ShowInternalError(1001);
    return 0;
  }
  return SaveImageFile(path, ImageRows::Of(indexed), kCodecGif, EncodeOptions{}, failure) ? 1 : 0;
}

int ExportTiff(const QString& path, const ImageRows& rows, int qualityIndex, int tiffCompression,
               WriteFailure* failure) {
  EncodeOptions options;
  options.tiffCompression = tiffCompression;
  if (tiffCompression == kTiffJpeg) options.jpegQuality = std::clamp(qualityIndex + 88, 0, 100);
  return SaveImageFile(path, rows, kCodecTiff, options, failure) ? 1 : 0;
}

}  // namespace

bool ExportStreamsRows(int formatCode) {
  return formatCode == kExportBmp || formatCode == kExportJpeg || formatCode == kExportTiff ||
         formatCode == kExportPng;
}

bool ExportAsksRowsBottomUp(int formatCode) { return formatCode == kExportBmp; }

int ExportRasterRows(const QString& path, const ImageRows& rows, int formatCode, int qualityIndex,
                     int tiffCompression, WriteFailure* failure) {
  if (failure) *failure = WriteFailure::None;
  if (!rows.HasRows() || rows.width <= 0 || rows.height <= 0 || rows.bitsPerPixel != 24) return 0;
  switch (formatCode) {
    case kExportJpeg: return ExportJpeg(path, rows, qualityIndex, failure);
    case kExportTiff: return ExportTiff(path, rows, qualityIndex, tiffCompression, failure);
    case kExportPng: return SaveImageFile(path, rows, kCodecPng, EncodeOptions{}, failure) ? 1 : 0;
    case kExportBmp: return SaveImageFile(path, rows, kCodecBmp, EncodeOptions{}, failure) ? 1 : 0;
    default: break;
  }
  // The GIF palette builder works on the whole buffer.
  if (formatCode != kExportGif || !rows.data || rows.topDown != !ExportRowsBottomUp(formatCode, qualityIndex)) return 0;
  return ExportGif(path, rows, failure);
}

int ExportRaster(const QString& path, const uint8_t* buffer, int width, int height, int formatCode, int qualityIndex,
                 int tiffCompression, WriteFailure* failure) {
  if (failure) *failure = WriteFailure::None;
  if (!buffer || width <= 0 || height <= 0) return 0;
  const ImageRows rows = Rows24(buffer, width, height, ExportRowsBottomUp(formatCode, qualityIndex));
  return ExportRasterRows(path, rows, formatCode, qualityIndex, tiffCompression, failure);
}

}  // namespace lumaro
