/*
 * Runs the tone and colour adjustments of the current layer as a session: a Begin method captures
 * document, layer and selection, Preview methods install a layer source that shows the change, and
 * a Finish method commits or drops it and clears the captured state. Settings are mostly turned
 * into a row operation, built the same way for preview and commit, so that both follow one rule.
 * Commands without a dialog capture the same state and go straight to Finish. Shadows/highlights
 * uses its own sampled preview and commit step in place of a row operation.
 */
#include "adjust/ImageProcessor.h"

#include <algorithm>

#include "adjust/ChannelTableOperation.h"
#include "adjust/ColorAdjustments.h"
#include "adjust/Histograms.h"
#include "adjust/ShadowsHighlights.h"
#include "adjust/ToneTables.h"
#include "document/ImageDocument.h"
#include "layers/LayerOperation.h"
#include "layers/OperationLayerSource.h"
#include "platform/FrameServices.h"

namespace lumaro {
namespace {

const QString kLevelsName = QStringLiteral("色阶");
const QString kCurvesName = QStringLiteral("曲线");
const QString kBrightnessContrastName = QStringLiteral("亮度对比度");
const QString kColorBalanceName = QStringLiteral("色彩平衡");
const QString kSaturationName = QStringLiteral("饱和度");
const QString kShadowsHighlightsName = QStringLiteral("暗部高光");
const QString kDesaturateName = QStringLiteral("去色");
const QString kInvertName = QStringLiteral("反色");

std::shared_ptr<const RowOperation> ToneOperation(const ToneTable& table, TableWeighting weighting) {
  return std::make_shared<ChannelTableOperation>(table, weighting);
}

std::shared_ptr<const RowOperation> BalanceOperation(const ColorBalanceSettings& settings) {
  const std::array<ToneTable, 3> tables = ColorBalanceTables(settings);
  return std::make_shared<ChannelTableOperation>(tables[0], tables[1], tables[2], TableWeighting::Integer);
}

// Unlike the two above, this keeps the colour of pixels with alpha 0.
std::shared_ptr<const RowOperation> InvertOperation() {
  return std::make_shared<ChannelTableOperation>(InvertTable(), TableWeighting::Integer, true);
}

}  // namespace

ImageProcessor::ImageProcessor(std::atomic<int>* animatedOutline) : animatedOutline_(animatedOutline) {
  lut_ = IdentityTable();
}

ImageProcessor::~ImageProcessor() = default;

// Later code relies on what this checks: a current layer that is not null, pixels of four bytes,
// and no edit under way, since Commit opens one itself.
bool ImageProcessor::CanAdjust(ImageDocument& document) {
  if (document.HasImage() != 1) return false;
  LayerManager& layers = document.Layers();
  if (layers.GetLayerCount() == 0 || layers.IsEditing()) return false;
  const LayerPtr layer = layers.GetCurrentLayer();
  return layer && layer->type == LayerType::Pixel && layer->bitCount == 32 && layer->Block() != 0;
}

// Checks before it assigns, so a refusal leaves the state as it was. The document is held by plain
// pointer and must outlive the adjustment, until Finish sets the pointer to null.
bool ImageProcessor::Begin(ImageDocument& document, int mode) {
  if (!CanAdjust(document)) return false;
  document_ = &document;
  LayerManager& layers = document.Layers();
  sourceLayer_ = layers.GetCurrentLayer();
  mask_ = layers.Selection();
  previewMode = mode;
  shadowsPreview_.reset();
  filterPreview_.reset();
  if (animatedOutline_) animatedOutline_->store(0);
  return true;
}

// The area to redraw: the selection's bounds, or the visible part without a selection, cut to the
// canvas. Bounds of -10..50 on a canvas 40 wide become 0..40. An empty selection stays empty,
// while an empty visible area falls back to the whole canvas.
CanvasRect ImageProcessor::PreviewArea() const {
  const ImageDocument& document = *document_;
  const CanvasRect canvas{0, 0, document.Width(), document.Height()};
  CanvasRect area = mask_ ? mask_->GetBounds()
                          : CanvasRect{document.visibleLeft, document.visibleTop, document.visibleRight,
                                       document.visibleBottom};
  if (area.IsEmpty() && !mask_) area = canvas;
  return CanvasRect{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, canvas.right),
                    std::min(area.bottom, canvas.bottom)};
}

