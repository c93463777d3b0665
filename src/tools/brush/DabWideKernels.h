#pragma once
// The AVX2 forms of the dab's row loops (DabPainter.cpp, DabRules.cpp). Each
// handles the first multiple of 16 pixels of a run and returns how many it
// handled (0 where the processor has no AVX2 or the scalar kernels are
// forced); the caller does the rest with the scalar loop, which gives the
// same bytes.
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

}  // namespace lumaro
