// Stands in for the raster reader and writer in a build without the codec
// layer: no file is read and no raster file written.
#include "document/DocumentRaster.h"

#include "platform/MessagePrompt.h"

namespace lumaro {

class RasterImport {};

RasterReader::RasterReader() = default;
RasterReader::~RasterReader() = default;
int RasterReader::Import(const QString& path) {
  (void)path;
  return 0;
}
int RasterReader::Width() const { return 0; }
int RasterReader::Height() const { return 0; }
bool RasterReader::Refused() const { return false; }
int RasterReader::CopyImportToLayer(LayerManager& layers, FrameServices& frame) {
  (void)layers;
  (void)frame;
  ShowMessage(QStringLiteral("不能打开文件!"));
  return 0;
}

int ExportDocument(LayerManager& layers, const QString& path, int width, int height, int saveFormat, int qualityIndex,
                   int tiffCompression) {
  (void)layers, (void)path, (void)width, (void)height, (void)saveFormat, (void)qualityIndex, (void)tiffCompression;
  return 0;
}

}  // namespace lumaro
