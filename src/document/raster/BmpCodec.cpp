// The codec layer's BMP reader for every file the editor's own reader does
// not take: 1, 4, 8, 16, 24 and 32 bits, the core, 40-byte and later
// headers, bit-field masks, run-length coding, top-down rows and any pixel
// data offset. Every size and offset is checked against the bytes present.
#include <algorithm>
#include <array>
#include <cstring>

#include "document/raster/BmpFormat.h"
#include "document/raster/CodecParts.h"

namespace lumaro::codec {
namespace {

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!mask) return;
    while (!((mask >> shift) & 1u)) ++shift;
    max = mask >> shift;
  }
  uint8_t Of(uint32_t pixel) const {
    if (!max) return 0;
    return static_cast<uint8_t>(static_cast<uint64_t>((pixel & mask) >> shift) * 255 / max);
  }
};

struct Layout {
  int width = 0;
  int height = 0;  // positive
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kRgb;
  std::array<uint8_t, 1024> palette{};  // blue, green, red, 0
  int paletteCount = 0;
  Channel red, green, blue;
};

class Canvas {
 public:
  Canvas(RasterImage& image, const Layout& layout) : image_(image), layout_(layout) {}
  // Row r as the file counts it (0 = first row stored).
  uint8_t* FileRow(int r) const { return image_.Row(layout_.topDown ? layout_.height - 1 - r : r); }
  void PutIndex(int x, int r, int index) const {
    if (x < 0 || x >= layout_.width || r < 0 || r >= layout_.height) return;
    uint8_t* p = FileRow(r) + 3 * static_cast<int64_t>(x);
    if (index < layout_.paletteCount) {
      p[0] = layout_.palette[4 * index];
      p[1] = layout_.palette[4 * index + 1];
      p[2] = layout_.palette[4 * index + 2];
    } else {
      p[0] = p[1] = p[2] = 0;
    }
  }

 private:
  RasterImage& image_;
  const Layout& layout_;
};

void DecodeUncompressedRow(const uint8_t* src, const Layout& layout, const Canvas& canvas, int r) {
  uint8_t* out = canvas.FileRow(r);
  const int width = layout.width;
  switch (layout.bits) {
    case 1:
    case 4:
    case 8: {
      const int perByte = 8 / layout.bits;
      const int mask = (1 << layout.bits) - 1;
      for (int x = 0; x < width; ++x) {
        const int byte = src[x / perByte];
        const int shift = 8 - layout.bits * (x % perByte + 1);
        canvas.PutIndex(x, r, (byte >> shift) & mask);
      }
      break;
    }
    case 16:
      for (int x = 0; x < width; ++x) {
        const uint32_t v = ReadLe16(src + 2 * x);
        out[3 * x] = layout.blue.Of(v);
        out[3 * x + 1] = layout.green.Of(v);
        out[3 * x + 2] = layout.red.Of(v);
      }
      break;
    case 24:
      std::memcpy(out, src, static_cast<size_t>(width) * 3);
      break;
    case 32:
      for (int x = 0; x < width; ++x) {
        const uint32_t v = ReadLe32(src + 4 * x);
        out[3 * x] = layout.blue.Of(v);
        out[3 * x + 1] = layout.green.Of(v);
        out[3 * x + 2] = layout.red.Of(v);
      }
      break;
    default:
      break;
  }
}

// Run-length coded 4- and 8-bit pixels; decoding stops at the end of the
// data or of the picture, pixels never reached stay black.
void DecodeRunLength(const uint8_t* p, const uint8_t* end, const Layout& layout, const Canvas& canvas) {
  const bool four = layout.compression == kRle4;
  int x = 0, r = 0;
  while (end - p >= 2 && r < layout.height) {
    const int count = p[0];
    const int value = p[1];
    p += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i, ++x) {
        const int index = four ? ((i & 1) ? value & 15 : value >> 4) : value;
        canvas.PutIndex(x, r, index);
      }
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++r;
    } else if (value == 1) {  // end of picture
      return;
    } else if (value == 2) {  // move
      if (end - p < 2) return;
      x += p[0];
      r += p[1];
      p += 2;
    } else {  // literal pixels, padded to an even number of bytes
      const int literalBytes = four ? (value + 1) / 2 : value;
      const int padded = (literalBytes + 1) & ~1;
      if (end - p < padded) return;
      for (int i = 0; i < value; ++i, ++x) {
        const int index = four ? ((i & 1) ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i];
        canvas.PutIndex(x, r, index);
      }
      p += padded;
    }
  }
}

}  // namespace

