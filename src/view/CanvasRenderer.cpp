#include "view/CanvasRenderer.h"

#include "view/TileComposer.h"

namespace lumaro {
namespace {

constexpr int kIdleRepaintLoops = 15;

ImageKey KeyOf(int tx, int ty, const DisplayState& display, float zoom) {
  return ImageKey{tx * kTileSize, ty * kTileSize, display.number.load(std::memory_order_relaxed), zoom};
}

SplitKey SplitKeyOf(int tx, int ty) { return SplitKey{tx * kTileSize, ty * kTileSize}; }

}  // namespace

void CanvasRenderer::SetTarget(DisplayState* display) {
  if (display == target_) return;
  DisplayState* old = target_;
  if (old) old->gate.Pause();
  {
    std::lock_guard<std::mutex> lock(targetMutex_);
    target_ = display;
  }
  if (old) old->gate.Resume();
  if (!display) return;
  GatePause pause(display->gate);
  const int number = display->number.load();
  if (display->keysStale) cache_.InvalidateImageKeys();
  if (number != lastNumber_ || display->keysStale) {
    display->keysStale = false;
    cache_.InvalidateSplitKeys();
    cache_.InvalidateOutlineKeys();
    lastNumber_ = number;
  }
  if (display->request.load() != kRenderFull) display->request.store(kRenderIncremental);
}

void CanvasRenderer::Forget(DisplayState* display) {
  if (display && display == target_) SetTarget(nullptr);
}

void CanvasRenderer::Notify() {
  if (onTiles_ && !notifyPending_.exchange(true, std::memory_order_acq_rel)) onTiles_();
}

void CanvasRenderer::Pass() {
  ConcurrencyGate::Pass pass;
  DisplayState* display = nullptr;
  {
    std::lock_guard<std::mutex> lock(targetMutex_);
    display = target_;
    if (display) pass = display->gate.TryEnter();
  }
  // The document cannot go while a pass is open: closing pauses its gate first.
  if (!display || !pass) return;
  if (display->hasImage.load() != 1 || !display->view.valid || !display->snapshot) return;
  const uint64_t before = cache_.rendered;
  Serve(*display, display->request.load());
  if (cache_.rendered != before) {
    idleLoops_ = 0;
  } else if (++idleLoops_ == kIdleRepaintLoops) {
    Notify();
  }
}

bool CanvasRenderer::Serve(DisplayState& display, int code) {
  if (!display.snapshot) return true;
  const TileRange range =
      VisibleTiles(display.view, display.snapshot->CanvasWidth(), display.snapshot->CanvasHeight());
  if (range.Empty()) return true;
  bool any = false;
  switch (code) {
    case kRenderIncremental:
      return Incremental(display, range);
    case kRenderFull:
      if (!Full(display, range)) return false;
      display.request.store(kRenderIncremental);
      return true;
    case kRenderPreviewAll:
    case kRenderPreview:
    case kRenderAdjustPreview:
    case kRenderTransformPreview: {
      // Previews wait while a build of the split buffers is unfinished.
      if (display.splitUnfinished) return Split(display, range, false, true);
      const bool complete = Preview(display, range, code == kRenderPreviewAll, any);
      if (complete && (any || code == kRenderPreviewAll)) display.request.store(kRenderIncremental);
      return complete;
    }
    case kRenderSplit:
    case kRenderSplitWithCurrent: {
      const bool withCurrent = code == kRenderSplitWithCurrent;
      if (!Split(display, range, withCurrent, !withCurrent)) return false;
      display.request.store(kRenderIncremental);
      return true;
    }
    case kRenderOutline: {
      {
        // The view reads the keys under the publish lock while it draws.
        std::lock_guard<std::mutex> lock(cache_.PublishLock());
        cache_.InvalidateOutlineKeys();
      }
      if (!RefreshOutline(display)) return false;
      Notify();
      display.request.store(kRenderIncremental);
      return true;
    }
    default:
      return true;
  }
}

template <typename Render>
bool CanvasRenderer::RenderTiles(DisplayState& display, const TileRange& range, Render render) {
  for (int ty = range.firstY; ty <= range.lastY; ++ty)
    for (int tx = range.firstX; tx <= range.lastX; ++tx) {
      if (display.gate.StopWanted()) return false;
      Tile& tile = cache_.At(tx, ty);
      if (!render(tx, ty, tile)) continue;
      ++cache_.rendered;
      cache_.Publish(tile);
      Notify();
    }
  return true;
}

bool CanvasRenderer::Incremental(DisplayState& display, const TileRange& range) {
  RenderSnapshot& snapshot = *display.snapshot;
  const float zoom = display.view.zoom;
  const bool complete = RenderTiles(display, range, [&](int tx, int ty, Tile& tile) {
    const ImageKey key = KeyOf(tx, ty, display, zoom);
    if (tile.image == key) return false;
    ComposeTile(snapshot, GeometryOf(tx, ty, zoom, cache_), tile);
    tile.image = key;
    return true;
  });
  if (!complete || !RefreshOutline(display)) return false;
  return Split(display, range, false, true);
}

bool CanvasRenderer::Full(DisplayState& display, const TileRange& range) {
  RenderSnapshot& snapshot = *display.snapshot;
  const float zoom = display.view.zoom;
  const bool complete = RenderTiles(display, range, [&](int tx, int ty, Tile& tile) {
    const ImageKey key = KeyOf(tx, ty, display, zoom);
    const SplitKey split = SplitKeyOf(tx, ty);
    if (tile.image == key && tile.split == split) return false;
    const TileGeometry geometry = GeometryOf(tx, ty, zoom, cache_);
    ComposeTile(snapshot, geometry, tile);
    BuildSplit(snapshot, geometry, tile, false);
    tile.image = key;
    tile.split = split;
    return true;
  });
  if (!complete) return false;
  display.splitUnfinished = false;
  return RefreshOutline(display);
}

bool CanvasRenderer::Preview(DisplayState& display, const TileRange& range, bool everyTile, bool& any) {
  RenderSnapshot& snapshot = *display.snapshot;
  const float zoom = display.view.zoom;
  return RenderTiles(display, range, [&](int tx, int ty, Tile& tile) {
    const ImageKey key = KeyOf(tx, ty, display, zoom);
    if (!everyTile && tile.image == key) return false;
    RecomposeTile(snapshot, GeometryOf(tx, ty, zoom, cache_), tile);
    tile.image = key;
    any = true;
    return true;
  });
}

bool CanvasRenderer::RefreshOutline(DisplayState& display) {
  RenderSnapshot& snapshot = *display.snapshot;
  const float zoom = display.view.zoom;
  const int document = display.number.load(std::memory_order_relaxed);
  const TileRange range = OutlineTiles(display.view, snapshot.CanvasWidth(), snapshot.CanvasHeight());
  bool changed = false;
  for (int ty = range.firstY; ty <= range.lastY; ++ty)
    for (int tx = range.firstX; tx <= range.lastX; ++tx) {
      Tile& tile = cache_.At(tx, ty);
      const OutlineKey key{tx * kTileSize, ty * kTileSize, zoom, document};
      if (tile.outline == key) continue;
      if (display.gate.StopWanted()) {
        display.outlineCurrent.store(0);
        return false;
      }
      std::vector<uint16_t> marks;
      if (display.selection)
        marks = MarkOutlineTile(snapshot.Store(), *display.selection, snapshot.CanvasWidth(), snapshot.CanvasHeight(),
                                tx, ty, zoom);
      std::lock_guard<std::mutex> lock(cache_.PublishLock());
      outline_.At(tx, ty).swap(marks);
      tile.outline = key;
      changed = true;
    }
  display.outlineCurrent.store(display.selection ? 1 : 0);
  if (changed) Notify();
  return true;
}

bool CanvasRenderer::Split(DisplayState& display, const TileRange& range, bool currentBelow, bool stopOnPause) {
  RenderSnapshot& snapshot = *display.snapshot;
  const float zoom = display.view.zoom;
  for (int ty = range.firstY; ty <= range.lastY; ++ty)
    for (int tx = range.firstX; tx <= range.lastX; ++tx) {
      if (stopOnPause && (display.gate.StopWanted())) {
        display.splitUnfinished = true;
        return false;
      }
      Tile& tile = cache_.At(tx, ty);
      const SplitKey split = SplitKeyOf(tx, ty);
      if (tile.split == split) continue;
      BuildSplit(snapshot, GeometryOf(tx, ty, zoom, cache_), tile, currentBelow);
      tile.split = split;
    }
  display.splitUnfinished = false;
  return true;
}

}  // namespace lumaro
