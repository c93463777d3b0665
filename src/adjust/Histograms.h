#pragma once
// The channel histograms of a layer for Levels and shadows/highlights.
#include "adjust/ImageProcessor.h"

namespace lumaro {

class FileDynamicStore;

struct LayerHistograms {
  Histogram red{};
  Histogram green{};
  Histogram blue{};
  Histogram sum{};  // red + green + blue counts of each level
};

// The rows counted: every s-th from the bottom, s = width / 512 for a layer
// wider than 512, else height / 512 for one taller than 512, else 1.
int HistogramRowStep(int width, int height);

// Counts every pixel of the counted rows of a 32-bit layer (alpha ignored);
// all counts 0 when its rows cannot be read.
LayerHistograms CountHistograms(FileDynamicStore& store, const Layer& layer);

}  // namespace lumaro
