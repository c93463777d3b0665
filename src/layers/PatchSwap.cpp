#include "layers/PatchSwap.h"

#include <cstring>

namespace lumaro {

void SwapHeldPixels(uint8_t* patch, uint8_t* layer, size_t count) {
  // Without branches, so that the compiler turns the loop into vector code:
  // a held pixel's mask is all ones, and the masks pick what each side keeps.
  for (size_t i = 0; i < count; ++i) {
    uint32_t p;
    uint32_t l;
    std::memcpy(&p, patch + 4 * i, 4);
    std::memcpy(&l, layer + 4 * i, 4);
    const uint32_t held = (p >> 24) == kNotHeld ? 0u : ~0u;
    const uint32_t toPatch = (l & held) | (p & ~held);
    const uint32_t toLayer = (p & held) | (l & ~held);
    std::memcpy(patch + 4 * i, &toPatch, 4);
    std::memcpy(layer + 4 * i, &toLayer, 4);
  }
}

}  // namespace lumaro
