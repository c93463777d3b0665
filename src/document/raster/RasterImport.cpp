#include "document/raster/RasterImport.h"

#include <QFileInfo>

#include "document/raster/BmpFormat.h"
#include "document/raster/ByteSource.h"
#include "document/raster/CodecKit.h"
#include "document/raster/CodecParts.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

QString IncompleteFileMessage() { return QStringLiteral("不能完整打开这个文件!"); }

QString ImageTooLargeMessage() {
  return QStringLiteral("图像太大(超过%1像素)，不能打开这个文件!").arg(kMaxImagePixels);
}

namespace {

// Files of 53 bytes or fewer cannot hold any picture this reader takes.
constexpr uint64_t kMinFileSize = 54;

// The reader of a file: the format whose signature its first two bytes are,
// else the format its extension names when that format has no signature.
const FileFormatInfo* ReaderOf(const uint8_t* head, const QString& path) {
  const uint16_t firstTwo = ReadLe16(head);
  for (const FileFormatInfo& format : FileFormats())
    if (format.decode && format.signature != 0 && format.signature == firstTwo) return &format;
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return nullptr;
  const FileFormatInfo* format = FormatInfo(FormatOfExtension(name.mid(dot + 1)));
  return format && format->decode && format->signature == 0 ? format : nullptr;
}

}  // namespace

RasterImport::RasterImport() = default;
RasterImport::~RasterImport() = default;

int RasterImport::Fail() {
  Release();
  return 0;
}

uint64_t LargestRasterFile(int64_t pixelCap) {
  return static_cast<uint64_t>(pixelCap) * 10 + (uint64_t{64} << 20);
}

int RasterImport::ImportRaster(const QString& path) { return Import(path, false); }

int RasterImport::OpenRaster(const QString& path) { return Import(path, true); }

int RasterImport::Import(const QString& path, bool deferRows) {
  Release();
  tooLarge_ = false;
  // The file is read where it lies, as the reader needs its bytes; one too
  // short or too long for any picture is refused from its size alone.
  std::unique_ptr<FileSource> file = FileSource::Open(path);
  if (!file || file->Size() < kMinFileSize || file->Size() > LargestRasterFile(pixelCap_)) return Fail();
  uint8_t head[kBmpHeadersSize];
  if (file->Read(0, head, sizeof head) != sizeof head) return Fail();

  const FileFormatInfo* format = ReaderOf(head, path);
  if (!format) return Fail();
  DecodeResult decoded = DecodeResult::Ok;
  if (deferRows && format->openRows) decoded = format->openRows(*file, pixelCap_, pending_);
  // Other formats, and files that come Ok without rows (interlaced PNG), are decoded whole.
  if (decoded == DecodeResult::Ok && !pending_) decoded = DecodeImage(*file, format->format, image_, pixelCap_);
  // A file that could not be read to the end is refused, whatever was decoded.
  if (file->Failed()) return Fail();

  if (decoded == DecodeResult::TooLarge) {
    tooLarge_ = true;
    ShowMessage(ImageTooLargeMessage());
    return Fail();
  }
  if (decoded != DecodeResult::Ok) return Fail();
  if (pending_) {
    width_ = pending_->Width();
    height_ = pending_->Height();
    file_ = std::move(file);
  } else {
    if (image_.Empty()) return Fail();
    if (image_.incomplete) ShowMessage(IncompleteFileMessage());
    width_ = image_.width;
    height_ = image_.height;
  }
  result_ = 1;
  return 1;
}

int RasterImport::StreamRows(LayerRowSink& sink) {
  if (!pending_ || !file_) return 0;
  bool incomplete = false;
  const DecodeResult decoded = pending_->ReadInto(sink, incomplete);
  const bool readFailed = file_->Failed();
  Release();
  if (decoded != DecodeResult::Ok || readFailed) return 0;
  if (incomplete) ShowMessage(IncompleteFileMessage());
  return 1;
}

const uint8_t* RasterImport::Row(int bottomUpIndex) const {
  if (!HasImage() || bottomUpIndex < 0 || bottomUpIndex >= image_.height) return nullptr;
  return image_.Row(bottomUpIndex);
}

void RasterImport::ForEachRow(const std::function<void(int, const uint8_t*)>& visit) const {
  if (!HasImage()) return;
  for (int y = 0; y < image_.height; ++y) visit(y, image_.Row(y));
}

void RasterImport::Release() {
  image_.Clear();
  pending_.reset();  // before the file it reads
  file_.reset();
  width_ = 0;
  height_ = 0;
  result_ = 0;
}

}  // namespace lumaro
