#pragma once
// Puts a finished stroke into the current layer and records it as one history
// state. A small stroke inside the layer changes the layer in place and keeps
// only the old values of the pixels it changed (a patch); any other stroke
// puts a new layer in the current one's place (an edit), grown to take in the
// stroke for the tools that paint beyond the layer. Either way the StrokeLayer
// is given back all zero.
#include <QString>
#include <cstdint>
#include <optional>

#include "tools/brush/HealingSolver.h"
#include "tools/brush/StrokeCanvas.h"

namespace lumaro {

class ImageDocument;

// The limits of the patch.
constexpr int64_t kPatchMaxPixels = 1000000;
constexpr int64_t kPatchMaxTouched = 600000;
// A grown layer beyond this is cut to the document.
constexpr int64_t kMaxGrownLayerPixels = 20000000;
// Healing areas beyond these take long enough to ask first.
constexpr int64_t kLongHealPixels = 2999999;
constexpr int64_t kVeryLongHealPixels = 9999999;

struct FinishedStroke {
  CanvasRect dirty;        // the union of the dab rectangles of the points
  int dabSize = 1;
  int64_t touched = 0;     // pixels painted over for the first time
  bool growsLayer = false; // the brush: the layer takes in what is painted beyond it
  QString name;            // the history state's name
  // The healing brush and the patch: the healed pixels replace what the
  // stroke painted before they go into the layer.
  std::optional<HealingSource> heal;
};

// Which way a stroke is applied.
enum class StrokePath { Patch, Edit, Nothing };

// The dirty rectangle widened by a pixel to the right and bottom (dabs larger
// than a pixel) and cut to the document.
CanvasRect StrokeArea(const FinishedStroke& stroke, int documentWidth, int documentHeight);
// The patch when the area lies inside the layer, holds at most 1,000,000
// pixels of which fewer than 600,001 were painted over, and no history state
// holds the layer; else the edit.
StrokePath ChooseStrokePath(ImageDocument& document, const StrokeCanvas& canvas, const FinishedStroke& stroke);

// Applies the stroke on the user-interface thread after the painting has
// ended; true when a history state was recorded. A large healing area is
// confirmed first; when the user declines, the stroke is dropped.
bool ApplyStroke(ImageDocument& document, const StrokeCanvas& canvas, const FinishedStroke& stroke);

}  // namespace lumaro
