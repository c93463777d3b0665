#pragma once
// The file formats the editor knows, one row each: the names a file of the
// format goes by, the texts of the open and save-as dialogs, how its reader
// finds and reads it, how its writer takes its rows, and the options dialog a
// save asks first. Every place that depends on the format reads its row.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "document/raster/RasterImage.h"
#include "platform/AtomicFile.h"

namespace lumaro {

class ByteSink;
class ByteSource;
struct EncodeOptions;
namespace codec {
class StreamedRows;
}

enum class FileFormat : int { Unknown = 0, Bmp, Jpeg, Gif, Tiff, Png, Lvd };

// The order of the rows a writer takes or a caller gives.
enum class RowOrder {
  TopDown,
  BottomUp,
  // Bottom-up at the highest quality index (12 and above), top-down below it.
  BottomUpAtBestQuality,
};

// The options dialog a save of the format asks before it writes; the window
// side chooses the dialog of each kind.
enum class SaveOptionsKind { None, Jpeg, Tiff };

struct FileFormatInfo {
  FileFormat format = FileFormat::Unknown;
  // The extensions the dialogs list (the save-as filter adds the first),
  // then those a typed name may end in as well. Lower case, without the dot.
  QStringList extensions{};
  QStringList alsoTyped{};
  QString openFilter{};
  QString saveFilter{};

  // Reading. A file whose first two bytes (read as a little-endian number)
  // are signature goes to this reader whatever its name; a format without a
  // signature is chosen by the file's extension.
  uint16_t signature = 0;
  // The whole picture, 24-bit bottom-up.
  DecodeResult (*decode)(const ByteSource& file, RasterImage& image, int64_t pixelCap) = nullptr;
  // The rows straight into their layer, once the header is read; Ok without
  // rows sends the file to decode.
  DecodeResult (*openRows)(const ByteSource& file, int64_t pixelCap, std::unique_ptr<codec::StreamedRows>& rows) =
      nullptr;

  // Writing one flattened picture. rowBits: 24, or 8 with a palette.
  int rowBits = 24;
  // Encodes into a sink as the rows come (the picture streams: the writer
  // asks for its rows in asks order); null when the file is made whole.
  bool (*encode)(const ImageRows& rows, const EncodeOptions& options, ByteSink& out) = nullptr;
  // Encodes into bytes where the sink form cannot (a sink that cannot seek).
  bool (*encodeBytes)(const ImageRows& rows, const EncodeOptions& options, std::vector<uint8_t>& bytes) = nullptr;
  RowOrder asks = RowOrder::TopDown;
  // The order of a whole flattened buffer handed to the writer.
  RowOrder given = RowOrder::TopDown;
  // The 24-bit rows to path with the options dialog's answers: 1 or 0.
  int (*write)(const QString& path, const ImageRows& rows, int qualityIndex, int tiffCompression,
               WriteFailure* failure) = nullptr;
  SaveOptionsKind options = SaveOptionsKind::None;

  bool Streams() const { return encode != nullptr; }
  bool CanRead() const { return decode != nullptr; }
  bool CanWrite() const { return write != nullptr; }
  // True when a whole buffer is given bottom-up at this quality index.
  bool GivenBottomUp(int qualityIndex) const;
};

// Every format, in the order of the dialogs' filters (the first is preselected).
std::span<const FileFormatInfo> FileFormats();
// The row of a format; nullptr for Unknown.
const FileFormatInfo* FormatInfo(FileFormat format);
// The format an extension (without the dot, any case) names, listed or typed.
FileFormat FormatOfExtension(const QString& extension);

}  // namespace lumaro
