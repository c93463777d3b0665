// The codec layer's BMP reader for every file the editor's own reader does
// not take: 1, 4, 8, 16, 24 and 32 bits, the core, 40-byte and later
// headers, bit-field masks, run-length coding, top-down rows and any pixel
// data offset. Every size and offset is checked against the bytes present;
// the rows are read from the file one at a time.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "document/raster/BmpFormat.h"
#include "document/raster/CodecParts.h"

namespace lumaro::codec {
namespace {

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// A run of up to 255 pixels takes two bytes; moves and an early end of the
// picture may pass over more. Eight times the best ratio of runs is allowed.
constexpr uint64_t kRunLengthPixelsPerByte = 1024;

// The longest header part this reader uses: the 40-byte header and the three
// colour masks of the longer ones.
constexpr size_t kLongestHeaderUsed = 52;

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
  void PutIndex(int64_t x, int r, int index) const {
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
void DecodeRunLength(SourceStream& in, const Layout& layout, const Canvas& canvas) {
  const bool four = layout.compression == kRle4;
  int64_t x = 0;  // runs without an end of line may go far past the width
  int r = 0;
  uint8_t pair[2];
  while (r < layout.height && in.Read(pair, 2) == 2) {
    const int count = pair[0];
    const int value = pair[1];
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
      uint8_t move[2];
      if (in.Read(move, 2) != 2) return;
      x += move[0];
      r += move[1];
    } else {  // literal pixels, padded to an even number of bytes
      const int literalBytes = four ? (value + 1) / 2 : value;
      const size_t padded = static_cast<size_t>((literalBytes + 1) & ~1);
      uint8_t literal[256];
      if (in.Read(literal, padded) != padded) return;
      for (int i = 0; i < value; ++i, ++x) {
        const int index = four ? ((i & 1) ? literal[i / 2] & 15 : literal[i / 2] >> 4) : literal[i];
        canvas.PutIndex(x, r, index);
      }
    }
  }
}

}  // namespace

DecodeResult DecodeBmp(const ByteSource& file, RasterImage& image, int64_t pixelCap) {
  const uint64_t size = file.Size();
  uint8_t head[kBmpFileHeaderSize + kLongestHeaderUsed] = {};
  const size_t headBytes = file.Read(0, head, sizeof head);
  if (headBytes < kBmpFileHeaderSize + 12 || ReadLe16(head) != kBmpMagic) return DecodeResult::Failed;
  const uint32_t offBits = ReadLe32(head + 10);
  const uint8_t* info = head + kBmpFileHeaderSize;
  const uint32_t headerSize = ReadLe32(info);
  // Every field read below lies inside the header, which lies inside the file.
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
  // Both sides are below 2^31: the product cannot overflow.
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (pixels > static_cast<uint64_t>(pixelCap)) return DecodeResult::TooLarge;
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height);

  // Colour masks: inside a longer header, or right after the 40-byte one.
  const uint64_t afterHeaderOffset = kBmpFileHeaderSize + uint64_t{headerSize};
  if (layout.compression == kBitFields) {
    uint8_t masks[12];
    if (headerSize >= 52) std::memcpy(masks, info + 40, sizeof masks);
    else if (file.Read(afterHeaderOffset, masks, sizeof masks) != sizeof masks) return DecodeResult::Failed;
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
    const uint64_t tableOffset = afterHeaderOffset + (layout.compression == kBitFields ? 12 : 0);
    const uint64_t present = tableOffset < size ? (size - tableOffset) / static_cast<uint64_t>(paletteEntrySize) : 0;
    layout.paletteCount = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(wanted), present));
    uint8_t table[256 * 4];
    const size_t tableBytes = static_cast<size_t>(layout.paletteCount) * static_cast<size_t>(paletteEntrySize);
    if (file.Read(tableOffset, table, tableBytes) != tableBytes) return DecodeResult::Failed;
    for (int i = 0; i < layout.paletteCount; ++i) {
      const uint8_t* entry = table + static_cast<size_t>(i) * paletteEntrySize;
      layout.palette[4 * i] = entry[0];
      layout.palette[4 * i + 1] = entry[1];
      layout.palette[4 * i + 2] = entry[2];
    }
  }

  if (offBits >= size || offBits < afterHeaderOffset) return DecodeResult::Failed;
  const uint64_t available = size - offBits;
  const bool runLength = layout.compression == kRle8 || layout.compression == kRle4;
  const uint64_t fileStride = static_cast<uint64_t>(RowStride(width, bits));
  // The pixel data must be able to hold the picture: run-length data at its
  // best ratio, plain rows at least one whole row (else nothing of the
  // picture is in the file).
  if (runLength ? available < LeastCodedBytes(pixels, kRunLengthPixelsPerByte) : available < fileStride)
    return DecodeResult::Failed;
  std::vector<uint8_t> row;
  try {
    if (!runLength) row.resize(static_cast<size_t>(fileStride));
  } catch (const std::bad_alloc&) {
    return DecodeResult::Failed;
  }
  if (!image.Allocate(layout.width, layout.height, 24, pixelCap)) return DecodeResult::Failed;
  const Canvas canvas(image, layout);

  if (runLength) {
    SourceStream in(file, offBits);
    DecodeRunLength(in, layout, canvas);
    return DecodeResult::Ok;
  }
  // Rows the file does not hold in full are white, as with the own reader.
  for (int r = 0; r < layout.height; ++r) {
    const uint64_t offset = static_cast<uint64_t>(r) * fileStride;
    if (offset > available || fileStride > available - offset) {
      for (int rest = r; rest < layout.height; ++rest)
        std::memset(canvas.FileRow(rest), 255, static_cast<size_t>(image.stride));
      image.incomplete = true;
      break;
    }
    if (file.Read(offBits + offset, row.data(), row.size()) != row.size()) return DecodeResult::Failed;
    DecodeUncompressedRow(row.data(), layout, canvas, r);
  }
  return DecodeResult::Ok;
}

}  // namespace lumaro::codec
