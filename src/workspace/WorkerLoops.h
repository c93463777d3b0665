#pragma once
// The three worker threads of the editor. Each loops while the Workspace's
// running flag is 1, doing its pass and then sleeping its period:
//   thread 1, every 300 ms: the selection outline animation;
//   thread 2, every 20 ms: continuous tool gestures and the file queue;
//   thread 3, every 20 ms: the renderer of the active view.
// Wake cuts one loop's sleep short, so that it does its next pass at once
// (the renderer when a redraw request was set). Stopping clears the running
// flag, wakes the sleepers and joins all three (in the order 2, 1, 3), so
// nothing runs once the Workspace goes.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace lumaro {

class Workspace;

class WorkerLoops {
 public:
  enum Loop : int { kOutline = 0, kGesture = 1, kRender = 2 };  // threads 1, 2 and 3
  static constexpr std::array<int, 3> kPeriodMs = {300, 20, 20};

  explicit WorkerLoops(Workspace& workspace);
  ~WorkerLoops();  // stops and joins
  WorkerLoops(const WorkerLoops&) = delete;
  WorkerLoops& operator=(const WorkerLoops&) = delete;

  // The work of one pass; set before Start.
  void SetPass(Loop loop, std::function<void()> pass);
  void Start();
  bool Started() const { return started_; }
  // Any thread: the loop's next pass starts now, or as soon as the pass in
  // progress has ended. Wakes that come during a pass fold into one.
  void Wake(Loop loop);

  // Clears the running flag and waits for each thread in the order 2, 1, 3.
  // whileWaiting (optional) runs on the calling thread between checks, so that
  // a worker waiting for the caller (a queued call) can finish.
  void StopAndJoin(const std::function<void()>& whileWaiting = {});

  uint64_t Passes(Loop loop) const { return passes_[loop].load(std::memory_order_relaxed); }
  bool Exited(Loop loop) const { return exited_[loop].load(std::memory_order_acquire); }

 private:
  void Run(Loop loop);
  bool ShouldRun() const;

  Workspace& workspace_;
  std::array<std::function<void()>, 3> passes_work_;
  std::array<std::thread, 3> threads_;
  std::array<std::atomic<uint64_t>, 3> passes_{};
  std::array<std::atomic<bool>, 3> exited_{};
  std::array<bool, 3> wakeWanted_{};  // under mutex_
  std::mutex mutex_;
  std::condition_variable wake_;
  bool started_ = false;
};

}  // namespace lumaro
