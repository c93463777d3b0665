/*
 * Keeps the tile cache of the active document up to date on the renderer thread. Pass enters the
 * target's gate and Serve picks a walk over the visible tiles by request code: RenderRuns shares
 * runs of stale tiles among workers, RenderTiles recomposes previews one by one, RefreshOutline
 * marks the selection's edge. A tile is stale when its stored key differs from the key computed
 * now. A walk cut short therefore leaves the request code alone, and the next pass continues with
 * the tiles whose keys are still old.
 */
#include "view/CanvasRenderer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

#include "pixel/RowRanges.h"
#include "view/TileComposer.h"

namespace lumaro {
namespace {

constexpr int kIdleRepaintLoops = 15;
// At most this many tiles side by side are rendered together: a longer row of
// tiles is cut into runs of about equal length, so that the workers of a
// pass get shares of about equal size.
constexpr int kRunTiles = 8;
// Tiles of a preview announced together (a brush dab's area covers up to 3 x 3).
constexpr int kTilesAnnouncedTogether = 9;

// Tiles tx = firstTx .. firstTx + count - 1 of tile row ty.
struct RunPlace {
  int ty = 0;
  int firstTx = 0;
  int count = 0;
};

// The key combines grid origin, document number and zoom, so a change of document or zoom makes a
// tile stale without touching the cache. Tile (2, 1) has the origin (256, 128).
ImageKey KeyOf(int tx, int ty, const DisplayState& display, float zoom) {
  return ImageKey{tx * kTileSize, ty * kTileSize, display.number.load(std::memory_order_relaxed), zoom};
}

// This key holds no document number, which is why SetTarget must invalidate the split keys when
// another document becomes the target.
SplitKey SplitKeyOf(int tx, int ty) { return SplitKey{tx * kTileSize, ty * kTileSize}; }

}  // namespace

void CanvasRenderer::SetTarget(DisplayState* display) {
  if (display == target_) return;
  DisplayState* old = target_;
  // The old gate stays paused while the pointer changes, so no pass is reading the old document at
  // that moment.
  if (old) old->gate.Pause();
  {
    std::lock_guard<std::mutex> lock(targetMutex_);
    target_ = display;
  }
  if (old) old->gate.Resume();
  if (!display) return;
  GatePause pause(display->gate);
  const int number = display->number.load();
  // Image keys carry the document number and survive a plain switch of documents. Only a request
  // missed while another document was rendered makes them all stale.
  if (display->keysStale) cache_.InvalidateImageKeys();
  if (number != lastNumber_ || display->keysStale) {
    display->keysStale = false;
    cache_.InvalidateSplitKeys();
    cache_.InvalidateOutlineKeys();
    lastNumber_ = number;
  }
  // A pending full redraw is kept because it covers more. Any other code becomes incremental,
  // which renders just the tiles with stale keys.
  if (display->request.load() != kRenderFull) display->request.store(kRenderIncremental);
}

// Going through SetTarget(nullptr) pauses the gate first, so a pass in progress is over before the
// caller lets the document go.
void CanvasRenderer::Forget(DisplayState* display) {
  if (display && display == target_) SetTarget(nullptr);
}

// The exchange lets one announcement through until TilesReceived clears the flag, so workers
// finishing many tiles cause a single repaint. A receiver that doesn't call TilesReceived gets no
// further announcements.
void CanvasRenderer::Notify() {
  if (onTiles_ && !notifyPending_.exchange(true, std::memory_order_acq_rel)) onTiles_();
}

void CanvasRenderer::Pass() {
  ConcurrencyGate::Pass pass;
  DisplayState* display = nullptr;
  {
    // Reading the pointer and entering its gate form one step under the mutex. Otherwise SetTarget
    // could finish in between and the document could be gone before TryEnter touches its gate.
    std::lock_guard<std::mutex> lock(targetMutex_);
    display = target_;
    if (display) pass = display->gate.TryEnter();
  }
  // The document cannot go while a pass is open: closing pauses its gate first.
  if (!display || !pass) return;
  if (display->hasImage.load() != 1 || !display->view.valid || !display->snapshot) return;
  const uint64_t before = cache_.rendered;
  Serve(*display, display->request.load());
  // The test is for equality, so a quiet stretch gets one extra repaint, at its 15th pass without
  // a published tile, and none after that until a tile is published again. Split builds don't
  // count as rendered.
  if (cache_.rendered != before) {
    idleLoops_ = 0;
  } else if (++idleLoops_ == kIdleRepaintLoops) {
    Notify();
  }
}

// Returns true when the code was served or there was nothing to show. On false the request code
// stays, so the next pass takes it up again.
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
      // A preview that found no stale tile keeps its code, so later passes look again.
      // kRenderPreviewAll ends after one complete walk.
      if (complete && (any || code == kRenderPreviewAll)) display.request.store(kRenderIncremental);
      return complete;
    }
    case kRenderSplit:
    case kRenderSplitWithCurrent: {
      const bool withCurrent = code == kRenderSplitWithCurrent;
      // With the current layer included, the build ignores wanted pauses and runs on. The plain
      // split gives up for them.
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
  // Finished tiles are announced a few at a time, so that the repaint after
  // a brush dab or a small preview shows all of its tiles at once.
  int unannounced = 0;
  for (int ty = range.firstY; ty <= range.lastY; ++ty)
    for (int tx = range.firstX; tx <= range.lastX; ++tx) {
      // Tiles finished before the pause are still announced, since they are already published and
      // their keys will keep them from being rendered again.
      if (display.gate.StopWanted()) {
        if (unannounced > 0) Notify();
        return false;
      }
      Tile& tile = cache_.At(tx, ty);
      if (!render(tx, ty, tile)) continue;
      ++cache_.rendered;
      cache_.Publish(tile);
      // With 20 rendered tiles, Notify is called after the 9th and the 18th, and after the loop
      // for the last two.
      if (++unannounced >= kTilesAnnouncedTogether) {
        Notify();
        unannounced = 0;
      }
    }
  if (unannounced > 0) Notify();
  return true;
}

