#include "platform/ConcurrencyGate.h"

namespace lumaro {

void ConcurrencyGate::Pause() {
  if (depth_++ > 0) return;
  stopWanted_.fetch_add(1, std::memory_order_acq_rel);
  passes_.lock();
}

void ConcurrencyGate::Resume() {
  if (depth_ == 0) return;
  if (--depth_ > 0) return;
  passes_.unlock();
  stopWanted_.fetch_sub(1, std::memory_order_acq_rel);
}

ConcurrencyGate::Pass ConcurrencyGate::TryEnter() {
  if (StopWanted() || !passes_.try_lock_shared()) return Pass();
  // A pause that came between the check and the lock wins.
  if (StopWanted()) {
    passes_.unlock_shared();
    return Pass();
  }
  return Pass(this);
}

}  // namespace lumaro
