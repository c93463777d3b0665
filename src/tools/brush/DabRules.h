#pragma once
// What one dab makes of one pixel, per brush tool: the result pixel (B, G, R,
// A with A the coverage 0..100) from the layer's pixel and the effective
// coverage e (1..100) of the stroke there. A null layer pixel is absent (the
// pixel lies outside the layer, or the layer is empty).
#include <array>
#include <cstdint>
#include <vector>

namespace lumaro {

// The brush tools' ways of changing a pixel.
enum class DabKind : int { Brush, Eraser, Dodge, Burn, SpongeAdd, SpongeRemove, Blur, Sharpen, Clone, Heal };

// The clone stamp and the healing brush paint pixels copied from a source.
constexpr bool CopiesFromSource(DabKind kind) { return kind == DabKind::Clone || kind == DabKind::Heal; }

// Paints the colour (0x00BBGGRR) over the pixel with coverage e; an absent
// or transparent pixel becomes the colour at e.
void BrushResult(const uint8_t* layer, uint32_t colour, int e, uint8_t* out);
// Paints the source pixel (B, G, R, A) over the layer pixel: the source's
// coverage scaled by e is painted like the brush's colour, except that where
// it comes to nothing an opaque layer pixel stays exactly as it is.
void CloneResult(const uint8_t* layer, const uint8_t* source, int e, uint8_t* out);
// Takes e percent of the coverage away; the colour stays.
void EraserResult(const uint8_t* layer, int e, uint8_t* out);
// Lightens each channel by tone[X] (dodge) or darkens it by tone[255 - X]
// (burn), weighted by e; a transparent pixel stays as it is.
void DodgeResult(const uint8_t* layer, const std::array<uint8_t, 256>& tone, int e, uint8_t* out);
void BurnResult(const uint8_t* layer, const std::array<uint8_t, 256>& tone, int e, uint8_t* out);
// Moves the channels away from (add) or toward (remove) their mean by e
// percent of their distance; a transparent pixel stays as it is.
void SpongeResult(const uint8_t* layer, bool add, int e, uint8_t* out);

// The weights of the blur's 3 x 3 neighbourhood for the brush's opacity.
struct BlurWeights {
  explicit BlurWeights(int opacity);
  double edge = 0;    // the four edge neighbours
  double corner = 0;  // the four corner neighbours
};
// Blurs the layer pixel: the weighted mean of the centre colour and of the
// neighbours that contribute (null where none does), in the order left,
// right, above, below, then the four corners; the result moves from the layer
// pixel toward that mean by e percent. A transparent layer pixel gives 0.
void BlurResult(const uint8_t* layer, const uint8_t* centre, const std::array<const uint8_t*, 8>& neighbours,
                const BlurWeights& weights, int e, uint8_t* out);
// Sharpens the layer pixel against the neighbours of the layer that have
// coverage (null where none is): X + (M x X - S) x e / 400, limited to
// 0..255. A transparent layer pixel gives 0.
void SharpenResult(const uint8_t* layer, const std::array<const uint8_t*, 8>& neighbours, int e, uint8_t* out);

// The rules above for a run of count pixels side by side in a row. e holds
// each pixel's effective coverage, where 0 leaves the pixel as the layer has
// it (all zero when absent); layer the layer's pixels (null: none of them
// lies in the layer); out receives the results, 4 bytes a pixel. Each gives
// the bytes of its pixel rule.
void BrushRow(const uint8_t* layer, uint32_t colour, const uint8_t* e, int count, uint8_t* out);
void CloneRow(const uint8_t* layer, const uint8_t* source, const uint8_t* e, int count, uint8_t* out);
void EraserRow(const uint8_t* layer, const uint8_t* e, int count, uint8_t* out);
// Dodge and burn: what DodgeResult or BurnResult makes of each channel value
// X at each coverage e, at [256 e + X] (e 0..100).
std::vector<uint8_t> ToneValues(const std::array<uint8_t, 256>& tone, bool burn);
void ToneRow(const uint8_t* layer, const uint8_t* table, const uint8_t* e, int count, uint8_t* out);
void SpongeRow(const uint8_t* layer, bool add, const uint8_t* e, int count, uint8_t* out);
// The neighbours of a run: the rows above, of and below it, each count + 2
// pixels from the column left of the run; a pixel with A = 0 contributes
// nothing. The blur takes the centre colour of a pixel from the StrokeLayer
// as it was before the dab (stroke: 5 bytes a pixel) where its coverage byte
// is not 0, else from the layer.
void BlurRow(const uint8_t* layer, const uint8_t* stroke, const std::array<const uint8_t*, 3>& around,
             const BlurWeights& weights, const uint8_t* e, int count, uint8_t* out);
void SharpenRow(const uint8_t* layer, const std::array<const uint8_t*, 3>& around, const uint8_t* e, int count,
                uint8_t* out);

}  // namespace lumaro
