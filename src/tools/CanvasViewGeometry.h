#pragma once
// Where a canvas view shows its document: what a tool needs to turn the
// client pixels of an event into document pixels and back. The view fills it
// from its display state when it hands an event or a paint to the tools.
#include "pixel/CanvasRect.h"

namespace lumaro {

class ImageDocument;

struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};

struct CanvasViewGeometry {
  ImageDocument* document = nullptr;
  float zoom = 1.0f;  // display pixels per document pixel
  int scrollX = 0;    // display pixels
  int scrollY = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  CanvasRect imageRect;    // client pixels where the image is drawn
  CanvasRect visibleRect;  // document pixels shown there

  // The zoom the mappings divide by: a zoom too small to divide by counts as 5 %.
  float WorkingZoom() const { return zoom < 0.01f ? 0.05f : zoom; }
  // The next three mappings work in 64 bits and single precision and give
  // points within the coordinate limit (pixel/CoordinateLimit.h) for any input.
  // A distance in client pixels as document pixels, truncated.
  PixelPoint ClientDistanceToImage(PixelPoint distance) const;
  // x = visible left + RoundUpFrom((client x - image left) / z, 0.1), the
  // same for y, in single precision; a zoom below 0.01 counts as 0.05.
  PixelPoint ClientToImage(PixelPoint client) const;
  // x = image left + trunc((document x - visible left) z), the same for y.
  PixelPoint ImageToClient(PixelPoint image) const;
  // The document position under a client point with its fraction (for
  // zooming about a point): x = (client x - image left + scroll) / z while
  // the image fills the width, (client x - image left) / z while it is
  // centred; the same for y.
  void ClientToDocument(PixelPoint client, double& x, double& y) const;
};

}  // namespace lumaro
