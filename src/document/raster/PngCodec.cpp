// PNG through libpng, reading the file in order. Library errors come back by
// longjmp into the frame that called setjmp; the frames in between hold no
// object with a destructor.
#include <csetjmp>
#include <memory>
#include <new>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "document/raster/CodecParts.h"

namespace lumaro::codec {
namespace {

// Deflate turns one coded byte into at most about 1032 bytes (a run of the
// longest matches, each coded in two bits).
constexpr uint64_t kDeflateRatio = 1032;

void ReadFromStream(png_structp png, png_bytep out, png_size_t length) {
  auto* stream = static_cast<SourceStream*>(png_get_io_ptr(png));
  if (stream->Read(out, length) != length) png_error(png, "truncated");
}

void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<ByteSink*>(png_get_io_ptr(png));
  if (!AppendBytes(*out, data, length)) png_error(png, "out of memory");
}
void FlushNothing(png_structp) {}

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Reads the header and sets the transforms that make every row 8-bit blue,
// green, red; refuses what the header declares before anything of the
// picture is allocated. passes: how often the rows come (7 for an
// interlaced file, else 1).
DecodeResult BeginRows(png_structp png, png_infop info, const SourceStream& stream, int64_t pixelCap, int& passes) {
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (uint64_t{width} * uint64_t{height} > static_cast<uint64_t>(pixelCap)) return DecodeResult::TooLarge;
  // Every row is a filter byte and the row's samples; the coded rows follow
  // where the reader stands now.
  const uint64_t codedRows = uint64_t{height} * (uint64_t{png_get_rowbytes(png, info)} + 1);
  if (stream.Remaining() < LeastCodedBytes(codedRows, kDeflateRatio)) return DecodeResult::Failed;
  const int colourType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  // Everything becomes 8-bit blue, green, red; transparency is not used.
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  // 16-bit samples are rounded to 8 bits: (v * 255 + 32767) / 65535.
  if (bitDepth == 16) png_set_scale_16(png);
  // Palette expansion turns a transparency chunk into alpha, which goes too.
  if ((colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS)) png_set_strip_alpha(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_channels(png, info) != 3 || png_get_bit_depth(png, info) != 8 ||
      png_get_rowbytes(png, info) != static_cast<size_t>(width) * 3)
    return DecodeResult::Failed;
  return DecodeResult::Ok;
}

DecodeResult DecodeBody(png_structp png, png_infop info, const SourceStream& stream, RasterImage& image,
                        int64_t pixelCap) {
  int passes = 1;
  const DecodeResult begun = BeginRows(png, info, stream, pixelCap, passes);
  if (begun != DecodeResult::Ok) return begun;
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!image.Allocate(static_cast<int>(width), static_cast<int>(height), 24, pixelCap)) return DecodeResult::Failed;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, image.Row(static_cast<int>(height - 1 - y)), nullptr);
  }
  return DecodeResult::Ok;
}

void EncodeBody(png_structp png, png_infop info, const ImageRows& rows) {
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width), static_cast<png_uint_32>(rows.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The Sub filter on every row with run-length deflate: files about the size
  // that adaptive filtering with full deflate gives, at a fraction of the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  png_set_bgr(png);
  for (int y = 0; y < rows.height; ++y) {
    const uint8_t* row = rows.RowFromTop(y);
    if (!row) png_error(png, "missing row");  // a row source that gave out
    png_write_row(png, row);
  }
  png_write_end(png, info);
}

}  // namespace

namespace {

// A reader of the file past its signature (nullptr when the file is not a
// PNG file or memory is short); the caller sets the jump buffer before any
// call that reads. Ancillary chunks are not used: every one but the
// transparency chunk is skipped unread, so that a hostile length never
// becomes an allocation.
png_structp MakeReader(const ByteSource& file, SourceStream& stream, png_infop& info) {
  png_byte signature[8];
  if (file.Read(0, signature, sizeof signature) != sizeof signature || png_sig_cmp(signature, 0, 8) != 0)
    return nullptr;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return nullptr;
  info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  png_set_read_fn(png, &stream, ReadFromStream);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_malloc_max(png, 8u << 20);
#ifdef LUMARO_FUZZING
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#else
  png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_WARN_USE);
#endif
  return png;
}

