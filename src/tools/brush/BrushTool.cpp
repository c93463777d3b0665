#include "tools/brush/BrushTool.h"

#include <algorithm>

#include "document/ImageDocument.h"
#include "platform/MessagePrompt.h"
#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"
#include "tools/CanvasViewControl.h"
#include "tools/ShiftConstraint.h"
#include "tools/ToolHost.h"
#include "tools/brush/ApplyStroke.h"
#include "tools/brush/StrokePreviewSource.h"
#include "tools/brush/ToneCurveTable.h"
#include "view/CanvasRenderer.h"

namespace lumaro {
namespace {

// Points further than this from the document are brought nearer, so that a
// walk to them stays short and its arithmetic small.
constexpr int kPointMargin = 1 << 20;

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
  }
  return QStringLiteral("画笔类工具");
}

BrushTool::BrushTool(ToolHost& host) : host_(host) {
  mask_ = BuildDabMask(options_.brushDiameter, options_.brushHardness, options_.brushOpacity);
  rasterizer_.SetPaintedListener([this](const CanvasRect& area) { Painted(area); });
}

BrushTool::~BrushTool() = default;

void BrushTool::ApplyOptions(const ToolOptions& options) {
  options_ = options;
  mask_ = BuildDabMask(options.brushDiameter, options.brushHardness, options.brushOpacity);
}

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
    default:
      return DabKind::Brush;
  }
}

PixelPoint BrushTool::ImagePoint(const ToolInput& input) const {
  const PixelPoint client = input.Has(kInputShift) ? ConstrainToAngle(press_, input.point) : input.point;
  const PixelPoint at = view_.ClientToImage(client);
  const int width = view_.document ? view_.document->Width() : 0;
  const int height = view_.document ? view_.document->Height() : 0;
  return {std::clamp(at.x, -kPointMargin, width + kPointMargin), std::clamp(at.y, -kPointMargin, height + kPointMargin)};
}

bool BrushTool::Press(const ToolInput& input) {
  ImageDocument* document = host_.ActiveDocument();
  if (!document || document->HasImage() != 1) return false;
  const int tool = host_.CurrentTool();
  const LayerPtr layer = document->Layers().GetCurrentLayer();
  if (!layer) return false;
  // The brush also paints on an empty layer; the other tools need pixels.
  const bool pixels = layer->type == LayerType::Pixel;
  if (tool == kBrushTool ? !pixels && layer->type != LayerType::Empty : !pixels) {
    const bool exclaim = tool == kBrushTool || tool == kEraserTool;
    ShowMessage(exclaim ? QStringLiteral("当前图层必须栅格化后才能使用画笔类工具!")
                        : QStringLiteral("当前图层必须栅格化后才能使用画笔类工具"));
    return false;
  }
  const BlockId work = document->Services().EnsureWorkBuffer(document->Width(), document->Height());
  StrokeCanvas canvas;
  canvas.store = &document->Layers().Store();
  canvas.width = document->Width();
  canvas.height = document->Height();
  canvas.workBuffer = work;
  canvas.layer = layer;
  canvas.selection = CurrentSelection(*document);
  canvas.strokeLock = &strokeLock_;
  if (work == 0 || !canvas.Resolve()) return false;
  document_ = document;
  view_ = input.view;
  press_ = input.point;
  canvas_ = canvas;
  kind_ = KindOf(tool);
  ++stroke_;
  host_.animatedOutline.store(0);
  if (CanvasViewControl* view = host_.ActiveView()) view->Capture(true);
  ShowLiveIn(host_.ActiveView());
  BeginStroke(ImagePoint(input), true);
  return true;
}

void BrushTool::BeginStroke(PixelPoint first, bool paintFirst) {
  document_->SetPreviewSource(std::make_shared<StrokePreviewSource>(canvas_));
  DabSettings settings;
  settings.kind = kind_;
  settings.colour = host_.Foreground();
  settings.opacity = options_.brushOpacity;
  if (kind_ == DabKind::Dodge || kind_ == DabKind::Burn)
    settings.tone = ToneCurveTable(static_cast<ToneRange>(std::clamp(options_.toneRange, 0, 2)), kind_ == DabKind::Burn);
  dirty_ = DabRect(first.x, first.y, mask_.size);
  rasterizer_.Begin(canvas_, settings, mask_, document_->Gate(), first, paintFirst);
}

void BrushTool::ApplyPart() {
  const int64_t touched = rasterizer_.Finish();
  ApplyStroke(*document_, canvas_, {dirty_, mask_.size, touched, kind_ == DabKind::Brush, StrokeName(kind_)});
}

void BrushTool::AddPoint(PixelPoint point) {
  if (rasterizer_.Full()) {
    // The list is full: what it holds is applied as one stroke, and a new
    // stroke carries on from its last point without a dab of its own there.
    const PixelPoint last = rasterizer_.LastPoint();
    ApplyPart();
    canvas_.layer = document_->Layers().GetCurrentLayer();
    canvas_.Resolve();
    BeginStroke(last, false);
  }
  rasterizer_.Append(point);
  const CanvasRect dab = DabRect(point.x, point.y, mask_.size);
  dirty_ = Enclosing(dirty_, dab);
}

void BrushTool::Move(const ToolInput& input) {
  if (!document_) return;
  AddPoint(ImagePoint(input));
}

void BrushTool::EndStroke() {
  if (!document_) return;
  ShowLiveIn(nullptr);
  if (CanvasViewControl* view = host_.ActiveView()) view->Capture(false);
  ApplyPart();
  document_ = nullptr;
  canvas_ = StrokeCanvas{};
  host_.animatedOutline.store(1);
  if (CanvasViewControl* view = host_.ActiveView()) view->Redraw();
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
  if (document != document_) EndStroke();
  (void)busy;
  return false;
}

void BrushTool::DocumentClosing(ImageDocument* document) {
  if (document == document_) EndStroke();
}

void BrushTool::ShowLiveIn(CanvasViewControl* view) {
  std::lock_guard<std::mutex> lock(pendingLock_);
  liveView_ = view;
  liveStroke_ = stroke_;
  pending_ = {};
}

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
    area = pending_;
    pending_ = {};
    posted_ = false;
  }
  if (stroke != stroke_ || !document_ || area.IsEmpty()) return;
  document_->RequestPreview(kRenderPreview, area);
}

}  // namespace lumaro
