#pragma once
// What the Workspace asks of the palettes that show the active document (the
// layers and history palettes): read the document again and repaint. The
// window side implements it; without windows nothing is refreshed.

namespace lumaro {

class PaletteRefresh {
 public:
  virtual ~PaletteRefresh() = default;
  virtual void RefreshPalettes() = 0;
};

}  // namespace lumaro
