#pragma once
// The vector kernels of the stack composite (StackComposite.h), chosen once
// per composer. Each works on a leading part of its pixels and returns how
// many it handled; the composer does the rest with its scalar code, and both
// give the same bytes. A state pixel is B | G << 8 | R << 16 | T << 24: the
// accumulated colour and the transparency T (0-100) left.
//
// A new kernel form (another instruction set) is one more table filled in
// CompositeKernels.cpp and chosen in ChooseCompositeKernels.
#include <cstdint>

namespace lumaro {

// At most this many layers are blended together in registers.
constexpr int kMaxLayersTogether = 8;

struct CompositeKernels {
  // Blends a leading part of n contiguous 32-bit layer pixels (B, G, R, A)
  // at opacity (0-100) into state; done tells how many. With fresh nothing
  // lies above (T = 100; state is only written). Returns whether any of them
  // is still open (T > 0).
  bool (*blend)(const uint8_t* src, uint32_t opacity, uint32_t* state, int n, bool fresh, int& done);
  // The first layer of a row at full opacity: its leading fully covered
  // pixels taken into state as they are.
  int (*copyOpaque)(const uint8_t* src, uint32_t* state, int n);
  // Layers that each cover the row with 32-bit pixels (rows[0] the top one),
  // blended from the top down into a fresh state; bit l of openAfter is set
  // when a pixel is still open after layer l. layers <= kMaxLayersTogether.
  int (*blendLayers)(const uint8_t* const* rows, const uint32_t* opacities, int layers, uint32_t* state, int n,
                     uint32_t& openAfter);
  // A row of a layer at full opacity straight to 3-byte pixels (B, G, R):
  // its leading fully covered pixels.
  int (*copyOpaqueToBgr)(const uint8_t* src, int n, uint8_t* out);
  // state on white into 3-byte pixels.
  int (*writeOnWhite3)(const uint32_t* state, int n, uint8_t* out);
  // state on white into 4-byte pixels whose fourth byte stays (fourth < 0)
  // or becomes fourth.
  int (*writeOnWhite4)(const uint32_t* state, int n, uint8_t* out, int fourth);
};

// The vector kernels when the processor has them and the scalar kernels are
// not forced (pixel/KernelChoice.h); null when the scalar code is to do all.
const CompositeKernels* ChooseCompositeKernels();

}  // namespace lumaro
