/*
 * Describes where a layer's pixel rows lie in the store and reads single rows at chosen canvas
 * columns. Of checks the layer and records offsets without mapping anything, so callers map the
 * block and pass row pointers in. ReadPixels gives four-byte pixels with a coverage of 0 to 100 in
 * the last byte, and ReadValues gives the bytes of 8-bit layers. Both first narrow the columns to
 * those on the layer and fill the rest with zeros.
 */
#include "layers/LayerRowSource.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "layers/Layer.h"

namespace lumaro {

std::optional<LayerRowSource> LayerRowSource::Of(FileDynamicStore& store, const Layer& layer) {
  if (layer.width <= 0 || layer.height <= 0 || layer.Block() == 0) return std::nullopt;
  LayerRowSource source;
  source.x = layer.x;
  source.y = layer.y;
  source.width = layer.width;
  source.height = layer.height;
  source.bitCount = layer.bitCount;
  source.opacity = uint32_t(layer.GetOpacity());
  // The colour holds red in its lowest byte: 0x00332211 gives r 0x11, g 0x22 and b 0x33.
  source.r = uint8_t(layer.color);
  source.g = uint8_t(layer.color >> 8);
  source.b = uint8_t(layer.color >> 16);
  source.stride = layer.Stride();
  const BlockRange range = store.GetBlockRange(layer.Block());
  // The pixel offset plus all rows must fit in the block, otherwise later reads would run past its
  // end.
  if (source.stride == 0 || range.size < layer.PixelOffset() + source.stride * uint64_t(source.height))
    return std::nullopt;
  source.rowsOffset = uint64_t(range.offset) + layer.PixelOffset();
  return source;
}

// Accepts null. Layers of 8 bits, the format of masks, are not drawn.
bool LayerRowSource::Composited(const Layer* layer) {
  return layer && layer->type != LayerType::Empty && layer->visible == 1 && layer->Block() != 0 &&
         (layer->bitCount == 1 || layer->bitCount == 32);
}

// The columns must be in ascending order for the binary searches; repeats are fine. On a layer
// over columns 10 to 13, right edge excluded, the list 8, 10, 10, 11, 12, 13 gives first 1 and
// last 5.
void LayerRowSource::InsidePart(const int* columns, int count, int& first, int& last) const {
  const auto before = [](int column, int64_t value) { return column < value; };
  first = int(std::lower_bound(columns, columns + count, Left(), before) - columns);
  last = int(std::lower_bound(columns + first, columns + count, Right(), before) - columns);
}

void LayerRowSource::Prefetch(const uint8_t* row, const int* columns, int count) const {
  int first = 0;
  int last = 0;
  Inside(columns, count, first, last);
  if (first >= last) return;
  int64_t begin = int64_t(columns[first]) - x;
  int64_t end = int64_t(columns[last - 1]) - x + 1;
  if (bitCount == 32) {
    begin *= 4;
    end *= 4;
  } else {
    // Rounds outwards to whole bytes: columns 3 to 12 of a 1-bit row become bytes 0 to 2, end
    // excluded.
    begin = begin * bitCount / 8;
    end = (end * bitCount + 7) / 8;
  }
  // At most 4096 bytes from the first one needed are requested, however wide the row is.
  end = std::min<int64_t>(end, begin + 64 * 64);
  for (int64_t at = begin & ~int64_t(63); at < end; at += 64) __builtin_prefetch(row + at);
}

namespace {

void CopyClampingCoverage(const uint8_t* from, uint8_t* to, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Each pixel's fourth byte is limited to 100; the colour bytes to 255, which
  // leaves them as they are.
  const __m128i limit = _mm_set1_epi32(int(0x64FFFFFFu));
  for (; i + 4 <= count; i += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * int64_t(i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * int64_t(i)), _mm_min_epu8(pixels, limit));
  }
#endif
  // Takes the up to three pixels left over by the loop above, or the whole row where SSE2 is not
  // available.
  for (; i < count; ++i) {
    std::memcpy(to + 4 * int64_t(i), from + 4 * int64_t(i), 3);
    to[4 * int64_t(i) + 3] = std::min<uint8_t>(from[4 * int64_t(i) + 3], 100);
  }
}

}  // namespace

void LayerRowSource::ReadPixels(const uint8_t* row, const int* columns, int count, uint8_t* out) const {
  int first = 0;
  int last = 0;
  // A null row leaves both bounds at 0, so the second memset clears the whole output and nothing
  // is read.
  if (row) Inside(columns, count, first, last);
  if (first > 0) std::memset(out, 0, size_t(first) * 4);
  if (last < count) std::memset(out + 4 * int64_t(last), 0, size_t(count - last) * 4);
  // Compares only the two ends, so it relies on a list that does not mix repeats with gaps.
  // Columns 5, 6, 7, 8 give 3 against 3 and are copied; 5, 5, 6, 6 give 1 against 3 and go one by
  // one.
  if (bitCount == 32 && first < last && columns[last - 1] - columns[first] == last - 1 - first) {
    // Side by side columns (a zoom of 1): the pixels are copied as they lie,
    // coverages above 100 brought down to 100.
    CopyClampingCoverage(row + 4 * (int64_t(columns[first]) - x), out + 4 * int64_t(first), last - first);
  } else if (bitCount == 32) {
    for (int i = first; i < last; ++i) {
      uint32_t pixel;
      std::memcpy(&pixel, row + 4 * (int64_t(columns[i]) - x), 4);
      const uint32_t a = pixel >> 24;
      pixel = (pixel & 0x00FFFFFFu) | (a > 100 ? 100u : a) << 24;
      std::memcpy(out + 4 * int64_t(i), &pixel, 4);
    }
  } else {
    // Blue goes lowest here, the reverse of the layer's colour field, with full coverage of 100 on
    // top.
    const uint32_t colour = b | uint32_t(g) << 8 | uint32_t(r) << 16 | 100u << 24;
    for (int i = first; i < last; ++i) {
      const int64_t column = int64_t(columns[i]) - x;
      // The leftmost pixel is a byte's highest bit: column 10 is bit 5 of byte 1. A clear bit, or
      // a bit count other than 1, gives an empty pixel.
      const uint32_t pixel = bitCount == 1 && ((row[column >> 3] >> (7 - (column & 7))) & 1) ? colour : 0u;
      std::memcpy(out + 4 * int64_t(i), &pixel, 4);
    }
  }
}

void LayerRowSource::ReadValues(const uint8_t* row, const int* columns, int count, uint8_t* out) const {
  int first = 0;
  int last = 0;
  // A layer that is not 8-bit is treated like a null row and reads as zeros throughout.
  if (row && bitCount == 8) Inside(columns, count, first, last);
  if (first > 0) std::memset(out, 0, size_t(first));
  if (last < count) std::memset(out + last, 0, size_t(count - last));
  if (first < last && columns[last - 1] - columns[first] == last - 1 - first) {
    // Side by side columns (a zoom of 1): one copy.
    std::memcpy(out + first, row + (int64_t(columns[first]) - x), size_t(last - first));
    return;
  }
  // Reached when columns repeat or skip, as they do at a zoom other than 1.
  for (int i = first; i < last; ++i) out[i] = row[int64_t(columns[i]) - x];
}

}  // namespace lumaro
