#pragma once
// The zoom and scroll arithmetic of a canvas view: the zoom limits, the zoom
// modes, the wheel steps, the scroll sizes and the rectangles of the image in
// the client area. Zoom is display pixels per document pixel, in single
// precision.
#include <cstdint>

namespace lumaro {

constexpr float kMinZoom = 0.05f;
constexpr float kMaxZoom = 8.0f;

enum ZoomMode : int { kZoomActualPixels = 1, kZoomFitOnScreen = 2, kZoomPrintSize = 3 };

// trunc(v) + (fraction of v >= threshold ? 1 : 0); negative values truncate toward zero.
int RoundUpFrom(float value, float threshold);

float ClampZoom(float zoom);
// min(client width / canvas width, client height / canvas height), limited.
float FitZoom(int clientWidth, int clientHeight, int canvasWidth, int canvasHeight);
// 72 / (resolution x 0.025405787), resolution in pixels per metre, limited.
float PrintSizeZoom(int resolution);
// The zoom of the first paint: fit on screen, at most 1.
float InitialZoom(int clientWidth, int clientHeight, int canvasWidth, int canvasHeight);
// One wheel step: toward the user (delta < 0) x 1.1 up to 8; away (delta > 0)
// x 0.9090909 down to 0.05; 0 leaves the zoom.
float WheelZoom(float zoom, int delta);
// The status text's percentage: floor(z x 100).
int ZoomPercent(float zoom);

// The scroll range of one axis: RoundUpFrom(canvas x z, 0.1).
int ScrollExtent(int canvas, float zoom);

// One axis of the image in the client area: where the zoomed image starts and
// ends (client pixels), and the document pixels shown.
struct AxisPlacement {
  int clientStart = 0;   // left (top) of the image rectangle
  int clientEnd = 0;     // right (bottom)
  int origin = 0;        // first document pixel shown: floor(scroll / z)
  int visibleEnd = 0;    // one past the last document pixel shown
};
AxisPlacement PlaceAxis(int client, int canvas, float zoom, int scroll);

// The scroll position that centres the image after a zoom mode: (zoomed - client) / 2, or 0.
int CentredScroll(int client, int canvas, float zoom);

}  // namespace lumaro
