#pragma once
// Which kernels the pixel loops run. Every loop with a vector form (AVX2,
// SSSE3) has a scalar form giving the same bytes; the vector form runs when
// the processor has it, unless ForceScalarKernels asks for the scalar ones,
// so that tests and benchmarks can cover both forms on one machine.

namespace lumaro {

// Whether the AVX2 and the SSSE3 kernels may run (processor support and no
// forced scalar kernels).
bool UseAvx2Kernels();
bool UseSsse3Kernels();

// Forces the scalar kernels (true) or lets the vector ones run again (false).
// Code that decides once (a composer when it is made) keeps its decision.
void ForceScalarKernels(bool scalar);
bool ScalarKernelsForced();

}  // namespace lumaro
