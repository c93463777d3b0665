#pragma once
// The light blur of slider positions 1 to 10: each pixel with its four direct
// neighbours (those inside the rectangle with coverage), weighted by a
// Gaussian of sigma = position / 10. The rectangle keeps its size.
#include "adjust/filters/FilterPlanes.h"
#include "pixel/RowRanges.h"

namespace lumaro {

void GaussianBlurPixels(const FilterPlanes& planes, int position, int workers = kRowWorkers);

}  // namespace lumaro