DecodeResult DecodeBmp(const uint8_t* data, size_t size, RasterImage& image, int64_t pixelCap) {
  if (size < kBmpFileHeaderSize + 12 || ReadLe16(data) != kBmpMagic) return DecodeResult::Failed;
  const uint32_t offBits = ReadLe32(data + 10);
  const uint8_t* info = data + kBmpFileHeaderSize;
  const uint32_t headerSize = ReadLe32(info);
  if (headerSize < 12 || headerSize > size - kBmpFileHeaderSize) return DecodeResult::Failed;

  Layout layout;
  int64_t width = 0, height = 0;
  uint32_t colorsUsed = 0;
  int paletteEntrySize = 4;
  if (headerSize == 12) {  // core header: 16-bit sides, 3-byte palette entries
    width = ReadLe16(info + 4);
    height = ReadLe16(info + 6);
    layout.bits = ReadLe16(info + 10);
    paletteEntrySize = 3;
  } else if (headerSize >= 40) {
    width = static_cast<int32_t>(ReadLe32(info + 4));
    height = static_cast<int32_t>(ReadLe32(info + 8));
    layout.bits = ReadLe16(info + 14);
    layout.compression = ReadLe32(info + 16);
    colorsUsed = ReadLe32(info + 32);
  } else {
    return DecodeResult::Failed;
  }
  if (height < 0) {
    layout.topDown = true;
    height = -height;
  }
  if (width <= 0 || height <= 0) return DecodeResult::Failed;
  const int bits = layout.bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return DecodeResult::Failed;
  switch (layout.compression) {
    case kRgb: break;
    case kRle8: if (bits != 8 || layout.topDown) return DecodeResult::Failed; break;
    case kRle4: if (bits != 4 || layout.topDown) return DecodeResult::Failed; break;
    case kBitFields: if (bits != 16 && bits != 32) return DecodeResult::Failed; break;
    default: return DecodeResult::Failed;
  }
  if (width * height > pixelCap) return DecodeResult::TooLarge;
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height);

  // Colour masks: inside a longer header, or right after the 40-byte one.
  const uint8_t* afterHeader = info + headerSize;
  const size_t afterHeaderOffset = kBmpFileHeaderSize + headerSize;
  if (layout.compression == kBitFields) {
    const uint8_t* masks = nullptr;
    if (headerSize >= 52) masks = info + 40;
    else if (size - afterHeaderOffset >= 12) masks = afterHeader;
    if (!masks) return DecodeResult::Failed;
    layout.red = Channel(ReadLe32(masks));
    layout.green = Channel(ReadLe32(masks + 4));
    layout.blue = Channel(ReadLe32(masks + 8));
  } else if (bits == 16) {
    layout.red = Channel(0x7C00);
    layout.green = Channel(0x03E0);
    layout.blue = Channel(0x001F);
  } else if (bits == 32) {
    layout.red = Channel(0x00FF0000);
    layout.green = Channel(0x0000FF00);
    layout.blue = Channel(0x000000FF);
  }

  // The palette: only the entries the file holds are used; others are black.
  if (bits <= 8) {
    const int maxEntries = 1 << bits;
    const int wanted = colorsUsed > 0 && colorsUsed < static_cast<uint32_t>(maxEntries) ? static_cast<int>(colorsUsed) : maxEntries;
    const size_t tableOffset = afterHeaderOffset + (layout.compression == kBitFields ? 12 : 0);
    const size_t present = tableOffset < size ? (size - tableOffset) / static_cast<size_t>(paletteEntrySize) : 0;
    layout.paletteCount = static_cast<int>(std::min<size_t>(static_cast<size_t>(wanted), present));
    for (int i = 0; i < layout.paletteCount; ++i) {
      const uint8_t* entry = data + tableOffset + static_cast<size_t>(i) * paletteEntrySize;
      layout.palette[4 * i] = entry[0];
      layout.palette[4 * i + 1] = entry[1];
      layout.palette[4 * i + 2] = entry[2];
    }
  }

  if (offBits >= size || offBits < afterHeaderOffset) return DecodeResult::Failed;
  if (!image.Allocate(layout.width, layout.height, 24, pixelCap)) return DecodeResult::Failed;
  const Canvas canvas(image, layout);
  const uint8_t* pixels = data + offBits;
  const uint64_t available = size - offBits;

  if (layout.compression == kRle8 || layout.compression == kRle4) {
    DecodeRunLength(pixels, pixels + available, layout, canvas);
    return DecodeResult::Ok;
  }
  // Rows the file does not hold in full are white, as with the own reader.
  const uint64_t fileStride = static_cast<uint64_t>(RowStride(width, bits));
  for (int r = 0; r < layout.height; ++r) {
    const uint64_t offset = static_cast<uint64_t>(r) * fileStride;
    if (offset > available || fileStride > available - offset) {
      for (int rest = r; rest < layout.height; ++rest)
        std::memset(canvas.FileRow(rest), 255, static_cast<size_t>(image.stride));
      image.incomplete = true;
      break;
    }
    DecodeUncompressedRow(pixels + offset, layout, canvas, r);
  }
  return DecodeResult::Ok;
}

}  // namespace lumaro::codec
