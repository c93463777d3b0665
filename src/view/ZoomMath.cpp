/*
 * Maps between document pixels and client pixels with pure functions that share no state. FitZoom
 * and PrintSizeZoom pass their result through ClampZoom, while PlaceAxis and CentredScroll both
 * size the image with ScrollExtent, so the placement and the scroll range agree.
 */
#include "view/ZoomMath.h"

#include <algorithm>
#include <cmath>

namespace lumaro {

int RoundUpFrom(float value, float threshold) {
  const float whole = std::trunc(value);
  return int(whole) + (value - whole >= threshold ? 1 : 0);
}

float ClampZoom(float zoom) {
  // NaN is the one value unequal to itself; std::clamp would hand it back unchanged.
  if (!(zoom == zoom)) return 1.0f;  // not a number
  return std::clamp(zoom, kMinZoom, kMaxZoom);
}

float FitZoom(int clientWidth, int clientHeight, int canvasWidth, int canvasHeight) {
  if (canvasWidth <= 0 || canvasHeight <= 0) return 1.0f;
  const float x = float(clientWidth) / float(canvasWidth);
  const float y = float(clientHeight) / float(canvasHeight);
  return ClampZoom(std::min(x, y));
}

float PrintSizeZoom(int resolution) {
  if (resolution <= 0) return 1.0f;
  return ClampZoom(float(72.0 / (double(resolution) * 0.025405787)));
}

float InitialZoom(int clientWidth, int clientHeight, int canvasWidth, int canvasHeight) {
  return std::min(FitZoom(clientWidth, clientHeight, canvasWidth, canvasHeight), 1.0f);
}

float WheelZoom(float zoom, int delta) {
  if (delta < 0) return std::min(zoom * 1.1f, kMaxZoom);
  if (delta > 0) return std::max(zoom * 0.9090909f, kMinZoom);
  return zoom;
}

int ZoomPercent(float zoom) { return int(std::floor(zoom * 100.0f)); }

int ScrollExtent(int canvas, float zoom) { return RoundUpFrom(float(canvas) * zoom, 0.1f); }

AxisPlacement PlaceAxis(int client, int canvas, float zoom, int scroll) {
  AxisPlacement axis;
  const int zoomed = ScrollExtent(canvas, zoom);
  axis.origin = int(std::floor(float(scroll) / zoom));
  // An image smaller than the client is centred and shown whole, whatever the scroll: 1000 canvas
  // pixels at 0.5 in a client of 800 run from 150 to 650.
  if (zoomed < client) {
    axis.clientStart = (client - zoomed) / 2;
    axis.clientEnd = axis.clientStart + zoomed;
    axis.origin = 0;
    axis.visibleEnd = canvas;
  } else {
    axis.clientStart = 0;
    axis.clientEnd = client;
    // A document pixel shown in part counts as shown: 805 / 2 = 402.5 gives 403. The sum below is
    // 64-bit, so a large origin cannot overflow before it is limited to canvas.
    const int64_t shown = RoundUpFrom(float(client) / zoom, 0.1f);
    axis.visibleEnd = int(std::min<int64_t>(canvas, int64_t(axis.origin) + shown));
  }
  return axis;
}

int CentredScroll(int client, int canvas, float zoom) {
  const int zoomed = ScrollExtent(canvas, zoom);
  return zoomed > client ? (zoomed - client) / 2 : 0;
}

}  // namespace lumaro
