#pragma once
// The visible part of a layer as a preview samples it: the canvas rows and
// columns shown at the display zoom (every one at zoom 1 or more, those the
// tiles sample below it), and which sample a canvas position falls on.
#include <cstddef>
#include <vector>

namespace lumaro {

// The positions in [first, last) that a zoom samples, increasing.
std::vector<int> SamplePositions(int first, int last, double zoom);
// The index of the last sample at or before position (0 when none is).
size_t SampleAt(const std::vector<int>& positions, int position);

}  // namespace lumaro
