#pragma once
// Moving the selection outline: the mask's rectangle takes a new place with
// the renderer paused, and a finished move is recorded as one history state
// ("移动选区") holding the mask and the place it had before. Shared by the
// drag of the selection tools and the arrow-key nudge.
#include <cstdint>

#include "document/ImageDocument.h"
#include "layers/Layer.h"

namespace lumaro {

// Puts the mask's top-left corner at (x, y) and asks for the new outline. A
// place beyond the coordinate limit stops at it (the whole mask within).
void PlaceSelection(ImageDocument& document, Layer& mask, int64_t x, int64_t y);

// Records the move of the mask from (oldX, oldY) to where it is now; nothing
// when it has not moved. True when a state was recorded.
bool RecordSelectionMove(ImageDocument& document, const LayerPtr& mask, int oldX, int oldY);

}  // namespace lumaro
