// The redraw requests of a document's view and the render pause protocol:
// each request pauses the document's gate, makes stale the keys it names,
// takes a fresh snapshot of the layers and sets its code.
#include <cmath>

#include "document/ImageDocument.h"
#include "view/CanvasRenderer.h"
#include "view/TileComposer.h"

namespace lumaro {
namespace {

// Bits that StaleKeys tests one by one, so that a request can name several kinds of keys; 7 is 1 +
// 2 + 4.
enum Stale : int { kImageKeys = 1, kSplitKeys = 2, kOutlineKeys = 4, kAllKeys = 7 };

// Tiles that hold document pixels of rect at zoom z (one tile of margin for the sampling).
TileRange TilesOf(const CanvasRect& rect, float zoom) {
  TileRange range;
  if (rect.IsEmpty()) return range;
  // At zoom 1 or less the tiles divide the scaled picture, above it the document pixels
  // themselves. With tiles of 256 and zoom 0.5, columns 1000 to 1400 scale to 500 to 700, which
  // lie in tiles 1 to 2, widened to 0 to 3.
  if (zoom <= 1.0f) {
    range.firstX = int(std::floor(float(rect.left) * zoom / kTileSize)) - 1;
    range.firstY = int(std::floor(float(rect.top) * zoom / kTileSize)) - 1;
    range.lastX = int(std::floor(float(rect.right) * zoom / kTileSize)) + 1;
    range.lastY = int(std::floor(float(rect.bottom) * zoom / kTileSize)) + 1;
  } else {
    range.firstX = rect.left / kTileSize;
    range.firstY = rect.top / kTileSize;
    // The right and bottom edges are exclusive: with tiles of 256, a rect ending at 512 has its
    // last pixel at 511 and so stops in tile 1.
    range.lastX = (rect.right - 1) / kTileSize;
    range.lastY = (rect.bottom - 1) / kTileSize;
  }
  return range;
}

}  // namespace

// Null also when the renderer is showing another document, so that a request never makes stale the
// cache of a display that is not this one's.
CanvasRenderer* ImageDocument::RendererOfThis() {
  CanvasRenderer* renderer = services_.Renderer();
  return renderer && renderer->Target() == &display ? renderer : nullptr;
}

// Replaces what the renderer reads, so the callers here pause the gate first. Without an image and
// without layers the snapshot becomes null.
void ImageDocument::TakeSnapshot() {
  display.snapshot = HasImage() == 1 || layers_.GetLayerCount() > 0
                         ? RenderSnapshot::Of(layers_, width_, height_, number_)
                         : nullptr;
  // Each new snapshot must be given the preview source again, or a redraw during a preview would
  // drop it.
  if (display.snapshot && display.previewSource) display.snapshot->SetCurrentSource(display.previewSource);
  display.selection.reset();
  if (layers_.Selection()) display.selection = LayerRowSource::Of(layers_.Store(), *layers_.Selection());
}

void ImageDocument::SetPreviewSource(std::shared_ptr<CurrentLayerSource> source) {
  GatePause pause(display.gate);
  display.previewSource = std::move(source);
  if (display.snapshot) display.snapshot->SetCurrentSource(display.previewSource);
}

void ImageDocument::PauseRendering() { display.gate.Pause(); }

void ImageDocument::EndRenderPause() { display.gate.Resume(); }

// The layers change while rendering is paused. ResumeRendering runs whether or not the change
// reports success, because the pause must end; a false result therefore still brings a full
// render.
bool ImageDocument::ChangeLayers(const std::function<bool(LayerManager&)>& change, bool waitCursor) {
  if (HasImage() != 1) return false;
  PauseRendering();
  if (waitCursor) BeginWaitCursor();
  const bool changed = change(layers_);
  if (waitCursor) EndWaitCursor();
  ResumeRendering();
  return changed;
}

void ImageDocument::ResumeRendering() {
  // Callers may come with the gate already paused, as ChangeLayers does, or open; pausing only in
  // the second case leaves one pause for EndRenderPause to end.
  if (!display.gate.Paused()) PauseRendering();
  if (CanvasRenderer* renderer = RendererOfThis()) {
    renderer->Cache().InvalidateImageKeys();
    renderer->Cache().InvalidateSplitKeys();
    renderer->Cache().InvalidateOutlineKeys();
  } else {
    display.keysStale = true;
  }
  TakeSnapshot();
  display.request.store(kRenderFull);
  EndRenderPause();
  if (CanvasRenderer* renderer = RendererOfThis()) renderer->Wake();
}

namespace {

// Keys, snapshot and code are all set inside the pause, so the renderer does not meet a new code
// with old layers. When the renderer targets another display, only the keysStale mark is left.
template <typename Invalidate>
void RunRequest(ImageDocument& document, int code, Invalidate invalidate) {
  document.PauseRendering();
  if (CanvasRenderer* renderer = document.RendererOfThis())
    invalidate(renderer->Cache());
  else
    document.display.keysStale = true;
  document.TakeSnapshot();
  document.display.request.store(code);
  document.EndRenderPause();
  // The renderer serves the request now rather than at the end of its period.
  if (CanvasRenderer* renderer = document.RendererOfThis()) renderer->Wake();
}

void StaleKeys(TileCache& cache, int which) {
  if (which & kImageKeys) cache.InvalidateImageKeys();
  if (which & kSplitKeys) cache.InvalidateSplitKeys();
  if (which & kOutlineKeys) cache.InvalidateOutlineKeys();
}

}  // namespace

void ImageDocument::RequestRedraw() {
  RunRequest(*this, kRenderIncremental, [](TileCache& cache) { StaleKeys(cache, kImageKeys); });
}

// The tile range comes from the zoom at the time of the call. An empty rect makes no keys stale,
// but the snapshot and the code are still renewed.
void ImageDocument::RequestRedraw(const CanvasRect& rect) {
  const TileRange range = TilesOf(rect, display.zoom);
  RunRequest(*this, kRenderIncremental, [&](TileCache& cache) {
    if (!range.Empty()) cache.InvalidateImageKeys(range.firstX, range.firstY, range.lastX, range.lastY);
  });
}

void ImageDocument::RequestFullRedraw() {
  RunRequest(*this, kRenderIncremental, [](TileCache& cache) { StaleKeys(cache, kAllKeys); });
}

void ImageDocument::RequestRebuild() {
  RunRequest(*this, kRenderFull, [](TileCache& cache) { StaleKeys(cache, kAllKeys); });
}

// Any code other than kRenderTransformPreview is served as kRenderPreview.
void ImageDocument::RequestPreview(int code, const CanvasRect& rect) {
  const TileRange range = TilesOf(rect, display.zoom);
  RunRequest(*this, code == kRenderTransformPreview ? kRenderTransformPreview : kRenderPreview, [&](TileCache& cache) {
    if (!range.Empty()) cache.InvalidateImageKeys(range.firstX, range.firstY, range.lastX, range.lastY);
  });
}

void ImageDocument::RequestAdjustPreview(const CanvasRect& rect) {
  const TileRange range = TilesOf(rect, display.zoom);
  RunRequest(*this, kRenderAdjustPreview, [&](TileCache& cache) {
    if (!range.Empty()) cache.InvalidateImageKeys(range.firstX, range.firstY, range.lastX, range.lastY);
  });
}

void ImageDocument::RequestSplit(int code) {
  RunRequest(*this, code == kRenderSplitWithCurrent ? kRenderSplitWithCurrent : kRenderSplit,
             [](TileCache& cache) { StaleKeys(cache, kSplitKeys); });
}

void ImageDocument::RequestOutline() {
  services_.OutlineRequested();
  RunRequest(*this, kRenderOutline, [](TileCache& cache) { StaleKeys(cache, kOutlineKeys); });
}

void ImageDocument::RequestPreviewAll() {
  // Set directly: no pause, nothing made stale.
  display.request.store(kRenderPreviewAll);
}

// An unchanged view returns before the pause, so repeated calls cost the renderer nothing. A
// changed one stores no request code and does not call Wake; the snapshot is taken only if there
// is none yet.
void ImageDocument::PublishView(const RenderView& view) {
  if (display.view == view) return;
  PauseRendering();
  const bool zoomChanged = display.view.zoom != view.zoom;
  display.view = view;
  if (zoomChanged)
    if (CanvasRenderer* renderer = RendererOfThis()) {
      // The split buffers do not carry the zoom in their key.
      renderer->Cache().InvalidateSplitKeys();
      renderer->Cache().InvalidateOutlineKeys();
    }
  if (!display.snapshot) TakeSnapshot();
  EndRenderPause();
}

}  // namespace lumaro
