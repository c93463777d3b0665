#pragma once
// The document's way to the raster files: reading a file into the base layer
// and writing the flattened canvas in one of the five raster formats.
#include <QString>
#include <cstdint>
#include <memory>

#include "document/FileFormats.h"
#include "platform/AtomicFile.h"

namespace lumaro {

class FrameServices;
class Layer;
class LayerManager;
class RasterImport;

// Reads a raster file and keeps the decoded picture (or the decoder of a
// JPEG file) until it goes into the base layer.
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
  // Puts the pending picture into the base layer of layers as opaque pixels
  // and frees it: a JPEG or PNG file is decoded now, its rows going straight
  // into the layer; other pictures were decoded by Import and are copied. 1;
  // 0 when the copy failed ("不能打开文件!" when nothing is pending); -1 when
  // the file turned out damaged on the way (the layer holds part of it).
  int CopyImportToLayer(LayerManager& layers, FrameServices& frame);

 private:
  std::unique_ptr<RasterImport> import_;
};

// Sets every pixel of a 32-bit pixel layer to colour (0x00BBGGRR, as
// Layer::FillColor) with coverage alpha, a band of rows at a time written
// into the scratch file without mapping it: fresh pages are filled once
// instead of being zeroed first. Opacity is left alone. 1, or 0 for another
// kind of layer or when the store refused.
int FillLayer(Layer& layer, uint32_t colour, int alpha);

// Flattens the canvas over white and writes it in a flat format (one with a
// writer of rows in FileFormats.h). 1 or 0; the writer shows no message of
// its own. failure, when given, tells why the file could not be written.
int ExportDocument(LayerManager& layers, const QString& path, int width, int height, FileFormat format,
                   int qualityIndex, int tiffCompression, WriteFailure* failure = nullptr);

}  // namespace lumaro
