/*
 * Runs decoding and encoding through the format table: each call looks up the format's row and
 * uses the functions it names. Decoding brings memory shortage, read errors and reader refusals
 * down to one result, and leaves the image empty unless that is Ok. Encoding checks the rows
 * against the format first, then fills a vector or streams into an atomic file writer that is
 * committed only on success.
 */
#include "document/raster/CodecKit.h"

#include <new>

#include "document/raster/ByteSource.h"
#include "document/raster/CodecParts.h"
#include "platform/AtomicFile.h"

namespace lumaro {

DecodeResult DecodeImage(const ByteSource& source, FileFormat format, RasterImage& image, int64_t pixelCap) {
  image.Clear();
  const FileFormatInfo* info = FormatInfo(format);
  if (source.Size() == 0 || !info || !info->decode) return DecodeResult::Failed;
  DecodeResult result = DecodeResult::Failed;
  try {
    result = info->decode(source, image, pixelCap);
  } catch (const std::bad_alloc&) {
    // The reader's own buffers could not be had.
    result = DecodeResult::Failed;
  }
  // A reader may make up for missing data and still report Ok, so a failed read overrides its
  // result.
  if (source.Failed()) result = DecodeResult::Failed;
  if (result != DecodeResult::Ok) image.Clear();
  return result;
}

DecodeResult DecodeImage(const uint8_t* data, size_t size, FileFormat format, RasterImage& image, int64_t pixelCap) {
  // The temporary source lives until the inner call returns, which is as long as the decoder needs
  // it.
  return DecodeImage(MemorySource(data, size), format, image, pixelCap);
}

DecodeResult LoadImageFile(const QString& path, FileFormat format, RasterImage& image, int64_t pixelCap) {
  // Cleared here too, because a file that does not open never reaches DecodeImage.
  image.Clear();
  const std::unique_ptr<FileSource> source = FileSource::Open(path);
  if (!source) return DecodeResult::Failed;
  return DecodeImage(*source, format, image, pixelCap);
}

bool VectorSink::Append(const void* data, size_t length) noexcept { return codec::AppendBytes(bytes_, data, length); }

namespace {

bool RowsFitFormat(const ImageRows& rows, const FileFormatInfo& format) {
  if (!rows.HasRows() || rows.width <= 0 || rows.height <= 0) return false;
  // The stride may be larger than the row needs, but not smaller, or writers would read past a
  // row.
  if (rows.bitsPerPixel != format.rowBits || rows.stride < RowStride(rows.width, format.rowBits)) return false;
  // The GIF writer reads the palette without checking it, so 8-bit rows must bring one.
  return format.rowBits != 8 || rows.palette;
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

}  // namespace

bool EncodeImage(const ImageRows& rows, FileFormat format, const EncodeOptions& options, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const FileFormatInfo* info = FormatInfo(format);
  if (!info || !RowsFitFormat(rows, *info)) return false;
  VectorSink sink(bytes);
  bool ok = false;
  // The vector form goes first: VectorSink keeps the default Seek, which returns false, so a
  // writer that has to go back could not finish through it.
  if (info->encodeBytes) ok = info->encodeBytes(rows, options, bytes);
  else if (info->encode) ok = info->encode(rows, options, sink);
  if (!ok) bytes.clear();
  return ok;
}

bool SaveImageFile(const QString& path, const ImageRows& rows, FileFormat format, const EncodeOptions& options,
                   WriteFailure* failure) {
  // Rows that are refused or cannot be encoded in memory return false with None still set, which
  // tells them apart from a failed write.
  if (failure) *failure = WriteFailure::None;
  const FileFormatInfo* info = FormatInfo(format);
  if (info && info->Streams()) {
    // Streamed: the encoded file is never held in memory as a whole.
    if (!RowsFitFormat(rows, *info)) return false;
    AtomicFileWriter file(path);
    bool ok = file.Open();
    if (ok) {
      AtomicFileSink sink(file);
      ok = info->encode(rows, options, sink);
      // Commit comes only after the encoder has finished, so a half-written picture is cancelled
      // instead.
      if (ok) ok = file.Commit();
      else file.Cancel();
    }
    if (failure) *failure = file.Failure();
    return ok;
  }
  // Other formats are encoded whole before the path is touched; if encoding fails, an existing
  // file there stays as it was.
  std::vector<uint8_t> bytes;
  if (!EncodeImage(rows, format, options, bytes)) return false;
  return WriteFileAtomically(path, bytes.data(), bytes.size(), failure);
}

}  // namespace lumaro
