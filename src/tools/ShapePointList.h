#pragma once
// The points of a lasso, polygon or patch outline, at most 131,072 of them
// (two 32-bit numbers each in 1 MiB). When the list is full, later points are
// dropped: the outline closes through the points collected so far.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/ShapeRaster.h"

namespace lumaro {

class ShapePointList {
 public:
  static constexpr size_t kCapacity = (size_t(1) << 20) / (2 * sizeof(int));

  // False (the point dropped) when the list is full.
  bool Append(ShapePoint point) {
    if (points_.size() >= kCapacity) return false;
    points_.push_back(point);
    return true;
  }
  // Empties the list and gives its memory back.
  void Clear() { std::vector<ShapePoint>().swap(points_); }
  // The points, leaving the list empty.
  std::vector<ShapePoint> Take() { return std::exchange(points_, {}); }
  bool Empty() const { return points_.empty(); }
  size_t Size() const { return points_.size(); }
  const ShapePoint& Front() const { return points_.front(); }
  const ShapePoint& Back() const { return points_.back(); }
  const std::vector<ShapePoint>& Points() const { return points_; }

 private:
  std::vector<ShapePoint> points_;
};

}  // namespace lumaro
