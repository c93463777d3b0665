#pragma once
// The filters built on the tent blur: the blur of a whole rectangle (the
// per-channel running filter down every column, then along every row), the
// sharpen with its dialog (each colour moved away from its blur) and the
// noise reduction that compares two blurs of different radius.
#include <cstdint>

#include "adjust/filters/FilterPlanes.h"
#include "platform/LargeBuffer.h"
#include "pixel/RowRanges.h"

namespace lumaro {

// The tent blur of radius L (weights L - |k|) of every channel of the
// rectangle into a buffer of width * height pixels, rows in the planes'
// order. L is limited to 1 .. 256 and to the rectangle's sides. An empty
// buffer when the memory could not be had.
LargeBuffer TentBlurPixels(const RowRect& rect, const RowPlane<const uint8_t>& source, int L,
                                    int workers = kRowWorkers);

// Sharpen: d = c - blurred c for blue, green and red; c' = c + amount * m *
// d / 10000 clamped (m the selection value, 100 without a mask, none outside
// it); coverage unchanged. blurred holds width * height pixels.
void SharpenFromBlur(const FilterPlanes& planes, const RowPlane<const uint8_t>& mask, const uint8_t* blurred,
                     int amount, int workers = kRowWorkers);

// The two-blur noise reduction: for each colour d = |small - large|; the
// colours with d > threshold take the large blur's value when fewer than
// limit colours do so, else the pixel stays; coverage unchanged. The
// selection then weights the result like any colour change.
void TwoBlurPixels(const FilterPlanes& planes, const uint8_t* small, const uint8_t* large, int threshold, int limit,
                   int workers = kRowWorkers);

}  // namespace lumaro
