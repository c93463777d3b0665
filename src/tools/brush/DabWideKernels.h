#pragma once
// The AVX2 forms of the dab's row loops (DabPainter.cpp, DabRules.cpp). Each
// handles the first multiple of 16 pixels of a run and returns how many it
// handled (0 where the processor has no AVX2 or the scalar kernels are
// forced); the caller does the rest with the scalar loop, which gives the
// same bytes.
#include <array>
#include <cstddef>
#include <cstdint>

namespace lumaro {

// The coverage of a run (see CoverageRun in DabPainter.cpp); fresh counts
// the pixels painted whose coverage was 0.
int CoverageRunWide(const uint8_t* mask, const uint8_t* stroke, const uint8_t* selection, int count, bool keepSame,
                    uint8_t* grown, uint8_t* e, int64_t& fresh);
// Stores a run's coverage and results where the coverage is not 0.
int StoreRunWide(uint8_t* stroke, const uint8_t* grown, const uint8_t* out, int count);
// BrushRow and CloneRow (DabRules.h).
int BrushRowWide(const uint8_t* layer, uint32_t colour, const uint8_t* e, int count, uint8_t* out);
int CloneRowWide(const uint8_t* layer, const uint8_t* source, const uint8_t* e, int count, uint8_t* out);
// EraserRow and SpongeRow (DabRules.h).
int EraserRowWide(const uint8_t* layer, const uint8_t* e, int count, uint8_t* out);
int SpongeRowWide(const uint8_t* layer, bool add, const uint8_t* e, int count, uint8_t* out);

// Puts the StrokeLayer's results (stroke: 5 bytes a pixel) that have A > 0
// in place of the pixels of out (BlurNeighbours in DabPainter.cpp).
int OverlayStrokeWide(const uint8_t* stroke, int count, uint8_t* out);

// The sharpening and the blur read each neighbour row (n pixels B, G, R, A,
// where A = 0 contributes nothing, and room for 16 more after them) for three
// runs; what they need of it is made once, into sums of NeighbourSumsBytes(n)
// bytes. False (nothing made) where the vector forms do not run.
size_t NeighbourSumsBytes(int n);
bool MakeSharpenSums(const uint8_t* pixels, int n, uint8_t* sums);
bool MakeBlurSums(const uint8_t* pixels, int n, double edge, double corner, uint8_t* sums);
// SharpenRow and BlurRow (DabRules.h) from the sums of the rows above, of and
// below the run (n pixels each, the run's left neighbour at first - 1); all
// count pixels.
void SharpenRowWide(const uint8_t* layer, const std::array<const uint8_t*, 3>& sums, int n, int first, const uint8_t* e,
                    int count, uint8_t* out);
void BlurRowWide(const uint8_t* layer, const uint8_t* stroke, const std::array<const uint8_t*, 3>& sums, int n,
                 int first, double edge, double corner, const uint8_t* e, int count, uint8_t* out);

}  // namespace lumaro
