#pragma once
// A drawn shape (marquee, lasso, polygon, wand, patch outline) combined with
// the document's selection: new, add, subtract or intersect. The shape comes
// as the runs of pixels it covers; the result is installed as one selection
// change, or the selection goes when nothing stays selected.
#include <QString>
#include <functional>

#include "document/ImageDocument.h"
#include "pixel/CanvasRect.h"
#include "platform/ShapeRaster.h"

namespace lumaro {

enum class CombineMode : int { New = 0, Add = 1, Subtract = 2, Intersect = 3 };

inline constexpr char16_t kNoPixelsSelected[] = u"没有选择像素!";

// Hands every covered run inside clip to the sink (rows in increasing order).
using CoverageSpans = std::function<void(const CanvasRect& clip, const SpanSink& span)>;

// Combines the coverage over target (clipped to the document) with the
// selection and records it under name. With alwaysInstall, mode New installs
// the result without the emptiness test (the wand, whose sampled pixel is
// always covered). Returns true when the document changed.
bool CombineSelection(ImageDocument& document, const CanvasRect& target, const CoverageSpans& coverage,
                      CombineMode mode, const QString& name, bool alwaysInstall = false);

}  // namespace lumaro
