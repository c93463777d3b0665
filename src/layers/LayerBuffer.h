#pragma once
// The layout of a layer's scratch block: a 40-byte bitmap information header,
// a colour table where the depth needs one, then the rows bottom-up, each
// padded to a multiple of 4 bytes.
#include <cstdint>

namespace lumaro::layer_buffer {

constexpr uint32_t kInfoHeaderSize = 40;

// Bytes of one row: ((width * bits + 31) / 32) * 4, in 64 bits.
inline uint64_t Stride(int width, int bitCount) {
  if (width <= 0 || bitCount <= 0) return 0;
  return (uint64_t(width) * uint64_t(bitCount) + 31) / 32 * 4;
}

// Entries of the colour table: 2^bits for 1, 2, 4 and 8 bits, none otherwise.
inline uint32_t PaletteEntries(int bitCount) {
  return bitCount == 1 || bitCount == 2 || bitCount == 4 || bitCount == 8 ? (1u << bitCount) : 0;
}

// Offset of the first (bottom) row inside the block.
inline uint64_t PixelOffset(int bitCount) { return kInfoHeaderSize + 4ull * PaletteEntries(bitCount); }

inline uint64_t BufferBytes(int width, int height, int bitCount) {
  return PixelOffset(bitCount) + Stride(width, bitCount) * uint64_t(height > 0 ? height : 0);
}

// Writes the header and colour table of a width x height buffer into out,
// which holds PixelOffset(bitCount) bytes.
void WriteHeader(uint8_t* out, int width, int height, int bitCount);

// A 40-byte header of a bottom-up bitmap (used for composed output too).
void WriteInfoHeader(uint8_t* out, int width, int height, int bitCount);

}  // namespace lumaro::layer_buffer
