/*
 * Fills in the headers of a bitmap block. WriteHeader first has WriteInfoHeader clear and fill the
 * 40 bytes, then puts a grey table of PaletteEntries entries right behind them; depths without a
 * table get the header alone.
 */
#include "layers/LayerBuffer.h"

#include <cstring>

namespace lumaro::layer_buffer {
namespace {

void Put32(uint8_t* out, uint32_t value) { std::memcpy(out, &value, 4); }
void Put16(uint8_t* out, uint16_t value) { std::memcpy(out, &value, 2); }

}  // namespace

void WriteInfoHeader(uint8_t* out, int width, int height, int bitCount) {
  std::memset(out, 0, kInfoHeaderSize);
  Put32(out + 0, kInfoHeaderSize);
  Put32(out + 4, uint32_t(width));
  Put32(out + 8, uint32_t(height));
  Put16(out + 12, 1);
  Put16(out + 14, uint16_t(bitCount));
  Put32(out + 20, uint32_t(Stride(width, bitCount) * uint64_t(height > 0 ? height : 0)));
}

void WriteHeader(uint8_t* out, int width, int height, int bitCount) {
  WriteInfoHeader(out, width, height, bitCount);
  const uint32_t entries = PaletteEntries(bitCount);
  uint8_t* palette = out + kInfoHeaderSize;
  // The general formula below would make the second of two entries 128, so one bit has its black
  // and white spelled out; with 16 entries the last is 240.
  if (bitCount == 1) {
    const uint8_t table[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(palette, table, sizeof table);
    return;
  }
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t grey = uint8_t((256 / entries) * i);
    palette[4 * i + 0] = grey;
    palette[4 * i + 1] = grey;
    palette[4 * i + 2] = grey;
    palette[4 * i + 3] = 0;
  }
}

}  // namespace lumaro::layer_buffer
