#pragma once
// The commands of the Select menu on one document. Each builds a new mask in
// the scratch store, installs it with SetSelection (one history state) and
// asks for the new outline, or changes nothing and says why. They run on the
// user-interface thread; feather, expand, contract and stroke show the wait
// cursor.
#include <cstdint>

#include "document/ImageDocument.h"

namespace lumaro {

namespace selection_texts {
inline constexpr char16_t kNothingSelected[] = u"选区中没有选择任何像素!";
inline constexpr char16_t kFeatherInvisible[] = u"羽化后选区将不可见!";
inline constexpr char16_t kExpandInvisible[] = u"扩展选区后，选区将不可见!";
inline constexpr char16_t kContractInvisible[] = u"收缩选区后，选区将不可见!";
inline constexpr char16_t kStrokeClipped[] = u"图层超过2千万像素,将会被裁切!";
}  // namespace selection_texts

// Each returns true when it changed the document.
bool SelectAll(ImageDocument& document);
bool Deselect(ImageDocument& document);
bool Reselect(ImageDocument& document);
bool InvertSelection(ImageDocument& document);
bool FeatherSelection(ImageDocument& document, int radius);
bool ExpandSelection(ImageDocument& document, int amount);
bool ContractSelection(ImageDocument& document, int amount);
bool LayerToSelection(ImageDocument& document);
// colour 0x00BBGGRR, width in pixels, opacity 0-100.
bool StrokeOutline(ImageDocument& document, uint32_t colour, int width, int opacity);

// The enable rules of the menu items (a document must also be active and no
// tool operation in progress, which the caller checks).
bool CanDeselect(ImageDocument& document);  // also invert, feather, expand, contract
bool CanReselect(ImageDocument& document);
bool CanLayerToSelection(ImageDocument& document);
bool CanStrokeOutline(ImageDocument& document);

// The feather blur length for a radius: radius clamped to 1..100, then
// truncate(radius x 2.37 + 0.9) in single precision (1 -> 3, 2 -> 5, 100 -> 237).
int FeatherLength(int radius);

}  // namespace lumaro
