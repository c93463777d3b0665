#pragma once
// The per-value tables of the tone adjustments: each maps a channel value
// 0-255 to its new value 0-255.
#include "adjust/ImageProcessor.h"
#include "pixel/CubicBezier.h"

namespace lumaro {

// The identity, table[v] = v.
ToneTable IdentityTable();

// Levels: below the input black the output black, above the input white the
// output white, and linear on each side of the middle thumb, which maps to
// the middle of the output range. Computed in extended precision, clamped and
// truncated. A middle thumb on the black one maps that level to the output
// black.
ToneTable LevelsTable(const LevelsSettings& settings);

// Brightness shifts every value (clamped to 0-255), then contrast: positive
// values stretch [contrast, 255 - contrast] over 0-255, negative ones
// compress towards the middle. Both -100..100.
ToneTable BrightnessContrastTable(int brightness, int contrast);

// The curve (x(t), y(t)) read at x = 0..255: each entry's t found by
// FindBezierParameter from the previous entry's, y there clamped to 0..200
// and truncated (the offsets of colour balance and shadows/highlights).
ToneTable BezierTable(const CubicBezier& x, const CubicBezier& y);

}  // namespace lumaro
