#pragma once
// The document's way to the raster files: reading a file into the base layer
// and writing the flattened canvas in one of the five raster formats.
#include <QString>
#include <memory>

#include "platform/AtomicFile.h"

namespace lumaro {

class FrameServices;
class LayerManager;
class RasterImport;

// Reads a raster file and keeps the decoded picture until it is copied.
class RasterReader {
 public:
  RasterReader();
  ~RasterReader();
  // 1 with the size known, or 0 (not a raster file this editor reads, or refused).
  int Import(const QString& path);
  int Width() const;
  int Height() const;
  // True when the file was refused for its size (the user has been told).
  bool Refused() const;
  // Copies the pending picture into the base layer of layers as opaque
  // pixels and frees it. 1 or 0 ("不能打开文件!" when nothing is pending).
  int CopyImportToLayer(LayerManager& layers, FrameServices& frame);

 private:
  std::unique_ptr<RasterImport> import_;
};

// Flattens the canvas over white and writes it. saveFormat is a SaveFormat of
// DocumentNames.h (BMP, JPEG, GIF, TIFF or PNG). 1 or 0; the writer shows no
// message of its own. failure, when given, tells why the file could not be
// written.
int ExportDocument(LayerManager& layers, const QString& path, int width, int height, int saveFormat, int qualityIndex,
                   int tiffCompression, WriteFailure* failure = nullptr);

}  // namespace lumaro
