#pragma once
// Reading and writing single pixels of layers in tests.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "layers/Layer.h"
#include "store/StoreView.h"

namespace lumaro::testing {

// Pixel (B, G, R, A) of a 32-bit layer at buffer column cx, canvas row cy.
inline std::array<uint8_t, 4> PixelAt(const Layer& layer, int cx, int cy) {
  StoreView row = layer.MapCanvasRow(cy);
  std::array<uint8_t, 4> out{};
  if (row) std::memcpy(out.data(), row.data() + 4 * (cx - layer.x), 4);
  return out;
}

inline void SetPixel(Layer& layer, int cx, int cy, std::array<uint8_t, 4> bgra) {
  StoreView row = layer.MapCanvasRow(cy);
  ASSERT_TRUE(row);
  std::memcpy(row.data() + 4 * (cx - layer.x), bgra.data(), 4);
}

// Sets the mask bit of a 1-bit layer at canvas point (px, py).
inline void SetBit(Layer& layer, int px, int py) {
  StoreView row = layer.MapCanvasRow(py);
  ASSERT_TRUE(row);
  const int column = px - layer.x;
  row.data()[column >> 3] |= uint8_t(0x80 >> (column & 7));
}

}  // namespace lumaro::testing
