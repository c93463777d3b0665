#pragma once
// Paints one dab into the StrokeLayer. For each pixel of the dab (clipped to
// the document, and for every tool but the brush to the layer) whose mask
// value m is not 0, the coverage c grows to min(100, m + c x (100 - m) / 100);
// the selection value v scales it to the effective coverage e = c' x v / 100;
// and the tool's rule (DabRules.h) turns the layer's pixel and e into the
// result stored after the coverage byte. The blur reads the StrokeLayer as it
// was before the dab: every result of a blur dab is computed before any is
// stored.
//
// A dab is painted run by run, a run being the pixels of one row that its
// mask covers; the rows of a large dab are shared out among threads
// (RowRanges.h), each row computed and stored on its own, which gives the
// same bytes as one thread. A pixel whose coverage the dab leaves as it is
// keeps what the StrokeLayer holds, which is what its rule would give again
// (the blur's result alone depends on what earlier dabs made, and is always
// computed).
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
  uint32_t colour = 0;              // the brush: 0x00BBGGRR
  std::array<uint8_t, 256> tone{};  // dodge and burn
  int opacity = 100;                // the blur's strength
  // The clone stamp and the healing brush: where the source pixels come
  // from, and the source pixel of document pixel p, p + sourceOffset.
  std::shared_ptr<CloneSampler> source;
  PixelPoint sourceOffset;
};

// Dabs of at least this many pixels (of the rectangle painted) are shared out
// among threads; a smaller one takes about as long as starting a thread on a
// busy machine (a tenth of a millisecond).
constexpr int64_t kSharedDabPixels = 100000;

class DabPainter {
 public:
  DabPainter(const DabSettings& settings, const DabMask& mask);
  ~DabPainter();
  DabPainter(const DabPainter&) = delete;
  DabPainter& operator=(const DabPainter&) = delete;
  // Paints the dab centred on (cx, cy); the canvas rectangle it painted
  // (empty when it painted nothing).
  CanvasRect Paint(const StrokeRows& rows, int cx, int cy);
  // Pixels whose coverage went from 0 to more (over every dab painted).
  int64_t Touched() const { return touched_; }
  const DabMask& Mask() const { return mask_; }

 private:
  struct Dab;
  struct Scratch;
  // The covered pixels of canvas row y: columns [left, right), empty when
  // left >= right.
  void RunOf(const Dab& dab, int y, int& left, int& right) const;
  // Computes the new coverage (0 where the pixel stays as it is) and the
  // result of every pixel of row y's run [left, right) into grown and out;
  // the pixels touched.
  int64_t ComputeRun(const StrokeRows& rows, const Dab& dab, int y, int left, int right, Scratch& scratch,
                     uint8_t* grown, uint8_t* out) const;
  // Paints rows [first, last) of the dab's rectangle (counted from its top)
  // and gives the pixels touched; the blur's rows are stored by StoreRows
  // once all are computed.
  int64_t PaintRows(const StrokeRows& rows, const Dab& dab, int first, int last);
  void StoreRows(const StrokeRows& rows, const Dab& dab, int first, int last) const;

  DabSettings settings_;
  DabMask mask_;
  // Per mask row: the first and one past the last column whose value is not 0.
  std::vector<int> maskLeft_;
  std::vector<int> maskRight_;
  BlurWeights blur_;
  std::vector<uint8_t> tone_;  // dodge and burn: ToneValues
  int64_t touched_ = 0;
  // The blur: the new coverage and the result of every pixel of the dab.
  std::vector<uint8_t> coverage_;
  std::vector<uint8_t> results_;
  // The clone stamp and the healing brush: the source pixels of the dab,
  // read before the rows are painted (the sampler serves one thread).
  std::vector<uint8_t> source_;
  // The buffers of the rows from the top of a dab, kept from dab to dab.
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace lumaro
