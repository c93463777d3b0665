/*
 * Runs three periodic passes on their own threads until the Workspace's running flag is cleared.
 * One mutex and one condition variable serve all the loops, so each notify reaches every sleeper
 * and the predicates sort out whom it concerns. Passes are fixed once Start has run, which lets
 * the threads read them without a lock.
 */
#include "workspace/WorkerLoops.h"

#include <chrono>

#include "workspace/Workspace.h"

namespace lumaro {

WorkerLoops::WorkerLoops(Workspace& workspace) : workspace_(workspace) {}

WorkerLoops::~WorkerLoops() { StopAndJoin(); }

void WorkerLoops::SetPass(Loop loop, std::function<void()> pass) {
  if (!started_) passes_work_[loop] = std::move(pass);
}

bool WorkerLoops::ShouldRun() const { return workspace_.Running(); }

void WorkerLoops::Start() {
  if (started_) return;
  started_ = true;
  for (int i = 0; i < 3; ++i) threads_[i] = std::thread([this, i] { Run(Loop(i)); });
}

void WorkerLoops::Run(Loop loop) {
  const auto period = std::chrono::milliseconds(kPeriodMs[loop]);
  while (ShouldRun()) {
    if (passes_work_[loop]) passes_work_[loop]();
    passes_[loop].fetch_add(1, std::memory_order_relaxed);
    std::unique_lock<std::mutex> lock(mutex_);
    // A Wake that came during the pass has already set the flag, so this wait returns at once.
    wake_.wait_for(lock, period, [this, loop] { return !ShouldRun() || wakeWanted_[loop]; });
    wakeWanted_[loop] = false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    exited_[loop].store(true, std::memory_order_release);
  }
  wake_.notify_all();
}

void WorkerLoops::Wake(Loop loop) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wakeWanted_[loop] = true;
  }
  wake_.notify_all();
}

void WorkerLoops::StopAndJoin(const std::function<void()>& whileWaiting) {
  {
    // Clearing the flag under the mutex keeps a loop from checking it, missing the notify and
    // sleeping a full period.
    std::lock_guard<std::mutex> lock(mutex_);
    workspace_.StopRunning();
  }
  wake_.notify_all();
  if (!started_) return;
  for (Loop loop : {kGesture, kOutline, kRender}) {
    std::thread& thread = threads_[loop];
    if (!thread.joinable()) continue;
    if (whileWaiting) {
      while (!Exited(loop)) {
        whileWaiting();
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(5), [&] { return Exited(loop); });
      }
    }
    thread.join();
  }
}

}  // namespace lumaro
