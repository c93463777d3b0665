#include "document/raster/CodecKit.h"

#include <QFile>
#include <new>

#include "document/raster/AtomicFile.h"
#include "document/raster/CodecParts.h"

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

DecodeResult DecodeImage(const uint8_t* data, size_t size, int format, RasterImage& image, int64_t pixelCap) {
  image.Clear();
  if (!data || size == 0) return DecodeResult::Failed;
  DecodeResult result = DecodeResult::Failed;
  switch (format) {
    case kCodecBmp: result = codec::DecodeBmp(data, size, image, pixelCap); break;
    case kCodecGif: result = codec::DecodeGif(data, size, image, pixelCap); break;
    case kCodecJpeg: result = codec::DecodeJpeg(data, size, image, pixelCap); break;
    case kCodecPng: result = codec::DecodePng(data, size, image, pixelCap); break;
    case kCodecTiff: result = codec::DecodeTiff(data, size, image, pixelCap); break;
    default: break;
  }
  if (result != DecodeResult::Ok) image.Clear();
  return result;
}

bool ReadWholeFile(const QString& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (size <= 0) return size == 0;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  qint64 done = 0;
  while (done < size) {
    const qint64 got = file.read(reinterpret_cast<char*>(bytes.data()) + done, size - done);
    if (got <= 0) {
      bytes.clear();
      return false;
    }
    done += got;
  }
  return true;
}

DecodeResult LoadImageFile(const QString& path, int format, RasterImage& image, int64_t pixelCap) {
  image.Clear();
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return DecodeResult::Failed;
  return DecodeImage(bytes.data(), bytes.size(), format, image, pixelCap);
}

bool EncodeImage(const ImageRows& rows, int format, const EncodeOptions& options, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!rows.data || rows.width <= 0 || rows.height <= 0) return false;
  const int wantBits = format == kCodecGif ? 8 : 24;
  if (rows.bitsPerPixel != wantBits || rows.stride < RowStride(rows.width, wantBits)) return false;
  if (format == kCodecGif && !rows.palette) return false;
  switch (format) {
    case kCodecGif: return codec::EncodeGif(rows, bytes);
    case kCodecJpeg: return codec::EncodeJpeg(rows, options, bytes);
    case kCodecPng: return codec::EncodePng(rows, bytes);
    case kCodecTiff: return codec::EncodeTiff(rows, options, bytes);
    default: return false;
  }
}

bool SaveImageFile(const QString& path, const ImageRows& rows, int format, const EncodeOptions& options) {
  std::vector<uint8_t> bytes;
  if (!EncodeImage(rows, format, options, bytes)) return false;
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace lumaro
