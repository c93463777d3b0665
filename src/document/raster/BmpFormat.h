#pragma once
// The two headers at the start of every BMP file, read from hostile bytes.
#include <cstddef>
#include <cstdint>

namespace lumaro {

constexpr uint16_t kBmpMagic = 19778;  // "BM" read as a little-endian 16-bit value
constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kBmpInfoHeaderSize = 40;
constexpr size_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;

inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline void WriteLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The file header and the 40-byte information header as the file holds them
// (fields past a shorter header are whatever bytes follow it).
struct BmpHeaders {
  uint16_t type = 0;
  uint32_t offBits = 0;
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
};

// False when fewer than 54 bytes are present.
bool ParseBmpHeaders(const uint8_t* data, size_t size, BmpHeaders& headers);

// True for the files the editor's own reader takes: a 40-byte header,
// 24 or 32 bits, no compression, bottom-up rows starting right after the
// 54 header bytes. Every other BMP goes to the codec layer.
bool IsPlainBmp(const BmpHeaders& headers);

}  // namespace lumaro
