#pragma once
// Where document windows go inside the main frame: the placement of new
// windows (a cascade of steps 8 right and 13 down), "层叠" and the two tilings.
// Plain arithmetic on the frame's client rectangle and the screen width.
#include <vector>

namespace lumaro {

struct ClientArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowRect&) const = default;
};

// The placement parameters kept by the application object.
struct PlacementParameters {
  int xOrigin = 0;
  int column = 0;       // cascade column counter
  int row = 0;          // cascade row counter
  int columnLimit = 0;
  int rowLimit = 0;
  int width = 0;
  int height = 0;
  bool Computed() const { return width != 0 || height != 0; }
};

enum class TileDirection { Horizontal, Vertical };  // "横向拼贴", "竖向拼贴"

struct TileGrid {
  int columns = 1;
  int rows = 1;
  bool operator==(const TileGrid&) const = default;
};

// Fresh parameters (counters at 0) for the client area, the screen width and
// the palettes-shown flag.
PlacementParameters ComputePlacement(const ClientArea& client, int screenWidth, int palettesShown);
// The parameters recomputed for a new document's window or a batch open:
// while document windows are open the counters carry on from current (held
// within the new limits), so that a new window follows the ones already
// there; with none open they start again at column 0, row 0.
PlacementParameters RecomputePlacement(const PlacementParameters& current, const ClientArea& client, int screenWidth,
                                       int palettesShown, bool windowsOpen);
// The window at the current counters.
WindowRect PlacementRect(const PlacementParameters& parameters);
// Moves each counter one step on unless it has reached its limit.
void AdvancePlacement(PlacementParameters& parameters);
// "层叠": count windows from column 0, row 0, each at the counters, which then advance.
std::vector<WindowRect> CascadeRects(PlacementParameters& parameters, int count);

// The columns x rows grid for count windows.
TileGrid TilingGrid(int count, TileDirection direction);
// The cells of the tilings, in document order.
std::vector<WindowRect> TileRects(const ClientArea& client, int screenWidth, int palettesShown, int count,
                                  TileDirection direction);

}  // namespace lumaro