std::shared_ptr<CurrentLayerSource> ImageProcessor::OperationSource(std::shared_ptr<const RowOperation> operation) {
  FileDynamicStore& store = document_->Layers().Store();
  const std::optional<LayerRowSource> layer = LayerRowSource::Of(store, *sourceLayer_);
  if (!layer) return nullptr;
  std::optional<LayerRowSource> mask;
  if (mask_) {
    mask = LayerRowSource::Of(store, *mask_);
    // Null rather than a source without its mask, which would show the change on unselected
    // pixels; ShowPreview ignores a null source.
    if (!mask) return nullptr;
  }
  return std::make_shared<OperationLayerSource>(store, *layer, std::move(operation), std::move(mask));
}

void ImageProcessor::ShowPreview(std::shared_ptr<CurrentLayerSource> source) {
  if (!document_ || !source) return;
  document_->SetPreviewSource(std::move(source));
  document_->RequestAdjustPreview(PreviewArea());
}

// Does the edit in a fixed order: begin, compute into the target, end. Once the edit has begun,
// each path must reach EndEdit, with 0 for a stopped or failed step and 1 with the name for a
// finished one.
bool ImageProcessor::Commit(const CommitStep& commit, const QString& name, const CanvasRect* editRect) {
  bool committed = false;
  const LayerPtr source = sourceLayer_;
  const LayerPtr mask = mask_;
  document_->ChangeLayers([&](LayerManager& layers) {
    // The layer captured at the start must still be the current one.
    if (layers.IsEditing() || layers.GetCurrentLayer() != source) return false;
    // The filters name the rectangle they write, which the box blur can make larger than the
    // layer; row operations pass none.
    const LayerPtr target =
        editRect ? layers.BeginEditRect(editRect->left, editRect->top, editRect->right, editRect->bottom,
                                        LayerType::Pixel)
                 : layers.BeginEdit();
    if (!target) return false;
    // Only the pixels are computed through the long-work runner; the edit
    // begins and ends here, so that a stopped commit leaves the layer and
    // the history as they were.
    int result = 0;
    const FrameServices::WorkEnd end = document_->Services().Frame().RunLongWork(
        [&](const WorkStop& stop) { result = commit(layers.Store(), *source, *target, mask.get(), stop); });
    // Both tests are needed: the work can run to its end and still report failure through result.
    if (end != FrameServices::WorkEnd::Finished || result != 1) {
      layers.EndEdit(0);
      return false;
    }
    layers.EndEdit(1, name);
    committed = true;
    return true;
  });
  return committed;
}

// Ends the adjustment after a failed commit too, so trying again takes a new Begin. The return
// value says whether pixels were committed: a cancel returns false, just as a failure does. A call
// without a running adjustment does nothing.
bool ImageProcessor::Finish(int apply, const CommitStep& commit, const QString& name, const CanvasRect* editRect) {
  if (!document_) return false;
  ImageDocument& document = *document_;
  bool committed = false;
  {
    WaitCursor wait(document.Services().Frame());
    // The preview goes first, so that what is drawn afterwards comes from the layer itself.
    document.SetPreviewSource(nullptr);
    if (apply == 1)
      committed = Commit(commit, name, editRect);
    else
      document.RequestFullRedraw();
    if (apply == 1 && !committed) document.RequestFullRedraw();
  }
  // Undoes the 0 stored by Begin, also after a cancel or a failure.
  if (animatedOutline_) animatedOutline_->store(1);
  shadowsPreview_.reset();
  filterPreview_.reset();
  previewNoise_.clear();
  sourceLayer_.reset();
  mask_.reset();
  document_ = nullptr;
  return committed;
}

namespace {

// The commit of a row operation through ApplyToLayer.
ImageProcessor::CommitStep RowCommit(std::shared_ptr<const RowOperation> operation) {
  return [operation](FileDynamicStore& store, const Layer& source, Layer& target, const Layer* mask,
                     const WorkStop& stop) {
    return ApplyToLayer(*operation, store, source, target, mask, kRowWorkers, &stop);
  };
}

}  // namespace

