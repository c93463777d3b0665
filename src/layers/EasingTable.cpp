/*
 * Tabulates a curve by stepping its parameter until x reaches each k, each search resuming just
 * before the last answer since x rises with u.
 */
#include "layers/EasingTable.h"

namespace lumaro {
namespace {

double CurveX(double u) { return 180 * u * (1 - u) * (1 - u) + 120 * u * u * (1 - u) + 100 * u * u * u; }
double CurveY(double u) { return 3 * u * u * (1 - u) + u * u * u; }

}  // namespace

std::array<double, 100> MakeEasingTable() {
  std::array<double, 100> table{};
  double start = 0;
  for (int k = 0; k < 100; ++k) {
    double u = start;
    while (CurveX(u) < k && u < 1.0) u += 0.002;
    // Backs off one coarse step for the finer search.
    u -= 0.002;
    if (u < 0) u = 0;
    while (CurveX(u) < k && u < 1.0) u += 0.0005;
    table[k] = CurveY(u);
    start = u - 0.0005;
    if (start < 0) start = 0;
  }
  return table;
}

}  // namespace lumaro
