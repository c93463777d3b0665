#pragma once
// The exchange of a brush patch with the layer under it (undo and redo of a
// painted patch): every pixel the patch holds changes places with the layer's
// pixel at the same point; a pixel whose fourth byte is 101 is not held and
// both stay as they are.
#include <cstddef>
#include <cstdint>

namespace lumaro {

inline constexpr uint8_t kNotHeld = 101;

// Exchanges the held pixels of count 32-bit pixels of patch with those of
// layer (the two ranges do not overlap).
void SwapHeldPixels(uint8_t* patch, uint8_t* layer, size_t count);

}  // namespace lumaro
