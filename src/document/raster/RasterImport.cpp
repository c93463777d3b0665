#include "document/raster/RasterImport.h"

#include <QFileInfo>

#include "document/raster/BmpFormat.h"
#include "document/raster/CodecKit.h"
#include "document/raster/OwnBmp.h"
#include "platform/FileAccess.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

QString IncompleteFileMessage() { return QStringLiteral("不能完整打开这个文件!"); }

QString ImageTooLargeMessage() {
  return QStringLiteral("图像太大(超过%1像素)，不能打开这个文件!").arg(kMaxImagePixels);
}

namespace {

// Files of 53 bytes or fewer cannot hold any picture this reader takes.
constexpr size_t kMinFileSize = 54;

int ClassifyByExtension(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return kCodecUnknown;
  const int format = FormatFromExtension(name.mid(dot + 1));
  return format == kCodecGif || format == kCodecPng || format == kCodecTiff ? format : kCodecUnknown;
}

}  // namespace

int RasterImport::Fail() {
  image_.Clear();
  result_ = 0;
  return 0;
}

int RasterImport::ImportRaster(const QString& path) {
  image_.Clear();
  result_ = 0;
  tooLarge_ = false;
  std::vector<uint8_t> bytes;
  // The whole file is read first, so that a JPEG is known to be complete.
  if (!ReadWholeFile(path, bytes) || bytes.size() < kMinFileSize) return Fail();

  DecodeResult decoded = DecodeResult::Failed;
  const uint16_t firstTwo = ReadLe16(bytes.data());
  if (firstTwo == kBmpMagic) {
    BmpHeaders headers;
    ParseBmpHeaders(bytes.data(), bytes.size(), headers);
    // Top-down, compressed, or other headers never reach the own reader.
    if (IsPlainBmp(headers)) decoded = ReadOwnBmp(bytes.data(), bytes.size(), image_, pixelCap_);
    else decoded = DecodeImage(bytes.data(), bytes.size(), kCodecBmp, image_, pixelCap_);
  } else if (bytes[0] == 0xFF && bytes[1] == 0xD8) {
    decoded = DecodeImage(bytes.data(), bytes.size(), kCodecJpeg, image_, pixelCap_);
  } else {
    const int format = ClassifyByExtension(path);
    if (format == kCodecUnknown) return Fail();
    decoded = DecodeImage(bytes.data(), bytes.size(), format, image_, pixelCap_);
  }
  std::vector<uint8_t>().swap(bytes);

  if (decoded == DecodeResult::TooLarge) {
    tooLarge_ = true;
    ShowMessage(ImageTooLargeMessage());
    return Fail();
  }
  if (decoded != DecodeResult::Ok || image_.Empty()) return Fail();
  if (image_.incomplete) ShowMessage(IncompleteFileMessage());
  result_ = 1;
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
  result_ = 0;
}

}  // namespace lumaro