// Passes no rectangle, so Commit uses BeginEdit. Refuses while another adjustment runs, whose
// captured layer and selection it would replace.
bool ImageProcessor::RunAtOnce(ImageDocument& document, std::shared_ptr<const RowOperation> operation,
                               const QString& name) {
  if (Active() || !CanAdjust(document)) return false;
  document_ = &document;
  LayerManager& layers = document.Layers();
  sourceLayer_ = layers.GetCurrentLayer();
  mask_ = layers.Selection();
  return Finish(1, RowCommit(std::move(operation)), name);
}

void ImageProcessor::TakeHistograms() {
  const LayerHistograms counts = CountHistograms(document_->Layers().Store(), *sourceLayer_);
  histSum_ = counts.sum;
  histRed_ = counts.red;
  histGreen_ = counts.green;
  histBlue_ = counts.blue;
}

// The average count per level, not the average tone. Each counted pixel adds three to histSum_: a
// 512 by 512 layer has 786432 counts and gives 3072. The total is 64 bits wide because the counts
// of all levels together may exceed 32 bits.
int ImageProcessor::HistogramMean() const {
  int64_t total = 0;
  for (int32_t count : histSum_) total += count;
  return int(total / 256);
}

// --- Levels and Curves ---

bool ImageProcessor::BeginLevels(ImageDocument& document) {
  if (!Begin(document, kPreviewLevels)) return false;
  TakeHistograms();
  // Drops the table left by an earlier Levels or Curves session, since both share lut_.
  lut_ = IdentityTable();
  return true;
}

void ImageProcessor::PreviewLevels(const LevelsSettings& settings) { PreviewCurves(LevelsTable(settings)); }

bool ImageProcessor::FinishLevels(int apply, const LevelsSettings& settings) {
  // lut_ is replaced for apply 1 alone. For other values the step below is still built, but Finish
  // does not run it.
  if (apply == 1) lut_ = LevelsTable(settings);
  return Finish(apply, RowCommit(ToneOperation(lut_, TableWeighting::SinglePercent)), kLevelsName);
}

bool ImageProcessor::BeginCurves(ImageDocument& document) {
  if (!Begin(document, kPreviewCurves)) return false;
  lut_ = IdentityTable();
  return true;
}

void ImageProcessor::PreviewCurves(const ToneTable& table) {
  if (!Active()) return;
  lut_ = table;
  ShowPreview(OperationSource(ToneOperation(lut_, TableWeighting::SinglePercent)));
}

bool ImageProcessor::FinishCurves(int apply, const ToneTable& table) {
  if (apply == 1) lut_ = table;
  return Finish(apply, RowCommit(ToneOperation(lut_, TableWeighting::SinglePercent)), kCurvesName);
}

// --- Brightness/contrast ---

bool ImageProcessor::BeginBrightnessContrast(ImageDocument& document) {
  return Begin(document, kPreviewBrightnessContrast);
}

void ImageProcessor::PreviewBrightnessContrast(int brightness, int contrast) {
  if (!Active()) return;
  // The weighting must be the same here and in FinishBrightnessContrast, or partly selected pixels
  // would change at the commit.
  ShowPreview(OperationSource(ToneOperation(BrightnessContrastTable(brightness, contrast), TableWeighting::Integer)));
}

bool ImageProcessor::FinishBrightnessContrast(int apply, int brightness, int contrast) {
  // No test of Active is needed: nothing here reads the document, and Finish returns false without
  // one.
  return Finish(apply,
                RowCommit(ToneOperation(BrightnessContrastTable(brightness, contrast), TableWeighting::Integer)),
                kBrightnessContrastName);
}

// --- Colour balance ---

bool ImageProcessor::BeginColorBalance(ImageDocument& document) { return Begin(document, kPreviewColorBalance); }

void ImageProcessor::PreviewColorBalance(const ColorBalanceSettings& settings) {
  if (!Active()) return;
  ShowPreview(OperationSource(BalanceOperation(settings)));
}

bool ImageProcessor::FinishColorBalance(int apply, const ColorBalanceSettings& settings) {
  return Finish(apply, RowCommit(BalanceOperation(settings)), kColorBalanceName);
}

