#pragma once
// The round dab of the brush tools: a square of coverage values 0..opacity
// built from the brush's diameter, hardness and opacity, and the canvas
// rectangle a dab covers around its centre.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixel/CanvasRect.h"

namespace lumaro {

// The largest dab: a fully soft brush of the largest diameter (500 x 1.5).
constexpr int kMaxDabSize = 750;
constexpr int kMaxBrushDiameter = 500;

struct DabMask {
  int size = 0;                 // s: the dab is s x s pixels
  std::vector<uint8_t> values;  // row by row from the top of the dab
  uint8_t At(int x, int y) const { return values[size_t(y) * size_t(size) + size_t(x)]; }
};

// The dab of a brush: softness k = (100 - hardness) / 100, size
// s = trunc((k / 2 + 1) x diameter); pixels within the inner radius of the
// centre (s div 2, s div 2) get the opacity, the rest 0; then a tent blur as
// long as the soft rim is wide. Diameter 1..500, hardness and opacity 0..100
// (values beyond are limited).
DabMask BuildDabMask(int diameter, int hardness, int opacity);

// The s x s canvas pixels of a dab centred on (cx, cy): with d = s div 2,
// columns cx - d .. cx + d for odd s and cx - d + 1 .. cx + d for even s,
// rows alike. Mask column 0 is the rectangle's left column, row 0 its top.
CanvasRect DabRect(int cx, int cy, int size);

// How far apart dabs lie along a stroke: a quarter of the dab size, at least 1.
double DabSpacing(int size);

}  // namespace lumaro
