#pragma once
// Installing a selection change and recording it: the one way a mask enters
// or leaves a document.
#include <QString>

#include "document/ImageDocument.h"
#include "layers/Layer.h"

namespace lumaro {

enum SelectionKind : int { kNewSelection = 11, kChangedSelection = 12, kRemovedSelection = 13 };

// kind 11 installs mask as a new selection (history name "新选区" unless
// named); 12 replaces the installed mask, the history keeping the old one
// ("修改选区"); 13 removes the installed mask and keeps it as the saved
// selection for Reselect ("取消选区"; mask is ignored). Every kind clears the
// previous saved selection. The renderer is paused meanwhile and asked for
// the new outline; the palettes and the navigator thumbnail are refreshed.
void SetSelection(ImageDocument& document, LayerPtr mask, int kind, const QString& name = QString());

// The installed mask, or null.
inline LayerPtr CurrentSelection(ImageDocument& document) {
  LayerManager& layers = document.Layers();
  return layers.Selection();
}

}  // namespace lumaro
