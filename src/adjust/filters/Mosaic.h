#pragma once
// Mosaic: cells of size x size laid from the first stored row and column
// (the bottom-left corner), the last row and column of cells cut short by
// the rectangle; every pixel of a cell takes the cell's mean colour over its
// covered pixels and its mean coverage over all of them.
#include "adjust/filters/FilterPlanes.h"
#include "pixel/RowRanges.h"

namespace lumaro {

void MosaicPixels(const FilterPlanes& planes, int size, int workers = kRowWorkers);

// The selection's rule for a mosaic pixel: m = 100 takes it, m = 0 keeps the
// old one; between, the mosaic's coverage R = its coverage * m / 100 is laid
// over a covered old pixel (colours moved by m percent), an old pixel without
// coverage takes the mosaic colours at R, and a mosaic pixel without coverage
// leaves the old one.
void WeightMosaicPixel(const uint8_t* old, uint8_t* out, int m);

}  // namespace lumaro
