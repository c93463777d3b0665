/*
 * Turns mouse input into strokes for the whole brush family. Press checks the layer and the copy
 * source, fixes the stroke's settings and starts the rasterizer; Move hands it points; EndStroke
 * waits for the painting and applies it through ApplyStroke. A non-null document_ means a stroke
 * is in progress, and the other stroke members count only then. Painting runs on another thread,
 * which reports finished areas through Painted; these pass under pendingLock_ to the view's
 * thread, where ShowPainted requests the preview.
 */
#include "tools/brush/BrushTool.h"

#include <algorithm>

#include "document/ImageDocument.h"
#include "platform/MessagePrompt.h"
#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"
#include "tools/CanvasViewControl.h"
#include "tools/ShiftConstraint.h"
#include "tools/ToolContext.h"
#include "tools/ToolId.h"
#include "tools/brush/ApplyStroke.h"
#include "tools/brush/CloneSampler.h"
#include "tools/brush/StrokePreviewSource.h"
#include "tools/brush/ToneCurveTable.h"
#include "view/CanvasRenderer.h"

namespace lumaro {
namespace {

// Points further than this from the document are brought nearer, so that a
// walk to them stays short and its arithmetic small.
constexpr int kPointMargin = 1 << 20;
// The arms of the source cross-hair, in client pixels.
constexpr int kCrossHairArm = 9;

}  // namespace

QString StrokeName(DabKind kind) {
  switch (kind) {
    case DabKind::Brush:
      return QStringLiteral("画笔工具");
    case DabKind::Eraser:
      return QStringLiteral("像皮擦工具");
    case DabKind::Dodge:
      return QStringLiteral("减淡工具");
    case DabKind::Burn:
      return QStringLiteral("加深工具");
    case DabKind::SpongeAdd:
      return QStringLiteral("加色工具");
    case DabKind::SpongeRemove:
      return QStringLiteral("减色工具");
    case DabKind::Blur:
      return QStringLiteral("模糊工具");
    case DabKind::Sharpen:
      return QStringLiteral("锐化工具");
    case DabKind::Clone:
      return QStringLiteral("仿制图章工具");
    case DabKind::Heal:
      return QStringLiteral("修复画笔工具");
  }
  return QStringLiteral("画笔类工具");
}

// The mask is built from the default options, so there is one before ApplyOptions is first called.
BrushTool::BrushTool(ToolContext& context) : context_(context) {
  mask_ = BuildDabMask(options_.brushDiameter, options_.brushHardness, options_.brushOpacity);
  rasterizer_.SetPaintedListener([this](const CanvasRect& area) { Painted(area); });
}

BrushTool::~BrushTool() = default;

void BrushTool::ApplyOptions(const ToolOptions& options) {
  options_ = options;
  if (!options.cloneAligned) source_.alignedSeen = false;
  mask_ = BuildDabMask(options.brushDiameter, options.brushHardness, options.brushOpacity);
}

// The options split two of the tools: burn chooses between burn and dodge, and spongeMode 0 adds
// colour while any other value removes it. A number without a case paints as the brush.
DabKind BrushTool::KindOf(int tool) const {
  switch (tool) {
    case kEraserTool:
      return DabKind::Eraser;
    case kDodgeBurnTool:
      return options_.burn ? DabKind::Burn : DabKind::Dodge;
    case kSpongeTool:
      return options_.spongeMode == 0 ? DabKind::SpongeAdd : DabKind::SpongeRemove;
    case kBlurTool:
      return DabKind::Blur;
    case kSharpenTool:
      return DabKind::Sharpen;
    case kCloneStampTool:
      return DabKind::Clone;
    case kHealingBrushTool:
      return DabKind::Heal;
    default:
      return DabKind::Brush;
  }
}

// Shift is applied in client pixels, where the press point was kept, and the result is then
// converted with the view as it stood at the press. Press must therefore set press_ and view_
// before calling this. In a document 1000 pixels wide, x is held between -1,048,576 and 1,049,576.
PixelPoint BrushTool::ImagePoint(const ToolInput& input) const {
  const PixelPoint client = input.Has(kInputShift) ? ConstrainToAngle(press_, input.point) : input.point;
  const PixelPoint at = view_.ClientToImage(client);
  const int width = view_.document ? view_.document->Width() : 0;
  const int height = view_.document ? view_.document->Height() : 0;
  return {std::clamp(at.x, -kPointMargin, width + kPointMargin), std::clamp(at.y, -kPointMargin, height + kPointMargin)};
}

bool BrushTool::LayerTakes(int tool, const Layer& layer) const {
  // The brush and the clone stamp also paint on an empty layer; the other tools need pixels.
  const bool pixels = layer.type == LayerType::Pixel;
  const bool takesEmpty = tool == kBrushTool || tool == kCloneStampTool;
  if (pixels || (takesEmpty && layer.type == LayerType::Empty)) return true;
  if (tool == kHealingBrushTool)
    ShowMessage(QStringLiteral("当前图层不能使用修补画笔!"));
  else if (tool == kBrushTool || tool == kEraserTool)
    ShowMessage(QStringLiteral("当前图层必须栅格化后才能使用画笔类工具!"));
  else
    ShowMessage(QStringLiteral("当前图层必须栅格化后才能使用画笔类工具"));
  return false;
}

bool BrushTool::PrepareSource(const ToolInput& input, ImageDocument& document, const Layer& layer, int tool) {
  // The cursor follows the state of Alt at this press, whether it chooses a source or paints.
  context_.InstallCursor(input.Has(kInputAlt));
  if (input.Has(kInputAlt)) {
    source_.Set(&document, layer, input.ImagePoint(), context_.ActiveView());
    // False here is no error: choosing the source uses up the press, so no stroke begins.
    return false;
  }
  // The healing brush heals a layer from itself.
  const bool valid = source_.FindLayer() != nullptr &&
                     (tool != kHealingBrushTool || (source_.document == &document && source_.IsLayer(layer)));
  if (!valid) ShowMessage(QStringLiteral("没有选择源点.\n按下Alt键选择源点!"));
  return valid;
}

// Every refusal comes before the stroke members are touched, so a refused press leaves document_
// null and the later Move and Release do nothing.
bool BrushTool::Press(const ToolInput& input) {
  ImageDocument* document = context_.ActiveDocument();
  if (!document || document->HasImage() != 1) return false;
  const int tool = context_.CurrentTool();
  const LayerPtr layer = document->Layers().GetCurrentLayer();
  if (!layer || !LayerTakes(tool, *layer)) return false;
  const DabKind kind = KindOf(tool);
  if (CopiesFromSource(kind) && !PrepareSource(input, *document, *layer, tool)) return false;
  const std::optional<StrokeCanvas> canvas = StrokeCanvasOf(*document, layer, CurrentSelection(*document), &strokeLock_);
  if (!canvas) return false;
  document_ = document;
  view_ = input.view;
  press_ = input.point;
  canvas_ = *canvas;
  kind_ = kind;
  // Must come before ShowLiveIn, which copies the number for the painting thread; refreshes posted
  // for the previous stroke then no longer match.
  ++stroke_;
  context_.SetOutlineAnimated(false);
  if (CanvasViewControl* view = context_.ActiveView()) view->Capture(true);
  ShowLiveIn(context_.ActiveView());
  const PixelPoint start = ImagePoint(input);
  if (CopiesFromSource(kind_)) {
    // The offset stays fixed for the whole stroke, even when a full point list splits it into
    // parts.
    sourceOffset_ = source_.StrokeOffset(start, kind_ == DabKind::Clone && options_.cloneAligned);
    MoveCrossHair(start);
  }
  BeginStroke(start, true);
  return true;
}

// Healing reads the very layer being painted. Cloning reads all layers of the source document or
// only the chosen one, and that document may be another than the one painted in.
void BrushTool::SetUpSource(DabSettings& settings) const {
  FileDynamicStore& store = document_->Layers().Store();
  if (kind_ == DabKind::Heal)
    settings.source = std::make_shared<CloneSampler>(store, canvas_.layer);
  else if (options_.cloneAllLayers)
    settings.source = std::make_shared<CloneSampler>(store, source_.document->Layers().Layers());
  else
    settings.source = std::make_shared<CloneSampler>(store, source_.FindLayer());
  settings.sourceOffset = sourceOffset_;
}

// Used for the press and again when AddPoint splits a long stroke. It leaves stroke_ alone, so
// refreshes already posted still count for the next part.
void BrushTool::BeginStroke(PixelPoint first, bool paintFirst) {
  document_->SetPreviewSource(std::make_shared<StrokePreviewSource>(canvas_));
  DabSettings settings;
  settings.kind = kind_;
  settings.colour = context_.Foreground();
  settings.opacity = options_.brushOpacity;
  // The clamp keeps the cast within the first three ranges; an option value of 5 is taken as 2.
  if (kind_ == DabKind::Dodge || kind_ == DabKind::Burn)
    settings.tone = ToneCurveTable(static_cast<ToneRange>(std::clamp(options_.toneRange, 0, 2)), kind_ == DabKind::Burn);
  ConcurrencyGate* sourceGate = nullptr;
  if (CopiesFromSource(kind_)) {
    SetUpSource(settings);
    // The document's own gate is passed below in any case, so a second gate is needed only when
    // the pixels come from another document.
    if (kind_ == DabKind::Clone && source_.document != document_) sourceGate = &source_.document->Gate();
  }
  // Starts afresh from the first point's dab, since the area of an earlier part has already been
  // applied. It is included even when that point gets no dab, because the next segment starts
  // there.
  dirty_ = DabRect(first.x, first.y, mask_.size);
  rasterizer_.Begin(canvas_, settings, mask_, document_->Gate(), first, paintFirst, sourceGate);
}

void BrushTool::ApplyPart() {
  // Finish comes first: it ends the painting and returns the count of touched pixels that the
  // choice between patch and edit needs.
  const int64_t touched = rasterizer_.Finish();
  // The brush and the two tools that copy may paint beyond the layer and make it grow; the others
  // stay within it.
  FinishedStroke stroke{dirty_, mask_.size, touched, kind_ == DabKind::Brush || CopiesFromSource(kind_), StrokeName(kind_), {}};
  if (kind_ == DabKind::Heal) stroke.heal = HealingSource{sourceOffset_, {0, 0}};
  ApplyStroke(*document_, canvas_, stroke);
}

void BrushTool::AddPoint(PixelPoint point) {
  if (rasterizer_.Full()) {
    // The list is full: what it holds is applied as one stroke, and a new
    // stroke carries on from its last point without a dab of its own there.
    const PixelPoint last = rasterizer_.LastPoint();
    ApplyPart();
    // An edit puts a new layer in place of the old one, so the canvas must be pointed at the
    // current layer before painting goes on.
    canvas_.layer = document_->Layers().GetCurrentLayer();
    canvas_.Resolve();
    BeginStroke(last, false);
  }
  // The point goes to the rasterizer, and its dab rectangle joins dirty_, which later bounds what
  // is applied and cleared.
  rasterizer_.Append(point);
  const CanvasRect dab = DabRect(point.x, point.y, mask_.size);
  dirty_ = Enclosing(dirty_, dab);
}

void BrushTool::Move(const ToolInput& input) {
  if (!document_) return;
  const PixelPoint at = ImagePoint(input);
  AddPoint(at);
  if (CopiesFromSource(kind_)) MoveCrossHair(at);
}

// Release, Esc, a lost grab, a change of document and a closing document all end here, and may
// follow one another. The first to finish clears document_, so later calls return at once and the
// stroke is applied once.
void BrushTool::EndStroke() {
  if (!document_) return;
  // Live display stops before the wait for the painting, so areas finished from now on are no
  // longer posted.
  ShowLiveIn(nullptr);
  if (CanvasViewControl* view = context_.ActiveView()) view->Capture(false);
  ApplyPart();
  const bool cloned = CopiesFromSource(kind_);
  // Cleared only after ApplyPart, which still needs the document and the canvas.
  document_ = nullptr;
  canvas_ = StrokeCanvas{};
  context_.SetOutlineAnimated(true);
  if (showCrossHair_) {
    showCrossHair_ = false;
    // The active view is redrawn below in any case; this takes the cross-hair off a source shown
    // in another view.
    if (source_.view && source_.view != context_.ActiveView()) source_.view->Redraw();
  }
  if (CanvasViewControl* view = context_.ActiveView()) view->Redraw();
  if (cloned) context_.InstallCursor();
}

bool BrushTool::Release(const ToolInput& input) {
  (void)input;
  EndStroke();
  return false;
}

bool BrushTool::Escape() {
  EndStroke();
  return false;
}

bool BrushTool::CaptureLost() {
  EndStroke();
  return false;
}

bool BrushTool::ActiveDocumentChanged(ImageDocument* document, bool busy) {
  // Without a stroke document_ is null and EndStroke returns at once, so only a switch away from
  // the painted document has an effect.
  if (document != document_) EndStroke();
  (void)busy;
  return false;
}

void BrushTool::DocumentClosing(ImageDocument* document) {
  // A stroke that copies from the closing document ends before it goes.
  if (document == document_ || (document_ && document == source_.document)) EndStroke();
  // Forgotten only after the stroke has ended, because ending it still uses the source's view.
  if (document == source_.document) source_.Clear();
}

// With an offset of (-50, 20), a pointer at (200, 100) puts the cross-hair at (150, 120). An
// unchanged position returns early and saves a redraw.
void BrushTool::MoveCrossHair(PixelPoint at) {
  const PixelPoint next{at.x + sourceOffset_.x, at.y + sourceOffset_.y};
  if (showCrossHair_ && next == crossHair_) return;
  crossHair_ = next;
  showCrossHair_ = true;
  if (source_.view) source_.view->Redraw();
}

void BrushTool::DrawCrossHair(OverlayPainter& painter, const CanvasViewGeometry& view) const {
  // Views of other documents are skipped, as the position is in pixels of the source document.
  if (!showCrossHair_ || !source_.document || view.document != source_.document) return;
  const PixelPoint at = view.ImageToClient(crossHair_);
  painter.SetPen(OverlayPen{OverlayInk::Invert, 0, 1, false});
  painter.Line({at.x - kCrossHairArm, at.y}, {at.x + kCrossHairArm + 1, at.y});
  painter.Line({at.x, at.y - kCrossHairArm}, {at.x, at.y + kCrossHairArm + 1});
}

void BrushTool::DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) { DrawCrossHair(painter, view); }

