#pragma once
// Both kernel forms in one run: a parameterised suite whose parameter says
// whether the scalar kernels are forced (true) or the vector kernels may run
// (false), and a guard that sets the choice for a scope.
#include <gtest/gtest.h>

#include <string>

#include "pixel/KernelChoice.h"

namespace lumaro::testing {

class ScopedKernels {
 public:
  explicit ScopedKernels(bool scalar) : was_(ScalarKernelsForced()) { ForceScalarKernels(scalar); }
  ~ScopedKernels() { ForceScalarKernels(was_); }
  ScopedKernels(const ScopedKernels&) = delete;
  ScopedKernels& operator=(const ScopedKernels&) = delete;

 private:
  bool was_;
};

inline std::string KernelModeName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Scalar" : "Vector";
}

// INSTANTIATE_TEST_SUITE_P(Kernels, Suite, KernelModes(), KernelModeName);
inline auto KernelModes() { return ::testing::Values(false, true); }

}  // namespace lumaro::testing