class PngRows final : public StreamedRows {
 public:
  explicit PngRows(const ByteSource& file) : file_(file), stream_(file) {}
  ~PngRows() override {
    if (png_) png_destroy_read_struct(&png_, &info_, nullptr);
  }

  // Ok with the rows waiting, or Ok with interlaced set.
  DecodeResult Open(int64_t pixelCap, bool& interlaced) {
    png_ = MakeReader(file_, stream_, info_);
    if (!png_) return DecodeResult::Failed;
    if (setjmp(png_jmpbuf(png_))) return DecodeResult::Failed;
    int passes = 1;
    const DecodeResult begun = BeginRows(png_, info_, stream_, pixelCap, passes);
    if (begun != DecodeResult::Ok) return begun;
    interlaced = passes != 1;
    width_ = static_cast<int>(png_get_image_width(png_, info_));
    height_ = static_cast<int>(png_get_image_height(png_, info_));
    return DecodeResult::Ok;
  }

  DecodeResult ReadInto(LayerRowSink& sink, bool& incomplete) override {
    incomplete = false;
    if (!png_ || done_) return DecodeResult::Failed;
    done_ = true;
    std::vector<uint8_t> row;
    std::vector<uint8_t> band;
    LayerBandFiller bands;
    bands.sink = &sink;
    bands.width = width_;
    bands.height = height_;
    bands.bandRows = LayerBandRows(width_);
    try {
      row.resize(static_cast<size_t>(width_) * 3);
      band.resize(static_cast<size_t>(width_) * 4 * static_cast<size_t>(bands.bandRows));
    } catch (const std::bad_alloc&) {
      return DecodeResult::Failed;
    }
    bands.band = band.data();
    if (setjmp(png_jmpbuf(png_))) return DecodeResult::Failed;
    return ReadRows(row.data(), bands);
  }

 private:
  // Every row, top to bottom, into the bands; may longjmp out.
  DecodeResult ReadRows(uint8_t* row, LayerBandFiller& bands) {
    for (int y = 0; y < height_; ++y) {
      png_read_row(png_, row, nullptr);
      if (!bands.Add(y, row, y + 1 == height_)) return DecodeResult::Failed;
    }
    return DecodeResult::Ok;
  }

  const ByteSource& file_;
  SourceStream stream_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  bool done_ = false;
};

}  // namespace

DecodeResult DecodePng(const ByteSource& file, RasterImage& image, int64_t pixelCap) {
  SourceStream stream(file);
  png_infop info = nullptr;
  png_structp png = MakeReader(file, stream, info);
  if (!png) return DecodeResult::Failed;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return DecodeResult::Failed;
  }
  const DecodeResult result = DecodeBody(png, info, stream, image, pixelCap);
  png_destroy_read_struct(&png, &info, nullptr);
  return result;
}

DecodeResult OpenPngRows(const ByteSource& file, int64_t pixelCap, std::unique_ptr<StreamedRows>& rows) {
  rows.reset();
  std::unique_ptr<PngRows> opened;
  bool interlaced = false;
  DecodeResult result = DecodeResult::Failed;
  try {
    opened = std::make_unique<PngRows>(file);
    result = opened->Open(pixelCap, interlaced);
  } catch (const std::bad_alloc&) {
    return DecodeResult::Failed;
  }
  if (result == DecodeResult::Ok && !interlaced) rows = std::move(opened);
  return result;
}

bool EncodePng(const ImageRows& rows, ByteSink& bytes) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, WriteToVector, FlushNothing);
  EncodeBody(png, info, rows);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace lumaro::codec
