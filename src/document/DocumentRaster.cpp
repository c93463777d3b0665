#include "document/DocumentRaster.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/FrameServices.h"
#include "document/FlattenPipeline.h"
#include "document/OpaqueBands.h"
#include "document/raster/RasterExport.h"
#include "document/raster/LayerRowSink.h"
#include "document/raster/RasterImport.h"
#include "layers/LayerBuffer.h"
#include "layers/LayerManager.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

namespace {

// Layer rows written straight into the block of a 32-bit layer. Writing
// fills fresh pages of the scratch file once, without zeroing them first.
class LayerWriter final : public LayerRowSink {
 public:
  explicit LayerWriter(const Layer& layer)
      : store_(layer.Store()), block_(layer.Block()), height_(layer.height), stride_(layer.Stride()),
        offset_(layer.PixelOffset()) {}
  // True when the layer takes rows of width pixels.
  bool Takes(int width) const {
    return store_ && block_ != 0 && width > 0 && stride_ == uint64_t(width) * 4;
  }
  bool Put(int firstFromBottom, int count, const uint8_t* rows) override {
    if (firstFromBottom < 0 || count <= 0 || count > height_ - firstFromBottom) return false;
    return StoreView::WriteToBlock(*store_, block_, offset_ + stride_ * uint64_t(firstFromBottom), rows,
                                   stride_ * uint64_t(count)) == 1;
  }

 private:
  FileDynamicStore* store_;
  BlockId block_;
  int height_;
  uint64_t stride_;
  uint64_t offset_;
};

// The decoded picture into the layer, a band at a time: a helper converts
// the next band while this one is written.
bool CopyDecodedRows(const RasterImport& import, LayerWriter& writer, uint64_t stride) {
  const int bandRows = LayerBandRows(import.Width());
  OpaqueBands bands(import, stride, bandRows);
  bool copied = bands.Ready();
  for (int band = 0; copied && band < bands.BandCount(); ++band) {
    const uint8_t* rows = bands.Take(band);
    copied = rows && writer.Put(band * bandRows, bands.RowsIn(band), rows);
    bands.Done(band);
  }
  return copied;
}

}  // namespace

RasterReader::RasterReader() : import_(std::make_unique<RasterImport>()) {}
RasterReader::~RasterReader() = default;

int RasterReader::Import(const QString& path) { return import_->OpenRaster(path); }
int RasterReader::Width() const { return import_->Width(); }
int RasterReader::Height() const { return import_->Height(); }
bool RasterReader::Refused() const { return import_->WasTooLarge(); }

int RasterReader::CopyImportToLayer(LayerManager& layers, FrameServices& frame) {
  const LayerPtr base = layers.Layers().empty() ? nullptr : layers.Layers().front();
  const bool pending = import_->RowsPending();
  if ((!import_->HasImage() && !pending) || !base || base->width != import_->Width() ||
      base->height != import_->Height()) {
    ShowMessage(QStringLiteral("不能打开文件!"));
    return 0;
  }
  LayerWriter writer(*base);
  if (!writer.Takes(import_->Width())) {
    import_->Release();
    return 0;
  }
  // Rows still to be decoded go from the decoder into the layer; a picture
  // decoded whole is converted and copied.
  if (pending) {
    const int streamed = import_->StreamRows(writer);
    import_->Release();
    if (streamed != 1) return -1;
  } else {
    const bool copied = CopyDecodedRows(*import_, writer, base->Stride());
    import_->Release();
    if (!copied) return 0;
  }
  frame.StepProgress();
  layers.Store().CheckBlock(base->Block());
  return 1;
}

int FillLayer(Layer& layer, uint32_t colour, int alpha) {
  LayerWriter writer(layer);
  if (layer.type != LayerType::Pixel || layer.bitCount != 32 || !writer.Takes(layer.width)) return 0;
  const uint64_t stride = layer.Stride();
  const int bandRows = std::min(LayerBandRows(layer.width), std::max(layer.height, 1));
  std::vector<uint8_t> band;
  try {
    band.resize(stride * uint64_t(bandRows));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const uint8_t pixel[4] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), uint8_t(alpha)};
  for (size_t at = 0; at < band.size(); at += 4) std::memcpy(band.data() + at, pixel, 4);
  for (int first = 0; first < layer.height; first += bandRows) {
    if (!writer.Put(first, std::min(bandRows, layer.height - first), band.data())) return 0;
  }
  return 1;
}

int ExportDocument(LayerManager& layers, const QString& path, int width, int height, FileFormat format,
                   int qualityIndex, int tiffCompression, WriteFailure* failure) {
  if (failure) *failure = WriteFailure::None;
  const FileFormatInfo* info = FormatInfo(format);
  if (!info || !info->write) return 0;
  if (width <= 0 || height <= 0) return 0;
  if (info->Streams()) {
    // The writer asks for the rows in its order; they are flattened on white
    // a band ahead of it on a second thread, so the whole picture is never
    // held in memory.
    FlattenPipeline pipeline(layers, width, height, 64, info->asks == RowOrder::BottomUp);
    if (!pipeline.Ready()) return 0;
    ImageRows rows;
    rows.width = width;
    rows.height = height;
    rows.bitsPerPixel = 24;
    rows.stride = int64_t(layer_buffer::Stride(width, 24));
    rows.topDown = true;
    rows.source = [&pipeline](int y) { return pipeline.Row(y); };
    return ExportRasterRows(path, rows, format, qualityIndex, tiffCompression, failure);
  }
  const uint64_t bytes = layer_buffer::Stride(width, 24) * uint64_t(height);
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(bytes);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const int topDown = info->GivenBottomUp(qualityIndex) ? 0 : 1;
  if (layers.FlattenToBuffer(buffer.data(), buffer.size(), 24, topDown) != 1) return 0;
  return ExportRaster(path, buffer.data(), width, height, format, qualityIndex, tiffCompression, failure);
}

}  // namespace lumaro
