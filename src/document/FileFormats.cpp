/*
 * Keeps the knowledge about file formats in one table and answers lookups by scanning its rows in
 * order. A row joins the dialog texts and extensions to the functions that decode and encode, so
 * callers branch on what a row holds and not on the format itself. Fields a row leaves out keep
 * the defaults of FileFormatInfo: the Lvd row sets no decode and no write, which makes CanRead and
 * CanWrite false for it.
 */
#include "document/FileFormats.h"

#include "document/raster/BmpFormat.h"
#include "document/raster/CodecKit.h"
#include "document/raster/CodecParts.h"
#include "document/raster/OwnBmp.h"
#include "document/raster/QualityControls.h"
#include "document/raster/RasterExport.h"

namespace lumaro {

namespace {

// Plain 24- and 32-bit files go to the editor's own reader, every other BMP
// to the codec layer's.
DecodeResult DecodeBmpFile(const ByteSource& file, RasterImage& image, int64_t pixelCap) {
  uint8_t head[kBmpHeadersSize];
  BmpHeaders headers;
  // The tests run in this order because headers means something only after a full read and a
  // successful parse. A file shorter than the headers fails the first test and goes to the codec
  // layer.
  if (file.Read(0, head, sizeof head) == sizeof head && ParseBmpHeaders(head, sizeof head, headers) &&
      IsPlainBmp(headers))
    return ReadOwnBmp(file, image, pixelCap);
  return codec::DecodeBmp(file, image, pixelCap);
}

// Built at the first call and never changed afterwards, so pointers and spans into it stay valid.
// The order of the rows is the order of the dialogs' filters, and the initializers in a row must
// follow the order of the fields in FileFormatInfo.
const std::vector<FileFormatInfo>& Table() {
  static const std::vector<FileFormatInfo> table = {
      {.format = FileFormat::Jpeg,
       .extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg")},
       .alsoTyped = {QStringLiteral("jpe")},
       .openFilter = QStringLiteral("JPG,JPEG文件 (*.jpg *.jpeg)"),
       .saveFilter = QStringLiteral("JPG,JPEG文件 (*.jpg *.jpeg)"),
       .signature = 0xD8FF,
       .decode = codec::DecodeJpeg,
       .openRows = codec::OpenJpegRows,
       .encode = codec::EncodeJpeg,
       .given = RowOrder::BottomUpAtBestQuality,
       .write = WriteJpegFile,
       .options = SaveOptionsKind::Jpeg},
      {.format = FileFormat::Gif,
       .extensions = {QStringLiteral("gif")},
       .openFilter = QStringLiteral("GIF文件 (*.gif)"),
       .saveFilter = QStringLiteral("GIF文件 (*.gif)"),
       .decode = codec::DecodeGif,
       .rowBits = 8,
       .encodeBytes = [](const ImageRows& rows, const EncodeOptions&,
                         std::vector<uint8_t>& bytes) { return codec::EncodeGif(rows, bytes); },
       .given = RowOrder::BottomUp,
       .write = WriteGifFile},
      {.format = FileFormat::Tiff,
       .extensions = {QStringLiteral("tif"), QStringLiteral("tiff")},
       .openFilter = QStringLiteral("TIFF文件 (*.tiff *.tif)"),
       .saveFilter = QStringLiteral("TIFF文件 (*.tif *.tiff)"),
       .decode = codec::DecodeTiff,
       .encode = codec::EncodeTiff,
       .encodeBytes = codec::EncodeTiff,
       .write = WriteTiffFile,
       .options = SaveOptionsKind::Tiff},
      {.format = FileFormat::Png,
       .extensions = {QStringLiteral("png")},
       .openFilter = QStringLiteral("PNG文件 (*.png)"),
       .saveFilter = QStringLiteral("PNG文件 (*.png)"),
       .decode = codec::DecodePng,
       .openRows = codec::OpenPngRows,
       .encode = [](const ImageRows& rows, const EncodeOptions&, ByteSink& out) { return codec::EncodePng(rows, out); },
       .write = WritePngFile},
      {.format = FileFormat::Bmp,
       .extensions = {QStringLiteral("bmp")},
       .openFilter = QStringLiteral("BMP (*.bmp)"),
       .saveFilter = QStringLiteral("BMP(24bit) (*.bmp)"),
       .signature = kBmpMagic,
       .decode = DecodeBmpFile,
       .encode = [](const ImageRows& rows, const EncodeOptions&, ByteSink& out) { return WriteOwnBmp(rows, out); },
       .asks = RowOrder::BottomUp,
       .given = RowOrder::BottomUp,
       .write = WriteBmpFile},
      // The layered format: its reader and writer (of the whole document, not
      // of one flattened picture) come with the text and curve layers.
      {.format = FileFormat::Lvd,
       .extensions = {QStringLiteral("lvd")},
       .openFilter = QStringLiteral("LVD文件 (*.lvd)"),
       .saveFilter = QStringLiteral("LVD文件 ( Lumaro图像编辑状态存储格式 ) (*.lvd)")},
  };
  return table;
}

}  // namespace

// True for GIF and BMP at any index and false for TIFF and PNG; only JPEG looks at qualityIndex.
// ExportDocument turns the answer into the topDown flag of FlattenToBuffer for a format that does
// not stream.
bool FileFormatInfo::GivenBottomUp(int qualityIndex) const {
  return given == RowOrder::BottomUp ||
         (given == RowOrder::BottomUpAtBestQuality && qualityIndex >= QualityControls::kMax);
}

std::span<const FileFormatInfo> FileFormats() { return Table(); }

// Unknown has no row, so callers must test for nullptr before they use the result.
const FileFormatInfo* FormatInfo(FileFormat format) {
  for (const FileFormatInfo& info : Table())
    if (info.format == format) return &info;
  return nullptr;
}

FileFormat FormatOfExtension(const QString& extension) {
  // The rows are spelled in lower case, so JPE becomes jpe and is found among the typed extensions
  // of Jpeg.
  const QString lower = extension.toLower();
  for (const FileFormatInfo& info : Table())
    if (info.extensions.contains(lower) || info.alsoTyped.contains(lower)) return info.format;
  return FileFormat::Unknown;
}

}  // namespace lumaro
