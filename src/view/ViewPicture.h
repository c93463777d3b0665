#pragma once
// The picture of an active view, assembled from the bitmaps of the tile cache
// pixel by pixel with TileSpotOf: each display pixel of the image rectangle
// takes the one tile pixel that shows it, so the picture has no seam at any
// zoom and is drawn without scaling. Tiles that have not been rendered for the
// view yet show the grey of the area around the image.
#include <cstddef>
#include <cstdint>

#include "view/DisplayState.h"
#include "view/TileCache.h"

namespace lumaro {

// Fills width x height pixels of 32 bits (blue, green, red, 255), rows
// stride bytes apart, with the display pixels from (view.scrollX,
// view.scrollY) on. True when every tile was rendered for this view and is
// current (the picture is complete).
bool AssembleViewPicture(TileCache& cache, const RenderView& view, int document, int width, int height,
                         uint8_t* pixels, size_t stride);

}  // namespace lumaro
