#include "document/DocumentRaster.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/FrameServices.h"
#include "document/DocumentNames.h"
#include "document/FlattenPipeline.h"
#include "document/OpaqueBands.h"
#include "document/raster/RasterExport.h"
#include "document/raster/RasterImport.h"
#include "layers/LayerBuffer.h"
#include "layers/LayerManager.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

RasterReader::RasterReader() : import_(std::make_unique<RasterImport>()) {}
RasterReader::~RasterReader() = default;

int RasterReader::Import(const QString& path) { return import_->ImportRaster(path); }
int RasterReader::Width() const { return import_->Width(); }
int RasterReader::Height() const { return import_->Height(); }
bool RasterReader::Refused() const { return import_->WasTooLarge(); }

int RasterReader::CopyImportToLayer(LayerManager& layers, FrameServices& frame) {
  const LayerPtr base = layers.Layers().empty() ? nullptr : layers.Layers().front();
  if (!import_->HasImage() || !base || base->width != import_->Width() || base->height != import_->Height()) {
    ShowMessage(QStringLiteral("不能打开文件!"));
    return 0;
  }
  // The rows are converted a band at a time into a small buffer that is then
  // copied into the layer's block: the fresh pages of the scratch file are
  // filled once, never zeroed first. A helper converts the next band while
  // this one is written.
  constexpr int kBandRows = 32;
  const uint64_t stride = base->Stride();
  bool copied = false;
  {
    // The helper stops before the picture is released.
    OpaqueBands bands(*import_, stride, kBandRows);
    copied = bands.Ready();
    for (int band = 0; copied && band < bands.BandCount(); ++band) {
      const uint8_t* rows = bands.Take(band);
      const uint64_t first = uint64_t(band) * kBandRows;
      copied = rows && StoreView::WriteToBlock(layers.Store(), base->Block(), base->PixelOffset() + stride * first,
                                               rows, stride * uint64_t(bands.RowsIn(band))) == 1;
      bands.Done(band);
    }
  }
  if (!copied) {
    import_->Release();
    return 0;
  }
  import_->Release();
  frame.StepProgress();
  layers.Store().CheckBlock(base->Block());
  return 1;
}

int ExportDocument(LayerManager& layers, const QString& path, int width, int height, int saveFormat, int qualityIndex,
                   int tiffCompression, WriteFailure* failure) {
  if (failure) *failure = WriteFailure::None;
  int code = 0;
  switch (saveFormat) {
    case kSaveBmp: code = kExportBmp; break;
    case kSaveJpeg: code = kExportJpeg; break;
    case kSaveGif: code = kExportGif; break;
    case kSaveTiff: code = kExportTiff; break;
    case kSavePng: code = kExportPng; break;
    default: return 0;
  }
  if (width <= 0 || height <= 0) return 0;
  if (ExportStreamsRows(code)) {
    // The writer asks for the rows top to bottom; they are flattened on white
    // a band ahead of it on a second thread, so the whole picture is never
    // held in memory.
    FlattenPipeline pipeline(layers, width, height);
    if (!pipeline.Ready()) return 0;
    ImageRows rows;
    rows.width = width;
    rows.height = height;
    rows.bitsPerPixel = 24;
    rows.stride = int64_t(layer_buffer::Stride(width, 24));
    rows.topDown = true;
    rows.source = [&pipeline](int y) { return pipeline.Row(y); };
    return ExportRasterRows(path, rows, code, qualityIndex, tiffCompression, failure);
  }
  const uint64_t bytes = layer_buffer::Stride(width, 24) * uint64_t(height);
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(bytes);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const int topDown = ExportRowsBottomUp(code, qualityIndex) ? 0 : 1;
  if (layers.FlattenToBuffer(buffer.data(), buffer.size(), 24, topDown) != 1) return 0;
  return ExportRaster(path, buffer.data(), width, height, code, qualityIndex, tiffCompression, failure);
}

}  // namespace lumaro
