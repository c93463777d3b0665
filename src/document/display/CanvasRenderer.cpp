/*
 * Redraws the stale visible tiles of one document at a time. Pass takes the target and its pass
 * lock, then hands the pending request code to Serve, which picks the tile walk. A walk compares
 * each tile's keys with those wanted now and redraws what differs. Serve sets a request back to
 * incremental only once its work is complete, so a pass cut short by a pause is taken up again by
 * the next one. SetTarget changes the document under the old one's display lock, so never in the
 * middle of a pass.
 */
#include "document/display/CanvasRenderer.h"

#include "document/ImageDocument.h"
#include "document/display/TileComposer.h"

namespace lumaro {
namespace {

constexpr int kIdleRepaintLoops = 15;

// The document number and the zoom are part of the key, so an image made for another document or
// zoom never matches.
ImageKey KeyOf(int tx, int ty, const ImageDocument& document, float zoom) {
  return ImageKey{tx * kTileSize, ty * kTileSize, document.Number(), zoom};
}

// Only the position counts here: a split buffer of another document would match, which is why
// SetTarget makes these keys stale when the number changes.
SplitKey SplitKeyOf(int tx, int ty) { return SplitKey{tx * kTileSize, ty * kTileSize}; }

}  // namespace

void CanvasRenderer::SetTarget(ImageDocument* document) {
  if (document == target_) return;
  ImageDocument* old = target_;
  // Waits for a running pass on the old document to end. This lock is taken before targetMutex_,
  // the reverse of the order in Pass.
  if (old) old->display.Lock();
  {
    std::lock_guard<std::mutex> lock(targetMutex_);
    target_ = document;
  }
  if (old) old->display.Unlock();
  if (!document) return;
  document->display.Lock();
  if (document->display.keysStale) cache_.InvalidateImageKeys();
  if (document->Number() != lastNumber_ || document->display.keysStale) {
    document->display.keysStale = false;
    cache_.InvalidateSplitKeys();
    cache_.InvalidateOutlineKeys();
    lastNumber_ = document->Number();
  }
  int code = document->displayRequest.load();
  // A preview or split request left from earlier is dropped; a full redraw stays pending.
  if (code != kRenderFull) document->displayRequest.store(kRenderIncremental);
  document->display.Unlock();
}

void CanvasRenderer::Forget(ImageDocument* document) {
  if (document && document == target_) SetTarget(nullptr);
}

void CanvasRenderer::Notify() {
  // One announcement stands for all tiles finished until TilesReceived clears the flag. Without a
  // listener the flag is not touched.
  if (onTiles_ && !notifyPending_.exchange(true, std::memory_order_acq_rel)) onTiles_();
}

void CanvasRenderer::Pass() {
  std::unique_lock<std::mutex> pass;
  ImageDocument* document = nullptr;
  {
    std::lock_guard<std::mutex> lock(targetMutex_);
    document = target_;
    // Only a try: SetTarget may hold this pass lock while it waits for targetMutex_, so blocking
    // here could deadlock.
    if (document) pass = std::unique_lock<std::mutex>(document->display.PassLock(), std::try_to_lock);
  }
  // The document cannot go while its pass lock is held: closing pauses it first.
  if (!document || !pass.owns_lock()) return;
  if (document->HasImage() != 1 || document->renderSuspended.load() != 0 || !document->display.view.valid ||
      !document->display.snapshot)
    return;
  document->rendererBusy.store(1);
  // An abort left over from an earlier pause would stop this pass at its first tile.
  document->abortRender.store(0);
  const uint64_t before = cache_.rendered;
  Serve(*document, document->displayRequest.load());
  document->rendererBusy.store(0);
  // The 15th pass in a row without a composed tile announces once more; the equality keeps later
  // idle passes quiet. Building split buffers alone counts as idle.
  if (cache_.rendered != before) {
    idleLoops_ = 0;
  } else if (++idleLoops_ == kIdleRepaintLoops) {
    Notify();
  }
}

bool CanvasRenderer::Serve(ImageDocument& document, int code) {
  DisplayState& display = document.display;
  if (!display.snapshot) return true;
  const TileRange range =
      VisibleTiles(display.view, display.snapshot->CanvasWidth(), display.snapshot->CanvasHeight());
  if (range.Empty()) return true;
  bool any = false;
  switch (code) {
    case kRenderIncremental:
      return Incremental(document, range);
    case kRenderFull:
      if (!Full(document, range)) return false;
      document.displayRequest.store(kRenderIncremental);
      return true;
    case kRenderPreviewAll:
    case kRenderPreview:
    case kRenderAdjustPreview:
    case kRenderTransformPreview: {
      // Previews wait while a build of the split buffers is unfinished.
      if (display.splitUnfinished) return Split(document, range, false, true);
      const bool complete = Preview(document, range, code == kRenderPreviewAll, any);
      // A preview that found no stale tile keeps its request, so later passes look again; the
      // preview of every tile ends after one complete walk.
      if (complete && (any || code == kRenderPreviewAll)) document.displayRequest.store(kRenderIncremental);
      return complete;
    }
    case kRenderSplit:
    case kRenderSplitWithCurrent: {
      const bool withCurrent = code == kRenderSplitWithCurrent;
      if (!Split(document, range, withCurrent, !withCurrent)) return false;
      document.displayRequest.store(kRenderIncremental);
      return true;
    }
    case kRenderOutline:
      cache_.InvalidateOutlineKeys();
      Notify();
      document.displayRequest.store(kRenderIncremental);
      return true;
    default:
      return true;
  }
}

bool CanvasRenderer::Incremental(ImageDocument& document, const TileRange& range) {
  DisplayState& display = document.display;
  RenderSnapshot& snapshot = *display.snapshot;
  const float zoom = display.view.zoom;
  for (int ty = range.firstY; ty <= range.lastY; ++ty)
    for (int tx = range.firstX; tx <= range.lastX; ++tx) {
      if (document.abortRender.load() != 0 || display.PauseWanted()) return false;
      Tile& tile = cache_.At(tx, ty);
      const ImageKey key = KeyOf(tx, ty, document, zoom);
      if (tile.image == key) continue;
      ComposeTile(snapshot, GeometryOf(tx, ty, zoom, cache_), tile);
      tile.image = key;
      ++cache_.rendered;
      cache_.Publish(tile);
      Notify();
    }
  // The selection outline maps are refreshed here once the selection exists.
  return Split(document, range, false, true);
}

bool CanvasRenderer::Full(ImageDocument& document, const TileRange& range) {
  DisplayState& display = document.display;
  RenderSnapshot& snapshot = *display.snapshot;
  const float zoom = display.view.zoom;
  for (int ty = range.firstY; ty <= range.lastY; ++ty)
    for (int tx = range.firstX; tx <= range.lastX; ++tx) {
      if (document.abortRender.load() != 0 || display.PauseWanted()) return false;
      Tile& tile = cache_.At(tx, ty);
      const ImageKey key = KeyOf(tx, ty, document, zoom);
      const SplitKey split = SplitKeyOf(tx, ty);
      // Matching keys skip the tile even in a full redraw, so a change of the layers shows only
      // after the keys were made stale.
      if (tile.image == key && tile.split == split) continue;
      const TileGeometry geometry = GeometryOf(tx, ty, zoom, cache_);
      ComposeTile(snapshot, geometry, tile);
      BuildSplit(snapshot, geometry, tile, false);
      tile.image = key;
      tile.split = split;
      ++cache_.rendered;
      cache_.Publish(tile);
      Notify();
    }
  display.splitUnfinished = false;
  return true;
}

// Blends the current layer between the tile's split buffers instead of composing the whole stack.
// The split key is not checked, so the buffers have to be up to date already.
bool CanvasRenderer::Preview(ImageDocument& document, const TileRange& range, bool everyTile, bool& any) {
  DisplayState& display = document.display;
  RenderSnapshot& snapshot = *display.snapshot;
  const float zoom = display.view.zoom;
  for (int ty = range.firstY; ty <= range.lastY; ++ty)
    for (int tx = range.firstX; tx <= range.lastX; ++tx) {
      if (document.abortRender.load() != 0 || display.PauseWanted()) return false;
      Tile& tile = cache_.At(tx, ty);
      const ImageKey key = KeyOf(tx, ty, document, zoom);
      if (!everyTile && tile.image == key) continue;
      RecomposeTile(snapshot, GeometryOf(tx, ty, zoom, cache_), tile);
      tile.image = key;
      ++cache_.rendered;
      any = true;
      cache_.Publish(tile);
      Notify();
    }
  return true;
}

bool CanvasRenderer::Split(ImageDocument& document, const TileRange& range, bool currentBelow, bool stopOnPause) {
  DisplayState& display = document.display;
  RenderSnapshot& snapshot = *display.snapshot;
  const float zoom = display.view.zoom;
  for (int ty = range.firstY; ty <= range.lastY; ++ty)
    for (int tx = range.firstX; tx <= range.lastX; ++tx) {
      if (stopOnPause && (document.abortRender.load() != 0 || display.PauseWanted())) {
        // Serve sees this flag and finishes the build before it serves a preview, which would
        // otherwise read stale buffers.
        display.splitUnfinished = true;
        return false;
      }
      Tile& tile = cache_.At(tx, ty);
      const SplitKey split = SplitKeyOf(tx, ty);
      // The key does not record currentBelow: a tile with a matching key keeps its buffers,
      // whichever way they were built.
      if (tile.split == split) continue;
      BuildSplit(snapshot, GeometryOf(tx, ty, zoom, cache_), tile, currentBelow);
      tile.split = split;
    }
  display.splitUnfinished = false;
  return true;
}

}  // namespace lumaro
