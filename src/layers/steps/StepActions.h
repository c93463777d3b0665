#pragma once
// What several kinds of history steps do alike.
#include "layers/HistoryStep.h"

namespace lumaro {

// Makes the layer current alone, when it is in the list.
void SelectHeldLayer(LayerManager& layers, const LayerPtr& layer);
// Draws a text or curve layer again from its description.
void RenderShape(LayerManager& layers, Layer& layer);
// A pixel layer exchanges its position with (x, y), a text layer its text
// origin; other layers keep theirs.
void ExchangePlace(LayerManager& layers, Layer& layer, int& x, int& y);

}  // namespace lumaro
