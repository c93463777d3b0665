#pragma once
// Shadows/highlights: an auto-contrast stretch of the channels, then a tone
// offset scaled by the neighbourhood's brightness, the stretched channels
// blurred with a tent of the dialog's range.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "adjust/ImageProcessor.h"
#include "adjust/SampledArea.h"
#include "layers/CurrentLayerSource.h"
#include "layers/LayerRowSource.h"
#include "pixel/WorkStop.h"
#include "store/FileDynamicStore.h"
#include "store/StoreView.h"

namespace lumaro {

class FrameServices;

// The stretch of the levels that hold more than a thousandth of the
// histogram's counts at either end over 0-255; when they meet, that level
// maps to 0 and every level above it to 255.
ToneTable StretchTable(const Histogram& sum);

// The tone curve of an amount 0..100 (all 0 for 0).
ToneTable ShadowCurve(int amount);

// The signed tone offset of each stretched level: the shadows' curve lifts
// the dark levels, the highlights' curve, mirrored, lowers the light ones.
ToneTable ShadowOffsets(int shadows, int highlights);

// The radius of the tent blur for a layer: the range limited by the layer's
// sides and to 1..256.
int ShadowsBlurRadius(int range, int width, int height);

// The per-pixel rule, given the stretch and the offsets.
struct ShadowsHighlightsRule {
  ToneTable stretch{};
  ToneTable offsets{};
  // Some level is lifted (the shadows amount is above 0). A pixel whose level
  // is not lowered then never comes out darker than it was: the stretch alone
  // would take the darkest tones down, to black below the low level, where a
  // bright neighbourhood leaves little lift.
  bool lifting = false;

  // The offsets, and whether they lift.
  void SetOffsets(const ToneTable& table);

  // The stretched B, G, R of a pixel.
  void Stretch(const uint8_t* pixel, uint8_t* stretched) const {
    for (int c = 0; c < 3; ++c) stretched[c] = uint8_t(stretch[pixel[c]]);
  }
  // out (B, G, R, A) from pixel and the blurred stretched B, G, R at its
  // place. selection: whether a selection exists, m its value here (0..100).
  // Where the blurred value of the chosen channel is 0 it counts as 1, the
  // smallest a blur of a lit pixel can give: a positive offset then reaches
  // its upper limit, a negative one darkens to black, as the limit would.
  void Apply(const uint8_t* pixel, const uint8_t* blurred, bool selection, int m, uint8_t* out) const;
};

// Blurs a plane of 3-byte pixels (rows stride bytes apart) in place with
// the tent of radius r: down every column, then along every row. scratch
// holds as many bytes as the plane. Both cores. betweenPasses, when given,
// runs after the column pass.
void BlurStretchedPlane(uint8_t* plane, uint8_t* scratch, int width, int height, int64_t stride, int radius,
                        const std::function<void()>& betweenPasses = {});

// The two planes of 3-byte pixels the commit works in, blocks of the store.
// They are taken and given back by the thread that owns the store, before and
// after the commit, which may run on another thread.
class ShadowsScratch {
 public:
  ShadowsScratch(FileDynamicStore& store, int width, int height);
  ~ShadowsScratch();
  ShadowsScratch(const ShadowsScratch&) = delete;
  ShadowsScratch& operator=(const ShadowsScratch&) = delete;

  static uint64_t PlaneBytes(int width, int height);
  // True when both planes were had, for a layer of this size.
  bool Fits(int width, int height) const;
  uint8_t* Plane() const { return blocks_[0].view.data(); }
  uint8_t* Scratch() const { return blocks_[1].view.data(); }

 private:
  struct Block {
    BlockId id = 0;
    StoreView view;
  };
  FileDynamicStore& store_;
  std::array<Block, 2> blocks_;
  int width_ = 0, height_ = 0;
};

// The commit: target (the working copy, the same size as source) from
// source, weighted by mask (null: none), working in planes made for the
// source's size. Progress in six steps. 1, or 0 when the planes do not fit
// or the work was stopped.
int CommitShadowsHighlights(FileDynamicStore& store, const Layer& source, Layer& target, const Layer* mask,
                            const ShadowsHighlightsRule& rule, int range, const ShadowsScratch& planes,
                            FrameServices& frame, const WorkStop* stop = nullptr);

// The preview of the visible part of the layer: sampled at the display zoom
// (every pixel at zoom 1 or more, with a margin wide enough for any radius,
// so that the preview equals the commit there), the stretched sample blurred
// with the range (times the zoom below zoom 1).
class ShadowsHighlightsPreview : public CurrentLayerSource {
 public:
  ShadowsHighlightsPreview(FileDynamicStore& store, const LayerRowSource& layer, std::optional<LayerRowSource> mask,
                           const CanvasRect& area, double zoom, const ToneTable& stretch);
  // Changed only while the renderer is paused.
  void SetRange(int range);
  void SetOffsets(const ToneTable& offsets) { rule_.SetOffsets(offsets); }

  void ReadRow(int canvasY, const int* columns, int count, uint8_t* out) override;

 private:
  FileDynamicStore& store_;
  LayerRowSource layer_;
  std::optional<LayerRowSource> mask_;
  double zoom_ = 1.0;
  ShadowsHighlightsRule rule_;
  int range_ = 0;
  SampleGrid grid_;
  std::vector<uint8_t> pixels_;     // B, G, R, A per sample
  std::vector<uint8_t> stretched_;  // B, G, R per sample
  std::vector<uint8_t> blurred_;    // B, G, R per sample
  std::vector<uint8_t> values_;
};

}  // namespace lumaro
