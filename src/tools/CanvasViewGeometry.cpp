#include "tools/CanvasViewGeometry.h"

#include <cmath>

#include "view/ZoomMath.h"

namespace lumaro {

PixelPoint CanvasViewGeometry::ClientToImage(PixelPoint client) const {
  const float z = WorkingZoom();
  return {visibleRect.left + RoundUpFrom(float(client.x - imageRect.left) / z, 0.1f),
          visibleRect.top + RoundUpFrom(float(client.y - imageRect.top) / z, 0.1f)};
}

PixelPoint CanvasViewGeometry::ImageToClient(PixelPoint image) const {
  return {imageRect.left + int(std::trunc(float(image.x - visibleRect.left) * zoom)),
          imageRect.top + int(std::trunc(float(image.y - visibleRect.top) * zoom))};
}

void CanvasViewGeometry::ClientToDocument(PixelPoint client, double& x, double& y) const {
  const double z = double(WorkingZoom());
  x = (client.x - imageRect.left + (imageRect.left > 0 ? 0 : scrollX)) / z;
  y = (client.y - imageRect.top + (imageRect.top > 0 ? 0 : scrollY)) / z;
}

}  // namespace lumaro
