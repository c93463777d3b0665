/*
 * Passes bands from a filling thread to one consumer through two counters under one mutex: Produce
 * raises the filled count and waits on the released count, while Take and Release do the reverse.
 * Start, Stop, Take and Release also use fields outside the lock, so they belong on one thread.
 */
#include "document/BandPipeline.h"

#include <new>
#include <utility>

namespace lumaro {

BandPipeline::BandPipeline(uint64_t slotBytes, Fill fill) : fill_(std::move(fill)) {
  if (slotBytes == 0 || !fill_) return;
  try {
    for (auto& slot : slots_) slot.resize(slotBytes);
  } catch (const std::bad_alloc&) {
    return;
  }
  ready_ = true;
}

BandPipeline::~BandPipeline() { Stop(); }

void BandPipeline::Start(int bandCount) {
  Stop();
  if (!ready_ || bandCount <= 0) return;
  // No helper runs here, so the shared counters are set without the lock.
  bandCount_ = bandCount;
  held_ = -1;
  handedBack_ = 0;
  bandsFilled_ = 0;
  bandsReleased_ = 0;
  stop_ = false;
  running_ = true;
  try {
    helper_ = std::thread([this, bandCount] { Produce(bandCount); });
  } catch (...) {
    inline_ = true;
  }
}

void BandPipeline::Stop() {
  if (helper_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    freed_.notify_one();
    helper_.join();
  }
  running_ = false;
  inline_ = false;
  held_ = -1;
}

void BandPipeline::Produce(int bandCount) {
  for (int band = 0; band < bandCount; ++band) {
    {
      // Wait until the consumer is done with the band that used this slot before.
      std::unique_lock<std::mutex> lock(mutex_);
      // Band 2 shares slot 0 with band 0: with nothing released 2 - 0 is not below 2 and the
      // helper waits; once band 0 is back, 2 - 1 lets it go on.
      freed_.wait(lock, [&] { return stop_ || band - bandsReleased_ < kSlots; });
      if (stop_) return;
    }
    fill_(band, Slot(band));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      bandsFilled_ = band + 1;
    }
    filled_.notify_one();
  }
}

const uint8_t* BandPipeline::Take(int band) {
  if (!running_ || band < handedBack_ || band >= bandCount_) return nullptr;
  if (band != held_) {
    // The earlier bands go back before the wait below; otherwise the helper could be waiting for a
    // slot while the consumer waits for the band, and neither would move.
    Release(band - 1);
    if (inline_) {
      fill_(band, Slot(band));
    } else {
      std::unique_lock<std::mutex> lock(mutex_);
      filled_.wait(lock, [&] { return bandsFilled_ > band; });
    }
    held_ = band;
  }
  return Slot(band);
}

void BandPipeline::Release(int band) {
  if (!running_ || band < handedBack_) return;
  handedBack_ = band + 1;
  if (inline_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bandsReleased_ = handedBack_;
  }
  freed_.notify_one();
}

}  // namespace lumaro
