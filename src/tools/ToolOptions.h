#pragma once
// The settings of the tool options bar: one value per control, whatever tool
// is current. The bar shows and edits them; the tools read them each time
// they are applied. Every number is what the control shows (percent, pixels,
// the index of a drop-down entry or of a radio button in its group).
#include <QString>
#include <cstdint>

namespace lumaro {

enum class SelectionMode : int { New = 0, Add = 1, Subtract = 2, Intersect = 3 };
enum class MeasureUnit : int { Centimetres = 0, Inches = 1, Pixels = 2 };  // the drop-down's order
enum class EyedropperSample : int { Point = 0, Average3 = 1, Average5 = 2 };

struct ToolOptions {
  // Brush family (shared by every brush tool, the bar and the preset window).
  int brushOpacity = 100;   // 0..100
  int brushDiameter = 10;   // 1..500
  int brushHardness = 0;    // 0..100
  // Selection tools.
  SelectionMode selectionMode = SelectionMode::New;
  // Magic wand and paint bucket.
  int colourRange = 32;     // 0..255
  bool contiguous = false;
  // Paint bucket.
  int bucketOpacity = 100;  // 0..100
  // Gradient: 0 linear, 1 radial, 2 symmetric; 0 foreground to background,
  // 1 foreground to transparent, 2 transparent to foreground.
  int gradientShape = 0;
  int gradientOpacity = 100;
  int gradientColours = 0;
  // Clone stamp.
  bool cloneAligned = false;
  bool cloneAllLayers = false;
  // Patch: 0 source, 1 target.
  int patchTarget = 0;
  // Dodge and burn: range 0 highlights, 1 midtones, 2 shadows; 0 dodge, 1 burn.
  int toneRange = 1;
  int burn = 0;
  // Sponge: 0 add colour, 1 remove colour.
  int spongeMode = 0;
  EyedropperSample sample = EyedropperSample::Point;
  MeasureUnit measureUnit = MeasureUnit::Centimetres;
  // Zoom: false zooms in, true zooms out.
  bool zoomOut = false;
  // Crop: the texts of the boxes; 0 cm, 1 in, 2 px; 0 pixels per inch, 1 per cm.
  QString cropWidth = "0";
  QString cropHeight = "0";
  int cropUnit = 0;
  QString cropResolution = "0";
  int cropResolutionUnit = 0;
  bool cropShield = true;
  // Text.
  QString fontFamily;
  int fontSize = 60;
  uint32_t textColour = 0;  // 0x00BBGGRR
  // Pen: the predefined shape (0 free curve), the mode 0..4 (draw, select,
  // convert, add, delete anchor), fill, and the line colour.
  int penShape = 0;
  int penMode = 0;
  bool penFill = true;
  uint32_t penColour = 0;
};

}  // namespace lumaro
