// TIFF through libtiff, through client procedures: files are read where they
// lie, written into memory or a sink. Errors and warnings go to handlers of
// this handle that only note them.
#include <algorithm>
#include <cstring>
#include <new>

#include <tiffio.h>

#include "document/raster/CodecParts.h"
#include "document/raster/PixelRows.h"

namespace lumaro::codec {
namespace {

// Size of one strip of an uncompressed file.
constexpr uint64_t kPlainStripBytes = uint64_t{1} << 20;

// Largest single allocation libtiff may make for one handle.
constexpr tmsize_t kMinLibraryAlloc = tmsize_t{64} << 20;

struct MemoryFile {
  const ByteSource* source = nullptr;  // reading
  std::vector<uint8_t>* out = nullptr;  // writing into memory
  ByteSink* sink = nullptr;             // writing into a sink that can seek
  uint64_t sinkPosition = 0;
  uint64_t size = 0;
  uint64_t position = 0;
  bool failed = false;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t length) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (length <= 0 || file->position >= file->size) return 0;
  const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(length), file->size - file->position);
  if (file->source) {
    const size_t got = file->source->Read(file->position, buffer, static_cast<size_t>(n));
    file->position += got;
    return static_cast<tmsize_t>(got);
  }
  if (!file->out) return 0;  // a sink cannot be read back
  std::memcpy(buffer, file->out->data() + file->position, n);
  file->position += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t length) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (length < 0) return -1;
  if (file->sink) {
    if (file->sinkPosition != file->position && !file->sink->Seek(file->position)) {
      file->failed = true;
      return -1;
    }
    if (!file->sink->Append(buffer, static_cast<size_t>(length))) {
      file->failed = true;
      return -1;
    }
    file->position += static_cast<uint64_t>(length);
    file->sinkPosition = file->position;
    file->size = std::max<uint64_t>(file->size, file->position);
    return length;
  }
  if (!file->out) return -1;
  const uint64_t end = file->position + static_cast<uint64_t>(length);
  try {
    if (end > file->out->size()) file->out->resize(end);
  } catch (...) {
    file->failed = true;
    return -1;
  }
  if (length > 0) std::memcpy(file->out->data() + file->position, buffer, static_cast<size_t>(length));
  file->position = end;
  file->size = std::max<uint64_t>(file->size, end);
  return length;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  else if (whence == SEEK_END) base = file->size;
  const uint64_t target = base + offset;
  if (target < base || target > (uint64_t{1} << 40)) return static_cast<toff_t>(-1);
  file->position = target;
  return target;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->size; }
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char*, va_list) {
  if (user) static_cast<MemoryFile*>(user)->failed = true;
  return 1;  // handled: the global handler stays silent
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* OpenMemory(MemoryFile& file, const char* mode, tmsize_t maxAlloc) {
  // Messages that reach the library's process-wide handlers (those without a
  // handle) are dropped rather than printed.
  static const bool quiet = [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return true;
  }();
  (void)quiet;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, maxAlloc);
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &file);
  TIFF* tif = TIFFClientOpenExt("memory", mode, &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                UnmapProc, options);
  TIFFOpenOptionsFree(options);
  return tif;
}

bool EncodeTiffInto(MemoryFile& file, const ImageRows& rows, const EncodeOptions& options);

// The most decoded bytes one coded byte can become, by compression: none;
// PackBits (128 repeated bytes from two); Deflate (a run of the longest
// matches, each in two bits); LZW (a code of at least 9 bits stands for at
// most 4096 bytes). Other codings may do better still and are bounded by the
// pixel cap alone. The fax codings are bounded by rows instead (below).
uint64_t MostDecodedPerCodedByte(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    case COMPRESSION_LZW: return 4096;
    default: return 0;
  }
}

bool IsFax(uint16_t compression) {
  return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTRLEW ||
         compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4;
}

uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
  uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// True when the strips (or tiles) the file holds can decode to the picture
