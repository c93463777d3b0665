#pragma once
// What a layer stack needs from the document that owns it: the canvas size,
// the view geometry for hit tests, the size of the display area, and the
// refreshes of the layers palette, the view and the navigator thumbnail.
// The document implements it; the defaults do nothing.

namespace lumaro {

// How view client pixels map to canvas pixels:
// canvas x = originX + trunc((viewX - viewLeft) / zoom), the same for y.
struct ViewGeometry {
  double zoom = 1.0;
  int originX = 0;
  int originY = 0;
  int viewLeft = 0;
  int viewTop = 0;
};

class LayerHost {
 public:
  virtual ~LayerHost() = default;
  virtual int CanvasWidth() const = 0;
  virtual int CanvasHeight() const = 0;
  virtual ViewGeometry View() const { return {}; }
  // Size of the display area the display layer must cover.
  virtual int DisplayWidth() const { return 0; }
  virtual int DisplayHeight() const { return 0; }
  // The display request flag of the document's display state.
  virtual void SetDisplayRequest(int tag) { (void)tag; }
  virtual void RefreshLayersPalette() {}
  virtual void RefreshView() {}
  virtual void RefreshThumbnail() {}
};

}  // namespace lumaro
