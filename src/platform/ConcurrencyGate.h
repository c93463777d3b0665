#pragma once
// The hand-over between the user-interface thread and the worker threads that
// read one document (the renderer, the selection outline, the stroke
// rasteriser). A worker does its work in passes; the user-interface thread
// pauses the gate before it changes what a pass reads, takes a fresh snapshot
// of it and resumes:
//
//   gate.Pause();        // running passes stop at their next check; waits for them
//   ... change the layers, take the snapshot the workers read ...
//   gate.Resume();
//
// Passes of different workers may run at the same time (they only read); no
// pass runs while the gate is paused. Pauses nest.
#include <atomic>
#include <shared_mutex>

namespace lumaro {

class ConcurrencyGate {
 public:
  ConcurrencyGate() = default;
  ConcurrencyGate(const ConcurrencyGate&) = delete;
  ConcurrencyGate& operator=(const ConcurrencyGate&) = delete;

  // --- The user-interface thread ---
  // Tells running passes to stop and waits until every one has ended. Nested
  // pauses count; only the outermost waits.
  void Pause();
  // Ends one pause; passes may start again after the outermost.
  void Resume();
  bool Paused() const { return depth_ > 0; }

  // --- Worker threads ---
  // A pass holds the gate open for as long as it lives.
  class Pass {
   public:
    Pass() = default;
    Pass(Pass&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
    Pass& operator=(Pass&& other) noexcept {
      if (this != &other) {
        End();
        gate_ = other.gate_;
        other.gate_ = nullptr;
      }
      return *this;
    }
    ~Pass() { End(); }
    explicit operator bool() const { return gate_ != nullptr; }

   private:
    friend class ConcurrencyGate;
    explicit Pass(ConcurrencyGate* gate) : gate_(gate) {}
    void End() {
      if (gate_) gate_->passes_.unlock_shared();
      gate_ = nullptr;
    }
    ConcurrencyGate* gate_ = nullptr;
  };
  // Starts a pass unless the gate is paused or a pause is on its way (then
  // the returned pass is empty and the worker skips its work this time).
  Pass TryEnter();
  // Checked by a pass between units of work: it gives up when this is set.
  bool StopWanted() const { return stopWanted_.load(std::memory_order_acquire) > 0; }

 private:
  std::shared_mutex passes_;
  std::atomic<int> stopWanted_{0};
  int depth_ = 0;  // user-interface thread only
};

// Pauses a gate for as long as it lives.
class GatePause {
 public:
  explicit GatePause(ConcurrencyGate& gate) : gate_(gate) { gate_.Pause(); }
  ~GatePause() { gate_.Resume(); }
  GatePause(const GatePause&) = delete;
  GatePause& operator=(const GatePause&) = delete;

 private:
  ConcurrencyGate& gate_;
};

}  // namespace lumaro
