#pragma once
// Dialogs 154 "Jpeg 选项" and 155 "Tiff 选项": widgets bound to the option
// rules of the raster layer.
#include <optional>

#include "document/DocumentDialogs.h"

class QWidget;

namespace lumaro {

// The quality index (1-12) confirmed, remembered in rememberedIndex; nothing on Cancel.
std::optional<int> RunJpegOptionsDialog(int& rememberedIndex, QWidget* parent);
std::optional<TiffChoice> RunTiffOptionsDialog(QWidget* parent);

}  // namespace lumaro
