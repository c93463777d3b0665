#pragma once
// Row conversions on the way into and out of the layers, a whole row at a time.
#include <cstdint>

namespace lumaro {

// Blue, green, red pixels to 32-bit layer pixels with coverage 100 (opaque).
void BgrToOpaqueBgra(const uint8_t* bgr, uint8_t* bgra, int width);

// Blue, green, red pixels to red, green, blue (the order TIFF keeps).
// The two rows must not overlap.
void BgrToRgb(const uint8_t* bgr, uint8_t* rgb, int width);

}  // namespace lumaro