// First collects the stale tiles of each row as runs, then lets the workers draw runs from a
// shared counter. The wanted test runs on the calling thread alone, before any worker changes a
// key.
template <typename Wanted, typename Done>
bool CanvasRenderer::RenderRuns(DisplayState& display, const TileRange& range, int parts, bool stopOnPause,
                                bool publish, Wanted wanted, Done done) {
  std::vector<RunPlace> runs;
  int tiles = 0;
  for (int ty = range.firstY; ty <= range.lastY; ++ty)
    for (int tx = range.firstX; tx <= range.lastX;) {
      if (!wanted(tx, ty, cache_.At(tx, ty))) {
        ++tx;
        continue;
      }
      int end = tx + 1;
      while (end <= range.lastX && wanted(end, ty, cache_.At(end, ty))) ++end;
      const int length = end - tx;
      // The count is rounded up and the cuts are spread evenly. A row of 20 tiles gives 3 pieces
      // with cuts at 0, 6, 13 and 20, so runs of 6, 7 and 7 instead of 8, 8 and 4.
      const int pieces = (length + kRunTiles - 1) / kRunTiles;
      for (int piece = 0; piece < pieces; ++piece) {
        const int from = tx + int(int64_t(length) * piece / pieces);
        const int to = tx + int(int64_t(length) * (piece + 1) / pieces);
        runs.push_back(RunPlace{ty, from, to - from});
      }
      tiles += length;
      tx = end;
    }
  if (runs.empty()) return true;
  RenderSnapshot& snapshot = *display.snapshot;
  const float zoom = display.view.zoom;
  // The sampling table is made here, once, before the workers read it.
  if (zoom < 1.0f) cache_.Sampling(zoom);
  const ConcurrencyGate* gate = stopOnPause ? &display.gate : nullptr;
  std::atomic<size_t> next{0};
  std::atomic<bool> stopped{false};
  std::atomic<uint64_t> rendered{0};
  const auto work = [&](int worker) {
    std::vector<TileGeometry> geometries;
    std::vector<Tile*> run;
    while (!stopped.load(std::memory_order_relaxed)) {
      if (gate && gate->StopWanted()) {
        stopped.store(true);
        return;
      }
      // The atomic increment hands each run to exactly one worker, so no two workers write the
      // same tile.
      const size_t index = next.fetch_add(1);
      if (index >= runs.size()) return;
      const RunPlace& place = runs[index];
      geometries.clear();
      run.clear();
      for (int k = 0; k < place.count; ++k) {
        geometries.push_back(GeometryOf(place.firstTx + k, place.ty, zoom, cache_));
        run.push_back(&cache_.At(place.firstTx + k, place.ty));
      }
      // The tiles of a run that was given up get no new keys, so they stay stale and are rendered
      // again later.
      if (!RenderTileRun(snapshot, TileRun{geometries.data(), run.data(), place.count}, parts, worker, gate)) {
        stopped.store(true);
        return;
      }
      for (int k = 0; k < place.count; ++k) {
        // The key is set before Publish, so a tile handed over already carries the key of its new
        // content.
        done(place.firstTx + k, place.ty, *run[size_t(k)]);
        if (publish) cache_.Publish(*run[size_t(k)]);
      }
      if (publish) {
        rendered.fetch_add(uint64_t(place.count));
        Notify();
      }
    }
  };
  // One tile alone is not worth a thread.
  const int workers = tiles > 1 ? std::min<int>(kRowWorkers, int(runs.size())) : 1;
  // The rows shared out here are worker numbers, not picture rows. The runs themselves are taken
  // inside work.
  ForEachRowRange(workers, workers, [&](int worker, int) { work(worker); });
  cache_.rendered += rendered.load();
  return !stopped.load();
}

