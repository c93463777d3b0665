#pragma once
// The running triangular filter shared by feathering, shadows/highlights,
// sharpening and noise reduction. For i = 0 .. count - 1:
//   dst[i] = (sum of w_k * src[i + k]) / (sum of w_k)   (integer division)
// over k = -(L - 1) .. L - 1 with 0 <= i + k < count and w_k = L - |k|.
// Elements lie step bytes apart in both src and dst (1 for a row, the stride
// for a column); src and dst must not overlap. The cost does not depend on L.
#include <cstddef>
#include <cstdint>

namespace lumaro {

void TentBlur1D(uint8_t* dst, const uint8_t* src, int count, int L, ptrdiff_t step);

// TentBlur1D down each of the width columns of height rows (rows stride bytes
// apart, the same layout in src and dst), with the same results; the columns
// are walked side by side, row by row, so memory is read in order.
void TentBlurColumns(uint8_t* dst, const uint8_t* src, int width, int height, int L, ptrdiff_t stride);

// TentBlur1D on each of the four channels of a row of count 32-bit pixels
// (the same results as four calls with step 4, in one pass).
void TentBlurPixelRow(uint8_t* dst, const uint8_t* src, int count, int L);

}  // namespace lumaro
