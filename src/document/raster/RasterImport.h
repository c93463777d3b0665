#pragma once
// Opening a raster file: the reader is chosen by the first two bytes of the
// file, then by its extension; the decoded picture is kept (24-bit blue,
// green, red, rows bottom-up, stride a multiple of 4) until the document
// copies it into its base layer.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "document/raster/RasterImage.h"

namespace lumaro {

class FileSource;
class LayerRowSink;
namespace codec {
class StreamedRows;
}

// Shown when a cut-off BMP or JPEG was opened with what it holds.
QString IncompleteFileMessage();
// Shown when a file names more pixels than kMaxImagePixels.
QString ImageTooLargeMessage();

// The longest file a picture of at most pixelCap pixels can need: ten bytes
// a pixel (16-bit samples of five channels) and 64 MiB for everything a file
// carries besides its picture. Longer files are refused unread.
uint64_t LargestRasterFile(int64_t pixelCap);

class RasterImport {
 public:
  RasterImport();
  ~RasterImport();
  RasterImport(const RasterImport&) = delete;
  RasterImport& operator=(const RasterImport&) = delete;

  // 1 with Width() and Height() set and the picture kept, or 0. Unsupported
  // and unreadable files, files longer than LargestRasterFile and files too
  // short for the picture they declare return 0 without a message; a cut-off
  // BMP (white where rows are missing) or JPEG (what the library can make of
  // it) opens after "不能完整打开这个文件!"; a picture above the pixel cap is
  // refused with ImageTooLargeMessage().
  int ImportRaster(const QString& path);
  // ImportRaster, except that the rows of a JPEG or (not interlaced) PNG
  // file are not decoded yet: its header is read, its size known, and its
  // rows wait for StreamRows, which puts them straight into their layer.
  // Other files are decoded whole, as ImportRaster does.
  int OpenRaster(const QString& path);
  // True while rows wait for StreamRows.
  bool RowsPending() const { return pending_ != nullptr; }
  // Decodes the waiting rows into sink, once: 1, or 0 when the file failed
  // on the way (the sink may then hold some rows). A cut-off file has shown
  // "不能完整打开这个文件!" once its rows are in.
  int StreamRows(LayerRowSink& sink);

  // The result of the last ImportRaster and what it decoded.
  int Result() const { return result_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool HasImage() const { return result_ == 1 && !image_.Empty(); }
  bool WasTooLarge() const { return tooLarge_; }
  const RasterImage& Image() const { return image_; }
  int64_t Stride() const { return image_.stride; }
  // Row y of the picture counted from the bottom (nullptr outside).
  const uint8_t* Row(int bottomUpIndex) const;
  // Hands out every row bottom-up as (index from the bottom, blue-green-red pixels).
  void ForEachRow(const std::function<void(int, const uint8_t*)>& visit) const;
  // Frees the decoded picture (after the copy into the layer) or the waiting rows.
  void Release();

  // The pixel cap in force (tests and fuzzing lower it).
  void SetPixelCap(int64_t cap) { pixelCap_ = cap; }

 private:
  int Import(const QString& path, bool deferRows);
  int Fail();

  RasterImage image_;
  int width_ = 0;
  int height_ = 0;
  // The file and decoder of rows that wait for StreamRows.
  std::unique_ptr<FileSource> file_;
  std::unique_ptr<codec::StreamedRows> pending_;
  int result_ = 0;
  bool tooLarge_ = false;
  int64_t pixelCap_ = kMaxImagePixels;
};

}  // namespace lumaro
