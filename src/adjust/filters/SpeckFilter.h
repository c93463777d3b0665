#pragma once
// The fine noise reduction: a pixel that stands out from the covered pixels
// of its 3 x 3 window, and has fewer than two neighbours close to it in every
// channel, takes the mean of the others; every pixel's coverage becomes the
// window's mean coverage.
#include "adjust/filters/FilterPlanes.h"
#include "pixel/RowRanges.h"

namespace lumaro {

void SpeckFilterPixels(const FilterPlanes& planes, int radius = 1, int workers = kRowWorkers);

}  // namespace lumaro