// its header declares: their bytes, as far as they lie inside the file, at
// the best ratio of the compression. Checked before anything of the picture
// is allocated.
bool StripsCanHoldPicture(TIFF* tif, uint64_t fileSize, uint32_t height) {
  uint16_t compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG, samples = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  const uint64_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
  const bool tiled = TIFFIsTiled(tif);
  const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  if (count == 0) return false;
  uint64_t least = 0;
  if (IsFax(compression)) {
    least = (SaturatingProduct(height, planes) + 7) / 8;  // at least a bit a row
  } else if (const uint64_t ratio = MostDecodedPerCodedByte(compression); ratio > 0) {
    const uint64_t decoded = tiled ? SaturatingProduct(TIFFTileSize64(tif), count)
                                   : SaturatingProduct(SaturatingProduct(TIFFScanlineSize64(tif), height), planes);
    least = LeastCodedBytes(decoded, ratio);
  }
  uint64_t present = 0;
  for (uint32_t i = 0; i < count && present < least; ++i) {
    const uint64_t offset = TIFFGetStrileOffset(tif, i);
    if (offset < fileSize) present += std::min(TIFFGetStrileByteCount(tif, i), fileSize - offset);
  }
  return present >= least;
}

// 16-bit grey samples (any extra samples after them) rounded to 8 bits as
// every other 16-bit sample: (v * 255 + 32767) / 65535. Takes the place of
// the library's own routine, which keeps only the high byte. fromskew and
// toskew count pixels.
void PutGrey16(TIFFRGBAImage* img, uint32_t* cp, uint32_t, uint32_t, uint32_t w, uint32_t h, int32_t fromskew,
               int32_t toskew, unsigned char* pp) {
  const size_t pixelBytes = 2 * static_cast<size_t>(img->samplesperpixel);
  const bool whiteIsZero = img->photometric == PHOTOMETRIC_MINISWHITE;
  for (; h > 0; --h) {
    for (uint32_t i = 0; i < w; ++i) {
      uint16_t v = 0;
      std::memcpy(&v, pp, 2);
      pp += pixelBytes;
      uint32_t grey = (uint32_t{v} * 255 + 32767) / 65535;
      if (whiteIsZero) grey = 255 - grey;
      *cp++ = grey | (grey << 8) | (grey << 16) | 0xFF000000u;
    }
    cp += toskew;
    pp += static_cast<ptrdiff_t>(fromskew) * static_cast<ptrdiff_t>(pixelBytes);
  }
}

// The whole picture as packed pixels, rows bottom-up.
bool ReadPacked(TIFF* tif, uint32_t width, uint32_t height, uint32_t* raster) {
  TIFFRGBAImage img;
  char message[1024];
  if (TIFFRGBAImageBegin(&img, tif, 0, message) != 1) return false;
  img.req_orientation = ORIENTATION_BOTLEFT;
  const bool grey = img.photometric == PHOTOMETRIC_MINISBLACK || img.photometric == PHOTOMETRIC_MINISWHITE;
  if (img.isContig && grey && img.bitspersample == 16) img.put.contig = PutGrey16;
  const bool ok = TIFFRGBAImageGet(&img, raster, width, height) == 1;
  TIFFRGBAImageEnd(&img);
  return ok;
}

}  // namespace

DecodeResult DecodeTiff(const ByteSource& source, RasterImage& image, int64_t pixelCap) {
  MemoryFile file;
  file.source = &source;
  file.size = source.Size();
  const tmsize_t maxAlloc = std::max<tmsize_t>(kMinLibraryAlloc, static_cast<tmsize_t>(pixelCap) * 8);
  TIFF* tif = OpenMemory(file, "rm", maxAlloc);
  if (!tif) return DecodeResult::Failed;
  uint32_t width = 0, height = 0;
  DecodeResult result = DecodeResult::Failed;
  char message[1024];
  if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) == 1 && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) == 1 &&
      width > 0 && height > 0) {
    // Sides are 32-bit: their product fits 64 bits unsigned.
    if (uint64_t{width} * uint64_t{height} > static_cast<uint64_t>(pixelCap)) {
      result = DecodeResult::TooLarge;
    } else if (TIFFRGBAImageOK(tif, message) && StripsCanHoldPicture(tif, file.size, height) &&
               image.Allocate(static_cast<int>(width), static_cast<int>(height), 24, pixelCap)) {
      std::vector<uint32_t> raster;
      try {
        raster.resize(static_cast<size_t>(width) * height);
      } catch (const std::bad_alloc&) {
        raster.clear();
      }
      // Rows come bottom-up, as the image keeps them; alpha is dropped.
      if (!raster.empty() && ReadPacked(tif, width, height, raster.data())) {
        for (uint32_t y = 0; y < height; ++y) {
          const uint32_t* source = raster.data() + static_cast<size_t>(y) * width;
          uint8_t* target = image.Row(static_cast<int>(y));
          for (uint32_t x = 0; x < width; ++x) {
            target[3 * x] = static_cast<uint8_t>(TIFFGetB(source[x]));
            target[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(source[x]));
            target[3 * x + 2] = static_cast<uint8_t>(TIFFGetR(source[x]));
          }
        }
        result = DecodeResult::Ok;
      }
    }
  }
  TIFFClose(tif);
  return result;
}

