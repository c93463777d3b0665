/*
 * Turns a growing list of pointer positions into dabs spaced along the lines between them. Begin
 * sets up the walk, Append adds points, Run paints them in a loop, and Finish ends the stroke and
 * paints what is left. The state of the walk is used only under walkLock_, while count_ and
 * stroking_ are atomics through which the threads see new points and the end.
 */
#include "tools/brush/StrokeRasterizer.h"

#include <chrono>
#include <cmath>

#include "selection/SelectionMask.h"

namespace lumaro {

StrokeRasterizer::StrokeRasterizer() : points_(std::make_unique<PixelPoint[]>(kCapacity)) {}

void StrokeRasterizer::Begin(const StrokeCanvas& canvas, const DabSettings& settings, const DabMask& mask,
                             ConcurrencyGate& gate, PixelPoint first, bool paintFirst, ConcurrencyGate* sourceGate) {
  std::lock_guard<std::mutex> walk(walkLock_);
  canvas_ = canvas;
  gate_ = &gate;
  // A source behind the same gate is dropped, so that one pass does not enter that gate twice.
  sourceGate_ = sourceGate == &gate ? nullptr : sourceGate;
  painter_ = std::make_unique<DabPainter>(settings, mask);
  spacing_ = DabSpacing(mask.size);
  points_[0] = first;
  next_ = 1;
  dabs_ = 0;
  walking_ = false;
  firstPending_ = paintFirst;
  // Without a first dab, the last pixel and the distance walked carry over from the stroke before,
  // and the spacing goes on from there.
  if (paintFirst) {
    hasLast_ = false;
    walked_ = 0;
  }
  {
    std::lock_guard<std::mutex> wake(wakeLock_);
    count_.store(1, std::memory_order_release);
    stroking_.store(1);
  }
  wake_.notify_all();
}

bool StrokeRasterizer::Append(PixelPoint point) {
  const int count = count_.load(std::memory_order_relaxed);
  if (count >= kCapacity) return false;
  // The point is written before the count is released, so a reader that acquires the new count
  // finds it complete. The array never grows, so earlier points stay where they are.
  points_[size_t(count)] = point;
  {
    // Changing the count under wakeLock_ keeps the wake-up from falling between Run's test and its
    // sleep.
    std::lock_guard<std::mutex> wake(wakeLock_);
    count_.store(count + 1, std::memory_order_release);
  }
  wake_.notify_all();
  return true;
}

int64_t StrokeRasterizer::Finish() {
  {
    std::lock_guard<std::mutex> wake(wakeLock_);
    stroking_.store(0);
  }
  wake_.notify_all();
  // The gesture thread lets the walk go as soon as it sees the stroke end.
  std::lock_guard<std::mutex> walk(walkLock_);
  if (!painter_) return 0;
  // Without the gates this pass cannot be refused or stopped, so all listed points are painted
  // before the total is read.
  PaintListed(false);
  count_.store(0, std::memory_order_release);
  // The walk lets go of the layers it read (the clone source's too), which
  // may go before the next stroke, the store with them.
  const int64_t touched = painter_->Touched();
  painter_.reset();
  canvas_ = StrokeCanvas{};
  return touched;
}

void StrokeRasterizer::Run(const std::function<bool()>& goOn) {
  std::unique_lock<std::mutex> walk(walkLock_);
  if (stroking_.load() == 0) return;
  active_.store(1);
  while (stroking_.load() != 0) {
    PaintListed(true);
    if (!goOn()) break;
    const int seen = count_.load(std::memory_order_acquire);
    std::unique_lock<std::mutex> wake(wakeLock_);
    // The time limit matters when a gate refused or stopped the pass: points are then left over
    // although the count does not change, and the loop must try again.
    wake_.wait_for(wake, std::chrono::milliseconds(20), [&] {
      return stroking_.load() == 0 || count_.load(std::memory_order_acquire) != seen;
    });
  }
  active_.store(0);
}

void StrokeRasterizer::Dab(const StrokeRows& rows, ShapePoint at, CanvasRect& area) {
  area = Enclosing(area, painter_->Paint(rows, at.x, at.y));
  ++dabs_;
}

bool StrokeRasterizer::PaintListed(bool useGate) {
  ConcurrencyGate::Pass pass;
  ConcurrencyGate::Pass sourcePass;
  if (useGate) {
    pass = gate_->TryEnter();
    if (!pass) return false;
    if (sourceGate_) {
      sourcePass = sourceGate_->TryEnter();
      if (!sourcePass) return false;
    }
  }
  const auto stopWanted = [&] { return gate_->StopWanted() || (sourceGate_ && sourceGate_->StopWanted()); };
  const StrokeRows rows(canvas_);
  CanvasRect area;
  const auto report = [&] {
    if (!area.IsEmpty() && painted_) painted_(area);
    area = {};
  };
  if (firstPending_) {
    firstPending_ = false;
    Dab(rows, ShapePoint{points_[0].x, points_[0].y}, area);
    report();
  }
  const int count = count_.load(std::memory_order_acquire);
  // After a stop, walking_ is still true and segment_ keeps its place, so the next pass goes on in
  // the middle of the line.
  while (walking_ || next_ < count) {
    if (!walking_) {
      const PixelPoint from = points_[size_t(next_ - 1)];
      const PixelPoint to = points_[size_t(next_)];
      segment_ = LineWalk(ShapePoint{from.x, from.y}, ShapePoint{to.x, to.y});
      ++next_;
      walking_ = true;
    }
    ShapePoint pixel;
    while (segment_.Next(pixel)) {
      if (hasLast_) {
        const double dx = double(pixel.x) - last_.x;
        const double dy = double(pixel.y) - last_.y;
        walked_ += std::sqrt(dx * dx + dy * dy);
      }
      last_ = pixel;
      hasLast_ = true;
      // With a spacing of 3, straight steps add 1 each and the third gives a dab; diagonal steps
      // reach 1.41, 2.83 and 4.24, so again the third does. The distance then restarts at 0.
      if (walked_ < spacing_) continue;
      walked_ = 0;
      Dab(rows, pixel, area);
      // Asked only after a dab, with the area reported first so that what was painted gets shown.
      if (useGate && stopWanted()) {
        report();
        return false;
      }
    }
    walking_ = false;
    report();
  }
  return true;
}

}  // namespace lumaro