// The output comes first because it is what the user sees. The outline follows, and the split
// buffers, which are not published, are built last.
bool CanvasRenderer::Incremental(DisplayState& display, const TileRange& range) {
  const float zoom = display.view.zoom;
  const bool complete = RenderRuns(
      display, range, kOutputPart, true, true,
      [&](int tx, int ty, const Tile& tile) { return tile.image != KeyOf(tx, ty, display, zoom); },
      [&](int tx, int ty, Tile& tile) { tile.image = KeyOf(tx, ty, display, zoom); });
  if (!complete || !RefreshOutline(display)) return false;
  return Split(display, range, false, true);
}

// A tile with either key stale gets both parts rendered and both keys set.
bool CanvasRenderer::Full(DisplayState& display, const TileRange& range) {
  const float zoom = display.view.zoom;
  // The output and the split buffers in one walk over the layer rows.
  const bool complete = RenderRuns(
      display, range, kOutputPart | kSplitPart, true, true,
      [&](int tx, int ty, const Tile& tile) {
        return tile.image != KeyOf(tx, ty, display, zoom) || tile.split != SplitKeyOf(tx, ty);
      },
      [&](int tx, int ty, Tile& tile) {
        tile.image = KeyOf(tx, ty, display, zoom);
        tile.split = SplitKeyOf(tx, ty);
      });
  if (!complete) return false;
  display.splitUnfinished = false;
  return RefreshOutline(display);
}

// Sets any when at least one tile was recomposed. The new image key keeps the following
// incremental pass from rendering the tile again.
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

// The marks are computed outside the publish lock, which is held just to swap them in together
// with their key. The view thus never sees a new key with old marks. Without a selection the marks
// are empty, which clears the former outline.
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
        // Some tiles are still stale, so the outline animation must not draw until a complete walk
        // sets this again.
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

// Tiles are neither published nor counted, as the output doesn't change. An incomplete build sets
// splitUnfinished, which makes previews wait.
bool CanvasRenderer::Split(DisplayState& display, const TileRange& range, bool currentBelow, bool stopOnPause) {
  const bool complete = RenderRuns(
      display, range, kSplitPart | (currentBelow ? kCurrentBelow : 0), stopOnPause, false,
      [](int tx, int ty, const Tile& tile) { return tile.split != SplitKeyOf(tx, ty); },
      [](int tx, int ty, Tile& tile) { tile.split = SplitKeyOf(tx, ty); });
  display.splitUnfinished = !complete;
  return complete;
}

}  // namespace lumaro