// --- Saturation ---

bool ImageProcessor::BeginSaturation(ImageDocument& document) { return Begin(document, kPreviewSaturation); }

void ImageProcessor::PreviewSaturation(int value) {
  if (!Active()) return;
  ShowPreview(OperationSource(std::make_shared<SaturationOperation>(value)));
}

bool ImageProcessor::FinishSaturation(int apply, int value) {
  return Finish(apply, RowCommit(std::make_shared<SaturationOperation>(value)), kSaturationName);
}

// --- Shadows/highlights ---

bool ImageProcessor::BeginShadowsHighlights(ImageDocument& document) {
  if (!Begin(document, kPreviewShadowsHighlights)) return false;
  TakeHistograms();
  // Worked out once, from the histogram of the layer before any change, and used by both preview
  // and commit.
  stretch_ = StretchTable(histSum_);
  return true;
}

// The sample of the visible area is taken at the first preview: a commit
// without one (the command line) never samples the layer.
void ImageProcessor::MakeShadowsPreview() {
  ImageDocument& document = *document_;
  FileDynamicStore& store = document.Layers().Store();
  const std::optional<LayerRowSource> layer = LayerRowSource::Of(store, *sourceLayer_);
  std::optional<LayerRowSource> mask;
  if (mask_) mask = LayerRowSource::Of(store, *mask_);
  // Leaves shadowsPreview_ null when the layer or its selection cannot be read, and the next
  // preview tries again.
  if (layer && (!mask_ || mask)) {
    const CanvasRect visible{document.visibleLeft, document.visibleTop, document.visibleRight, document.visibleBottom};
    const CanvasRect area = visible.IsEmpty() ? CanvasRect{0, 0, document.Width(), document.Height()} : visible;
    shadowsPreview_ =
        std::make_shared<ShadowsHighlightsPreview>(store, *layer, mask, area, document.display.zoom, stretch_);
  }
}

void ImageProcessor::PreviewShadowsHighlights(const ShadowsHighlightsSettings& settings) {
  if (!Active()) return;
  if (!shadowsPreview_) MakeShadowsPreview();
  if (!shadowsPreview_) return;
  {
    // The renderer may be reading the installed preview.
    GatePause pause(document_->Gate());
    // Range and offsets change under one pause, so the renderer cannot meet a new range with old
    // offsets.
    shadowsPreview_->SetRange(settings.range);
    shadowsPreview_->SetOffsets(ShadowOffsets(settings.shadows, settings.highlights));
  }
  ShowPreview(shadowsPreview_);
}

bool ImageProcessor::FinishShadowsHighlights(int apply, const ShadowsHighlightsSettings& settings) {
  // Tested here because document_ and sourceLayer_ are used below, before Finish makes its own
  // test.
  if (!Active()) return false;
  ShadowsHighlightsRule rule{stretch_, {}};
  rule.SetOffsets(ShadowOffsets(settings.shadows, settings.highlights));
  FrameServices& frame = document_->Services().Frame();
  const int range = settings.range;
  // The planes are taken here, on the thread that owns the store, and given
  // back when the commit step goes at the end of this call.
  std::shared_ptr<const ShadowsScratch> planes;
  // A cancel takes no planes. The step dereferences the pointer, which holds because Finish runs
  // it for apply 1 alone.
  if (apply == 1)
    planes = std::make_shared<const ShadowsScratch>(document_->Layers().Store(), sourceLayer_->width,
                                                    sourceLayer_->height);
  return Finish(apply,
                [rule, range, planes, &frame](FileDynamicStore& store, const Layer& source, Layer& target,
                                              const Layer* mask, const WorkStop& stop) {
                  return CommitShadowsHighlights(store, source, target, mask, rule, range, *planes, frame, &stop);
                },
                kShadowsHighlightsName);
}

// --- Immediate commands ---

bool ImageProcessor::Desaturate(ImageDocument& document) {
  return RunAtOnce(document, std::make_shared<DesaturateOperation>(), kDesaturateName);
}

bool ImageProcessor::Invert(ImageDocument& document) { return RunAtOnce(document, InvertOperation(), kInvertName); }

}  // namespace lumaro
