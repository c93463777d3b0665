#include "document/DocumentRaster.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/FrameServices.h"
#include "document/DocumentNames.h"
#include "document/raster/RasterExport.h"
#include "document/raster/RasterImport.h"
#include "layers/LayerBuffer.h"
#include "layers/LayerManager.h"
#include "layers/StackComposite.h"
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
  // The rows are written a band at a time, each band mapped once.
  constexpr int kBandRows = 128;
  const int width = base->width;
  const uint64_t stride = base->Stride();
  for (int first = 0; first < base->height; first += kBandRows) {
    const int count = std::min(kBandRows, base->height - first);
    StoreView band = StoreView::OfBlock(layers.Store(), base->Block(), base->PixelOffset() + stride * uint64_t(first),
                                        stride * uint64_t(count));
    if (!band) {
      import_->Release();
      return 0;
    }
    band.WillWriteAll();
    for (int i = 0; i < count; ++i) {
      const uint8_t* source = import_->Row(first + i);
      if (!source) {
        import_->Release();
        return 0;
      }
      uint8_t* out = band.data() + stride * uint64_t(i);
      for (int x = 0; x < width; ++x) {
        out[4 * x] = source[3 * x];
        out[4 * x + 1] = source[3 * x + 1];
        out[4 * x + 2] = source[3 * x + 2];
        out[4 * x + 3] = 100;
      }
    }
  }
  import_->Release();
  frame.StepProgress();
  layers.Store().CheckBlock(base->Block());
  return 1;
}

int ExportDocument(LayerManager& layers, const QString& path, int width, int height, int saveFormat, int qualityIndex,
                   int tiffCompression) {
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
    // The writer asks for the rows top to bottom; each is flattened on white
    // when it is asked for, so the whole picture is never held in memory.
    StackComposer composer(layers.Store(), layers.Layers());
    composer.SetColumns(0, width);
    std::vector<uint8_t> row;
    try {
      row.resize(layer_buffer::Stride(width, 24));
    } catch (const std::bad_alloc&) {
      return 0;
    }
    ImageRows rows;
    rows.width = width;
    rows.height = height;
    rows.bitsPerPixel = 24;
    rows.stride = int64_t(row.size());
    rows.topDown = true;
    rows.source = [&composer, &row, height](int y) -> const uint8_t* {
      if (y < 0 || y >= height) return nullptr;
      composer.ComposeRowOnWhite(y, row.data(), 3);
      return row.data();
    };
    return ExportRasterRows(path, rows, code, qualityIndex, tiffCompression);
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
  return ExportRaster(path, buffer.data(), width, height, code, qualityIndex, tiffCompression);
}

}  // namespace lumaro
