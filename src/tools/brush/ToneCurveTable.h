#pragma once
// The tone curve of dodge and burn: how strongly each brightness 0..255 is
// lightened (dodge) or darkened (burn, indexed with 255 - value) in the
// chosen tone range, sampled from a cubic Bezier curve.
#include <array>
#include <cstdint>

namespace lumaro {

// The tone ranges in the order of the options bar.
enum class ToneRange : int { Highlights = 0, Midtones = 1, Shadows = 2 };

struct BezierControl {
  double x = 0;
  double y = 0;
};

// n entries of the curve through p0 .. p3: entry i is y where x first
// reaches i + 1 (the search of FindBezierParameter, each entry starting just
// before where the previous one stopped; the previous y when no parameter
// reaches it), rounded up from 0.4 and limited to 0..max.
std::array<uint8_t, 256> SampleBezierTable(int max, BezierControl p0, BezierControl p1, BezierControl p2,
                                           BezierControl p3);

std::array<uint8_t, 256> ToneCurveTable(ToneRange range, bool burn);

}  // namespace lumaro
