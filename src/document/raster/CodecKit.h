#pragma once
// The raster codec layer: decodes BMP, GIF, JPEG, PNG and TIFF into 24-bit
// bottom-up images and encodes 24-bit images as JPEG, PNG and TIFF and 8-bit
// palette images as GIF. Every reader treats its input as hostile; no codec
// library may print, abort or exit the process.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/FileFormats.h"
#include "document/raster/RasterImage.h"
#include "platform/AtomicFile.h"

namespace lumaro {

class ByteSource;

// TIFF compression codes.
enum TiffCompression : int { kTiffNone = 1, kTiffLzw = 5, kTiffJpeg = 7, kTiffZip = 8 };

struct EncodeOptions {
  int jpegQuality = 75;            // 0-100: JPEG files and JPEG-compressed TIFF
  bool jpegFullChroma = false;     // every sampling factor 1 (no chroma subsampling)
  bool jpegFloatDct = false;       // floating-point forward DCT
  int tiffCompression = kTiffNone;
};

// Where the streaming writers (JPEG, PNG, TIFF) put their bytes as they make them.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False when the bytes could not be taken; the writer then fails.
  virtual bool Append(const void* data, size_t length) noexcept = 0;
  // Moves to a byte position for the next Append (the TIFF writer goes back
  // to its header); false when the sink cannot.
  virtual bool Seek(uint64_t /*position*/) noexcept { return false; }
};

// Bytes gathered in a vector (false when memory is short).
class VectorSink final : public ByteSink {
 public:
  explicit VectorSink(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool Append(const void* data, size_t length) noexcept override;

 private:
  std::vector<uint8_t>& bytes_;
};

// Decodes a file of the given format (its row's decode in FileFormats.h;
// plain BMP files by the editor's own reader) into a 24-bit bottom-up image. Images
// with more than pixelCap pixels are refused from their header; a source
// that could not be read to the end fails.
DecodeResult DecodeImage(const ByteSource& source, FileFormat format, RasterImage& image,
                         int64_t pixelCap = kMaxImagePixels);
DecodeResult DecodeImage(const uint8_t* data, size_t size, FileFormat format, RasterImage& image,
                         int64_t pixelCap = kMaxImagePixels);

// Loads a file with an explicit format identifier, reading only what the
// reader needs.
DecodeResult LoadImageFile(const QString& path, FileFormat format, RasterImage& image,
                           int64_t pixelCap = kMaxImagePixels);

// Encodes rows as BMP, JPEG, PNG, TIFF (24-bit rows) or GIF (8-bit rows with
// a palette) into bytes. False when the format cannot hold the image or the
// library fails.
bool EncodeImage(const ImageRows& rows, FileFormat format, const EncodeOptions& options, std::vector<uint8_t>& bytes);

// Encodes and writes the file safely (see platform/AtomicFile.h); failure,
// when given, tells why the file could not be written.
bool SaveImageFile(const QString& path, const ImageRows& rows, FileFormat format, const EncodeOptions& options,
                   WriteFailure* failure = nullptr);

}  // namespace lumaro
