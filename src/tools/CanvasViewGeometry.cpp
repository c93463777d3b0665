/*
 * Converts points and distances between client pixels and document pixels from the state the view
 * filled in. Going to the document divides by WorkingZoom, while coming back multiplies by the raw
 * zoom, so below 0.01 the two directions are not inverses.
 */
#include "tools/CanvasViewGeometry.h"

#include <cmath>

#include "pixel/CoordinateLimit.h"
#include "view/ZoomMath.h"

namespace lumaro {
namespace {

// One axis of ClientToImage; the result within the coordinate limit.
int ClientAxisToImage(int client, int imageStart, int visibleStart, float z) {
  const float scaled = LimitCoordinate(float(int64_t(client) - imageStart) / z);
  return ClampCoordinate(int64_t(visibleStart) + RoundUpFrom(scaled, 0.1f));
}

// One axis of ImageToClient; the result within the coordinate limit.
int ImageAxisToClient(int image, int visibleStart, int imageStart, float zoom) {
  // The limit comes before int(), since converting a float beyond the range of int is undefined.
  // Image 13, visible start 10, zoom 1.5 and image start 20 give trunc(4.5) + 20 = 24.
  const float scaled = LimitCoordinate(std::trunc(float(int64_t(image) - visibleStart) * zoom));
  return ClampCoordinate(int64_t(imageStart) + int(scaled));
}

}  // namespace

PixelPoint CanvasViewGeometry::ClientDistanceToImage(PixelPoint distance) const {
  return {int(LimitCoordinate(float(distance.x) / WorkingZoom())),
          int(LimitCoordinate(float(distance.y) / WorkingZoom()))};
}

PixelPoint CanvasViewGeometry::ClientToImage(PixelPoint client) const {
  const float z = WorkingZoom();
  return {ClientAxisToImage(client.x, imageRect.left, visibleRect.left, z),
          ClientAxisToImage(client.y, imageRect.top, visibleRect.top, z)};
}

PixelPoint CanvasViewGeometry::ImageToClient(PixelPoint image) const {
  return {ImageAxisToClient(image.x, visibleRect.left, imageRect.left, zoom),
          ImageAxisToClient(image.y, visibleRect.top, imageRect.top, zoom)};
}

void CanvasViewGeometry::ClientToDocument(PixelPoint client, double& x, double& y) const {
  const double z = double(WorkingZoom());
  // At z = 2, client x 100 with image left 0 and scroll 50 gives 75; with image left 40 the scroll
  // is left out and the result is 30.
  x = (client.x - imageRect.left + (imageRect.left > 0 ? 0 : scrollX)) / z;
  y = (client.y - imageRect.top + (imageRect.top > 0 ? 0 : scrollY)) / z;
}

}  // namespace lumaro
