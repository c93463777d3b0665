#pragma once
// The GIF palette: a colour octree of depth 8 over every pixel, reduced to at
// most 256 leaves, and the 8-bit picture drawn against it by nearest colour.
#include <array>
#include <cstdint>

#include "document/raster/RasterImage.h"

namespace lumaro {

struct OctreePaletteResult {
  std::array<uint8_t, 1024> palette{};  // entries in tree order; unused ones are zero
  int colourCount = 0;
};

// Builds the palette from 24-bit rows; the three bytes of a pixel are taken
// in stored order as the three colour components.
OctreePaletteResult BuildOctreePalette(const ImageRows& rows);

// The index of the nearest palette entry (squared distance, lowest index on
// a tie) among the first colourCount entries.
int NearestPaletteIndex(const uint8_t* palette, int colourCount, uint8_t c0, uint8_t c1, uint8_t c2);

// The 8-bit bottom-up image of 24-bit rows with the octree palette; false
// when memory for it is short.
bool MakePaletteImage(const ImageRows& rows, RasterImage& image);

}  // namespace lumaro