bool EncodeTiff(const ImageRows& rows, const EncodeOptions& options, std::vector<uint8_t>& bytes) {
  MemoryFile file;
  file.out = &bytes;
  if (!EncodeTiffInto(file, rows, options)) {
    bytes.clear();
    return false;
  }
  bytes.resize(static_cast<size_t>(file.size));
  return true;
}

bool EncodeTiff(const ImageRows& rows, const EncodeOptions& options, ByteSink& out) {
  MemoryFile file;
  file.sink = &out;
  return EncodeTiffInto(file, rows, options);
}

}  // namespace lumaro::codec

namespace lumaro::codec {
namespace {

bool EncodeTiffInto(MemoryFile& file, const ImageRows& rows, const EncodeOptions& options) {
  const int compression = options.tiffCompression;
  if (compression != kTiffNone && compression != kTiffLzw && compression != kTiffZip && compression != kTiffJpeg)
    return false;
  TIFF* tif = OpenMemory(file, "w", 0);
  if (!tif) return false;
  const uint32_t width = static_cast<uint32_t>(rows.width);
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width) == 1 &&
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(rows.height)) == 1 &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) == 1 && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) == 1 &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1 &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
            TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1 &&
            TIFFSetField(tif, TIFFTAG_COMPRESSION, compression == kTiffZip ? COMPRESSION_ADOBE_DEFLATE : compression) == 1;
  if (ok && compression == kTiffJpeg) {
    const int quality = std::clamp(options.jpegQuality, 0, 100);
    ok = TIFFSetField(tif, TIFFTAG_JPEGQUALITY, quality) == 1;
  }
  const uint64_t rowBytes = uint64_t{width} * 3;
  if (compression == kTiffNone) {
    // Uncompressed rows go out as strips of about 1 MiB that are handed to
    // the file as they are: one write per strip, no copy in between.
    const uint64_t rowsPerStrip =
        std::clamp<uint64_t>((kPlainStripBytes + rowBytes - 1) / rowBytes, 1, static_cast<uint64_t>(rows.height));
    if (ok) ok = TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(rowsPerStrip)) == 1;
    std::vector<uint8_t> strip;
    if (ok) {
      try {
        strip.resize(static_cast<size_t>(rowBytes * rowsPerStrip));
      } catch (const std::bad_alloc&) {
        ok = false;
      }
    }
    for (uint32_t index = 0; ok && uint64_t{index} * rowsPerStrip < static_cast<uint64_t>(rows.height); ++index) {
      const int first = static_cast<int>(uint64_t{index} * rowsPerStrip);
      const int count = static_cast<int>(std::min<uint64_t>(rowsPerStrip, static_cast<uint64_t>(rows.height - first)));
      for (int i = 0; ok && i < count; ++i) {
        const uint8_t* source = rows.RowFromTop(first + i);
        if (!source) ok = false;
        else BgrToRgb(source, strip.data() + rowBytes * static_cast<uint64_t>(i), static_cast<int>(width));
      }
      const tmsize_t bytes = static_cast<tmsize_t>(rowBytes * static_cast<uint64_t>(count));
      if (ok) ok = TIFFWriteRawStrip(tif, index, strip.data(), bytes) == bytes;
    }
  } else {
    if (ok) ok = TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0)) == 1;
    // libtiff may swap bytes in place, so each row goes through a private copy.
    std::vector<uint8_t> row;
    if (ok) {
      try {
        row.resize(static_cast<size_t>(rowBytes));
      } catch (const std::bad_alloc&) {
        ok = false;
      }
    }
    for (int y = 0; ok && y < rows.height; ++y) {
      const uint8_t* source = rows.RowFromTop(y);
      if (!source) {
        ok = false;
        break;
      }
      BgrToRgb(source, row.data(), static_cast<int>(width));
      ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) == 1;
    }
  }
  if (ok) ok = TIFFWriteDirectory(tif) == 1;
  TIFFClose(tif);
  return ok && !file.failed;
}

}  // namespace
}  // namespace lumaro::codec
