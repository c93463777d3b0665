#pragma once
// Paints one dab into the StrokeLayer. For each pixel of the dab (clipped to
// the document, and for every tool but the brush to the layer) whose mask
// value m is not 0, the coverage c grows to min(100, m + c x (100 - m) / 100);
// the selection value v scales it to the effective coverage e = c' x v / 100;
// and the tool's rule (DabRules.h) turns the layer's pixel and e into the
// result stored after the coverage byte. Every result of a dab is computed
// before any is stored, so that the blur reads the StrokeLayer as it was
// before the dab.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "tools/CanvasViewGeometry.h"
#include "tools/brush/CloneSampler.h"

#include "tools/brush/DabMask.h"
#include "tools/brush/DabRules.h"
#include "tools/brush/StrokeCanvas.h"

namespace lumaro {

struct DabSettings {
  DabKind kind = DabKind::Brush;
  uint32_t colour = 0;                // the brush: 0x00BBGGRR
  std::array<uint8_t, 256> tone{};    // dodge and burn
  int opacity = 100;                  // the blur's strength
  // The clone stamp and the healing brush: where the source pixels come
  // from, and the source pixel of document pixel p, p + sourceOffset.
  std::shared_ptr<CloneSampler> source;
  PixelPoint sourceOffset;
};

class DabPainter {
 public:
  DabPainter(const DabSettings& settings, const DabMask& mask);
  // Paints the dab centred on (cx, cy); the canvas rectangle it painted
  // (empty when it painted nothing).
  CanvasRect Paint(const StrokeRows& rows, int cx, int cy);
  // Pixels whose coverage went from 0 to more (over every dab painted).
  int64_t Touched() const { return touched_; }
  const DabMask& Mask() const { return mask_; }

 private:
  void Result(const StrokeRows& rows, int x, int y, bool covered, int e, uint8_t* out) const;

  DabSettings settings_;
  DabMask mask_;
  BlurWeights blur_;
  int64_t touched_ = 0;
  // Per dab pixel: the new coverage (0: not painted) and the result.
  std::vector<uint8_t> coverage_;
  std::vector<uint8_t> results_;
  // The source pixels of the dab row being painted (clone and heal).
  std::vector<uint8_t> sourceRow_;
  int sourceLeft_ = 0;
};

}  // namespace lumaro
