#pragma once
// The filters that average over a square window with pixels without
// coverage left out of the colour: the box blur and the quick sharpen.
#include "adjust/filters/FilterPlanes.h"
#include "pixel/RowRanges.h"

namespace lumaro {

// Over the window of radius r clipped to the rectangle: coverage = the sum of
// coverage / the window's positions, colour = the colour sum / the pixels
// with coverage; a pixel left without coverage is 0 in all four bytes.
void BoxBlurPixels(const FilterPlanes& planes, int radius, int workers = kRowWorkers);

// Coverage as the box blur's; each colour moves away from the mean of the
// window's covered pixels: c + ((c * n - S_c) * amount) / 100, clamped.
void SharpenPixels(const FilterPlanes& planes, int radius, int amount, int workers = kRowWorkers);

// The largest radius a rectangle allows: one less than its shorter side.
int LimitWindowRadius(int radius, const RowRect& rect);

}  // namespace lumaro
