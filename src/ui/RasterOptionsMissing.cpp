// Without the raster layer there is nothing to choose: the defaults stand.
#include "ui/RasterOptionsDialogs.h"

namespace lumaro {

std::optional<int> RunJpegOptionsDialog(int& rememberedIndex, QWidget* parent) {
  (void)parent;
  return rememberedIndex;
}

std::optional<TiffChoice> RunTiffOptionsDialog(QWidget* parent) {
  (void)parent;
  return TiffChoice{};
}

}  // namespace lumaro
