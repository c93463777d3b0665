#pragma once
// The display state of a document's view that the worker threads share: the
// document's concurrency gate, the request code, the view geometry and the
// layer snapshot the renderer reads, and the view's own zoom, scroll and
// rectangles (user-interface thread only).
#include <atomic>
#include <memory>

#include <optional>

#include "layers/LayerRowSource.h"
#include "pixel/CanvasRect.h"
#include "platform/ConcurrencyGate.h"

namespace lumaro {

class CurrentLayerSource;
class RenderSnapshot;

// What the renderer needs to know of the view: written by the user-interface
// thread only while it holds the pass lock.
struct RenderView {
  float zoom = 1.0f;
  int scrollX = 0;  // display pixels
  int scrollY = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  bool valid = false;  // the view exists and has a size
  bool operator==(const RenderView&) const = default;
};

// The tiles of a view: [firstX, lastX] x [firstY, lastY] in tile coordinates.
struct TileRange {
  int firstX = 0;
  int firstY = 0;
  int lastX = -1;
  int lastY = -1;
  bool Empty() const { return lastX < firstX || lastY < firstY; }
};

// The display request codes that the document sets outside a redraw request.
enum DisplayRequest : int { kNoRequest = 0, kFullRedraw = 2 };

class DisplayState {
 public:
  // Every worker that reads the document passes through this gate; the
  // user-interface thread pauses it before it changes what they read.
  ConcurrencyGate gate;

  // --- Shared with the workers ---
  // The number of the document (the tile keys carry it).
  std::atomic<int> number{0};
  // 1 while the document holds an image: only then is it rendered.
  std::atomic<int> hasImage{0};
  // The display request code that the next pass serves.
  std::atomic<int> request{kFullRedraw};

  // --- Read by the renderer, written while the gate is paused ---
  RenderView view;
  std::shared_ptr<RenderSnapshot> snapshot;
  // What a preview shows in the current layer's place (null: the layer
  // itself); every snapshot taken while it is set carries it.
  std::shared_ptr<CurrentLayerSource> previewSource;
  // A build of split buffers was given up (previews wait for it).
  bool splitUnfinished = false;
  // The rows of the selection mask (none without a selection).
  std::optional<LayerRowSource> selection;
  // 1 while every outline tile of the view is current and a selection
  // exists: the outline animation may draw (set by the renderer).
  std::atomic<int> outlineCurrent{0};

  // --- The view's own state (user-interface thread) ---
  float zoom = 1.0f;
  int scrollX = 0;
  int scrollY = 0;
  int lastScrollX = 0;
  int lastScrollY = 0;
  CanvasRect imageRect;    // client pixels
  CanvasRect visibleRect;  // document pixels
  int firstPaint = 1;
  CanvasRect composedRect;  // what the display layer was last composed for
  bool displayComposed = false;
  // A request came while another document was rendered: its tiles must all
  // be rendered again when it is rendered next.
  bool keysStale = false;
};

// Where the picture of display pixel d of one axis lies in the tile grid (d
// counts from the zoomed image's first pixel): the tile and the pixel of its
// bitmap. Up to 100% a tile holds 128 display pixels: tile d / 128, pixel
// d mod 128. Above 100% a tile holds 128 document pixels and display pixel d
// shows document pixel c = floor(d / z): tile c / 128, pixel c mod 128. So
// each display pixel has exactly one tile pixel, and the tiles of an enlarged
// view meet without a gap or an overlap whatever the zoom.
struct TileSpot {
  int tile = 0;
  int offset = 0;
  bool operator==(const TileSpot&) const = default;
};
TileSpot TileSpotOf(int display, float zoom);

// The tiles that the shown display pixels of a view on a canvas fall on,
// tileOf(d, zoom) giving the tile of display pixel d (counted from the zoomed
// image's first pixel); empty when nothing is shown.
TileRange ShownTiles(const RenderView& view, int canvasWidth, int canvasHeight, int (*tileOf)(int, float));
// The visible tiles of a view on a canvas.
TileRange VisibleTiles(const RenderView& view, int canvasWidth, int canvasHeight);

}  // namespace lumaro
