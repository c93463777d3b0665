#include "document/raster/CodecKit.h"

#include <new>

#include "document/raster/ByteSource.h"
#include "document/raster/CodecParts.h"
#include "document/raster/OwnBmp.h"
#include "platform/AtomicFile.h"

namespace lumaro {

int FormatFromExtension(const QString& extension) {
  const QString ext = extension.toLower();
  if (ext == QLatin1String("bmp")) return kCodecBmp;
  if (ext == QLatin1String("gif")) return kCodecGif;
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("jpe")) return kCodecJpeg;
  if (ext == QLatin1String("png")) return kCodecPng;
  if (ext == QLatin1String("tif") || ext == QLatin1String("tiff")) return kCodecTiff;
  return kCodecUnknown;
}

DecodeResult DecodeImage(const ByteSource& source, int format, RasterImage& image, int64_t pixelCap) {
  image.Clear();
  if (source.Size() == 0) return DecodeResult::Failed;
  DecodeResult result = DecodeResult::Failed;
  try {
    switch (format) {
      case kCodecBmp: result = codec::DecodeBmp(source, image, pixelCap); break;
      case kCodecGif: result = codec::DecodeGif(source, image, pixelCap); break;
      case kCodecJpeg: result = codec::DecodeJpeg(source, image, pixelCap); break;
      case kCodecPng: result = codec::DecodePng(source, image, pixelCap); break;
      case kCodecTiff: result = codec::DecodeTiff(source, image, pixelCap); break;
      default: break;
    }
  } catch (const std::bad_alloc&) {
    // The reader's own buffers could not be had.
    result = DecodeResult::Failed;
  }
  if (source.Failed()) result = DecodeResult::Failed;
  if (result != DecodeResult::Ok) image.Clear();
  return result;
}

DecodeResult DecodeImage(const uint8_t* data, size_t size, int format, RasterImage& image, int64_t pixelCap) {
  return DecodeImage(MemorySource(data, size), format, image, pixelCap);
}

DecodeResult LoadImageFile(const QString& path, int format, RasterImage& image, int64_t pixelCap) {
  image.Clear();
  const std::unique_ptr<FileSource> source = FileSource::Open(path);
  if (!source) return DecodeResult::Failed;
  return DecodeImage(*source, format, image, pixelCap);
}

bool VectorSink::Append(const void* data, size_t length) noexcept { return codec::AppendBytes(bytes_, data, length); }

namespace {

bool RowsFitFormat(const ImageRows& rows, int format) {
  if (!rows.HasRows() || rows.width <= 0 || rows.height <= 0) return false;
  const int wantBits = format == kCodecGif ? 8 : 24;
  if (rows.bitsPerPixel != wantBits || rows.stride < RowStride(rows.width, wantBits)) return false;
  return format != kCodecGif || rows.palette;
}

// Bytes go to the temporary file as the writer makes them.
class AtomicFileSink final : public ByteSink {
 public:
  explicit AtomicFileSink(AtomicFileWriter& file) : file_(file) {}
  bool Append(const void* data, size_t length) noexcept override { return file_.Write(data, length); }
  bool Seek(uint64_t position) noexcept override { return file_.Seek(position); }

 private:
  AtomicFileWriter& file_;
};

bool StreamsIntoSink(int format) {
  return format == kCodecBmp || format == kCodecJpeg || format == kCodecPng || format == kCodecTiff;
}

// The streaming writers (the TIFF writer needs a sink that can seek).
bool EncodeInto(const ImageRows& rows, int format, const EncodeOptions& options, ByteSink& sink) {
  switch (format) {
    case kCodecBmp: return WriteOwnBmp(rows, sink);
    case kCodecJpeg: return codec::EncodeJpeg(rows, options, sink);
    case kCodecPng: return codec::EncodePng(rows, sink);
    case kCodecTiff: return codec::EncodeTiff(rows, options, sink);
    default: return false;
  }
}

}  // namespace

bool EncodeImage(const ImageRows& rows, int format, const EncodeOptions& options, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!RowsFitFormat(rows, format)) return false;
  VectorSink sink(bytes);
  bool ok = false;
  if (format == kCodecGif) ok = codec::EncodeGif(rows, bytes);
  else if (format == kCodecTiff) ok = codec::EncodeTiff(rows, options, bytes);
  else ok = EncodeInto(rows, format, options, sink);
  if (!ok) bytes.clear();
  return ok;
}

bool SaveImageFile(const QString& path, const ImageRows& rows, int format, const EncodeOptions& options,
                   WriteFailure* failure) {
  if (failure) *failure = WriteFailure::None;
  if (StreamsIntoSink(format)) {
    // Streamed: the encoded file is never held in memory as a whole.
    if (!RowsFitFormat(rows, format)) return false;
    AtomicFileWriter file(path);
    bool ok = file.Open();
    if (ok) {
      AtomicFileSink sink(file);
      ok = EncodeInto(rows, format, options, sink);
      if (ok) ok = file.Commit();
      else file.Cancel();
    }
    if (failure) *failure = file.Failure();
    return ok;
  }
  std::vector<uint8_t> bytes;
  if (!EncodeImage(rows, format, options, bytes)) return false;
  return WriteFileAtomically(path, bytes.data(), bytes.size(), failure);
}

}  // namespace lumaro
