#pragma once
// The walk of a stroke's points: a dab at the first point, then along the
// straight line between each point and the next (LineWalk: the earlier point
// included, the later one left out) a dab each time the distance walked since
// the last dab reaches the spacing (1 for a straight step, the square root of
// 2 for a diagonal one; what goes beyond the spacing is dropped).
//
// The user-interface thread appends points while the gesture thread paints
// them (Run, from the 20 ms worker loop). The point count is published with
// an atomic store after the point is written, and the painting thread never
// reads beyond it. Whichever thread paints holds the walk; Finish, on the
// user-interface thread, takes the walk over once the gesture thread has let
// it go and paints what is left, so a stroke released before the worker loop
// came round is painted all the same.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/ConcurrencyGate.h"
#include "platform/ShapeRaster.h"
#include "tools/CanvasViewGeometry.h"
#include "tools/brush/DabPainter.h"

namespace lumaro {

class StrokeRasterizer {
 public:
  // The points one stroke holds: two 32-bit numbers each in 1 MiB.
  static constexpr int kCapacity = (1 << 20) / 8;

  StrokeRasterizer();

  // --- User-interface thread ---
  // A new stroke on canvas whose first point is first. With paintFirst false
  // no dab is painted there and the walk goes on from the previous stroke's
  // last pixel (a stroke that carries on where a full one stopped). gate:
  // the document's, which the painting thread passes while it reads the
  // layers; sourceGate that of another document the stroke reads (the clone
  // stamp's source), or null.
  void Begin(const StrokeCanvas& canvas, const DabSettings& settings, const DabMask& mask, ConcurrencyGate& gate,
             PixelPoint first, bool paintFirst, ConcurrencyGate* sourceGate = nullptr);
  // The next point; false (nothing written) when the list is full.
  bool Append(PixelPoint point);
  bool Full() const { return count_.load(std::memory_order_relaxed) >= kCapacity; }
  PixelPoint LastPoint() const { return points_[size_t(count_.load(std::memory_order_relaxed) - 1)]; }
  // Ends the stroke: waits until the gesture thread has stopped painting, then
  // paints the points it has not reached. Gives the pixels painted over for
  // the first time.
  int64_t Finish();
  // Dabs painted since the stroke began (read once it has finished).
  int64_t Dabs() const { return dabs_; }
  // Called on the painting thread after dabs were painted, with their area.
  void SetPaintedListener(std::function<void(const CanvasRect&)> listener) { painted_ = std::move(listener); }

  // --- The gesture thread ---
  // Paints the points as they arrive until the stroke ends or goOn() fails.
  void Run(const std::function<bool()>& goOn);
  // 1 while Run paints a stroke.
  bool Active() const { return active_.load() != 0; }

 private:
  // Paints the points listed so far; false when a pause of the gate stopped it
  // (the walk goes on from there next time). Holds the walk.
  bool PaintListed(bool useGate);
  void Dab(const StrokeRows& rows, ShapePoint at, CanvasRect& area);

  std::unique_ptr<PixelPoint[]> points_;
  std::atomic<int> count_{0};
  std::atomic<int> stroking_{0};  // 1 from Begin until Finish
  std::atomic<int> active_{0};    // 1 while Run paints
  std::mutex walkLock_;           // the walk below belongs to whoever holds it
  std::mutex wakeLock_;
  std::condition_variable wake_;
  std::function<void(const CanvasRect&)> painted_;

  // --- The walk ---
  StrokeCanvas canvas_;
  ConcurrencyGate* gate_ = nullptr;
  ConcurrencyGate* sourceGate_ = nullptr;
  std::unique_ptr<DabPainter> painter_;
  bool firstPending_ = false;
  int next_ = 0;        // the next point whose segment is walked
  LineWalk segment_;    // the segment in progress
  bool walking_ = false;
  bool hasLast_ = false;
  ShapePoint last_;     // the pixel visited last
  double walked_ = 0;   // since the last dab
  double spacing_ = 1;
  int64_t dabs_ = 0;
};

}  // namespace lumaro
