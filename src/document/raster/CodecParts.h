#pragma once
// The codecs behind CodecKit, one file each.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/raster/ByteSource.h"
#include "document/raster/CodecKit.h"
#include "document/raster/LayerRowSink.h"

namespace lumaro::codec {

// Every reader checks the size its header declares against the pixel cap and
// against the bytes the file holds before it allocates the picture: a file
// too short to hold the picture even at the best compression its coding can
// reach is refused, however large it says the picture is.
DecodeResult DecodeBmp(const ByteSource& source, RasterImage& image, int64_t pixelCap);
DecodeResult DecodeGif(const ByteSource& source, RasterImage& image, int64_t pixelCap);
DecodeResult DecodeJpeg(const ByteSource& source, RasterImage& image, int64_t pixelCap);
// The same with the row where a second decompressor takes over: -1 chooses
// by the picture's size and kind, 0 keeps one decompressor. The rows are the
// same either way.
DecodeResult DecodeJpeg(const ByteSource& source, RasterImage& image, int64_t pixelCap, int splitRow);

// A file whose header is read and whose decoding has begun: the size of its
// picture is known and its rows go straight into a sink, so that the picture
// is never held whole. The rows are the same as the whole-picture decoder's.
class StreamedRows {
 public:
  virtual ~StreamedRows() = default;
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Decodes every row into sink, once. incomplete tells whether the coded
  // data ended early and the reader made the missing rows.
  virtual DecodeResult ReadInto(LayerRowSink& sink, bool& incomplete) = 0;

 protected:
  int width_ = 0;
  int height_ = 0;
};

// Ok with rows set, or TooLarge or Failed as DecodeJpeg would refuse the
// file from its header. A large picture is decoded by two threads, each
// handing over bands of its own. The file must outlive the rows.
DecodeResult OpenJpegRows(const ByteSource& file, int64_t pixelCap, std::unique_ptr<StreamedRows>& rows);
// The same for PNG, except that an interlaced file comes back Ok without
// rows: its rows come in several passes and it is decoded whole.
DecodeResult OpenPngRows(const ByteSource& file, int64_t pixelCap, std::unique_ptr<StreamedRows>& rows);

DecodeResult DecodePng(const ByteSource& source, RasterImage& image, int64_t pixelCap);
DecodeResult DecodeTiff(const ByteSource& source, RasterImage& image, int64_t pixelCap);

// The fewest coded bytes from which decodedBytes can come when one coded byte
// becomes at most ratio decoded bytes.
constexpr uint64_t LeastCodedBytes(uint64_t decodedBytes, uint64_t ratio) {
  return decodedBytes / ratio + (decodedBytes % ratio != 0 ? 1 : 0);
}

bool EncodeGif(const ImageRows& rows, std::vector<uint8_t>& bytes);
bool EncodeJpeg(const ImageRows& rows, const EncodeOptions& options, ByteSink& out);
bool EncodePng(const ImageRows& rows, ByteSink& out);
bool EncodeTiff(const ImageRows& rows, const EncodeOptions& options, std::vector<uint8_t>& bytes);
bool EncodeTiff(const ImageRows& rows, const EncodeOptions& options, ByteSink& out);

// Appends bytes, false when memory is short (never throws).
inline bool AppendBytes(std::vector<uint8_t>& out, const void* data, size_t length) noexcept {
  try {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + length);
    return true;
  } catch (...) {
    return false;
  }
}

// Appends bytes to a sink, false when it cannot take them (never throws).
inline bool AppendBytes(ByteSink& out, const void* data, size_t length) noexcept {
  return out.Append(data, length);
}

}  // namespace lumaro::codec
