#pragma once
// The 100-entry easing table used when enlarging layers: E[k] is y(u) at the
// parameter u where x(u) reaches k on the cubic Bezier curve with x control
// values 0, 60, 40, 100 and y control values 0, 0, 1, 1.
#include <array>

namespace lumaro {

std::array<double, 100> MakeEasingTable();

}  // namespace lumaro
