#pragma once
// The renderer of the active view (thread 3): every pass serves the display
// request code of the document it renders by composing the tiles of the
// Workspace's tile cache. The user-interface thread chooses that document's
// display state (SetTarget) and pauses its gate before it changes what a pass
// reads; a pass goes through the gate and gives up between tiles as soon as
// a pause is wanted. Finished tiles are handed over under the cache's publish
// lock and announced through onTiles, whose receiver repaints on the
// user-interface thread.
#include <atomic>
#include <functional>
#include <mutex>

#include "view/DisplayState.h"
#include "view/OutlineMap.h"
#include "view/TileCache.h"

namespace lumaro {

// The display request codes.
enum RenderCode : int {
  kRenderIncremental = 1,
  kRenderFull = 2,
  kRenderPreviewAll = 3,
  kRenderPreview = 4,
  kRenderSplit = 5,
  kRenderOutline = 6,
  kRenderAdjustPreview = 8,
  kRenderSplitWithCurrent = 11,
  kRenderTransformPreview = 12,
};

class CanvasRenderer {
 public:
  CanvasRenderer(int screenWidth, int screenHeight)
      : cache_(screenWidth, screenHeight), outline_(cache_.Columns(), cache_.Rows()) {}

  TileCache& Cache() { return cache_; }
  // The selection outline of the active view (read under the publish lock).
  const OutlineMap& Outline() const { return outline_; }

  // --- User-interface thread ---
  // The display state of the document whose view is active (null: none). A
  // document not rendered last time gets every split and outline key made stale.
  void SetTarget(DisplayState* display);
  DisplayState* Target() const { return target_; }
  // The document goes: it is no longer rendered.
  void Forget(DisplayState* display);
  // Called before the worker thread starts: announces rendered tiles.
  void SetTileListener(std::function<void()> onTiles) { onTiles_ = std::move(onTiles); }
  // The announcement was received; the next one may be sent.
  void TilesReceived() { notifyPending_.store(false, std::memory_order_release); }
  // Called before the worker thread starts: starts the renderer's next pass
  // without waiting out its period.
  void SetWakeListener(std::function<void()> wake) { wake_ = std::move(wake); }
  // A redraw request was set: the next pass serves it now.
  void Wake() const {
    if (wake_) wake_();
  }

  // --- Renderer thread ---
  void Pass();

 private:
  // Serves one request code, inside a pass; false when a pause cut it short.
  bool Serve(DisplayState& display, int code);
  // Walks the visible tiles, giving up (false) as soon as a pause is wanted;
  // a tile that render(tx, ty, tile) rendered is published and announced.
  template <typename Render>
  bool RenderTiles(DisplayState& display, const TileRange& range, Render render);
  // Renders the visible tiles for which wanted(tx, ty, tile) holds, runs of
  // them side by side at a time, on kRowWorkers threads that share them out
  // as they go (each tile is rendered by one of them, with the composers of
  // that worker). done(tx, ty, tile) sets the keys of a finished tile, which
  // is then published when publish is set. With stopOnPause the workers give
  // up as soon as a pause is wanted (false).
  template <typename Wanted, typename Done>
  bool RenderRuns(DisplayState& display, const TileRange& range, int parts, bool stopOnPause, bool publish,
                  Wanted wanted, Done done);
  bool Incremental(DisplayState& display, const TileRange& range);
  bool Full(DisplayState& display, const TileRange& range);
  bool Preview(DisplayState& display, const TileRange& range, bool everyTile, bool& any);
  bool Split(DisplayState& display, const TileRange& range, bool currentBelow, bool stopOnPause);
  // Computes the outline tiles of the view whose key is stale; false when a
  // pause cut it short.
  bool RefreshOutline(DisplayState& display);
  void Notify();

  TileCache cache_;
  OutlineMap outline_;
  std::mutex targetMutex_;
  DisplayState* target_ = nullptr;  // written under targetMutex_ by the user-interface thread
  int lastNumber_ = 0;
  std::function<void()> onTiles_;
  std::function<void()> wake_;
  std::atomic<bool> notifyPending_{false};
  int idleLoops_ = 0;  // renderer thread only
};

}  // namespace lumaro
