#pragma once
// The renderer of the active view (thread 3): every pass serves the display
// request code of the document it renders by composing the tiles of the
// Workspace's tile cache. The user-interface thread chooses that document
// (SetTarget) and pauses it before it changes what a pass reads; the pass
// holds the document's pass lock throughout and gives up between tiles as
// soon as a pause is wanted. Finished tiles are handed over under the
// cache's publish lock and announced through onTiles, whose receiver repaints
// on the user-interface thread.
#include <atomic>
#include <functional>
#include <mutex>

#include "document/display/DisplayState.h"
#include "document/display/TileCache.h"

namespace lumaro {

class ImageDocument;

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
  CanvasRenderer(int screenWidth, int screenHeight) : cache_(screenWidth, screenHeight) {}

  TileCache& Cache() { return cache_; }

  // --- User-interface thread ---
  // The document whose view is active (null: none). A document not rendered
  // last time gets every split and outline key made stale.
  void SetTarget(ImageDocument* document);
  ImageDocument* Target() const { return target_; }
  // The document goes: it is no longer rendered.
  void Forget(ImageDocument* document);
  // Called before the worker thread starts: announces rendered tiles.
  void SetTileListener(std::function<void()> onTiles) { onTiles_ = std::move(onTiles); }
  // The announcement was received; the next one may be sent.
  void TilesReceived() { notifyPending_.store(false, std::memory_order_release); }

  // --- Renderer thread ---
  void Pass();

  // --- Either thread, with the document's pass lock held ---
  // Serves one request code for a document; false when a pause cut it short.
  bool Serve(ImageDocument& document, int code);

 private:
  bool Incremental(ImageDocument& document, const TileRange& range);
  bool Full(ImageDocument& document, const TileRange& range);
  bool Preview(ImageDocument& document, const TileRange& range, bool everyTile, bool& any);
  bool Split(ImageDocument& document, const TileRange& range, bool currentBelow, bool stopOnPause);
  void Notify();

  TileCache cache_;
  std::mutex targetMutex_;
  ImageDocument* target_ = nullptr;  // written under targetMutex_ by the user-interface thread
  int lastNumber_ = 0;
  std::function<void()> onTiles_;
  std::atomic<bool> notifyPending_{false};
  int idleLoops_ = 0;  // renderer thread only
};

}  // namespace lumaro
