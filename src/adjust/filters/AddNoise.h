#pragma once
// Add noise: one draw of the generator for every pixel in storage order
// (bottom row first, left to right), selected or not; a draw that picks an
// entry of the noise palette mixes that colour into the pixel by the amount.
#include <array>
#include <cstdint>
#include <vector>

#include "adjust/filters/FilterPlanes.h"
#include "platform/RandomNumbers.h"

namespace lumaro {

// 125 pixels: in colour mode every mix of red, green and blue levels 0, 64,
// 128, 192, 255 (entry 25i + 5j + k has red L[i], green L[j], blue L[k]); in
// monochrome mode ten greys 26n in entries 0..9 and no noise in the rest.
std::array<uint32_t, 125> NoisePalette(bool monochrome);

// The palette entry of each pixel of the rectangle (-1 for none), in storage
// order: colour mode draws rand mod 150 (none above 124), monochrome rand
// mod 11 (none for 10).
std::vector<int8_t> DrawNoise(RandomNumbers& random, int64_t pixels, bool monochrome);

// Mixes the drawn noise into the pixels: weight b = amount, or amount * m /
// 100 under a selection value m (mask null: everything selected); each
// colour with noise and b > 0 becomes (noise * b + c * (100 - b)) / 100,
// coverage unchanged. draws holds one entry per pixel, rows in storage order.
void AddNoisePixels(const FilterPlanes& planes, const RowPlane<const uint8_t>& mask, const int8_t* draws,
                    bool monochrome, int amount);

}  // namespace lumaro
