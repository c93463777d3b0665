// The filters of the ImageProcessor: blur, the two sharpens, add noise,
// mosaic and the noise reduction commands, each as a kernel over the old
// pixels with its selection rule, previewed on the sampled visible area.
#include <algorithm>
#include <cmath>

#include "adjust/ImageProcessor.h"
#include "adjust/filters/AddNoise.h"
#include "adjust/filters/BoxFilters.h"
#include "adjust/filters/FilterCommit.h"
#include "adjust/filters/FilterPreview.h"
#include "adjust/filters/GaussianBlur.h"
#include "adjust/filters/Mosaic.h"
#include "adjust/filters/SpeckFilter.h"
#include "adjust/filters/TentFilters.h"
#include "document/ImageDocument.h"
#include "layers/LayerRowSource.h"
#include "platform/FrameServices.h"
#include "platform/MessagePrompt.h"
#include "platform/RandomNumbers.h"
#include "selection/SelectionMask.h"

namespace lumaro {
namespace {

const QString kBlurName = QStringLiteral("模糊");
const QString kSharpenName = QStringLiteral("锐化清晰");
const QString kAddNoiseName = QStringLiteral("添加杂色");
const QString kMosaicName = QStringLiteral("马塞克滤镜");
const QString kLargeLayerQuestion = QStringLiteral("因图层比较大，需要处理较长时间，是否继续？");

// Blur positions above this one are box blurs of radius position - 10.
constexpr int kLightBlurPositions = 10;
// The two-blur filters ask before a layer of more pixels than this.
constexpr int64_t kLargeLayerPixels = 5'000'000;

int ClampPosition(int position) { return std::clamp(position, 1, 110); }

// The blur of a position: the kernel and its selection rule.
struct BlurFilter {
  FilterKernel kernel;
  SelectionRule rule;
};
// Positions 1..10 go to the Gaussian kernel as they are; from 11 on the radius starts again at 1,
// so position 25 is a box blur of radius 15. The two kinds carry different selection rules, so
// callers must take the rule from here together with the kernel.
BlurFilter BlurOf(int position) {
  if (position <= kLightBlurPositions)
    return {[position](const FilterPlanes& planes, const RowPlane<const uint8_t>&) {
              GaussianBlurPixels(planes, position);
            },
            WeightAllBytes};
  const int radius = position - kLightBlurPositions;
  return {[radius](const FilterPlanes& planes, const RowPlane<const uint8_t>&) {
            BoxBlurPixels(planes, LimitWindowRadius(radius, planes.rect));
          },
          WeightCoveragePixel};
}

FilterKernel SharpenOnceKernel() {
  return [](const FilterPlanes& planes, const RowPlane<const uint8_t>&) {
    SharpenPixels(planes, LimitWindowRadius(1, planes.rect), 10);
  };
}

// Sharpen with the dialog: the tent blur of radius + 1 and each colour moved
// away from it. steps, when given, is called after each stage (the commit's
// progress).
FilterKernel SharpenKernel(int amount, int blurLength, std::function<void()> steps = {}) {
  // The mask reaches SharpenFromBlur here, inside the kernel, and the callers pass an empty rule
  // beside it. The callback is copied into the kernel and may be empty, as in the preview, so it
  // is tested before each call.
  return [amount, blurLength, steps](const FilterPlanes& planes, const RowPlane<const uint8_t>& mask) {
    const LargeBuffer blurred = TentBlurPixels(planes.rect, planes.source, blurLength);
    if (steps) steps();
    if (!blurred) return;
    SharpenFromBlur(planes, mask, blurred.data(), amount);
    if (steps) steps();
  };
}

FilterKernel MosaicKernel(int cell) {
  return [cell](const FilterPlanes& planes, const RowPlane<const uint8_t>&) { MosaicPixels(planes, cell); };
}

CanvasRect LayerRect(const Layer& layer) {
  return CanvasRect{layer.x, layer.y, layer.x + layer.width, layer.y + layer.height};
}

}  // namespace

// Needs filterMargin_, which the filter's own Begin method sets after the common Begin has
// returned, so this waits for the first preview. The old preview goes first, so an early return
// leaves filterPreview_ null, the state ShowFilterPreview tests for.
void ImageProcessor::MakeFilterPreview() {
  filterPreview_.reset();
  if (!document_ || !sourceLayer_) return;
  FileDynamicStore& store = document_->Layers().Store();
  const std::optional<LayerRowSource> layer = LayerRowSource::Of(store, *sourceLayer_);
  std::optional<LayerRowSource> mask;
  if (mask_) mask = LayerRowSource::Of(store, *mask_);
  // A selection whose rows cannot be read gives no preview at all, since one without its mask
  // would show the filter on unselected pixels.
  if (!layer || (mask_ && !mask)) return;
  const CanvasRect visible{document_->visibleLeft, document_->visibleTop, document_->visibleRight,
                           document_->visibleBottom};
  const CanvasRect area = visible.IsEmpty() ? CanvasRect{0, 0, document_->Width(), document_->Height()} : visible;
  filterPreview_ =
      std::make_shared<FilterPreview>(store, *layer, mask, area, document_->display.zoom, filterMargin_);
}

// Builds the preview at the first call that succeeds and afterwards just updates it, so moving a
// slider does not sample the layer again. update runs before this returns, so it may refer to the
// caller's locals.
void ImageProcessor::ShowFilterPreview(const std::function<void(FilterPreview&)>& update) {
  if (!Active()) return;
  if (!filterPreview_) MakeFilterPreview();
  if (!filterPreview_) return;
  {
    // The renderer may be reading the installed preview.
    GatePause pause(document_->Gate());
    update(*filterPreview_);
  }
  ShowPreview(filterPreview_);
}

// Runs a filter without a preview: it captures document, layer and selection as Begin does, then
// goes straight to Finish with apply 1, which clears them again. It refuses while an adjustment is
// in progress, whose captured state it would overwrite. The edit covers the layer's own rectangle,
// so a filter run this way does not ask for a larger one.
bool ImageProcessor::RunFilterAtOnce(ImageDocument& document, const CommitStep& commit, const QString& name) {
  if (Active() || !CanAdjust(document)) return false;
  document_ = &document;
  LayerManager& layers = document.Layers();
  sourceLayer_ = layers.GetCurrentLayer();
  mask_ = layers.Selection();
  if (animatedOutline_) animatedOutline_->store(0);
  const CanvasRect own = LayerRect(*sourceLayer_);
  return Finish(1, commit, name, &own);
}

// --- Blur ---

bool ImageProcessor::BeginBlur(ImageDocument& document) {
  if (!Begin(document, kPreviewBlur)) return false;
  // The preview is built once with this margin, so it is set for the largest box radius, 100, and
  // not for the first position shown.
  filterMargin_ = 110 - kLightBlurPositions;
  return true;
}

// Below zoom 1 the position is scaled so that the window's area, not its side, shrinks by the
// zoom. Position 20 at zoom 0.25 has side 41; the root of 41 * 41 * 0.25 is 20.5, truncated to 20,
// and (20 - 1) / 2 gives 9. BlurOf then picks the Gaussian kernel for what is committed as a box
// blur of radius 10.
void ImageProcessor::PreviewBlur(int position) {
  position = ClampPosition(position);
  ShowFilterPreview([position](FilterPreview& preview) {
    int shown = position;
    const double zoom = preview.Zoom();
    if (zoom < 1.0) {
      const double side = double(2 * position + 1);
      shown = std::max(1, int((std::trunc(std::sqrt(side * side * zoom)) - 1) * 0.5));
    }
    const BlurFilter blur = BlurOf(shown);
    preview.Update(blur.kernel, blur.rule);
  });
}

bool ImageProcessor::FinishBlur(int apply, int position) {
  if (!Active()) return false;
  position = ClampPosition(position);
  const BlurFilter blur = BlurOf(position);
  const CommitStep commit = [blur](FileDynamicStore& store, const Layer& source, Layer& target, const Layer* mask, const WorkStop& stop) {
    return ApplyFilterToLayer(store, source, target, mask, blur.kernel, blur.rule, &stop);
  };
  CanvasRect rect = LayerRect(*sourceLayer_);
  if (position > kLightBlurPositions) {
    // The box blur spreads the layer by its radius, within the picture.
    const int radius = position - kLightBlurPositions;
    // Joining the layer's own rectangle back in keeps the parts that lie outside the picture: a
    // layer starting at x = -20 with radius 15 is first limited to 0, and then reaches back to
    // -20.
    rect = Enclosing(CanvasRect{std::max(rect.left - radius, 0), std::max(rect.top - radius, 0),
                                std::min(rect.right + radius, document_->Width()),
                                std::min(rect.bottom + radius, document_->Height())},
                     rect);
  }
  return Finish(apply, commit, kBlurName, &rect);
}

// --- Sharpen ---

bool ImageProcessor::SharpenOnce(ImageDocument& document) {
  const FilterKernel kernel = SharpenOnceKernel();
  return RunFilterAtOnce(
      document,
      [kernel](FileDynamicStore& store, const Layer& source, Layer& target, const Layer* mask, const WorkStop& stop) {
        return ApplyFilterToLayer(store, source, target, mask, kernel, WeightCoveragePixel, &stop);
      },
      kSharpenName);
}

bool ImageProcessor::BeginSharpen(ImageDocument& document) {
  if (!Begin(document, kPreviewSharpen)) return false;
  // PreviewSharpen blurs with a length of radius + 1, and radius is limited to 100.
  filterMargin_ = 101;
  return true;
}

void ImageProcessor::PreviewSharpen(int amount, int radius) {
  amount = std::clamp(amount, 1, 100);
  radius = std::clamp(radius, 1, 100);
  ShowFilterPreview([amount, radius](FilterPreview& preview) {
    // The commit uses radius + 1 unscaled; here radius 9 at zoom 0.25 gives int(10 * 0.25) = 2,
    // and the length is kept at 1 or more.
    int length = radius + 1;
    if (preview.Zoom() < 1.0) length = std::max(1, int(length * preview.Zoom()));
    preview.Update(SharpenKernel(amount, length), {});
  });
}

bool ImageProcessor::FinishSharpen(int apply, int amount, int radius) {
  if (!Active()) return false;
  amount = std::clamp(amount, 1, 100);
  radius = std::clamp(radius, 1, 100);
  FrameServices& frame = document_->Services().Frame();
  const CommitStep commit = [amount, radius, &frame](FileDynamicStore& store, const Layer& source, Layer& target,
                                                     const Layer* mask, const WorkStop& stop) {
    // Progress begins inside the step, and Finish runs the step for apply 1 alone, so a cancelled
    // dialog shows none. The kernel reports its stages in between through the callback.
    frame.BeginProgress(6);
    frame.StepProgress();
    const int result = ApplyFilterToLayer(store, source, target, mask,
                                          SharpenKernel(amount, radius + 1, [&frame] { frame.StepProgress(); }), {}, &stop);
    frame.StepProgress();
    frame.StepProgress();
    frame.EndProgress();
    return result;
  };
  const CanvasRect own = LayerRect(*sourceLayer_);
  return Finish(apply, commit, kSharpenName, &own);
}

// --- Add noise ---

bool ImageProcessor::BeginAddNoise(ImageDocument& document, RandomNumbers& random, std::optional<uint32_t> seed) {
  if (!Begin(document, kPreviewAddNoise)) return false;
  // The generator is borrowed and must outlive the dialog, until FinishAddNoise lets go of it.
  random_ = &random;
  random.Seed(seed ? *seed : TimeSeed());
  filterMargin_ = 0;
  previewNoise_.clear();
  return true;
}

void ImageProcessor::PreviewAddNoise(int amount, bool monochrome) {
  if (!Active() || !random_) return;
  amount = std::clamp(amount, 0, 100);
  ShowFilterPreview([this, amount, monochrome](FilterPreview& preview) {
    const RowRect rect = preview.Rect();
    // The draws are kept while the amount moves, so the grain stays put and changes in strength
    // alone; switching monochrome draws anew. Their count stays right because the preview, and
    // with it its rectangle, lives until Finish.
    if (previewNoise_.empty() || monochrome != previewMonochrome_) {
      previewNoise_ = DrawNoise(*random_, int64_t(rect.width) * rect.height, monochrome);
      previewMonochrome_ = monochrome;
    }
    const int8_t* draws = previewNoise_.data();
    preview.Update(
        [draws, monochrome, amount](const FilterPlanes& planes, const RowPlane<const uint8_t>& mask) {
          AddNoisePixels(planes, mask, draws, monochrome, amount);
        },
        {});
  });
}

bool ImageProcessor::FinishAddNoise(int apply, int amount, bool monochrome) {
  if (!Active()) return false;
  amount = std::clamp(amount, 0, 100);
  RandomNumbers* random = random_;
  const CommitStep commit = [random, amount, monochrome](FileDynamicStore& store, const Layer& source, Layer& target,
                                                         const Layer* mask, const WorkStop& stop) {
    if (!random) return 0;
    return ApplyFilterToLayer(
        store, source, target, mask,
        [random, amount, monochrome](const FilterPlanes& planes, const RowPlane<const uint8_t>& values) {
          // Draws afresh for the committed rectangle: previewNoise_ was sized for the preview's
          // sampled pixels and need not fit the layer at full resolution.
          const std::vector<int8_t> draws =
              DrawNoise(*random, int64_t(planes.rect.width) * planes.rect.height, monochrome);
          AddNoisePixels(planes, values, draws.data(), monochrome, amount);
        },
        {}, &stop);
  };
  const CanvasRect own = LayerRect(*sourceLayer_);
  const bool committed = Finish(apply, commit, kAddNoiseName, &own);
  // Finish clears the shared state but not the generator, and PreviewAddNoise tests this pointer.
  random_ = nullptr;
  return committed;
}

// --- Mosaic ---

bool ImageProcessor::BeginMosaic(ImageDocument& document) {
  if (!Begin(document, kPreviewMosaic)) return false;
  filterMargin_ = 0;
  return true;
}

void ImageProcessor::PreviewMosaic(int cell) {
  cell = std::clamp(cell, 2, 200);
  ShowFilterPreview([cell](FilterPreview& preview) {
    int shown = cell;
    // Cells shrink with the sample: 30 at zoom 0.25 shows as 7, and small ones may reach 1, below
    // the least committed size of 2.
    if (preview.Zoom() < 1.0) shown = std::max(1, int(cell * preview.Zoom()));
    preview.Update(MosaicKernel(shown), WeightMosaicPixel);
  });
}

bool ImageProcessor::FinishMosaic(int apply, int cell) {
  if (!Active()) return false;
  cell = std::clamp(cell, 2, 200);
  const FilterKernel kernel = MosaicKernel(cell);
  const CommitStep commit = [kernel](FileDynamicStore& store, const Layer& source, Layer& target, const Layer* mask, const WorkStop& stop) {
    return ApplyFilterToLayer(store, source, target, mask, kernel, WeightMosaicPixel, &stop);
  };
  const CanvasRect own = LayerRect(*sourceLayer_);
  return Finish(apply, commit, kMosaicName, &own);
}

// --- Noise reduction ---

bool ImageProcessor::ReduceNoise(ImageDocument& document, NoiseReduction kind) {
  // Checked here as well as in RunFilterAtOnce, because the layer is read and the question asked
  // before that call.
  if (Active() || !CanAdjust(document)) return false;
  if (kind == NoiseReduction::Fine) {
    return RunFilterAtOnce(
        document,
        [](FileDynamicStore& store, const Layer& source, Layer& target, const Layer* mask, const WorkStop& stop) {
          return ApplyFilterToLayer(
              store, source, target, mask,
              [](const FilterPlanes& planes, const RowPlane<const uint8_t>&) { SpeckFilterPixels(planes); },
              WeightCoveragePixel, &stop);
        },
        QStringLiteral("减少细杂点"));
  }
  struct TwoBlur {
    int small, large, limit;
    QString name;
  };
  // The last entry takes each remaining kind; it has the blur lengths of Medium but a limit of 4
  // instead of 3.
  const TwoBlur filter = kind == NoiseReduction::Medium   ? TwoBlur{3, 7, 3, QStringLiteral("减少中等杂点")}
                         : kind == NoiseReduction::Coarse ? TwoBlur{5, 11, 3, QStringLiteral("减少粗杂点")}
                                                          : TwoBlur{3, 7, 4, QStringLiteral("减少灰色杂点")};
  const LayerPtr layer = document.Layers().GetCurrentLayer();
  // The cast makes the product 64 bits wide. A layer of 2500 by 2000 pixels is exactly at the
  // limit and raises no question; any answer but yes returns with nothing changed.
  if (int64_t(layer->width) * layer->height > kLargeLayerPixels &&
      ShowMessage(kLargeLayerQuestion, PromptIcon::Question, PromptButtons::YesNo) != kAnswerYes)
    return false;
  FrameServices& frame = document.Services().Frame();
  // The height / 500 part matches the steps made after TwoBlurPixels: 4 for a height of 2000.
  const int steps = layer->height / 500 + 9;
  const CommitStep commit = [filter, steps, &frame](FileDynamicStore& store, const Layer& source, Layer& target,
                                                    const Layer* mask, const WorkStop& stop) {
    frame.BeginProgress(steps);
    frame.StepProgress();
    const int result = ApplyFilterToLayer(
        store, source, target, mask,
        [&](const FilterPlanes& planes, const RowPlane<const uint8_t>&) {
          const LargeBuffer small = TentBlurPixels(planes.rect, planes.source, filter.small);
          frame.StepProgress();
          // Returning here leaves the output unfinished; Commit then drops the edit, so those
          // pixels are not kept.
          if (stop.Wanted()) return;
          const LargeBuffer large = TentBlurPixels(planes.rect, planes.source, filter.large);
          frame.StepProgress();
          if (stop.Wanted()) return;
          if (!small || !large) {
            // Without the working memory the layer stays as it was.
            for (int y = 0; y < planes.rect.height; ++y)
              std::copy_n(planes.source.Row(y), 4 * int64_t(planes.rect.width), planes.output.Row(y));
            return;
          }
          TwoBlurPixels(planes, small.data(), large.data(), 10, filter.limit);
          for (int i = 0; i < planes.rect.height / 500; ++i) frame.StepProgress();
        },
        WeightAllBytes, &stop);
    frame.EndProgress();
    return result;
  };
  return RunFilterAtOnce(document, commit, filter.name);
}

}  // namespace lumaro
