/*
 * Decides between vector and scalar kernels by combining a processor check, made once and kept,
 * with a process-wide switch that can change at run time.
 */
#include "pixel/KernelChoice.h"

#include <atomic>

namespace lumaro {
namespace {

std::atomic<bool>& Scalar() {
  static std::atomic<bool> scalar{false};
  return scalar;
}

#if defined(__x86_64__) || defined(__i386__)
bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
bool CpuHasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#else
// On other processors the answer is fixed, so the switch makes no difference there.
bool CpuHasAvx2() { return false; }
bool CpuHasSsse3() { return false; }
#endif

}  // namespace

// Relaxed order is enough because the flag guards no other data.
bool UseAvx2Kernels() { return CpuHasAvx2() && !Scalar().load(std::memory_order_relaxed); }
bool UseSsse3Kernels() { return CpuHasSsse3() && !Scalar().load(std::memory_order_relaxed); }

void ForceScalarKernels(bool scalar) { Scalar().store(scalar, std::memory_order_relaxed); }
bool ScalarKernelsForced() { return Scalar().load(std::memory_order_relaxed); }

}  // namespace lumaro