void BrushTool::DrawOverlayElsewhere(OverlayPainter& painter, const CanvasViewGeometry& view) {
  DrawCrossHair(painter, view);
}

// The stroke number is copied under the lock so that Painted, on its own thread, need not read
// stroke_, which belongs to the user-interface thread.
void BrushTool::ShowLiveIn(CanvasViewControl* view) {
  std::lock_guard<std::mutex> lock(pendingLock_);
  liveView_ = view;
  liveStroke_ = stroke_;
  pending_ = {};
}

// Merges areas so that at most one refresh is waiting: three areas painted before the view's
// thread gets to it make one post and one enclosing rectangle.
void BrushTool::Painted(const CanvasRect& area) {
  std::lock_guard<std::mutex> lock(pendingLock_);
  if (!liveView_) return;
  pending_ = Enclosing(pending_, area);
  if (posted_) return;
  posted_ = true;
  const int stroke = liveStroke_;
  liveView_->PostToViewThread([this, stroke] { ShowPainted(stroke); });
}

void BrushTool::ShowPainted(int stroke) {
  CanvasRect area;
  {
    std::lock_guard<std::mutex> lock(pendingLock_);
    // Takes the gathered area and resets posted_ in one locked step, so that the next painted area
    // posts again. The preview is requested after the lock is released, which keeps the painting
    // thread from waiting on it.
    area = pending_;
    pending_ = {};
    posted_ = false;
  }
  // A post can arrive after its stroke has ended; the number or the null document_ then drops it.
  if (stroke != stroke_ || !document_ || area.IsEmpty()) return;
  document_->RequestPreview(kRenderPreview, area);
}

}  // namespace lumaro
